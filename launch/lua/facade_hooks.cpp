// The engine object facade reports misuse to the scripts' error log (LuaLogUtils.LogError), binds
// badges through RedPointItem and widens cameras by the launcher's field-of-view scale.
#include "launch/launcher.h"
#include "launch/lua/lua_log_utils.h"
#include "launch/red_point_manager.h"
#include "script_helpers/engine_object_extends.h"

namespace {

[[maybe_unused]] const bool registered = [] {
    EngineObjectExtends::LogError = [](const std::string& message) { LuaLogUtils::LogError(message); };
    auto& hooks = EngineObjectExtends::Hooks();
    hooks.refreshRedPoint = [](engine::GameObject* go, std::uint64_t id, std::int64_t param) {
        RedPointItem* item = go ? go->GetComponent<RedPointItem>() : nullptr;
        if (!item || item->IsDestroyed()) return false;
        item->Refresh(id, param);
        return true;
    };
    hooks.fovScale = [] { return Launcher::Inst ? Launcher::Inst->FovScale : 1.0f; };
    return true;
}();

}  // namespace
