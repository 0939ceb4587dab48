// KestUtils for scripts ("KestSpace.KestUtils"): the device's identity and addresses, the network
// reachability, and the native and web-build switches. GetIP takes the family as its number
// (0 IPv4, 1 IPv6) and gives nil where the system has no IPv6.
#include "platform/lua/lua_bind.h"
#include "sdk/adapters/kest_utils.h"

QN_LUA_CLASS(KestUtils, KestSpace::KestUtils, "KestSpace.KestUtils") {
    using KestSpace::KestUtils;
    b.StaticMethod("GetDeviceId", [] { return KestUtils::GetDeviceId(); })
        .StaticMethod("GetMacAddress", [] { return KestUtils::GetMacAddress(); })
        .StaticMethod("GetIP",
                      [](int family) {
                          return KestUtils::GetIP(family == 1 ? KestUtils::ADDRESSFAM::IPv6 : KestUtils::ADDRESSFAM::IPv4);
                      })
        .StaticMethod("GetNetType", [] { return KestUtils::GetNetType(); })
        .StaticMethod("IsNetValide", [] { return KestUtils::IsNetValide(); })
        .StaticMethod("HasNative", [] { return KestUtils::HasNative(); })
        .StaticMethod("IsPureMiniGame", [] { return KestUtils::IsPureMiniGame(); });
}
