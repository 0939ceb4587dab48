// Rigid bodies and triggers. Each fixed step (after the behaviours' FixedUpdate) every body that is
// not kinematic gains gravity × the step when it uses gravity and moves its object by velocity ×
// the step; then the overlaps of trigger colliders are compared with those of the step before:
// a pair that begins to overlap gets OnTriggerEnter, one that goes on OnTriggerStay, one that ends
// OnTriggerExit. As in the usual engines a pair counts only when one of its colliders is a trigger
// and one of their objects has a rigid body. Overlaps are tested on the colliders' world bounds
// (exactly for two spheres). Every TriggerReceiver component of each of the two objects hears of it,
// with the other collider. A pair whose collider is disabled or destroyed ends without a call.
#pragma once

#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/physics.h"
#include "platform/engine/value_types.h"

namespace engine {

class Rigidbody final : public Behaviour {
public:
    Vector3 velocity;
    bool useGravity = true;
    bool isKinematic = false;
    float mass = 1;
    void AddForce(Vector3 force) { velocity = velocity + force * (mass > 0 ? 1 / mass : 1); }  // an impulse
    void MovePosition(Vector3 world);

protected:
    void OnEnable() override;
    void OnDisable() override;
};

// A component that hears of trigger overlaps of its object (mix it into a behaviour).
class TriggerReceiver {
public:
    virtual ~TriggerReceiver() = default;
    virtual void OnTriggerEnter(Collider* /*other*/) {}
    virtual void OnTriggerStay(Collider* /*other*/) {}
    virtual void OnTriggerExit(Collider* /*other*/) {}
};

enum class TriggerPhase { Enter, Stay, Exit };

class PhysicsWorld {
public:
    static Vector3 Gravity();
    static void SetGravity(Vector3 g);  // (0, -9.81, 0) at start
    // Whether the triggers are found from overlaps (true at start); off, only injected events come.
    static bool AutoTriggers();
    static void SetAutoTriggers(bool on);
    // Delivers one trigger event of `self` about `other` to self's object at once (for tests).
    static void InjectTrigger(TriggerPhase phase, Collider* self, Collider* other);
    // The bodies' and triggers' work of one fixed step (the frame loop calls it).
    static void Step(float dt);
    static int OverlapCount();  // trigger pairs overlapping after the last step
    static void Reset();        // Engine::Reset
};

}  // namespace engine
