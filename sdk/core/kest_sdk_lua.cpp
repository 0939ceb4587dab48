// The SDK facade for scripts ("KestSpace.KestSDK"): its debug switch and the calls this facade has.
#include "platform/lua/lua_bind.h"
#include "sdk/core/kest_sdk.h"

QN_LUA_CLASS(KestSDK, KestSpace::KestSDK, "KestSpace.KestSDK") {
    b.StaticProperty(
         "IsDebug", [] { return KestSpace::KestSDK::IsDebug; }, [](bool on) { KestSpace::KestSDK::IsDebug = on; })
        .StaticMethod("Init", [](bool isDebug) { KestSpace::KestSDK::Init(isDebug); })
        .StaticMethod("GetInitExtraData", [] { KestSpace::KestSDK::GetInitExtraData(); })
        .StaticMethod("GetAppInfo", [] { KestSpace::KestSDK::GetAppInfo(); })
        .StaticMethod("GetHotUpdateInfo2", [] { KestSpace::KestSDK::GetHotUpdateInfo2(); })
        .StaticMethod("StartHotUpdate2", [] { KestSpace::KestSDK::StartHotUpdate2(); })
        .StaticMethod("ForceUpdate", [] { KestSpace::KestSDK::ForceUpdate(); })
        .StaticMethod("ClearCache", [] { KestSpace::KestSDK::ClearCache(); });
}
