#include "platform/engine/rect_transform_utility.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/canvas.h"
#include "platform/engine/game_object.h"
#include "platform/engine/screen.h"
#include "platform/engine/transform.h"

namespace engine {
namespace {

int g_rebuilds = 0;
Ref<RectTransform> g_last_rebuilt;

// The hit of `ray` on rect's plane, in world space.
bool HitPlane(const RectTransform* rect, const Ray& ray, bool lineOnly, Vector3& hit) {
    const Transform* t = rect ? rect->GetTransform() : nullptr;
    if (!t) return false;
    const Vector3 n = t->Rotation() * Vector3::Forward();
    const float denom = Vector3::Dot(ray.direction, n);
    if (std::fabs(denom) < 1e-6f) return false;
    const float d = Vector3::Dot(t->Position() - ray.origin, n) / denom;
    if (!lineOnly && d < 0) return false;
    hit = ray.origin + ray.direction * d;
    return true;
}

}  // namespace

Ray RectTransformUtility::ScreenPointToRay(const Camera* cam, Vector2 p) {
    const Transform* t = cam ? cam->GetTransform() : nullptr;
    if (!t) return {{p.x, p.y, 0}, Vector3::Forward()};
    const float w = static_cast<float>(Screen::Width()), h = static_cast<float>(Screen::Height());
    const float tanHalf = std::tan(cam->FieldOfView() * 0.5f * 3.14159265f / 180.0f);
    const float nx = (2 * p.x / w - 1) * tanHalf * (w / h);
    const float ny = (2 * p.y / h - 1) * tanHalf;
    Vector3 dir = t->Rotation() * Vector3{nx, ny, 1};
    dir = dir / dir.Magnitude();
    return {t->Position(), dir};
}

bool RectTransformUtility::ScreenPointToLocalPointInRectangle(const RectTransform* rect, Vector2 screenPoint,
                                                              const Camera* cam, Vector2& localPoint) {
    localPoint = {0, 0};
    Vector3 hit;
    if (!HitPlane(rect, ScreenPointToRay(cam, screenPoint), cam == nullptr, hit)) return false;
    const Vector3 local = rect->GetTransform()->InverseTransformPoint(hit);
    localPoint = {local.x, local.y};
    return true;
}

bool RectTransformUtility::RectangleContainsScreenPoint(const RectTransform* rect, Vector2 screenPoint,
                                                        const Camera* cam) {
    Vector2 local;
    if (!ScreenPointToLocalPointInRectangle(rect, screenPoint, cam, local)) return false;
    const Rect r = rect->GetRect();
    return local.x >= r.x && local.x <= r.x + r.width && local.y >= r.y && local.y <= r.y + r.height;
}

void LayoutRebuilder::ForceRebuildLayoutImmediate(RectTransform* layoutRoot) {
    if (!layoutRoot || layoutRoot->IsDestroyed()) return;
    ++g_rebuilds;
    g_last_rebuilt = Ref<RectTransform>(layoutRoot);
}
int LayoutRebuilder::RebuildCount() { return g_rebuilds; }
const RectTransform* LayoutRebuilder::LastRebuilt() { return g_last_rebuilt.Get(); }
void LayoutRebuilder::Reset() {
    g_rebuilds = 0;
    g_last_rebuilt.Reset();
}

namespace {

struct Collect {
    std::vector<GraphicRaycaster*> raycasters;
};

void HitsBelow(Transform* node, Vector2 p, int order, int& depth, std::vector<RaycastResult>& out) {
    GameObject* go = node->GetGameObject();
    if (!go || !go->ActiveInHierarchy()) return;
    ++depth;
    if (const Graphic* g = go->GetComponent<Graphic>())
        if (g->RaycastTarget() && g->IsActiveAndEnabled())
            if (const RectTransform* r = go->GetComponent<RectTransform>())
                if (RectTransformUtility::RectangleContainsScreenPoint(r, p, nullptr)) out.push_back({go, order, depth});
    for (int i = 0; i < node->ChildCount(); ++i) HitsBelow(node->GetChild(i), p, order, depth, out);
}

}  // namespace

void RaycastAllUI(Vector2 screenPoint, std::vector<RaycastResult>& results) {
    results.clear();
    Collect c;
    detail::VisitHierarchy(
        false,
        [](GameObject* go, void* ctx) {
            if (auto* r = go->GetComponent<GraphicRaycaster>())
                if (r->IsActiveAndEnabled()) static_cast<Collect*>(ctx)->raycasters.push_back(r);
            return false;
        },
        &c);
    for (GraphicRaycaster* r : c.raycasters) {
        const Canvas* canvas = r->GetComponent<Canvas>();
        int depth = 0;
        HitsBelow(r->GetTransform(), screenPoint, canvas ? canvas->SortingOrder() : 0, depth, results);
    }
    std::stable_sort(results.begin(), results.end(), [](const RaycastResult& a, const RaycastResult& b) {
        return a.sortingOrder != b.sortingOrder ? a.sortingOrder > b.sortingOrder : a.depth > b.depth;
    });
}

std::optional<Vector2> PointerPosition() {
    if (Input::TouchCount() == 0) return std::nullopt;
    return Input::GetTouch(0).position;
}

}  // namespace engine
