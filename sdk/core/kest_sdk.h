// The platform SDK's facade (KestSpace::KestSDK): the calls the framework makes, passed to the
// native SDK (platform/native_sdk/), whose answers come back through the bridge and the dispatcher.
#pragma once

#include <string>
#include <vector>

#include "sdk/adapters/kest_log.h"
#include "sdk/core/kest_listener_handler.h"
#include "sdk/core/kest_result.h"
#include "sdk/core/kest_sdk_code.h"

namespace KestSpace {

class KestSDK {
public:
    static inline bool IsDebug = false;  // the SDK layer's debug switch

    // Adds a listener at the end of the result listeners (once).
    static void SetListener(KestSDKListener* listener);

    // Starts the SDK with its debug switch: on first use the failure list is collected and the
    // interceptors are registered in their order (PreInit); the native channel is connected.
    static void Init(bool isDebug);
    static void PreInit();

    // Further interceptors of the floors beside this one (update/), registered by PreInit after
    // the core's, in the order added (update/update_hooks.cpp adds AssetsUpdateHandler's).
    static inline std::vector<void (*)()> HandlerMakers;
    static void InitAnalytics();
    static void GetInitExtraData();
    static void GetAppInfo();
    // An analytics event without properties.
    static void SendEvent(const std::string& eventName);
    static void Exit();
    // Hot update (answers 1001/1111, or 1002/1003; then 1102 reports, 1101 or 1103).
    static void GetHotUpdateInfo2();
    static void StartHotUpdate2();
    // The forced application update of the last 1111 reply.
    static void ForceUpdate();
    static void ClearCache();
};

}  // namespace KestSpace
