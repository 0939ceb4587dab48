// The story layer's components for scripts: the role animator controller (plays, queues and the
// end callback) and the animation events' hook.
#include "core/lua_conv.h"
#include "platform/engine/transform.h"
#include "platform/lua/lua_bind_list.h"
#include "story/role_animator_controller.h"

using lua::bind::AcceptsMissing;

QN_LUA_CLASS(RoleAnimatorController, RoleAnimatorController, "RoleAnimatorController") {
    b.Base<engine::Behaviour>()
        QN_LUA_STATIC_FIELDS(RoleAnimatorController, playAnimatorEndCallBack)
        .StaticMethod("Init", &RoleAnimatorController::Init)
        .StaticMethod("GetOrCreateAnimatorController", AcceptsMissing([](engine::GameObject* obj, bool updateAni) {
                          return RoleAnimatorController::GetOrCreateAnimatorController(obj, updateAni);
                      }))
        .StaticMethod("GetOrCreateAnimatorController", AcceptsMissing([](engine::Transform* t, bool updateAni) {
                          return RoleAnimatorController::GetOrCreateAnimatorController(t, updateAni);
                      }))
        .StaticMethod("ParametersName", [] { return std::string(RoleAnimatorController::ParametersName()); })
        QN_LUA_METHODS(RoleAnimatorController, UpdateAnimator, HandInit, Play, PlayForce, Queue, Pause, Resume, Stop,
                       isHaveAni, GetAniTime, getNowPlayName)
        QN_LUA_FIELDS(RoleAnimatorController, animator, curName, isEndCall, finishCall, endCallTime, timerAdd);
}

QN_LUA_CLASS(AnimationEvents, AnimationEvents, "AnimationEvents") {
    b.Base<engine::Behaviour>()
        QN_LUA_STATIC_FIELDS(AnimationEvents, LuaOnAnimationEvents)
        QN_LUA_METHODS(AnimationEvents, EventMsg)
        QN_LUA_FIELDS(AnimationEvents, guid);
}
