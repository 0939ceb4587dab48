// EngineObjectExtends: paths on the navigation mesh, arrival tests, position sampling, colliders.
#include "core/failures.h"
#include "core/number_format.h"
#include "platform/engine/nav_mesh.h"
#include "platform/engine/physics.h"
#include "platform/engine/time.h"
#include "script_helpers/engine_object_extends.h"

using engine::NavMesh;
using engine::NavMeshHit;
using engine::NavMeshPath;
using engine::Transform;
using engine::Vector3;

namespace {

constexpr int kAreaMask = 1;     // the first navigation area only
constexpr float kSample = 1;     // sampling radius of every query but FixedPath
constexpr float kFixed = 100;    // FixedPath's radius

// Checks the transform and then its game object, since either can be marked destroyed while the
// pointer is not null.
bool Alive(const Transform* t) {
    return t && !t->IsDestroyed() && t->GetGameObject() && !t->GetGameObject()->IsDestroyed();
}

// Steps 3 to 5 of both path queries, from `from` toward (x, sampled y, z).
void PathFrom(Vector3 from, float x, float y, float z, NavMeshPath* navNodes, bool& isArrival, bool& istoclose) {
    NavMeshHit hit;
    // An early return here or below leaves both flags false, as the callers set them before the
    // call.
    if (!NavMesh::SamplePosition({x, y, z}, hit, kSample, kAreaMask)) return;
    NavMeshPath scratch;
    // Without a caller's path the corners go into a local one, so the two flags can be worked out
    // even when navNodes is null.
    NavMeshPath& path = navNodes ? *navNodes : scratch;
    // Only the height comes from the sampled point; x and z stay as requested.
    if (!NavMesh::CalculatePath(from, {x, hit.position.y, z}, kAreaMask, path)) return;
    if (path.corners.empty()) return;
    // Compares squared straight-line distance from the start to the last corner, so the limit is
    // about 0.71 units. At 0.6 the square is 0.36 and istoclose is true; at 0.8 it is 0.64 and
    // false. The empty check above must come first, because back() needs a corner.
    istoclose = (path.corners.back() - from).SqrMagnitude() <= 0.5f;
    // Means that a path with at least one corner was found, not that anything has moved.
    isArrival = true;
}

}  // namespace

void EngineObjectExtends::CalculatePath(Transform* target, float x, float y, float z, NavMeshPath* navNodes,
                                        bool& isArrival, bool& istoclose) {
    // Both results are cleared before the first exit, so a dead target leaves them false and not
    // at the caller's old values.
    istoclose = false;
    isArrival = false;
    if (!Alive(target)) return;
    PathFrom(target->Position(), x, y, z, navNodes, isArrival, istoclose);
}

void EngineObjectExtends::CalculatePathByPos(float targetx, float targety, float targetz, float x, float y, float z,
                                             NavMeshPath* navNodes, bool& isArrival, bool& istoclose) {
    istoclose = false;
    isArrival = false;
    PathFrom({targetx, targety, targetz}, x, y, z, navNodes, isArrival, istoclose);
}

// Unlike the two queries above, passes both end points to the mesh without sampling a height
// first. Two corners come out as x1#y1#z1|x2#y2#z2, with no trailing bar. No path gives an empty
// string.
std::string EngineObjectExtends::CalculatePathString(float beginX, float beginY, float beginZ, float endX, float endY,
                                                     float endZ) {
    NavMeshPath path;
    if (!NavMesh::CalculatePath({beginX, beginY, beginZ}, {endX, endY, endZ}, kAreaMask, path)) return "";
    using QuarnCore::NumberFormat::FormatFloat;
    std::string s;
    for (std::size_t i = 0; i < path.corners.size(); ++i) {
        const Vector3 c = path.corners[i];
        s += FormatFloat(c.x);
        s += '#';
        s += FormatFloat(c.y);
        s += '#';
        s += FormatFloat(c.z);
        if (i + 1 < path.corners.size()) s += '|';
    }
    return s;
}

// Places the target at x, z with the height of the mesh. A dead target throws here, whereas
// CalculatePath just returns. If no mesh point is found the target stays put and the coordinates
// are reported.
void EngineObjectExtends::SamplePosition(Transform* target, float x, float y, float z) {
    if (!Alive(target)) throw core::NullReferenceException("Object reference not set to an instance of an object");
    NavMeshHit hit;
    if (NavMesh::SamplePosition({x, y, z}, hit, kSample, kAreaMask)) {
        target->SetPosition({x, hit.position.y, z});
        return;
    }
    using QuarnCore::NumberFormat::FormatFloat;
    Misuse("位置矫正失败x" + FormatFloat(x) + "y" + FormatFloat(y) + "z" + FormatFloat(z));
}

// Takes all three coordinates from the mesh point, so x and z may move too. On failure the input
// comes back unchanged, and the caller gets no other sign of it.
void EngineObjectExtends::FixedPath(float x, float y, float z, float& ox, float& oy, float& oz) {
    NavMeshHit hit;
    const Vector3 p = NavMesh::SamplePosition({x, y, z}, hit, kFixed, kAreaMask) ? hit.position : Vector3{x, y, z};
    ox = p.x;
    oy = p.y;
    oz = p.z;
}

// Moves the target along its own forward axis. With isUseDeltaTime at 1, speed is units per
// second: speed 5 and a frame of 0.02 s move it 0.1. Otherwise speed is the distance per call.
// Only the value 1 switches either flag on.
void EngineObjectExtends::SetForwardPosition(EngineTarget t, float speed, int isUseNavMesh, int isUseDeltaTime) {
    if (!t.tran) return;
    const Vector3 p = t.tran->Position();
    Vector3 f = t.tran->TransformDirection(Vector3::Forward());
    if (isUseDeltaTime == 1) f = f * engine::Time::DeltaTime();
    Vector3 q = p + f * speed;
    if (isUseNavMesh == 1) {
        NavMeshHit hit;
        // With no mesh near the new point the whole step is dropped, and the target keeps its
        // position.
        if (!NavMesh::SamplePosition(q, hit, kSample, kAreaMask)) return;
        q = hit.position;
    }
    t.tran->SetPosition(q);
}

// ---- colliders ----

void EngineObjectExtends::SetColliderEnable(EngineTarget t, int enable) {
    if (!t.tran) throw core::NullReferenceException("Object reference not set to an instance of an object");
    engine::GameObject* go = t.Object();
    // Only the first live collider in component order is switched; later ones keep their state.
    // The cast accepts any class derived from Collider, and an object without one is left
    // unchanged.
    for (int i = 0; i < go->ComponentCount(); ++i) {
        auto* c = dynamic_cast<engine::Collider*>(go->ComponentAt(i));
        if (c && !c->IsDestroyed()) {
            c->SetEnabled(enable == 1);
            return;
        }
    }
}

namespace {
// Does for any component type what Alive does for transforms. The collider setters below rely on
// it to ignore null or destroyed colliders.
template <class C>
bool Live(const C* c) {
    return c && !c->IsDestroyed() && c->GetGameObject() && !c->GetGameObject()->IsDestroyed();
}
}  // namespace

void EngineObjectExtends::SetSphereCollider(engine::SphereCollider* c, float centerX, float centerY, float centerZ,
                                            float radius) {
    if (!Live(c)) return;
    c->SetCenter({centerX, centerY, centerZ});
    c->SetRadius(radius);
}

void EngineObjectExtends::SetCapsuleCollider(engine::CapsuleCollider* c, float centerX, float centerY, float centerZ,
                                             float radius, float height) {
    if (!Live(c)) return;
    c->SetCenter({centerX, centerY, centerZ});
    c->SetRadius(radius);
    c->SetHeight(height);
}

void EngineObjectExtends::SetBoxCillder(engine::BoxCollider* c, float centerX, float centerY, float centerZ,
                                        float sizeX, float sizeY, float sizeZ) {
    if (!Live(c)) return;
    c->SetCenter({centerX, centerY, centerZ});
    c->SetSize({sizeX, sizeY, sizeZ});
}
