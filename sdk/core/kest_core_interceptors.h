// The codes of the core's interceptor (KestCore::Intercept), and the least form of the device
// tools' interceptor, so that their results reach the game until the tools handler replaces it: it
// delivers its codes unchanged.
//   core:  103, 101, 102, 141, 2201, 2202, 151, 152
//   tools: the ToolSDK codes (500-506, 600, 700-702, 800-804, 901-904, 911-916, 10001)
#pragma once

#include "sdk/core/kest_listener_handler.h"

namespace KestSpace {

class KestCoreInterceptors {
public:
    static KestCoreInterceptors& Instance();
    void RegisterTools();  // the tools' place (last)

    KestListenerHandler::Interception Tools(const KestResult& r);
    static const std::vector<int>& CoreCodes();
    static const std::vector<int>& ToolCodes();
};

}  // namespace KestSpace
