// The story layer's registrations: its views' bridges join the framework's lists that the Lua host
// installs, and the start-up's "AnimationConfig" step runs the animator controllers' own Init.
#include "launch/lua_bindings.h"
#include "launch/main.h"
#include "story/role_animator_controller.h"
#include "story/story_script_views.h"

namespace {

[[maybe_unused]] const bool registered = [] {
    AddFrameworkLuaList(&RegisterStoryBridges);
    Main::RoleAnimatorControllerInit = QuarnCore::CallBack<>([] { RoleAnimatorController::Init(); });
    return true;
}();

}  // namespace
