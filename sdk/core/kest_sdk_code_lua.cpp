// KestSDKCode for scripts: every public result code as a constant of "KestSpace.KestSDKCode", the
// failure list and its collection.
#include "platform/lua/lua_bind.h"
#include "sdk/core/kest_sdk_code.h"

QN_LUA_CLASS(KestSDKCode, KestSpace::KestSDKCode, "KestSpace.KestSDKCode") {
    for (const KestSpace::CodeEntry& e : KestSpace::KestSDKCode::Table()) b.Const(e.name, e.code);
    b.StaticProperty("Fail_Code_List", [] { return KestSpace::KestSDKCode::Fail_Code_List; })
        .StaticMethod("CollectFailCode", [] { KestSpace::KestSDKCode::CollectFailCode(); });
}
