/*
 * Converts between pointer, screen, world and UI rect coordinates, and captures parts of the
 * screen. Most calls start from PointerPosition; the main camera handles the scene side and the
 * cached UI camera the rect side. Results pass through the shared scratch vectors s_v2 and s_v3
 * and are copied out before the call returns. Missing or destroyed objects generally give zeros,
 * false or null. Reset drops the two things kept between calls, the UI camera reference and the
 * captured textures.
 */
#include "ui/raycast/ui_utils.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "graphics/camera/graphics_manager.h"
#include "launch/main.h"
#include "platform/engine/asset.h"
#include "platform/engine/console.h"
#include "platform/engine/layer_mask.h"
#include "platform/engine/physics.h"
#include "platform/engine/rect_transform_utility.h"
#include "platform/engine/render_texture.h"
#include "platform/engine/screen.h"
#include "platform/engine/transform.h"

using engine::Camera;
using engine::RectTransform;
using engine::RectTransformUtility;
using engine::Vector2;
using engine::Vector3;

namespace {

engine::Ref<Camera>& UiCameraRef() {
    static engine::Ref<Camera> cam;
    return cam;
}
// The scratch vectors every result passes through.
Vector2 s_v2;
Vector3 s_v3;

// Accepts a RectTransform itself or any component whose object has one, so callers need not look
// it up. Null or destroyed input gives null.
const RectTransform* RectOf(const engine::Component* c) {
    if (!c || c->IsDestroyed()) return nullptr;
    if (auto* r = dynamic_cast<const RectTransform*>(c)) return r;
    const engine::GameObject* go = c->GetGameObject();
    return go ? go->GetComponent<RectTransform>() : nullptr;
}

// Tests a point given relative to the pivot, edges included. A size of 200 by 100 with pivot (0.5,
// 0.5) accepts x from -100 to 100 and y from -50 to 50. SizeDelta is the rect's size when its
// anchors coincide, which this test relies on.
bool InsideBySizeDelta(const RectTransform* rect, Vector2 p) {
    const Vector2 s = rect->SizeDelta(), pv = rect->Pivot();
    return -s.x * pv.x <= p.x && p.x <= s.x * (1 - pv.x) && -s.y * pv.y <= p.y && p.y <= s.y * (1 - pv.y);
}

void Out3(int h, Vector3 v, int& hit, float& x, float& y, float& z) {
    s_v3 = v;
    hit = h;
    x = s_v3.x;
    y = s_v3.y;
    z = s_v3.z;
}

// Captured textures stay until their owner destroys them (scripts hold engine objects by reference).
std::vector<std::shared_ptr<engine::Texture2D>>& Captured() {
    static std::vector<std::shared_ptr<engine::Texture2D>> list;
    return list;
}

// The arguments are taken by value, because the routine goes on after its caller has returned.
engine::Routine Capture(engine::Rect rect, UIUtils::ScreenshotHandler handler) {
    // The pixels can be read once the frame has been fully drawn.
    co_await engine::WaitForEndOfFrame{};
    auto tex = std::make_shared<engine::Texture2D>(static_cast<int>(rect.width), static_cast<int>(rect.height),
                                                   engine::TextureFormat::RGB24, false);
    auto& kept = Captured();
    // Each capture first drops textures that have been destroyed, so the list does not grow with
    // dead entries. The new one is stored before the handler runs, as the handler may keep just a
    // plain pointer.
    kept.erase(std::remove_if(kept.begin(), kept.end(), [](const auto& t) { return t->IsDestroyed(); }), kept.end());
    kept.push_back(tex);
    tex->ReadPixels(rect, 0, 0);
    // ReadPixels fills the CPU copy; Apply uploads it so the texture can be drawn.
    tex->Apply();
    if (handler) handler(std::move(tex));
}

}  // namespace

// The first touch takes precedence over the mouse.
Vector2 UIUtils::PointerPosition() {
    if (engine::Input::TouchCount() > 0) return engine::Input::GetTouch(0).position;
    return engine::Input::MousePosition();
}

Camera* UIUtils::uiCamera() {
    engine::Ref<Camera>& cam = UiCameraRef();
    // The search by name runs while the reference is empty, so a camera that appears later is
    // still found.
    if (!cam)
        if (engine::GameObject* go = engine::GameObject::Find("UICamera")) cam = engine::Ref<Camera>(go->GetComponent<Camera>());
    return cam.Get();
}

// Logs an error on each call that finds no camera, and callers still have to handle the null.
Camera* UIUtils::MainCamera() {
    GraphicsManager* m = GraphicsManager::Instance();
    Camera* cam = m ? m->MainCamera() : nullptr;
    if (!cam) engine::Console::LogError(kNoMainCamera);
    return cam;
}

void UIUtils::ScreenPointToLocalPointInRectangle(const engine::Component* rect, float& x, float& y) {
    s_v2 = {};
    if (const RectTransform* r = RectOf(rect)) RectTransformUtility::ScreenPointToLocalPointInRectangle(r, PointerPosition(), uiCamera(), s_v2);
    x = s_v2.x;
    y = s_v2.y;
}

// The main camera projects the world point to the screen, and the UI camera maps that into the
// rect. Without a rect the main camera is not asked for, so no error is logged.
void UIUtils::WorldPointToLocalPointInRect(float wx, float wy, float wz, const engine::Component* rect, float& x, float& y) {
    s_v2 = {};
    const RectTransform* r = RectOf(rect);
    if (Camera* main = r ? MainCamera() : nullptr) {
        s_v3 = main->WorldToScreenPoint({wx, wy, wz});
        RectTransformUtility::ScreenPointToLocalPointInRectangle(r, {s_v3.x, s_v3.y}, uiCamera(), s_v2);
    }
    x = s_v2.x;
    y = s_v2.y;
}

void UIUtils::WorldPointToLocalPointInRect(const engine::Transform* point, const engine::Component* rect, float& x, float& y) {
    if (!point || point->IsDestroyed()) {
        x = y = 0;
        return;
    }
    const Vector3 p = point->Position();
    WorldPointToLocalPointInRect(p.x, p.y, p.z, rect, x, y);
}

void UIUtils::GetWorldPosByScreenPointInMainCamera(float px, float py, float pz, int& hit, float& x, float& y, float& z) {
    Camera* main = MainCamera();
    Vector3 result;
    const Vector2 p = PointerPosition();
    // The plane is horizontal, so of the given point just py affects the result.
    const bool ok = main && IntersectionOfRayAndFace(main->ScreenPointToRay({p.x, p.y, 0}), {0, 1, 0}, {px, py, pz}, result);
    Out3(ok ? 1 : 0, ok ? result : Vector3{}, hit, x, y, z);
}

void UIUtils::GetWorldPosByScreenPointInMainCamera(float px, float py, float pz, float sx, float sy, int& hit, float& x,
                                                   float& y, float& z) {
    Camera* main = MainCamera();
    Vector3 result;
    bool ok = false;
    if (main) {
        // Here sx and sy are a position in the UI camera's world, at z 0, not screen pixels.
        s_v2 = RectTransformUtility::WorldToScreenPoint(uiCamera(), {sx, sy, 0});
        ok = IntersectionOfRayAndFace(main->ScreenPointToRay({s_v2.x, s_v2.y, 0}), {0, 0, 1}, {px, py, pz}, result);
    }
    Out3(ok ? 1 : 0, ok ? result : Vector3{}, hit, x, y, z);
}

// Intersects the ray with an unbounded plane through point. From (0, 10, 0) along (0, -0.6, 0.8)
// to the plane y = 4, t is -6 / -0.6 = 10 and the result is (0, 4, 8). The step is taken along
// ray.direction as given, so it should have length 1. A negative t is accepted, so a plane behind
// the origin counts as hit.
bool UIUtils::IntersectionOfRayAndFace(const engine::Ray& ray, Vector3 normal, Vector3 point, Vector3& result) {
    result = {};
    // A ray parallel to the plane has no single meeting point; the result stays zero.
    if (Vector3::Dot(normal, ray.direction) == 0) return false;
    const Vector3 n = normal.Normalized(), d = ray.direction.Normalized();
    float cos = Vector3::Dot(n, d);
    // Vectors too short to have a direction count as an angle of 0.
    if (std::sqrt(normal.SqrMagnitude() * ray.direction.SqrMagnitude()) < 1e-15f || cos == 0) cos = 1;
    const float t = Vector3::Dot(n, point - ray.origin) / cos;
    s_v3 = ray.origin + ray.direction * t;
    result = s_v3;
    return true;
}

bool UIUtils::CheckMousePointInRect(const engine::Component* rect) {
    const RectTransform* r = RectOf(rect);
    if (!r) return false;
    s_v2 = {};
    RectTransformUtility::ScreenPointToLocalPointInRectangle(r, PointerPosition(), uiCamera(), s_v2);
    return InsideBySizeDelta(r, s_v2);
}

bool UIUtils::CheckMousePointInRect(const engine::GameObject* rect) {
    return rect && !rect->IsDestroyed() && CheckMousePointInRect(rect->GetComponent<RectTransform>());
}

bool UIUtils::ChecklocalPositionInRect(const engine::Transform* target, const engine::Component* rect, bool isParent) {
    const RectTransform* r = RectOf(rect);
    if (!r || !target || target->IsDestroyed()) return false;
    Vector3 p = target->LocalPosition();
    // Without isParent the two are taken as siblings, so the rect's position is subtracted: (150,
    // 20) against (100, 0) tests (50, 20). Rotation and scale of the rect are not considered.
    if (!isParent) {
        const Vector3 rp = r->GetTransform()->LocalPosition();
        p = {p.x - rp.x, p.y - rp.y, p.z};
    }
    s_v2 = {p.x, p.y};
    return InsideBySizeDelta(r, s_v2);
}

bool UIUtils::ChecklocalPositionInRect(const engine::GameObject* target, const engine::GameObject* rect, bool isParent) {
    if (!target || target->IsDestroyed() || !rect || rect->IsDestroyed()) return false;
    return ChecklocalPositionInRect(target->GetTransform(), rect->GetComponent<RectTransform>(), isParent);
}

void UIUtils::CaptureScreenshot(engine::Rect rect, ScreenshotHandler handler) {
    // Tests the truncated sizes the texture will get, so a width of 0.5 is refused too. The
    // handler is not called on either error.
    if (!(static_cast<int>(rect.width) > 0 && static_cast<int>(rect.height) > 0)) {
        engine::Console::LogError("UIUtils.CaptureScreenshot: the rect has no area");
        return;
    }
    Main* main = Main::Inst.Get();
    if (!main) {
        engine::Console::LogError("UIUtils.CaptureScreenshot: there is no Main to run it on");
        return;
    }
    main->StartRoutine(Capture(rect, std::move(handler)));
}

// A parent 500 wide with a left offset of 20 and a child of 120 leaves 360.
float UIUtils::GetLoopListShortWidth(const RectTransform* parent, const RectTransform* child) {
    if (!parent || parent->IsDestroyed() || !child || child->IsDestroyed()) return 0;
    return parent->GetRect().width - child->SizeDelta().x - parent->OffsetMin().x;
}

float UIUtils::GetLoopListNormalWidth(const RectTransform* parent) {
    if (!parent || parent->IsDestroyed()) return 0;
    return parent->GetRect().width - parent->OffsetMax().x - parent->OffsetMin().x;
}

// An exact multiple counts one less: 350 / 100 gives 3, but 300 / 100 gives 2.
int UIUtils::GetShowNumber(float width, float weight) {
    const float n = std::ceil(width / weight) - 1;
    // A zero weight yields infinity or NaN, which becomes 0. The limit is the largest float below
    // 2^31, so the cast cannot overflow.
    if (!std::isfinite(n) || n > 2147483520.0f || n < -2147483520.0f) return 0;
    return static_cast<int>(n);
}

void UIUtils::SetWorldLocalPosByUIPos(const Camera* camera, float z, engine::Transform* target) {
    if (!camera || camera->IsDestroyed() || !target || target->IsDestroyed()) return;
    const Vector2 p = PointerPosition();
    // Here z is the distance from the camera, and the result is set as the target's world
    // position.
    s_v3 = camera->ScreenToWorldPoint({p.x, p.y, z});
    target->SetPosition(s_v3);
}

void UIUtils::GetWorldPosByScreenPointInMainCamera(int& hit, float& x, float& y, float& z, const std::string& layerName) {
    const Vector2 p = PointerPosition();
    // Filled in beforehand, so a miss or a missing camera returns hit 0 with the pointer's screen
    // position.
    Out3(0, {p.x, p.y, 0}, hit, x, y, z);
    Camera* main = MainCamera();
    if (!main) return;
    const engine::Ray ray = main->ScreenPointToRay({p.x, p.y, 0});
    engine::RaycastHit h;
    bool ok;
    if (layerName.empty()) {
        ok = engine::Physics::Raycast(ray, h);
    } else {
        const int layer = engine::LayerMask::NameToLayer(layerName);
        // An unknown layer is negative and counts as a miss, which also keeps it out of the shift.
        // Layer 5 gives the mask 32.
        ok = layer >= 0 && engine::Physics::Raycast(ray, h, 10000, 1 << layer);
    }
    if (ok) Out3(1, h.point, hit, x, y, z);
}

engine::GameObject* UIUtils::GetSceneObjectByRay(const Camera* camera) {
    if (!camera || camera->IsDestroyed()) return nullptr;
    const Vector2 p = PointerPosition();
    engine::RaycastHit h;
    if (!engine::Physics::Raycast(camera->ScreenPointToRay({p.x, p.y, 0}), h)) return nullptr;
    engine::Transform* t = h.GetTransform();
    return t ? t->GetGameObject() : nullptr;
}

// Clearing the list gives up its hold on the captured textures, so plain pointers to them must not
// be used afterwards.
void UIUtils::Reset() {
    UiCameraRef().Reset();
    Captured().clear();
}
