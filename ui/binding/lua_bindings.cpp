/*
 * Feeds the node binding's classes to the binding layer when RegisterUiBindingLua first runs; the
 * class descriptions themselves live in another source file.
 */
#include "ui/binding/lua_bindings.h"

#include <mutex>

#include "platform/lua/lua_bind.h"

// Each name must match the first argument of a QN_LUA_CLASS.
QN_LUA_DECLARE(UIGoTable)
QN_LUA_DECLARE(UINodeSingleton)
QN_LUA_DECLARE(UIBinder)
QN_LUA_DECLARE(UIBinderUtilities)
QN_LUA_DECLARE(EngineButton)
QN_LUA_DECLARE(EngineToggle)
QN_LUA_DECLARE(EngineToggleGroup)
QN_LUA_DECLARE(EngineSlider)
QN_LUA_DECLARE(EngineScrollRect)
QN_LUA_DECLARE(EngineSpriteRenderer)
QN_LUA_DECLARE(EngineCanvasGroup)
QN_LUA_DECLARE(EngineAudioSource)

void RegisterUiBindingLua() {
    static std::once_flag once;
    // Concurrent callers wait here until the first has finished, so nobody proceeds with half the
    // list.
    std::call_once(once, [] {
        QN_LUA_USE(UIGoTable);
        QN_LUA_USE(UINodeSingleton);
        QN_LUA_USE(UIBinder);
        QN_LUA_USE(UIBinderUtilities);
        QN_LUA_USE(EngineButton);
        QN_LUA_USE(EngineToggle);
        QN_LUA_USE(EngineToggleGroup);
        QN_LUA_USE(EngineSlider);
        QN_LUA_USE(EngineScrollRect);
        QN_LUA_USE(EngineSpriteRenderer);
        QN_LUA_USE(EngineCanvasGroup);
        QN_LUA_USE(EngineAudioSource);
    });
}
