/*
 * Moves rigid bodies and reports trigger overlaps between colliders. Step first applies gravity
 * and velocity to the listed bodies, then tests the enabled colliders pair by pair and compares
 * the result with the pairs kept from the previous pass. The difference becomes Exit, Stay and
 * Enter calls, delivered to the receivers on both objects. Nothing here pushes colliders apart.
 * Bodies, settings and pairs live in one shared state, which Reset returns to its defaults.
 */
#include "platform/engine/physics_bodies.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"

namespace engine {

namespace {

// The references turn null when a collider is destroyed, and two missing references compare equal,
// so the plain pointers are needed to tell pairs apart.
struct Pair {
    Ref<Collider> a, b;       // a enabled before b
    const Collider* ka;       // the pair's identity (pointers compared only)
    const Collider* kb;
};

struct BodyState {
    Vector3 gravity{0, -9.81f, 0};
    bool autoTriggers = true;
    std::vector<Rigidbody*> bodies;
    std::vector<Pair> overlaps, next, prev;  // three buffers rotated, keeping their room
};
BodyState& Bodies() {
    static BodyState s;
    return s;
}

struct ColliderBox {
    Vector3 min, max;
};

float MaxAbs3(Vector3 s) { return std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)}); }

// The world bounds of a collider; false for a shape this can't place.
bool ColliderWorldBox(const Collider* c, ColliderBox& out, Vector3& sphereCentre, float& sphereRadius) {
    const Transform* t = c->GetTransform();
    if (!t) return false;
    // A negative radius tells Overlap that the shape is not a sphere and only its box counts.
    sphereRadius = -1;
    Vector3 half;
    if (auto* box = dynamic_cast<const BoxCollider*>(c)) half = box->Size() * 0.5f;
    else if (auto* sph = dynamic_cast<const SphereCollider*>(c)) {
        sphereCentre = t->TransformPoint(c->Center());
        sphereRadius = sph->Radius() * MaxAbs3(t->LossyScale());
        out = {sphereCentre - Vector3{sphereRadius, sphereRadius, sphereRadius}, sphereCentre + Vector3{sphereRadius, sphereRadius, sphereRadius}};
        return true;
    } else if (auto* cap = dynamic_cast<const CapsuleCollider*>(c)) {
        const float r = cap->Radius();
        half = {r, r, r};
        // A capsule is taken as the local box around it, at least as long as it is wide: radius
        // 0.5 and height 2 give half sizes 0.5, 1, 0.5 along y.
        const float h = std::max(cap->Height() * 0.5f, r);
        if (cap->Direction() == 0) half.x = h;
        else if (cap->Direction() == 1) half.y = h;
        else half.z = h;
    } else {
        return false;
    }
    // The eight corners of the local box, placed in the world.
    bool first = true;
    for (int i = 0; i < 8; ++i) {
        // The bits of i choose the corner: 5 is binary 101, so +x, -y, +z. All eight are needed
        // because a rotation can make any of them the extreme one.
        const Vector3 local = c->Center() + Vector3{(i & 1) ? half.x : -half.x, (i & 2) ? half.y : -half.y, (i & 4) ? half.z : -half.z};
        const Vector3 w = t->TransformPoint(local);
        if (first) out = {w, w};
        else {
            out.min = {std::min(out.min.x, w.x), std::min(out.min.y, w.y), std::min(out.min.z, w.z)};
            out.max = {std::max(out.max.x, w.x), std::max(out.max.y, w.y), std::max(out.max.z, w.z)};
        }
        first = false;
    }
    return true;
}

// Two spheres are compared exactly; other pairs compare world-aligned boxes, which can be wider
// than a turned shape. Touching counts as overlapping in both cases.
bool Overlap(const Collider* a, const Collider* b) {
    ColliderBox ba, bb;
    Vector3 ca, cb;
    float ra, rb;
    if (!ColliderWorldBox(a, ba, ca, ra) || !ColliderWorldBox(b, bb, cb, rb)) return false;
    if (ra >= 0 && rb >= 0) {
        const Vector3 d = ca - cb;
        return Vector3::Dot(d, d) <= (ra + rb) * (ra + rb);
    }
    return ba.min.x <= bb.max.x && bb.min.x <= ba.max.x && ba.min.y <= bb.max.y && bb.min.y <= ba.max.y &&
           ba.min.z <= bb.max.z && bb.min.z <= ba.max.z;
}

// Looks only at the collider's own object, not at its parents. A kinematic body counts too.
bool HasBody(const Collider* c) {
    const GameObject* go = c->GetGameObject();
    if (!go) return false;
    const Rigidbody* rb = go->GetComponent<Rigidbody>();
    return rb && rb->IsActiveAndEnabled();
}

void Tell(TriggerPhase phase, Collider* self, Collider* other) {
    GameObject* go = self ? self->GetGameObject() : nullptr;
    if (!go) return;
    for (int i = 0; i < go->ComponentCount(); ++i) {
        Component* c = go->ComponentAt(i);
        auto* r = dynamic_cast<TriggerReceiver*>(c);
        if (!r || c->IsDestroyed()) continue;
        // Disabled behaviours are skipped; a receiver that is not a Behaviour has no such state
        // and is told regardless.
        if (auto* b = dynamic_cast<Behaviour*>(c); b && !b->IsActiveAndEnabled()) continue;
        switch (phase) {
            case TriggerPhase::Enter: r->OnTriggerEnter(other); break;
            case TriggerPhase::Stay: r->OnTriggerStay(other); break;
            case TriggerPhase::Exit: r->OnTriggerExit(other); break;
        }
        // The hook just called may have removed the object or some of its components, so both are
        // checked before going on.
        if (!self->GetGameObject() || i >= go->ComponentCount()) return;
    }
}

void Both(TriggerPhase phase, Collider* a, Collider* b) {
    Tell(phase, a, b);
    // The first side's hooks may have destroyed either collider; the second side is then not told.
    if (a && b && !a->IsDestroyed() && !b->IsDestroyed()) Tell(phase, b, a);
}

}  // namespace

void Rigidbody::OnEnable() { Bodies().bodies.push_back(this); }
// Does nothing when the body is not listed, as after Reset.
void Rigidbody::OnDisable() {
    auto& list = Bodies().bodies;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}
void Rigidbody::MovePosition(Vector3 world) {
    if (Transform* t = GetTransform()) t->SetPosition(world);
}

Vector3 PhysicsWorld::Gravity() { return Bodies().gravity; }
void PhysicsWorld::SetGravity(Vector3 g) { Bodies().gravity = g; }
bool PhysicsWorld::AutoTriggers() { return Bodies().autoTriggers; }
void PhysicsWorld::SetAutoTriggers(bool on) { Bodies().autoTriggers = on; }
int PhysicsWorld::OverlapCount() { return static_cast<int>(Bodies().overlaps.size()); }
// Tells only the side of `self`, without testing for overlap or recording a pair, and works with
// automatic triggers off.
void PhysicsWorld::InjectTrigger(TriggerPhase phase, Collider* self, Collider* other) { Tell(phase, self, other); }

// Pairs are dropped without Exit calls. Enabled bodies leave the list as well and are moved again
// only after their next OnEnable.
void PhysicsWorld::Reset() {
    BodyState& s = Bodies();
    s.gravity = {0, -9.81f, 0};
    s.autoTriggers = true;
    s.bodies.clear();
    s.overlaps.clear();
    s.next.clear();
    s.prev.clear();
}

void PhysicsWorld::Step(float dt) {
    BodyState& s = Bodies();
    // Bodies first; the list is copied by index (a moved object's hooks can't change it here).
    for (std::size_t i = 0; i < s.bodies.size(); ++i) {
        Rigidbody* rb = s.bodies[i];
        if (!rb || rb->isKinematic) continue;
        // Velocity changes before position: from rest with dt 0.02 and default gravity, y velocity
        // becomes -0.1962 and the body drops 0.003924.
        if (rb->useGravity) rb->velocity = rb->velocity + s.gravity * dt;
        if (Transform* t = rb->GetTransform()) {
            if (rb->velocity.x != 0 || rb->velocity.y != 0 || rb->velocity.z != 0) t->SetPosition(t->Position() + rb->velocity * dt);
        }
    }
    // The pairs from the last pass are kept while this is off, and the next pass compares with
    // them.
    if (!s.autoTriggers) return;
    const std::vector<Collider*>& all = detail::EnabledColliders();
    // With no colliders left, old pairs still have to pass through the comparison to be cleared.
    if (all.empty() && s.overlaps.empty()) return;
    s.next.clear();
    for (std::size_t i = 0; i < all.size(); ++i) {
        Collider* a = all[i];
        // Starting at i + 1 visits each pair once, with the collider enabled earlier as `a`. No
        // hooks run in this search, so the list holds still.
        for (std::size_t j = i + 1; j < all.size(); ++j) {
            Collider* b = all[j];
            if (!a->IsTrigger() && !b->IsTrigger()) continue;
            if (a->GetGameObject() == b->GetGameObject()) continue;
            if (!HasBody(a) && !HasBody(b)) continue;
            if (Overlap(a, b)) s.next.push_back(Pair{a, b, a, b});
        }
    }
    // Compare with the last step: ends first, then stays and beginnings in the order found.
    auto same = [](const Pair& x, const Pair& y) { return x.ka == y.ka && x.kb == y.kb; };
    std::swap(s.prev, s.overlaps);
    // Now `overlaps` has the new pairs, `prev` the last ones, and `next` an old buffer to refill.
    s.overlaps.swap(s.next);
    const std::vector<Pair>& before = s.prev;
    for (const Pair& p : before) {
        if (std::any_of(s.overlaps.begin(), s.overlaps.end(), [&](const Pair& n) { return same(n, p); })) continue;
        Collider* a = p.a.Get();
        Collider* b = p.b.Get();
        // A pair that ended because a collider was disabled or destroyed gets no Exit.
        if (a && b && a->IsActiveAndEnabled() && b->IsActiveAndEnabled()) Both(TriggerPhase::Exit, a, b);
    }
    for (const Pair& p : s.overlaps) {
        const bool was = std::any_of(before.begin(), before.end(), [&](const Pair& o) { return same(o, p); });
        Collider* a = p.a.Get();
        Collider* b = p.b.Get();
        // A hook called earlier in this step may have destroyed one of them.
        if (!a || !b) continue;
        Both(was ? TriggerPhase::Stay : TriggerPhase::Enter, a, b);
    }
}

}  // namespace engine
