// The story layer's registration with Main: the start-up's "AnimationConfig" step runs the
// animator controllers' own Init.
#include "launch/main.h"
#include "story/role_animator_controller.h"

namespace {

[[maybe_unused]] const bool registered = [] {
    Main::RoleAnimatorControllerInit = QuarnCore::CallBack<>([] { RoleAnimatorController::Init(); });
    return true;
}();

}  // namespace
