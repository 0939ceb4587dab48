/*
 * Implements the camera's lens and viewport settings, its point and ray conversions, and the list
 * of displays. The setters filter or clamp their input and then call detail::PoseChanged.
 * Conversions go from world to camera space to viewport to screen and back, sharing HalfHeightAt
 * for the lens and PixelRect for the target. Enabled cameras sit in one static list, filled by
 * OnEnable and emptied by OnDisable, which main() and GetAllCameras read.
 */
#include "platform/engine/camera.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/console.h"
#include "platform/engine/game_object.h"
#include "platform/engine/render_texture.h"
#include "platform/engine/scene_epoch.h"
#include "platform/engine/screen.h"
#include "platform/engine/transform.h"

namespace engine {
namespace {

// Non-owning pointers in enabling order. Being a function-local static, the list is built on first
// use, whatever the order of static initialization.
std::vector<Camera*>& Cameras() {
    static std::vector<Camera*> list;
    return list;
}

struct Displays {
    std::vector<Vector2> extra;  // displays 1, 2, ...
    int pointer = 0;
};
Displays& TheDisplays() {
    static Displays d;
    return d;
}

constexpr float kDegToRad = 3.14159265358979f / 180.0f;

bool Finite(float v) { return std::isfinite(v); }

}  // namespace

void Camera::SetFieldOfView(float degrees) {
    // Both ends are excluded: at 0 the view has no height to divide by, and at 180 the tangent of
    // the half angle has no finite value. The old value stays.
    if (!Finite(degrees) || degrees <= 0 || degrees >= 180) {
        Console::LogError("A field of view must lie between 0 and 180 degrees");
        return;
    }
    field_of_view_ = degrees;
    detail::PoseChanged();
}
void Camera::SetOrthographic(bool on) {
    orthographic_ = on;
    detail::PoseChanged();
}
void Camera::SetOrthographicSize(float s) {
    if (!Finite(s)) return;
    orthographic_size_ = s;
    detail::PoseChanged();
}
void Camera::SetNearClipPlane(float d) {
    if (!Finite(d)) return;
    near_ = d;
    detail::PoseChanged();
}
void Camera::SetFarClipPlane(float d) {
    // Unlike the near plane, infinity is accepted here.
    if (std::isnan(d)) return;
    far_ = d;
    detail::PoseChanged();
}
void Camera::SetAspect(float a) {
    // Only positive values get in, because Aspect() takes anything else in `aspect_` as "not set".
    if (!Finite(a) || a <= 0) return;
    aspect_ = a;
    detail::PoseChanged();
}
void Camera::ResetAspect() {
    aspect_ = -1;
    detail::PoseChanged();
}
void Camera::SetRect(Rect r) {
    // Clamps the edges, not the size: x = -0.25 with width 1 gives the edges 0 and 0.75, so the
    // width becomes 0.75.
    const float x0 = std::clamp(r.x, 0.0f, 1.0f), y0 = std::clamp(r.y, 0.0f, 1.0f);
    const float x1 = std::clamp(r.x + r.width, 0.0f, 1.0f), y1 = std::clamp(r.y + r.height, 0.0f, 1.0f);
    rect_ = {x0, y0, x1 - x0, y1 - y0};
    detail::PoseChanged();
}
void Camera::SetTargetDisplay(int d) {
    target_display_ = std::clamp(d, 0, 7);
    detail::PoseChanged();
}

// A rect of (0.5, 0, 0.5, 1) on a 1920 × 1080 target gives (960, 0, 960, 1080).
Rect Camera::PixelRect() const {
    Vector2 size;
    if (targetTexture) size = {static_cast<float>(targetTexture->width), static_cast<float>(targetTexture->height)};
    else size = Display::SystemSize(target_display_);
    return {rect_.x * size.x, rect_.y * size.y, rect_.width * size.x, rect_.height * size.y};
}

float Camera::Aspect() const {
    if (aspect_ > 0) return aspect_;
    const Rect p = PixelRect();
    return p.height > 0 ? p.width / p.height : 1;
}

Vector3 Camera::Forward() const {
    const Transform* t = GetTransform();
    return t ? t->Rotation() * Vector3::Forward() : Vector3::Forward();
}

// The exact inverse of FromCamera: the position comes off before the rotation is undone, so the
// two must change together.
Vector3 Camera::ToCamera(Vector3 world) const {
    const Transform* t = GetTransform();
    if (!t) return world;
    return Quaternion::Inverse(t->Rotation()) * (world - t->Position());
}

Vector3 Camera::FromCamera(Vector3 cam) const {
    const Transform* t = GetTransform();
    if (!t) return cam;
    return t->Position() + t->Rotation() * cam;
}

// At 90 degrees and z = 10 this is 10 · tan 45° = 10; an orthographic view ignores z.
float Camera::HalfHeightAt(float z) const {
    return orthographic_ ? orthographic_size_ : z * std::tan(field_of_view_ * 0.5f * kDegToRad);
}

// With a 90 degree view and aspect 1, the camera-space point (5, 0, 10) lands at x = 0.5 + 0.5 · 5
// / 10 = 0.75. Behind a perspective camera the half sizes turn negative and mirror the point, so
// callers check the sign of z.
Vector3 Camera::WorldToViewportPoint(Vector3 world) const {
    const Vector3 c = ToCamera(world);
    const float hh = HalfHeightAt(c.z), hw = hh * Aspect();
    return {0.5f + 0.5f * c.x / hw, 0.5f + 0.5f * c.y / hh, c.z};
}

Vector3 Camera::ViewportToScreenPoint(Vector3 v) const {
    const Rect p = PixelRect();
    return {p.x + v.x * p.width, p.y + v.y * p.height, v.z};
}

Vector3 Camera::ScreenToViewportPoint(Vector3 s) const {
    const Rect p = PixelRect();
    // A target without width or height yields 0 instead of a division by zero.
    return {p.width != 0 ? (s.x - p.x) / p.width : 0, p.height != 0 ? (s.y - p.y) / p.height : 0, s.z};
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const { return ViewportToScreenPoint(WorldToViewportPoint(world)); }

// Needs a real depth in v.z: with 0, a perspective camera returns its own position for every
// viewport point.
Vector3 Camera::ViewportToWorldPoint(Vector3 v) const {
    const float hh = HalfHeightAt(v.z), hw = hh * Aspect();
    return FromCamera({(2 * v.x - 1) * hw, (2 * v.y - 1) * hh, v.z});
}

Vector3 Camera::ScreenToWorldPoint(Vector3 s) const { return ViewportToWorldPoint(ScreenToViewportPoint(s)); }

Ray Camera::ViewportPointToRay(Vector3 v) const {
    // The given z is ignored; the ray starts on the near plane.
    const Vector3 origin = ViewportToWorldPoint({v.x, v.y, near_});
    if (orthographic_) return {origin, Forward()};
    const Transform* t = GetTransform();
    Vector3 d = origin - (t ? t->Position() : Vector3::Zero());
    const float m = d.Magnitude();
    // With a near distance of 0 the origin is the camera's position and has no direction of its
    // own, so the forward axis stands in.
    return {origin, m > 0 ? d / m : Forward()};
}

Ray Camera::ScreenPointToRay(Vector3 s) const { return ViewportPointToRay(ScreenToViewportPoint(s)); }

Camera* Camera::main() {
    for (Camera* c : Cameras())
        if (c->IsActiveAndEnabled() && c->GetGameObject() && c->GetGameObject()->CompareTag("MainCamera")) return c;
    return nullptr;
}

int Camera::allCamerasCount() { return static_cast<int>(Cameras().size()); }
void Camera::GetAllCameras(std::vector<Camera*>& out) {
    out.clear();
    out.insert(out.end(), Cameras().begin(), Cameras().end());
}

void Camera::OnEnable() {
    Cameras().push_back(this);
    detail::PoseChanged();
}
void Camera::OnDisable() {
    auto& l = Cameras();
    // Keeps the order of the remaining cameras, on which the choice in main() depends.
    l.erase(std::remove(l.begin(), l.end(), this), l.end());
    detail::PoseChanged();
}

// ---- Display ----

int Display::DisplayCount() { return 1 + static_cast<int>(TheDisplays().extra.size()); }
Vector2 Display::SystemSize(int index) {
    const auto& extra = TheDisplays().extra;
    // Display 1 is extra[0], as the screen itself isn't stored.
    if (index >= 1 && index <= static_cast<int>(extra.size())) return extra[static_cast<std::size_t>(index - 1)];
    return {static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height())};
}
void Display::Connect(Vector2 systemSize) { TheDisplays().extra.push_back(systemSize); }
Vector3 Display::RelativeMouseAt(Vector2 p) {
    if (DisplayCount() == 1) return Vector3::Zero();
    return {p.x, p.y, static_cast<float>(TheDisplays().pointer)};
}
void Display::SetPointerDisplay(int index) { TheDisplays().pointer = index; }
void Display::Reset() { TheDisplays() = Displays{}; }

}  // namespace engine
