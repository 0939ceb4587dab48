// The story layer's registrations: its views' bridges and its classes join the framework's lists
// that the Lua host installs, its components' template readers are registered, the start-up's
// "AnimationConfig" step runs the animator controllers' own Init, the cut-scene components (readers, animation
// events and fields, script bindings) are registered, and the roles' clips reach
// AnimationEvents' "EventMsg".
#include "launch/lua_bindings.h"
#include "launch/main.h"
#include "platform/engine/animator.h"
#include "story/cinema_clip.h"
#include "story/cinema_lua.h"
#include "story/cinema_templates.h"
#include "story/role_animator_controller.h"
#include "story/story_lua.h"
#include "story/story_role_lua.h"
#include "story/story_role_templates.h"
#include "story/story_script_views.h"
#include "story/story_templates.h"
#include "story/timeline_extend.h"

namespace {

[[maybe_unused]] const bool registered = [] {
    AddFrameworkLuaList(&RegisterStoryBridges);
    AddFrameworkLuaList(&RegisterStoryLua);
    RegisterStoryTemplateComponents();
    Main::RoleAnimatorControllerInit = QuarnCore::CallBack<>([] { RoleAnimatorController::Init(); });
    AnimationEvents::RegisterEventHandler();
    // Cut-scenes: the clip's animation events ("type@message") reach DispatchEvent; its curves reach
    // the nodes' fields.
    AddFrameworkLuaList(&RegisterCinemaLua);
    RegisterCinemaTemplateComponents();
    CinemaClip::RegisterAnimatedFields();
    TimelineExtend::RegisterTrackKinds();
    engine::RegisterAnimationEvent<CinemaClip>(
        "DispatchEvent", [](CinemaClip& clip, const engine::AnimationEvent& e) { clip.DispatchEvent(e.stringParameter); });
    // Story roles: dialogue models, close-ups, points and idle timelines.
    AddFrameworkLuaList(&RegisterStoryRoleLua);
    RegisterStoryRoleTemplateComponents();
    return true;
}();

}  // namespace
