/*
 * Converts between screen points, world points and a rectangle's own space, and gathers UI hits
 * under a screen point. The rectangle queries share one path: a screen point becomes a ray, the
 * ray is cut with the rectangle's plane, and the hit is returned in world space or moved into
 * local space.
 */
#include "platform/engine/rect_transform_utility.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/canvas.h"
#include "platform/engine/game_object.h"
#include "platform/engine/screen.h"
#include "platform/engine/transform.h"

namespace engine {
namespace {

// The hit of `ray` on rect's plane, in world space.
bool HitPlane(const RectTransform* rect, const Ray& ray, bool lineOnly, Vector3& hit) {
    const Transform* t = rect ? rect->GetTransform() : nullptr;
    if (!t) return false;
    const Vector3 n = t->Rotation() * Vector3::Forward();
    const float denom = Vector3::Dot(ray.direction, n);
    // Nearly perpendicular to the normal means parallel to the plane; the division below would
    // blow up.
    if (std::fabs(denom) < 1e-6f) return false;
    // The ray parameter of the hit. From z = 0 along +z, a plane at z = 5 gives 5 and one at z =
    // -5 gives -5, which only a lineOnly call accepts.
    const float d = Vector3::Dot(t->Position() - ray.origin, n) / denom;
    if (!lineOnly && d < 0) return false;
    hit = ray.origin + ray.direction * d;
    return true;
}

}  // namespace

Ray RectTransformUtility::ScreenPointToRay(const Camera* cam, Vector2 p) {
    if (!cam || !cam->GetTransform()) return {{p.x, p.y, 0}, Vector3::Forward()};
    return cam->ScreenPointToRay({p.x, p.y, 0});
}

bool RectTransformUtility::ScreenPointToLocalPointInRectangle(const RectTransform* rect, Vector2 screenPoint,
                                                              const Camera* cam, Vector2& localPoint) {
    localPoint = {0, 0};
    Vector3 hit;
    // Without a camera the ray counts as an endless line, so a rectangle at negative z can still
    // be hit.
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
    // Comparing in local space keeps this an axis-aligned test even when the rectangle is rotated
    // or scaled in the world.
    return local.x >= r.x && local.x <= r.x + r.width && local.y >= r.y && local.y <= r.y + r.height;
}

Vector2 RectTransformUtility::WorldToScreenPoint(const Camera* cam, Vector3 worldPoint) {
    if (!cam) return {worldPoint.x, worldPoint.y};
    const Vector3 s = cam->WorldToScreenPoint(worldPoint);
    return {s.x, s.y};
}

bool RectTransformUtility::ScreenPointToWorldPointInRectangle(const RectTransform* rect, Vector2 screenPoint,
                                                              const Camera* cam, Vector3& worldPoint) {
    worldPoint = Vector3::Zero();
    // HitPlane writes its result only on success, so a miss leaves the zero set above.
    return HitPlane(rect, ScreenPointToRay(cam, screenPoint), cam == nullptr, worldPoint);
}

void RaycastAllUI(Vector2 screenPoint, std::vector<RaycastResult>& results) {
    results.clear();
    PointerEventData data(EventSystem::Current());
    data.position = screenPoint;
    const auto& list = BaseRaycaster::GetRaycasters();
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i] && list[i]->IsActiveAndEnabled()) list[i]->Raycast(data, results);
    // Sorted once after the last raycaster, so hits from different canvases are ordered against
    // each other.
    detail::SortRaycastResults(results);
}

std::optional<Vector2> PointerPosition() {
    // No value, rather than (0, 0), because that is itself a valid screen position.
    if (Input::TouchCount() == 0) return std::nullopt;
    return Input::GetTouch(0).position;
}

}  // namespace engine
