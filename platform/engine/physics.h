// Colliders and the physics queries of the engine: 3D colliders (box, sphere, capsule) hit by rays,
// 2D colliders (box, circle) tested against points. State and geometry only: nothing moves.
// A collider takes part in queries while it is enabled on an object active in the hierarchy.
#pragma once

#include <limits>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/rect_transform_utility.h"
#include "platform/engine/value_types.h"

namespace engine {

class Collider;

struct RaycastHit {
    Collider* collider = nullptr;
    Vector3 point;   // world
    Vector3 normal;  // world, unit
    float distance = 0;
    Transform* GetTransform() const;
};

// A 3D collider. Its shape is given in its object's local space around `center`; queries see it
// through the object's world pose (scale included).
class Collider : public Behaviour {
public:
    Vector3 Center() const { return center_; }
    void SetCenter(Vector3 c) { center_ = c; }
    bool IsTrigger() const { return is_trigger_; }
    void SetIsTrigger(bool on) { is_trigger_ = on; }

    // The first point along the ray within maxDistance where it enters the shape. A ray that starts
    // inside the shape does not hit it.
    virtual bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const = 0;

protected:
    Collider() = default;
    Collider(const Collider& other) : Behaviour(other), center_(other.center_), is_trigger_(other.is_trigger_) {}
    void OnEnable() override;
    void OnDisable() override;

private:
    Vector3 center_;
    bool is_trigger_ = false;
};

class BoxCollider final : public Collider {
public:
    Vector3 Size() const { return size_; }
    void SetSize(Vector3 s) { size_ = s; }
    bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const override;

private:
    Vector3 size_{1, 1, 1};
};

// A sphere; its world radius is the radius times the largest absolute scale of its object.
class SphereCollider final : public Collider {
public:
    float Radius() const { return radius_; }
    void SetRadius(float r) { radius_ = r; }
    bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const override;

private:
    float radius_ = 0.5f;
};

// A capsule along one local axis (0 x, 1 y, 2 z): `height` end to end, caps included. Its world
// radius is scaled by the larger absolute scale across that axis, its length by the scale along it.
class CapsuleCollider final : public Collider {
public:
    float Radius() const { return radius_; }
    void SetRadius(float r) { radius_ = r; }
    float Height() const { return height_; }
    void SetHeight(float h) { height_ = h; }
    int Direction() const { return direction_; }
    void SetDirection(int axis) { direction_ = axis < 0 || axis > 2 ? 1 : axis; }
    bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const override;

private:
    float radius_ = 0.5f;
    float height_ = 2;
    int direction_ = 1;
};

// A 2D collider on the object's x-y plane, around `offset`.
class Collider2D : public Behaviour {
public:
    Vector2 Offset() const { return offset_; }
    void SetOffset(Vector2 o) { offset_ = o; }
    bool IsTrigger() const { return is_trigger_; }
    void SetIsTrigger(bool on) { is_trigger_ = on; }
    // Whether the world point (x, y) lies in the shape, edges included.
    virtual bool OverlapPoint(Vector2 point) const = 0;

protected:
    Collider2D() = default;
    Collider2D(const Collider2D& other) : Behaviour(other), offset_(other.offset_), is_trigger_(other.is_trigger_) {}
    void OnEnable() override;
    void OnDisable() override;

private:
    Vector2 offset_;
    bool is_trigger_ = false;
};

class BoxCollider2D final : public Collider2D {
public:
    Vector2 Size() const { return size_; }
    void SetSize(Vector2 s) { size_ = s; }
    bool OverlapPoint(Vector2 point) const override;

private:
    Vector2 size_{1, 1};
};

class CircleCollider2D final : public Collider2D {
public:
    float Radius() const { return radius_; }
    void SetRadius(float r) { radius_ = r; }
    bool OverlapPoint(Vector2 point) const override;

private:
    float radius_ = 0.5f;
};

class Physics {
public:
    // Every layer but "Ignore Raycast" (2).
    static constexpr int kDefaultRaycastLayers = ~(1 << 2);
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();

    // The nearest collider the ray enters within maxDistance, among those on the mask's layers.
    static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = kInfinity,
                        int layerMask = kDefaultRaycastLayers);
    // Every such collider, nearest first.
    static std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance = kInfinity,
                                              int layerMask = kDefaultRaycastLayers);
    static int ColliderCount();  // colliders taking part in queries now
};

namespace detail {
const std::vector<Collider*>& EnabledColliders();  // in the order they were enabled
}

class Physics2D {
public:
    static constexpr int kDefaultRaycastLayers = Physics::kDefaultRaycastLayers;
    // The first collider (in the order they were enabled) holding the point; null when none does.
    static Collider2D* OverlapPoint(Vector2 point, int layerMask = kDefaultRaycastLayers);
    static std::vector<Collider2D*> OverlapPointAll(Vector2 point, int layerMask = kDefaultRaycastLayers);
    static int ColliderCount();
};

}  // namespace engine
