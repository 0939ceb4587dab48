// GameUtility.AddObstruction's get-or-add of the render obstruction, from the graphics floor.
#include "graphics/camera/graphic_draw_obstruction.h"
#include "script_helpers/game_utility.h"
#include "script_helpers/scene_object_extends.h"

namespace {

[[maybe_unused]] const bool registered = [] {
    GameUtility::Hooks().addObstruction = [](engine::GameObject* go) {
        SceneObjectExtends::GetOrAddComponent<FrameWork::Graphic::GraphicDrawObstruction>(go);
    };
    return true;
}();

}  // namespace
