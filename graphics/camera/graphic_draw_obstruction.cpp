/*
 * Keeps a process-wide map of enabled obstructions and, after each change, tells the director
 * whether it is non-empty. Rendering therefore resumes only when the last entry goes.
 */
#include "graphics/camera/graphic_draw_obstruction.h"

#include <map>

#include "graphics/camera/graphics_manager.h"
#include "platform/engine/game_object.h"

namespace FrameWork::Graphic {
namespace {

std::map<int, GraphicDrawObstruction*>& Registered() {
    static std::map<int, GraphicDrawObstruction*> m;
    return m;
}

void Publish() {
    if (GraphicsManager* m = GraphicsManager::Instance()) m->SetStopRender(!Registered().empty());
}

}  // namespace

int GraphicDrawObstruction::RegisteredCount() { return static_cast<int>(Registered().size()); }

void GraphicDrawObstruction::OnEnable() {
    Registered()[GetGameObject()->GetInstanceID()] = this;
    Publish();
}

void GraphicDrawObstruction::OnDisable() {
    auto& m = Registered();
    auto it = m.find(GetGameObject()->GetInstanceID());
    // The entry is erased only if it is still this component's, since a later one on the same
    // object overwrites it.
    if (it != m.end() && it->second == this) m.erase(it);
    Publish();
}

}  // namespace FrameWork::Graphic
