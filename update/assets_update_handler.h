// AssetsUpdateHandler: the handler of the update flows. Its interceptor sees every code: on 101 it
// compares the stored "current_pack_version" with the application version (stores it when absent;
// when it differs, stores it and raises 1112) and does not deliver 101; it delivers 1001-1003,
// 1101-1103, 1111, 1112, 1801-1803, 1901-1903, 2101-2104, 2701-2703 and 2801-2803 unchanged and
// nothing else. The flows themselves are not built here: the hot update of the native channel
// answers with these codes.
#pragma once

#include "sdk/core/kest_listener_handler.h"

class AssetsUpdateHandler {
public:
    static AssetsUpdateHandler& Instance();
    void RegisterInterceptor();
    KestSpace::KestListenerHandler::Interception Intercept(const KestSpace::KestResult& r);
    static bool Delivers(int code);

    static constexpr const char* kPackVersionKey = "current_pack_version";
};
