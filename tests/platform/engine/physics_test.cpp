/*
 * Checks ray and point queries against colliders placed in the scene, with expected distances and
 * normals that can be worked out from each shape's size and scale. Place builds an object with one
 * collider, and Along gives a ray of unit direction; the tests then query Physics or Physics2D and
 * compare the answer with the collider they placed. The queries see every collider in the scene,
 * so what an earlier step leaves behind can change a later answer.
 */
#include <cmath>

#include "engine_fixture.h"
#include "platform/engine/game_object.h"
#include "platform/engine/layer_mask.h"
#include "platform/engine/physics.h"
#include "platform/engine/transform.h"

using namespace engine;

namespace {

// The default arguments give an unscaled, unturned object, so a test states only what matters to
// it. The returned pointer belongs to the object; destroying the object ends it.
template <class C>
C* Place(const char* name, Vector3 position, Vector3 scale = {1, 1, 1}, Vector3 euler = {}) {
    GameObject* go = GameObject::Create(name);
    go->GetTransform()->SetLocalPosition(position);
    go->GetTransform()->SetLocalScale(scale);
    go->GetTransform()->SetLocalEulerAngles(euler);
    return go->AddComponent<C>();
}

// With a direction of length 1, the distance of a hit is in world units and origin + direction ×
// distance is the point hit.
Ray Along(Vector3 origin, Vector3 dir) { return {origin, dir.Normalized()}; }

}  // namespace

// One ray per row against one shape: where it enters, with which normal, or that it misses.
TEST_F(EngineTest, RaysEnterEachShapeAtItsSurface) {
    struct Row {
        const char* what;
        // Selects the collider type in the loop below; any value other than 0 or 1 makes a
        // capsule.
        int shape;  // 0 box, 1 sphere, 2 capsule
        Vector3 position, scale, euler;
        Ray ray;
        bool hits;
        float distance;
        Vector3 normal;
    };
    // Distances follow from half sizes: a unit box at z 10 is met at 10 - 0.5 = 9.5, and at 10 - 2
    // = 8 when scaled by 4. A sphere takes its largest scale on all axes: 5 - 0.5 × 4 = 3. The
    // capsule's cap tops out at y 1, so from y 10 the distance is 9. A ray that starts inside a
    // shape does not hit it, nor does one against a box without thickness.
    const Row rows[] = {
        {"box front face", 0, {0, 0, 10}, {1, 1, 1}, {}, Along({0, 0, 0}, {0, 0, 1}), true, 9.5f, {0, 0, -1}},
        {"box scaled along the ray", 0, {0, 0, 10}, {1, 1, 4}, {}, Along({0, 0, 0}, {0, 0, 1}), true, 8, {0, 0, -1}},
        // Turned 45 degrees about y: the ray meets the face that was +x, now facing (1, 0, −1).
        {"box turned 45 degrees", 0, {0, 0, 10}, {1, 1, 1}, {0, 45, 0}, Along({0.2f, 0, 0}, {0, 0, 1}), true,
         10.2f - std::sqrt(0.5f), {std::sqrt(0.5f), 0, -std::sqrt(0.5f)}},
        {"box passed beside", 0, {2, 0, 10}, {1, 1, 1}, {}, Along({0, 0, 0}, {0, 0, 1}), false, 0, {}},
        {"box behind the origin", 0, {0, 0, -10}, {1, 1, 1}, {}, Along({0, 0, 0}, {0, 0, 1}), false, 0, {}},
        {"ray starting inside a box", 0, {0, 0, 0}, {4, 4, 4}, {}, Along({0, 0, 0}, {0, 0, 1}), false, 0, {}},
        {"box of zero thickness", 0, {0, 0, 10}, {1, 1, 0}, {}, Along({0, 0, 0}, {0, 0, 1}), false, 0, {}},
        {"sphere from the side", 1, {5, 0, 0}, {1, 1, 1}, {}, Along({0, 0, 0}, {1, 0, 0}), true, 4.5f, {-1, 0, 0}},
        {"sphere scaled by its largest axis", 1, {5, 0, 0}, {1, 4, 1}, {}, Along({0, 0, 0}, {1, 0, 0}), true, 3,
         {-1, 0, 0}},
        {"ray starting inside a sphere", 1, {0, 0, 0}, {1, 1, 1}, {}, Along({0, 0, 0}, {1, 0, 0}), false, 0, {}},
        {"capsule side", 2, {0, 0, 5}, {1, 1, 1}, {}, Along({0, 0.5f, 0}, {0, 0, 1}), true, 4.5f, {0, 0, -1}},
        {"capsule upper cap from above", 2, {0, 0, 0}, {1, 1, 1}, {}, Along({0, 10, 0}, {0, -1, 0}), true, 9,
         {0, 1, 0}},
        {"capsule lower cap from below", 2, {0, 0, 0}, {1, 1, 1}, {}, Along({0, -10, 0}, {0, 1, 0}), true, 9,
         {0, -1, 0}},
        {"capsule passed beside", 2, {0, 0, 5}, {1, 1, 1}, {}, Along({0.6f, 0, 0}, {0, 0, 1}), false, 0, {}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        // The casts give the branches of the conditional a common type; pointers to two different
        // collider classes would not compile together.
        Collider* c = r.shape == 0   ? static_cast<Collider*>(Place<BoxCollider>("box", r.position, r.scale, r.euler))
                      : r.shape == 1 ? static_cast<Collider*>(Place<SphereCollider>("ball", r.position, r.scale, r.euler))
                                     : Place<CapsuleCollider>("pill", r.position, r.scale, r.euler);
        RaycastHit hit;
        // An assertion, because the checks below read the hit record and would mean nothing if the
        // outcome were wrong.
        ASSERT_EQ(Physics::Raycast(r.ray, hit), r.hits);
        if (r.hits) {
            EXPECT_EQ(hit.collider, c);
            EXPECT_NEAR(hit.distance, r.distance, 1e-4f);
            EXPECT_NEAR(hit.normal.x, r.normal.x, 1e-4f);
            EXPECT_NEAR(hit.normal.y, r.normal.y, 1e-4f);
            EXPECT_NEAR(hit.normal.z, r.normal.z, 1e-4f);
            // The point is checked against the expected distance, not the reported one, so an
            // error in either shows up.
            const Vector3 p = r.ray.origin + r.ray.direction * r.distance;
            EXPECT_NEAR(Vector3::Distance(hit.point, p), 0, 1e-4f);
            EXPECT_EQ(hit.GetTransform(), c->GetTransform());
        }
        // Removed at once rather than at the end of a frame, since no frame runs here and the next
        // row's ray could otherwise meet this shape.
        DestroyImmediate(c->GetGameObject());
    }
}

TEST_F(EngineTest, RaycastTakesTheNearestColliderOnTheMaskWithinTheDistance) {
    auto* near = Place<SphereCollider>("near", {0, 0, 5});
    auto* far = Place<BoxCollider>("far", {0, 0, 20});
    const Ray ray = Along({0, 0, 0}, {0, 0, 1});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(ray, hit));
    EXPECT_EQ(hit.collider, near);
    // All hits come back ordered by distance, so index 1 is the far box.
    ASSERT_EQ(Physics::RaycastAll(ray).size(), 2u);
    EXPECT_EQ(Physics::RaycastAll(ray)[1].collider, far);

    EXPECT_FALSE(Physics::Raycast(ray, hit, 4.4f));  // the sphere's surface lies at 4.5

    // "Ignore Raycast" is left out by default; a mask naming one layer sees that layer only.
    near->GetGameObject()->SetLayer(2);
    // The near sphere, now on layer 2, is passed over, and the ray goes on to the box behind it.
    ASSERT_TRUE(Physics::Raycast(ray, hit));
    EXPECT_EQ(hit.collider, far);
    far->GetGameObject()->SetLayer(LayerMask::NameToLayer("Water"));
    // The mask is the last argument, so the distance has to be given as well. Bit 0 matches
    // neither object: the sphere is on layer 2 and the box on the water layer, 4.
    EXPECT_FALSE(Physics::Raycast(ray, hit, Physics::kInfinity, 1 << 0));
    ASSERT_TRUE(Physics::Raycast(ray, hit, Physics::kInfinity, 1 << 4));
    EXPECT_EQ(hit.collider, far);
}

TEST_F(EngineTest, OnlyEnabledCollidersOnActiveObjectsAnswerQueries) {
    auto* box = Place<BoxCollider>("box", {0, 0, 5});
    const Ray ray = Along({0, 0, 0}, {0, 0, 1});
    RaycastHit hit;
    // A collider counts from the moment it is added, with no frame in between.
    EXPECT_EQ(Physics::ColliderCount(), 1);
    box->SetEnabled(false);
    EXPECT_FALSE(Physics::Raycast(ray, hit));
    box->SetEnabled(true);
    // The component itself stays enabled; its object being inactive is enough to hide it, and
    // activating the object brings it back.
    box->GetGameObject()->SetActive(false);
    EXPECT_FALSE(Physics::Raycast(ray, hit));
    box->GetGameObject()->SetActive(true);
    EXPECT_TRUE(Physics::Raycast(ray, hit));
    DestroyImmediate(box->GetGameObject());
    // Immediate destruction takes the collider out of the count at once, so no query can return a
    // dead pointer.
    EXPECT_EQ(Physics::ColliderCount(), 0);
    EXPECT_FALSE(Physics::Raycast(ray, hit));
}

TEST_F(EngineTest, PointsFallInsideTwoDimensionalShapesEdgesIncluded) {
    // The z of 3 has no effect on the queries: the box covers x 9 to 11 and y -0.5 to 0.5.
    auto* box = Place<BoxCollider2D>("box", {10, 0, 3}, {2, 1, 1});  // 2 wide, 1 tall
    // The quarter turn swaps the sides: x 19.5 to 20.5 and y -1 to 1. That is why (20, 0.9) is
    // inside and (20.9, 0) outside, the reverse of an unturned box.
    auto* turned = Place<BoxCollider2D>("turned", {20, 0, 0}, {2, 1, 1}, {0, 0, 90});  // 1 wide, 2 tall
    auto* circle = Place<CircleCollider2D>("circle", {0, 0, 0}, {2, 1, 1});
    // The offset is local and grows with the scale: 1 × 2 = 2. With a radius of 1 the circle spans
    // x 1 to 3.
    circle->SetOffset({1, 0});  // centre at world (2, 0); radius 0.5 x 2

    EXPECT_EQ(Physics2D::OverlapPoint({10.9f, 0.4f}), box);
    EXPECT_EQ(Physics2D::OverlapPoint({11, 0.5f}), box);  // the corner
    EXPECT_EQ(Physics2D::OverlapPoint({10, 0.51f}), nullptr);
    EXPECT_EQ(Physics2D::OverlapPoint({20, 0.9f}), turned);
    EXPECT_EQ(Physics2D::OverlapPoint({20.9f, 0}), nullptr);
    EXPECT_EQ(Physics2D::OverlapPoint({3, 0}), circle);  // on the rim
    EXPECT_EQ(Physics2D::OverlapPoint({3.01f, 0}), nullptr);

    // Shares the first circle's centre with half its radius, so the point (2, 0) lies in both.
    auto* other = Place<CircleCollider2D>("other", {2, 0, 0});
    EXPECT_EQ(Physics2D::OverlapPoint({2, 0}), circle);  // the first enabled wins
    EXPECT_EQ(Physics2D::OverlapPointAll({2, 0}).size(), 2u);
    other->GetGameObject()->SetLayer(5);
    EXPECT_EQ(Physics2D::OverlapPointAll({2, 0}, 1 << 5).size(), 1u);
    circle->SetEnabled(false);
    // With the first circle disabled the second answers, and the default mask includes its layer
    // 5.
    EXPECT_EQ(Physics2D::OverlapPoint({2, 0}), other);
}
