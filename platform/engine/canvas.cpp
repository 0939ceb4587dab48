#include "platform/engine/canvas.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "platform/engine/camera.h"
#include "platform/engine/canvas_update_registry.h"
#include "platform/engine/game_object.h"
#include "platform/engine/graphic.h"
#include "platform/engine/scene_epoch.h"
#include "platform/engine/screen.h"
#include "platform/engine/transform.h"
#include "platform/engine/ui.h"

namespace engine {
namespace {

std::vector<Canvas*>& Canvases() {  // enabled canvases, in enabling order
    static std::vector<Canvas*> list;
    return list;
}

void CanvasChangedBelow(Transform* t) {
    GameObject* go = t->GetGameObject();
    if (!go) return;
    for (int i = 0; i < go->ComponentCount(); ++i)
        if (auto* b = dynamic_cast<UIBehaviour*>(go->ComponentAt(i)); b && !b->IsDestroyed()) b->OnCanvasHierarchyChanged();
    for (int i = 0; i < t->ChildCount(); ++i) CanvasChangedBelow(t->GetChild(i));
}

}  // namespace

// ---- Canvas ----

bool Canvas::isRootCanvas() const {
    for (GameObject* go = detail::ParentObject(GetGameObject()); go; go = detail::ParentObject(go))
        if (auto* c = go->GetComponent<Canvas>(); c && c->IsActiveAndEnabled()) return false;
    return true;
}

Canvas* Canvas::rootCanvas() const {
    Canvas* top = const_cast<Canvas*>(this);
    for (GameObject* go = detail::ParentObject(GetGameObject()); go; go = detail::ParentObject(go))
        if (auto* c = go->GetComponent<Canvas>(); c && c->IsActiveAndEnabled()) top = c;
    return top;
}

int Canvas::SortingOrder() const {
    if (override_sorting_) return sorting_order_;
    const Canvas* root = rootCanvas();
    return root == this ? sorting_order_ : root->sorting_order_;
}

RenderMode Canvas::renderMode() const {
    const Canvas* root = rootCanvas();
    return root->render_mode_;
}
void Canvas::SetRenderMode(RenderMode m) {
    render_mode_ = m;
    detail::PoseChanged();
}
Camera* Canvas::worldCamera() const { return rootCanvas()->camera_.Get(); }
void Canvas::SetWorldCamera(Camera* c) {
    camera_ = Ref<Camera>(c);
    detail::PoseChanged();
}
float Canvas::ScaleFactor() const { return rootCanvas()->scale_factor_; }
bool Canvas::PixelPerfect() const { return rootCanvas()->pixelPerfect; }
void Canvas::SetScaleFactor(float s) {
    if (!std::isfinite(s) || s <= 0) return;
    scale_factor_ = s;
    detail::PoseChanged();
}

int Canvas::renderOrder() const {
    int order = 0;
    for (Canvas* c : Canvases()) {
        if (c == this) return order;
        if (c->isRootCanvas() && c->renderMode() == RenderMode::ScreenSpaceOverlay) ++order;
    }
    return order;
}

void Canvas::Place() {
    GameObject* go = GetGameObject();
    RectTransform* rt = go ? go->GetComponent<RectTransform>() : nullptr;
    Transform* t = GetTransform();
    if (!rt || !t || render_mode_ == RenderMode::WorldSpace) return;
    const Camera* cam = camera_.Get();
    if (render_mode_ == RenderMode::ScreenSpaceCamera && cam && cam->GetTransform()) {
        const Rect px = cam->PixelRect();
        const float s = scale_factor_;
        const float worldPerPixel = cam->Orthographic() ? 2 * cam->OrthographicSize() / px.height
                                                        : 2 * planeDistance * std::tan(cam->FieldOfView() * 0.5f * 3.14159265358979f / 180) / px.height;
        const Transform* ct = cam->GetTransform();
        const Vector3 centre = cam->ViewportToWorldPoint({0.5f, 0.5f, planeDistance});
        rt->SetAnchorMin({0, 0});
        rt->SetAnchorMax({0, 0});
        rt->SetPivot({0.5f, 0.5f});
        rt->SetSizeDelta({px.width / s, px.height / s});
        if (t->Position() != centre) t->SetPosition(centre);
        if (t->Rotation() != ct->Rotation()) t->SetRotation(ct->Rotation());
        const Vector3 ps = t->Parent() ? t->Parent()->LossyScale() : Vector3::One();
        const float k = worldPerPixel * s;
        const Vector3 ls{ps.x != 0 ? k / ps.x : k, ps.y != 0 ? k / ps.y : k, ps.z != 0 ? k / ps.z : k};
        if (t->LocalScale() != ls) t->SetLocalScale(ls);
        return;
    }
    const Vector2 size = Display::SystemSize(target_display_);
    const float s = scale_factor_;
    rt->SetAnchorMin({0, 0});
    rt->SetAnchorMax({0, 0});
    rt->SetPivot({0.5f, 0.5f});
    rt->SetSizeDelta({size.x / s, size.y / s});
    const Vector3 centre{size.x / 2, size.y / 2, 0};
    if (t->Position() != centre) t->SetPosition(centre);
    if (t->Rotation() != Quaternion::Identity()) t->SetRotation(Quaternion::Identity());
    const Vector3 ps = t->Parent() ? t->Parent()->LossyScale() : Vector3::One();
    const Vector3 ls{ps.x != 0 ? s / ps.x : s, ps.y != 0 ? s / ps.y : s, ps.z != 0 ? s / ps.z : s};
    if (t->LocalScale() != ls) t->SetLocalScale(ls);
}

void Canvas::PlaceRootCanvases() {
    auto& list = Canvases();
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i]->isRootCanvas()) list[i]->Place();
}

void Canvas::ForceUpdateCanvases() { CanvasUpdateRegistry::PerformUpdate(); }

void Canvas::OnEnable() {
    Canvases().push_back(this);
    if (Transform* t = GetTransform()) CanvasChangedBelow(t);
    detail::OrderChanged();
}

void Canvas::OnDisable() {
    auto& l = Canvases();
    l.erase(std::remove(l.begin(), l.end(), this), l.end());
    GraphicRegistry::RemoveCanvas(this);
    if (Transform* t = GetTransform()) CanvasChangedBelow(t);
    detail::OrderChanged();
}

// ---- GraphicRaycaster ----

Canvas* GraphicRaycaster::GetCanvas() const {
    if (Canvas* c = canvas_.Get()) return c;
    GameObject* go = GetGameObject();
    canvas_ = Ref<Canvas>(go ? go->GetComponent<Canvas>() : nullptr);
    return canvas_.Get();
}

Camera* GraphicRaycaster::eventCamera() const {
    const Canvas* c = GetCanvas();
    if (!c || c->renderMode() == RenderMode::ScreenSpaceOverlay) return nullptr;
    if (c->renderMode() == RenderMode::ScreenSpaceCamera && !c->worldCamera()) return nullptr;
    return c->worldCamera() ? c->worldCamera() : Camera::main();
}

int GraphicRaycaster::sortOrderPriority() const {
    const Canvas* c = GetCanvas();
    return c && c->renderMode() == RenderMode::ScreenSpaceOverlay ? c->SortingOrder() : BaseRaycaster::sortOrderPriority();
}

int GraphicRaycaster::renderOrderPriority() const {
    const Canvas* c = GetCanvas();
    return c && c->renderMode() == RenderMode::ScreenSpaceOverlay ? c->rootCanvas()->renderOrder() : BaseRaycaster::renderOrderPriority();
}

bool GraphicRaycaster::Prepare(const Canvas* canvas, const Camera* cam, Vector2 position, Vector2& eventPosition, Ray& ray) const {
    if (!canvas || canvas->IsDestroyed()) return false;
    if (cam && cam->IsDestroyed()) return false;
    const int targetDisplay = canvas->renderMode() == RenderMode::ScreenSpaceOverlay || !cam ? canvas->TargetDisplay() : cam->TargetDisplay();
    const Vector3 mapped = Display::RelativeMouseAt(position);
    if (mapped == Vector3::Zero()) {
        eventPosition = position;
    } else {
        eventPosition = {mapped.x, mapped.y};
        if (static_cast<int>(mapped.z) != targetDisplay) return false;
    }
    Vector2 vp;
    if (!cam) {
        Vector2 size{static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height())};
        if (targetDisplay > 0 && targetDisplay < Display::DisplayCount()) size = Display::SystemSize(targetDisplay);
        vp = {eventPosition.x / size.x, eventPosition.y / size.y};
    } else {
        const Vector3 v = cam->ScreenToViewportPoint({eventPosition.x, eventPosition.y, 0});
        vp = {v.x, v.y};
    }
    if (!(vp.x >= 0 && vp.x <= 1 && vp.y >= 0 && vp.y <= 1)) return false;
    if (cam) ray = cam->ScreenPointToRay({eventPosition.x, eventPosition.y, 0});
    return true;
}

bool GraphicRaycaster::ContainsScreenPoint(const Graphic* g, Vector2 p, const Camera* cam, const Ray& ray) {
    const Graphic::Geometry& geo = g->RaycastGeometry();
    if (!geo.valid) return false;
    Vector3 hit;
    if (!cam) {
        // Drawn over the screen: the line through (x, y) along +z.
        const float denom = geo.normal.z;
        if (std::fabs(denom) < 1e-6f) return false;
        const float d = (geo.normal.x * (geo.origin.x - p.x) + geo.normal.y * (geo.origin.y - p.y) + geo.normal.z * geo.origin.z) / denom;
        hit = {p.x, p.y, d};
    } else {
        const float denom = Vector3::Dot(ray.direction, geo.normal);
        if (std::fabs(denom) < 1e-6f) return false;
        const float d = Vector3::Dot(geo.origin - ray.origin, geo.normal) / denom;
        if (d < 0) return false;
        hit = ray.origin + ray.direction * d;
    }
    const Vector3 o = hit - geo.origin;
    const float lx = geo.inv[0] * o.x + geo.inv[1] * o.y + geo.inv[2] * o.z;
    const float ly = geo.inv[3] * o.x + geo.inv[4] * o.y + geo.inv[5] * o.z;
    const Rect& r = geo.rect;
    return lx >= r.x && lx <= r.XMax() && ly >= r.y && ly <= r.YMax();
}

bool GraphicRaycaster::BeforeFarClip(const Graphic* g, const Camera* cam) {
    if (!cam) return true;
    return cam->WorldToScreenPoint(g->RaycastGeometry().origin).z <= cam->FarClipPlane();
}

void GraphicRaycaster::AppendResult(const Graphic* g, const Canvas* canvas, const Camera* cam, const Ray& ray,
                                    Vector2 eventPosition, std::vector<RaycastResult>& out) const {
    GameObject* go = g->GetGameObject();
    const Graphic::Geometry& geo = g->RaycastGeometry();
    if (ignore_reversed_graphics_) {
        const Vector3 fwd = cam ? cam->Forward() : Vector3::Forward();
        if (Vector3::Dot(fwd, geo.normal) <= 0) return;
    }
    float distance = 0;
    if (cam && canvas->renderMode() != RenderMode::ScreenSpaceOverlay) {
        const Vector3 camPos = cam->GetTransform() ? cam->GetTransform()->Position() : Vector3::Zero();
        distance = Vector3::Dot(geo.normal, geo.origin - camPos) / Vector3::Dot(geo.normal, ray.direction);
        if (!(distance >= 0) || !(distance < FLT_MAX)) return;
    }
    RaycastResult r;
    r.gameObject = go;
    r.module = const_cast<GraphicRaycaster*>(this);
    r.distance = distance;
    r.screenPosition = eventPosition;
    r.index = static_cast<float>(out.size());
    r.depth = g->depth();
    r.sortingLayer = canvas->SortingLayerID();
    r.sortingOrder = canvas->SortingOrder();
    out.push_back(r);
}

const std::vector<GraphicRaycaster::ScreenBound>& GraphicRaycaster::Bounds(const std::vector<Graphic*>& graphics, const Camera* cam) {
    if (bounds_epoch_ == detail::pose_epoch && bounds_camera_ == cam && bounds_list_ == &graphics && bounds_.size() == graphics.size())
        return bounds_;
    bounds_epoch_ = detail::pose_epoch;
    bounds_camera_ = cam;
    bounds_list_ = &graphics;
    bounds_.resize(graphics.size());
    constexpr ScreenBound everywhere{-INFINITY, -INFINITY, INFINITY, INFINITY};
    for (std::size_t i = 0; i < graphics.size(); ++i) {
        const RectTransform* rt = graphics[i]->rectTransform();
        if (!rt) {
            bounds_[i] = {1, 1, 0, 0};  // never: nothing to hit
            continue;
        }
        Vector3 c[4];
        rt->GetWorldCorners(c);
        ScreenBound b{INFINITY, INFINITY, -INFINITY, -INFINITY};
        bool behind = false;
        for (const Vector3& w : c) {
            Vector3 s = w;
            if (cam) {
                s = cam->WorldToScreenPoint(w);
                if (!(s.z > 0) || !std::isfinite(s.x) || !std::isfinite(s.y)) behind = true;
            }
            b.x0 = std::min(b.x0, s.x), b.y0 = std::min(b.y0, s.y), b.x1 = std::max(b.x1, s.x), b.y1 = std::max(b.y1, s.y);
        }
        if (behind) {
            bounds_[i] = everywhere;
            continue;
        }
        // Room for rounding between this and the exact test.
        const float pad = 1e-3f + 1e-5f * std::max(std::fabs(b.x1 - b.x0) + std::fabs(b.x0), std::fabs(b.y1 - b.y0) + std::fabs(b.y0));
        bounds_[i] = {b.x0 - pad, b.y0 - pad, b.x1 + pad, b.y1 + pad};
    }
    return bounds_;
}

namespace {
// A stable insertion sort: the lists are short, and it allocates nothing.
template <class T, class Less>
void InsertionSort(std::vector<T>& v, Less less) {
    for (std::size_t i = 1; i < v.size(); ++i) {
        T x = std::move(v[i]);
        std::size_t j = i;
        for (; j > 0 && less(x, v[j - 1]); --j) v[j] = std::move(v[j - 1]);
        v[j] = std::move(x);
    }
}
}  // namespace

void detail::SortRaycastResults(std::vector<RaycastResult>& results) { InsertionSort(results, &EventSystem::RaycastComparer); }

void GraphicRaycaster::Raycast(const PointerEventData& eventData, std::vector<RaycastResult>& out) {
    const Canvas* canvas = GetCanvas();
    if (!canvas || !canvas->IsActiveAndEnabled()) return;
    const std::vector<Graphic*>& graphics = GraphicRegistry::GetGraphicsForCanvas(canvas);
    if (graphics.empty()) return;
    const Camera* cam = eventCamera();
    Vector2 pos;
    Ray ray;
    if (!Prepare(canvas, cam, eventData.position, pos, ray)) return;
    hits_.clear();
    const std::vector<ScreenBound>& bounds = Bounds(graphics, cam);
    for (std::size_t i = 0; i < graphics.size(); ++i) {
        if (!bounds[i].Contains(pos)) continue;
        const Graphic* g = graphics[i];
        if (!g->RaycastTarget() || g->depth() == -1) continue;
        const CanvasRenderer* cr = g->canvasRendererIfAny();
        if (!cr || cr->cull) continue;
        if (!ContainsScreenPoint(g, pos, cam, ray)) continue;
        if (!BeforeFarClip(g, cam)) continue;
        if (!g->Raycast(pos, cam)) continue;
        hits_.push_back(g);
    }
    InsertionSort(hits_, [](const Graphic* a, const Graphic* b) { return a->depth() > b->depth(); });
    for (const Graphic* g : hits_) AppendResult(g, canvas, cam, ray, pos, out);
}

}  // namespace engine
