// The debug tools' registration with the launcher: art builds get the gesture reporter.
#include "graphics/debug_tools/reporter.h"
#include "launch/launcher.h"
#include "platform/engine/game_object.h"

namespace {

[[maybe_unused]] const bool registered = [] {
    Launcher::Services().addReporter = [](engine::GameObject* go) {
        if (go && !go->GetComponent<Reporter>()) go->AddComponent<Reporter>();
    };
    return true;
}();

}  // namespace
