/*
 * Answers ray queries against 3D colliders and point queries against 2D ones. Colliders add
 * themselves to one of two lists when enabled and leave it when disabled; the queries walk that
 * list, filter by layer and let each shape do its own geometry. The ray tests share one
 * convention: the ray parameter is the world distance, and a negative value stands for no hit.
 * List order matters, because it settles ties and decides which 2D collider is found first.
 */
#include "platform/engine/physics.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"

namespace engine {

namespace {

// Colliders taking part in queries, in the order they were enabled.
std::vector<Collider*>& Colliders3D() {
    // The list holds plain pointers and owns nothing; an entry is good only because OnDisable
    // takes it out again.
    static std::vector<Collider*> list;
    return list;
}
std::vector<Collider2D*>& Colliders2D() {
    static std::vector<Collider2D*> list;
    return list;
}

// Erases in place rather than swapping with the last entry, since the queries depend on the
// enabling order. A pointer that is not listed is ignored.
template <class C>
void Remove(std::vector<C*>& list, C* c) {
    auto it = std::find(list.begin(), list.end(), c);
    if (it != list.end()) list.erase(it);
}

bool OnMask(const Component* c, int layerMask) {
    const GameObject* go = c->GetGameObject();
    // Layer n is bit n of the mask: the default mask has bit 2 cleared, so an object on layer 2
    // gives 0 here and is passed over.
    return go != nullptr && ((1u << go->Layer()) & static_cast<unsigned>(layerMask)) != 0;
}

float Axis(Vector3 v, int i) { return i == 0 ? v.x : i == 1 ? v.y : v.z; }
bool Degenerate(Vector3 s) { return s.x == 0 || s.y == 0 || s.z == 0; }
float MaxAbs(float a, float b) { return std::max(std::fabs(a), std::fabs(b)); }

// The entry distance of a ray into a sphere; negative when it misses or starts inside.
float SphereEntry(Vector3 origin, Vector3 dir, Vector3 centre, float radius) {
    // Solves the quadratic with a leading coefficient of 1, so `dir` must have unit length. From
    // (0,0,-5) along +z to a unit sphere at the origin: b = -5, c = 24, disc = 1, entry 5 - 1 = 4.
    // From inside, c is negative, the root exceeds |b| and the result is negative.
    const Vector3 oc = origin - centre;
    const float b = Vector3::Dot(oc, dir);
    const float c = Vector3::Dot(oc, oc) - radius * radius;
    const float disc = b * b - c;
    if (disc < 0) return -1;
    return -b - std::sqrt(disc);
}

// Both ends are included, and NaN fails both comparisons.
bool Accept(float t, float maxDistance) { return t >= 0 && t <= maxDistance; }

// `normal` may have any length but zero; it is normalized here. `t` is stored as the distance,
// which holds for a ray direction of unit length.
void Fill(RaycastHit& hit, const Collider* c, const Ray& ray, float t, Vector3 normal) {
    hit.collider = const_cast<Collider*>(c);
    hit.distance = t;
    hit.point = ray.origin + ray.direction * t;
    hit.normal = normal.Normalized();
}

}  // namespace

// This is the live list, not a copy, so enabling or disabling a collider changes it under a caller
// that is iterating.
const std::vector<Collider*>& detail::EnabledColliders() { return Colliders3D(); }

Transform* RaycastHit::GetTransform() const { return collider != nullptr ? collider->GetTransform() : nullptr; }

// A collider that is enabled again goes to the end of the list, behind those that stayed enabled.
void Collider::OnEnable() { Colliders3D().push_back(this); }
void Collider::OnDisable() { Remove(Colliders3D(), this); }
void Collider2D::OnEnable() { Colliders2D().push_back(this); }
void Collider2D::OnDisable() { Remove(Colliders2D(), this); }

// Slab test: each local axis gives the interval of the ray between two opposite faces, and the ray
// hits when the three intervals share a part. The latest entry is the hit, and its axis gives the
// normal.
bool BoxCollider::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const {
    const Transform* t = GetTransform();
    if (t == nullptr) return false;
    const Vector3 scale = t->LossyScale();
    // A zero scale flattens the box and leaves no inverse to bring the ray into local space.
    if (Degenerate(scale)) return false;
    // The ray in the box's local space keeps its parameter: o + d·s maps to o' + d'·s.
    const Vector3 o = t->InverseTransformPoint(ray.origin);
    // Not normalized on purpose. With scale 2 and size 1, a ray from z = -5 along +z becomes o' =
    // -2.5, d' = 0.5 and enters at (-0.5 + 2.5) / 0.5 = 4, the world distance to the face at z =
    // -1.
    const Vector3 d = t->InverseTransformPoint(ray.origin + ray.direction) - o;
    const Vector3 c = Center();
    float enter = -Physics::kInfinity, leave = Physics::kInfinity;
    int enterAxis = -1;
    float enterSign = 0;
    for (int i = 0; i < 3; ++i) {
        const float half = std::fabs(Axis(size_, i)) / 2;
        const float lo = Axis(c, i) - half, hi = Axis(c, i) + half;
        const float oi = Axis(o, i), di = Axis(d, i);
        // A ray parallel to these faces never crosses them: it misses when it lies outside them,
        // and otherwise this axis sets no limit.
        if (std::fabs(di) < 1e-12f) {
            if (oi < lo || oi > hi) return false;
            continue;
        }
        float t1 = (lo - oi) / di, t2 = (hi - oi) / di;
        float sign = -1;  // entering through the low face: its normal points to −axis
        if (t1 > t2) {
            std::swap(t1, t2);
            sign = 1;
        }
        if (t1 > enter) {
            enter = t1;
            enterAxis = i;
            enterSign = sign;
        }
        leave = std::min(leave, t2);
        if (enter > leave) return false;
    }
    if (enterAxis < 0 || !Accept(enter, maxDistance)) return false;  // inside, behind or too far
    // Only one component is set and Fill normalizes the result, so what counts in the division is
    // the sign: a negative scale flips the local normal.
    Vector3 n;
    (enterAxis == 0 ? n.x : enterAxis == 1 ? n.y : n.z) = enterSign / Axis(scale, enterAxis);
    Fill(hit, this, ray, enter, t->TransformDirection(n));
    return true;
}

bool SphereCollider::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const {
    const Transform* t = GetTransform();
    if (t == nullptr) return false;
    const Vector3 s = t->LossyScale();
    const float r = std::fabs(radius_) * std::max(std::fabs(s.x), MaxAbs(s.y, s.z));
    const Vector3 centre = t->TransformPoint(Center());
    const float entry = SphereEntry(ray.origin, ray.direction, centre, r);
    if (r <= 0 || !Accept(entry, maxDistance)) return false;
    Fill(hit, this, ray, entry, ray.origin + ray.direction * entry - centre);
    return true;
}

bool CapsuleCollider::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const {
    const Transform* t = GetTransform();
    if (t == nullptr) return false;
    const Vector3 s = t->LossyScale();
    const float along = std::fabs(Axis(s, direction_));
    // The larger of the two scales across the axis keeps the cross-section a circle under uneven
    // scaling.
    const float across = direction_ == 0 ? MaxAbs(s.y, s.z) : direction_ == 1 ? MaxAbs(s.x, s.z) : MaxAbs(s.x, s.y);
    const float r = std::fabs(radius_) * across;
    if (r <= 0) return false;
    Vector3 axis;
    (direction_ == 0 ? axis.x : direction_ == 1 ? axis.y : axis.z) = 1;
    axis = t->TransformDirection(axis).Normalized();
    // Half the distance between the cap centres. Height 2 and radius 0.5 at scale 1 give 1 - 0.5 =
    // 0.5; a height below the diameter gives 0, which leaves a sphere.
    const float half = std::max(std::fabs(height_) * along / 2 - r, 0.0f);
    const Vector3 centre = t->TransformPoint(Center());
    const Vector3 a = centre - axis * half, b = centre + axis * half;

    // A ray starting inside does not hit.
    const float along0 = std::clamp(Vector3::Dot(ray.origin - a, axis), 0.0f, 2 * half);
    if (Vector3::Distance(ray.origin, a + axis * along0) < r) return false;

    float best = -1;
    Vector3 normal;
    auto consider = [&](float tt, Vector3 n) {
        if (tt >= 0 && (best < 0 || tt < best)) {
            best = tt;
            normal = n;
        }
    };
    // The side: the ray's part across the axis against a circle of radius r.
    const Vector3 oa = ray.origin - a;
    const Vector3 dPerp = ray.direction - axis * Vector3::Dot(ray.direction, axis);
    const Vector3 oPerp = oa - axis * Vector3::Dot(oa, axis);
    const float qa = Vector3::Dot(dPerp, dPerp);
    // A ray along the axis can't cross the side, and dividing by a qa near 0 would blow up; the
    // caps alone decide then.
    if (qa > 1e-12f) {
        const float qb = Vector3::Dot(oPerp, dPerp);
        const float qc = Vector3::Dot(oPerp, oPerp) - r * r;
        const float disc = qb * qb - qa * qc;
        if (disc >= 0) {
            const float tt = (-qb - std::sqrt(disc)) / qa;
            const Vector3 p = ray.origin + ray.direction * tt;
            const float y = Vector3::Dot(p - a, axis);
            // The side is solved as an endless cylinder, so an entry beyond either cap centre is
            // left to the caps.
            if (y >= 0 && y <= 2 * half) consider(tt, p - (a + axis * y));
        }
    }
    // The caps: each end's sphere, on its own side of the segment.
    for (int end = 0; end < 2; ++end) {
        const Vector3 c = end == 0 ? a : b;
        const float tt = SphereEntry(ray.origin, ray.direction, c, r);
        if (tt < 0) continue;
        const Vector3 p = ray.origin + ray.direction * tt;
        const float y = Vector3::Dot(p - a, axis);
        // The inner half of each cap's sphere lies within the body and is no part of the surface.
        if ((end == 0 && y <= 0) || (end == 1 && y >= 2 * half)) consider(tt, p - c);
    }
    if (!Accept(best, maxDistance)) return false;
    Fill(hit, this, ray, best, normal);
    return true;
}

bool BoxCollider2D::OverlapPoint(Vector2 point) const {
    const Transform* t = GetTransform();
    if (t == nullptr) return false;
    const Vector3 s = t->LossyScale();
    if (s.x == 0 || s.y == 0) return false;
    // The point takes the object's own z, because a 2D query carries none.
    const Vector3 local = t->InverseTransformPoint({point.x, point.y, t->Position().z});
    const Vector2 o = Offset();
    return std::fabs(local.x - o.x) <= std::fabs(size_.x) / 2 && std::fabs(local.y - o.y) <= std::fabs(size_.y) / 2;
}

bool CircleCollider2D::OverlapPoint(Vector2 point) const {
    const Transform* t = GetTransform();
    if (t == nullptr) return false;
    const Vector3 s = t->LossyScale();
    const float r = std::fabs(radius_) * MaxAbs(s.x, s.y);
    const Vector3 c = t->TransformPoint({Offset().x, Offset().y, 0});
    const float dx = point.x - c.x, dy = point.y - c.y;
    return dx * dx + dy * dy <= r * r;
}

bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, int layerMask) {
    bool found = false;
    RaycastHit h;
    for (const Collider* c : Colliders3D()) {
        if (!OnMask(c, layerMask) || !c->Raycast(ray, h, maxDistance)) continue;
        // The strict comparison lets the collider enabled first win a tie. Without any hit, `hit`
        // stays as the caller passed it. Triggers are hit like other colliders.
        if (!found || h.distance < hit.distance) hit = h;
        found = true;
    }
    return found;
}

std::vector<RaycastHit> Physics::RaycastAll(const Ray& ray, float maxDistance, int layerMask) {
    std::vector<RaycastHit> hits;
    RaycastHit h;
    for (const Collider* c : Colliders3D())
        if (OnMask(c, layerMask) && c->Raycast(ray, h, maxDistance)) hits.push_back(h);
    // Stable, so hits at equal distance stay in enabling order.
    std::stable_sort(hits.begin(), hits.end(),
                     [](const RaycastHit& x, const RaycastHit& y) { return x.distance < y.distance; });
    return hits;
}

int Physics::ColliderCount() { return static_cast<int>(Colliders3D().size()); }

Collider2D* Physics2D::OverlapPoint(Vector2 point, int layerMask) {
    for (Collider2D* c : Colliders2D())
        if (OnMask(c, layerMask) && c->OverlapPoint(point)) return c;
    return nullptr;
}

std::vector<Collider2D*> Physics2D::OverlapPointAll(Vector2 point, int layerMask) {
    std::vector<Collider2D*> out;
    for (Collider2D* c : Colliders2D())
        if (OnMask(c, layerMask) && c->OverlapPoint(point)) out.push_back(c);
    return out;
}

int Physics2D::ColliderCount() { return static_cast<int>(Colliders2D().size()); }

}  // namespace engine
