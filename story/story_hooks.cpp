// The story layer's registrations: its views' bridges and its classes join the framework's lists
// that the Lua host installs, its components' template readers are registered, the start-up's
// "AnimationConfig" step runs the animator controllers' own Init, and the roles' clips reach
// AnimationEvents' "EventMsg".
#include "launch/lua_bindings.h"
#include "launch/main.h"
#include "story/role_animator_controller.h"
#include "story/story_lua.h"
#include "story/story_script_views.h"
#include "story/story_templates.h"

namespace {

[[maybe_unused]] const bool registered = [] {
    AddFrameworkLuaList(&RegisterStoryBridges);
    AddFrameworkLuaList(&RegisterStoryLua);
    RegisterStoryTemplateComponents();
    Main::RoleAnimatorControllerInit = QuarnCore::CallBack<>([] { RoleAnimatorController::Init(); });
    AnimationEvents::RegisterEventHandler();
    return true;
}();

}  // namespace
