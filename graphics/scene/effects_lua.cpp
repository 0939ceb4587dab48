// EffectScript_DissolveDirection for scripts: its data and state fields, Init and DoDissolve.
#include <functional>
#include <mutex>

#include "core/lua_conv.h"
#include "graphics/scene/effect_script_dissolve_direction.h"
#include "platform/lua/lua_bind.h"
#include "platform/lua/lua_bind_list.h"
#include "launch/lua_bindings.h"

// Binds the class under its own name; the four fields are reached directly, while DoDissolve goes
// through a lambda with both callbacks as std::function.
QN_LUA_CLASS(EffectScriptDissolveDirectionLua, EffectScript_DissolveDirection, "EffectScript_DissolveDirection") {
    using D = EffectScript_DissolveDirection;
    b.Base<engine::Behaviour>()
        QN_LUA_FIELDS(D, _time, _isAppear, _isPlay, DissoveThreshod)
        .Method("DoDissolve", [](D& d, bool appear, std::function<void(engine::SkinnedMeshRenderer*)> restore,
                                 std::function<void()> complete) {
            // The callbacks arrive by value, so moving them passes the closures on without another
            // copy.
            d.DoDissolve(appear, std::move(restore), std::move(complete));
        });
}

QN_LUA_DECLARE(EffectScriptDissolveDirectionLua)

namespace {

void RegisterEffectsLua() {
    static std::once_flag once;
    // However often the list calls this function, the class is bound once.
    std::call_once(once, [] { QN_LUA_USE(EffectScriptDissolveDirectionLua); });
}

// The comma expression does the listing during static initialisation; the bool only carries it.
[[maybe_unused]] const bool kEffectsLuaListed = (AddFrameworkLuaList(&RegisterEffectsLua), true);

}  // namespace
