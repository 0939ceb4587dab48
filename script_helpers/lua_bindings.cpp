/*
 * Makes the script bindings of the helper classes known to the binding layer from one entry point.
 * Each name stands for a QN_LUA_CLASS block defined in another source file; it is declared at the
 * top and then used inside the registration function. A new block needs both lines here, under the
 * exact name given as the first argument of its QN_LUA_CLASS.
 */
#include "script_helpers/lua_bindings.h"

#include <mutex>

#include "platform/lua/lua_bind.h"

QN_LUA_DECLARE(TransformExtends)
QN_LUA_DECLARE(SceneObjectExtends)
QN_LUA_DECLARE(CanvasUtils)
QN_LUA_DECLARE(EngineObjectExtends)
QN_LUA_DECLARE(EngineObjectExtention)
QN_LUA_DECLARE(GameUtilityPath)
QN_LUA_DECLARE(EngineCoroutine)
QN_LUA_DECLARE(EngineFont)
QN_LUA_DECLARE(EngineText)
QN_LUA_DECLARE(EngineInputField)
QN_LUA_DECLARE(EngineAnimator)
QN_LUA_DECLARE(EngineEventTrigger)
QN_LUA_DECLARE(AnimatorExtends)
QN_LUA_DECLARE(GameUtility)
QN_LUA_DECLARE(TextUtils)
QN_LUA_DECLARE(EngineObjectFamilies)
QN_LUA_DECLARE(TweenTweener)
QN_LUA_DECLARE(TweenPath)
QN_LUA_DECLARE(EngineNavMeshPath)
QN_LUA_DECLARE(EngineNavMesh)
QN_LUA_DECLARE(EngineAnimationState)
QN_LUA_DECLARE(EngineAnimation)
QN_LUA_DECLARE(AnimationExtends)
QN_LUA_DECLARE(TweenEx)

void RegisterScriptHelpersLua() {
    static std::once_flag once;
    // Threads that arrive during the first run wait until it ends, so no caller returns with the
    // bindings half described. If the run throws, the flag stays unset and the next call tries
    // again.
    std::call_once(once, [] {
        QN_LUA_USE(TransformExtends);
        QN_LUA_USE(SceneObjectExtends);
        QN_LUA_USE(CanvasUtils);
        QN_LUA_USE(EngineObjectExtends);
        QN_LUA_USE(EngineObjectExtention);
        QN_LUA_USE(GameUtilityPath);
        QN_LUA_USE(EngineCoroutine);
        QN_LUA_USE(EngineFont);
        QN_LUA_USE(EngineText);
        QN_LUA_USE(EngineInputField);
        QN_LUA_USE(EngineAnimator);
        QN_LUA_USE(EngineEventTrigger);
        QN_LUA_USE(AnimatorExtends);
        QN_LUA_USE(GameUtility);
        QN_LUA_USE(TextUtils);
        QN_LUA_USE(EngineObjectFamilies);
        QN_LUA_USE(TweenTweener);
        QN_LUA_USE(TweenPath);
        QN_LUA_USE(EngineNavMeshPath);
        QN_LUA_USE(EngineNavMesh);
        QN_LUA_USE(EngineAnimationState);
        QN_LUA_USE(EngineAnimation);
        QN_LUA_USE(AnimationExtends);
        QN_LUA_USE(TweenEx);
    });
}
