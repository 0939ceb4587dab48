// ToolSDKHandler: lets the results of the device services (audio, push, notch and device
// information, battery, permissions, advertisements, network changes, the web view) reach the
// game. Its one interceptor sees every result and delivers exactly these codes, unchanged:
//   500-506, 600, 700-702, 800-804, 901-904, 911-916, 5001, 10001
// Anything else it leaves to the other handlers' interceptors.
#pragma once

#include <vector>

#include "sdk/core/kest_listener_handler.h"

namespace KestSpace {

class ToolSDKHandler {
public:
    static ToolSDKHandler& Instance();
    // Registers the interceptor for every code (again after the dispatcher's tables were cleared).
    void RegisterInterceptor();

    KestListenerHandler::Interception Intercept(const KestResult& r);
    static bool IsToolCode(int code);
    static const std::vector<int>& Codes();  // the codes passed on, ascending
};

}  // namespace KestSpace
