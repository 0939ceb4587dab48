// The engine object facade colours VelImage controls: it tells them among an object's components.
#include "script_helpers/engine_object_extends.h"
#include "ui/controls/vel_image.h"

namespace {

[[maybe_unused]] const bool registered = [] {
    EngineObjectExtends::Hooks().isVelImage = [](const engine::Component* c) {
        return dynamic_cast<const VelImage*>(c) != nullptr;
    };
    return true;
}();

}  // namespace
