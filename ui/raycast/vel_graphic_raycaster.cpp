/*
 * Turns a pointer event into hits on the graphics of one canvas. The event entry point of each
 * class hands its canvas to RaycastCanvas, where Begin settles camera, position and ray, the
 * virtual candidate pass fills a scratch vector, and AppendResult judges each candidate for the
 * output list. The two classes differ in that pass and in how they obtain the canvas. They share
 * TargetCamera, which eventCamera fills on demand and Begin clears once the camera is destroyed.
 */
#include "ui/raycast/vel_graphic_raycaster.h"

#include "platform/engine/game_object.h"

using engine::Camera;
using engine::Canvas;
using engine::Graphic;
using engine::GraphicRaycaster;
using engine::Ray;
using engine::Vector2;

std::vector<const std::type_info*> VelGraphicRaycaster::_type;
std::vector<Graphic*> VelGraphicRaycaster::s_SortedGraphics;

void VelGraphicRaycaster::Awake() {
    if (engine::GameObject* go = GetGameObject()) canvas_ = engine::Ref<Canvas>(go->GetComponent<Canvas>());
}

// The const_cast lets this const override keep the adopted camera in TargetCamera, so a camera
// assigned beforehand wins over the canvas's.
Camera* VelGraphicRaycaster::eventCamera() const {
    auto& self = const_cast<VelGraphicRaycaster&>(*this);
    if (!TargetCamera) self.TargetCamera = engine::Ref<Camera>(GraphicRaycaster::eventCamera());
    return TargetCamera.Get();
}

bool VelGraphicRaycaster::Begin(const Canvas* canvas, const engine::PointerEventData& eventData, const Camera*& cam,
                                Vector2& position, Ray& ray) {
    if (!canvas || canvas->IsDestroyed() || !canvas->IsActiveAndEnabled()) return false;
    if (engine::GraphicRegistry::GetGraphicsForCanvas(canvas).empty()) return false;
    // Raw() still holds a destroyed camera while Get() gives null, which tells a dead camera from
    // one never set. A camera never set is adopted by eventCamera below.
    if (TargetCamera.Raw() && !TargetCamera.Get()) {  // destroyed since it was taken
        TargetCamera.Reset();
        return false;
    }
    cam = eventCamera();
    return Prepare(canvas, cam, eventData.position, position, ray);
}

void VelGraphicRaycaster::RaycastCanvas(const Canvas* c, const engine::PointerEventData& eventData,
                                        std::vector<const Graphic*>& scratch, std::vector<engine::RaycastResult>& out) {
    const Camera* cam = nullptr;
    Vector2 pos;
    Ray ray;
    if (!Begin(c, eventData, cam, pos, ray)) return;
    scratch.clear();
    // The call is virtual, so a SociatyVelGraphicRaycaster runs its own pass from this shared
    // code.
    Raycast(c, cam, pos, engine::GraphicRegistry::GetGraphicsForCanvas(c), scratch);
    for (const Graphic* g : scratch) AppendResult(g, c, cam, ray, pos, out);
}

void VelGraphicRaycaster::Raycast(const engine::PointerEventData& eventData, std::vector<engine::RaycastResult>& out) {
    RaycastCanvas(canvas_.Get(), eventData, m_RaycastResults, out);
}

// Keeps a running best instead of sorting. Depths 3, 7, 7, 5 leave the first 7, because the second
// is not strictly greater.
void VelGraphicRaycaster::Raycast(const Canvas*, const Camera* cam, Vector2 p, const std::vector<Graphic*>& graphics,
                                  std::vector<const Graphic*>& results) {
    results.clear();
    const Ray ray = cam ? cam->ScreenPointToRay({p.x, p.y, 0}) : Ray{};
    const Graphic* best = nullptr;
    int bestDepth = -1;
    const auto& bounds = Bounds(graphics, cam);
    for (std::size_t i = 0; i < graphics.size(); ++i) {
        // bounds[i] belongs to graphics[i]; this cheap test drops distant graphics before their
        // components are looked at.
        if (!bounds[i].Contains(p)) continue;
        const Graphic* g = graphics[i];
        if (!g->RaycastTarget()) continue;
        const engine::CanvasRenderer* cr = g->canvasRendererIfAny();
        if (!cr || cr->cull) continue;
        const int depth = g->depth();
        if (depth == -1 || (best && depth <= bestDepth)) continue;
        // best changes after these tests pass, so a higher graphic that refuses the pointer does
        // not hide a lower one that accepts it.
        if (!ContainsScreenPoint(g, p, cam, ray) || !BeforeFarClip(g, cam) || !g->Raycast(p, cam)) continue;
        best = g;
        bestDepth = depth;
    }
    if (best) results.push_back(best);
}

// ---- SociatyVelGraphicRaycaster ----

Canvas* SociatyVelGraphicRaycaster::canvas() {
    // Testing Raw() means a canvas that was found and later destroyed is not looked up again,
    // while an object that had no canvas yet is asked on the next call.
    if (!mCanvas.Raw())
        if (engine::GameObject* go = GetGameObject()) mCanvas = engine::Ref<Canvas>(go->GetComponent<Canvas>());
    return mCanvas.Get();
}

void SociatyVelGraphicRaycaster::Raycast(const engine::PointerEventData& eventData, std::vector<engine::RaycastResult>& out) {
    RaycastCanvas(canvas(), eventData, m_RaycastResults, out);
}

void SociatyVelGraphicRaycaster::Raycast(const Canvas*, const Camera* cam, Vector2 p, const std::vector<Graphic*>& graphics,
                                         std::vector<const Graphic*>& results) {
    results.clear();
    const Ray ray = cam ? cam->ScreenPointToRay({p.x, p.y, 0}) : Ray{};
    const auto& bounds = Bounds(graphics, cam);
    for (std::size_t i = 0; i < graphics.size(); ++i) {
        if (!bounds[i].Contains(p)) continue;
        const Graphic* g = graphics[i];
        if (!g->RaycastTarget() || !g->IsActiveAndEnabled()) continue;
        const engine::CanvasRenderer* cr = g->canvasRendererIfAny();
        // No depth is compared with another here, so the results keep the order of graphics, not a
        // top-most-first order.
        if (!cr || cr->cull || g->depth() < 0) continue;
        if (!ContainsScreenPoint(g, p, cam, ray) || !BeforeFarClip(g, cam) || !g->Raycast(p, cam)) continue;
        results.push_back(g);
    }
}
