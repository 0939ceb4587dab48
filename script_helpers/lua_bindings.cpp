#include "script_helpers/lua_bindings.h"

#include <mutex>

#include "platform/lua/lua_bind.h"

QN_LUA_DECLARE(TransformExtends)
QN_LUA_DECLARE(SceneObjectExtends)
QN_LUA_DECLARE(CanvasUtils)
QN_LUA_DECLARE(EngineObjectExtends)
QN_LUA_DECLARE(EngineObjectExtention)
QN_LUA_DECLARE(GameUtilityPath)

void RegisterScriptHelpersLua() {
    static std::once_flag once;
    std::call_once(once, [] {
        QN_LUA_USE(TransformExtends);
        QN_LUA_USE(SceneObjectExtends);
        QN_LUA_USE(CanvasUtils);
        QN_LUA_USE(EngineObjectExtends);
        QN_LUA_USE(EngineObjectExtention);
        QN_LUA_USE(GameUtilityPath);
    });
}
