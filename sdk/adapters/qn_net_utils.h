// QNNetUtils: the account service's one request runner, a component on the persistent object
// "(qnsdk_net_utils)" made on first use (again after an engine reset destroyed it). A request is
// a GET with a time-out of 10 s for the whole of it, run as a routine of that object: the frame
// never waits for it, and its callbacks arrive on the main thread. Main thread only.
#pragma once

#include <functional>
#include <string>

#include "platform/engine/component.h"
#include "platform/engine/routine.h"

namespace QNSDKSpace {

class QNNetUtils : public engine::Behaviour {
public:
    static constexpr const char* kObjectName = "(qnsdk_net_utils)";
    static constexpr int kTimeoutSeconds = 10;
    using OnText = std::function<void(const std::string&)>;

    static QNNetUtils& Instance();

    // Logs "QN request: " and the address without its query (the query holds the account's
    // secrets), then starts the request. A network error or an HTTP error status logs the error and
    // goes to onNetError (when given); otherwise the body goes to onNetSuccess. When the request
    // cannot start, the failure is logged and its message goes to onNetError.
    void doGET(const std::string& url, OnText onNetSuccess, OnText onNetError);

private:
    engine::Routine Request(std::string url, OnText onNetSuccess, OnText onNetError);
};

}  // namespace QNSDKSpace
