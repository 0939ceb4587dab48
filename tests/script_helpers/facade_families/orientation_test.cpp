// Orientation, distances and plane geometry of the facade, as tables of cases.
#include <cmath>
#include <set>

#include "platform/engine/rect_transform_utility.h"
#include "platform/engine/screen.h"
#include "tests/script_helpers/facade/facade_fixture.h"

namespace {

using engine::GameObject;
using engine::Vector2;
using engine::Vector3;
using X = EngineObjectExtends;

using FacadeOrientationTest = FacadeFixture;

TEST_F(FacadeOrientationTest, PlaneRotationsAndAngles) {
    struct Rot {
        float x, z, cx, cz;
        int f;
        float rx, rz;
    } rots[] = {
        {1, 0, 0, 0, 2, 0, 1},
        {1, 0, 0, 0, -2, 0, -1},
        {1, 0, 0, 0, 4, -1, 0},
        {3, 2, 2, 2, 1, 2.7071068f, 2.7071068f},
        {2, 2, 2, 2, 3, 2, 2},  // the centre itself
    };
    for (const Rot& r : rots) {
        float rx = 9, rz = 9;
        X::GetRotatePoint(r.x, r.z, r.cx, r.cz, r.f, rx, rz);
        EXPECT_NEAR(rx, r.rx, 1e-5f) << r.x << "," << r.z << " f=" << r.f;
        EXPECT_NEAR(rz, r.rz, 1e-5f) << r.x << "," << r.z << " f=" << r.f;
    }
    // clockwise turns the other way
    const Vector2 cw = X::RotatePoint({1, 0}, {0, 0}, 1.5707963267948966, true);
    EXPECT_NEAR(cw.x, 0, 1e-6f);
    EXPECT_NEAR(cw.y, -1, 1e-6f);

    struct Rad {
        double x, y, expected;
    } rads[] = {
        {0, 0, 0}, {1, 0, 0}, {-1, 0, 3.141592653589793}, {0, 1, 1.5707963267948966}, {0, -1, 4.71238898038469},
        {1, 1, 0.7853981633974483}, {-1, 1, 2.356194490192345}, {-1, -1, 3.9269908169872414}, {1, -1, 5.497787143782138},
    };
    for (const Rad& r : rads) {
        EXPECT_DOUBLE_EQ(X::radPOX(r.x, r.y), r.expected) << r.x << "," << r.y;
        EXPECT_GE(X::radPOX(r.x, r.y), 0);
    }
    EXPECT_DOUBLE_EQ(X::DistanceTo({0, 0}, {3, 4}), 5);
    EXPECT_EQ(X::GetDivision64(10, 4), 2u);
    EXPECT_EQ(X::GetDivision64(10, 0), 0u);
    EXPECT_EQ(X::GetDivision64(0xFFFFFFFFFFFFFFFFull, 0xFFFFFFFFu), 0x100000001ull);
    EXPECT_EQ(X::GetDivision32(7, 0), 0u);
    EXPECT_EQ(X::GetDivision32(7, 2), 3u);
}

TEST_F(FacadeOrientationTest, TurningTowardPointsAcrossTheHalfTurn) {
    GameObject* self = Make("self");
    GameObject* target = Make("target");
    struct Row {
        Vector3 at;
        float yaw;  // the world y angle afterwards, in [0, 360)
    } rows[] = {
        {{0, 0, 5}, 0}, {{5, 0, 0}, 90}, {{0, 0, -5}, 180}, {{-5, 0, 0}, 270},
        {{-0.001f, 0, -5}, 180.0115f},  // just past the half turn on the left
        {{0.001f, 0, -5}, 179.9885f},   // just before it on the right
    };
    for (const Row& r : rows) {
        self->GetTransform()->SetEulerAngles({10, 0, 0});
        target->GetTransform()->SetPosition(r.at);
        X::SetTowardsToTarget(self, target);
        const Vector3 e = self->GetTransform()->EulerAngles();
        EXPECT_NEAR(e.y, r.yaw, 2e-3f) << r.at.x << "," << r.at.z;
        EXPECT_NEAR(e.x, 10, 1e-3f);  // x kept
        // LookAtE points the forward at the point
        X::LookAtE(self, r.at.x, 3, r.at.z);
        float fx, fy, fz;
        X::GetForward(self, fx, fy, fz);
        const Vector3 want = (Vector3{r.at.x, 3, r.at.z}).Normalized();
        EXPECT_NEAR(fx, want.x, 1e-4f);
        EXPECT_NEAR(fy, want.y, 1e-4f);
        EXPECT_NEAR(fz, want.z, 1e-4f);
        float ux, uy, uz;
        X::GetUp(self, ux, uy, uz);
        EXPECT_GT(uy, 0);  // up stays up
    }
    // missing either: nothing
    self->GetTransform()->SetEulerAngles({0, 33, 0});
    X::SetTowardsToTarget(self, nullptr);
    EXPECT_NEAR(self->GetTransform()->EulerAngles().y, 33, 1e-3f);
    // SetDirection: local yaw and the travel time
    self->GetTransform()->SetPosition({0, 0, 0});
    EXPECT_FLOAT_EQ(X::SetDirection(self->GetTransform(), 3, 0, 4, 2), 2.5f);
    EXPECT_NEAR(self->GetTransform()->LocalEulerAngles().y, 36.869898f, 1e-3f);
    EXPECT_TRUE(X::SetDirectionByDis(self->GetTransform(), 0.1f, 0, 0));
    EXPECT_FALSE(X::SetDirectionByDis(self->GetTransform(), 0.1001f, 0, 0));
    EXPECT_THROW(X::SetDirection(nullptr, 1, 0, 0, 1), core::NullReferenceException);
}

TEST_F(FacadeOrientationTest, StepsAndGroundOffsets) {
    GameObject* u = Make("u");
    u->GetTransform()->SetPosition({1, 0, 1});
    struct Row {
        Vector3 goal;
        float maxDelta;
        Vector3 out;
    } rows[] = {
        {{1, 0, 4}, 5, {1, 0, 4}},    // within reach: the goal exactly
        {{1, 0, 4}, 0, {1, 0, 1}},    // no step: the start
        {{1, 0, 4}, 1, {1, 0, 2}},
        {{1, 0, 4}, -1, {1, 0, 0}},   // a negative step moves away
        {{1, 0, 1}, -1, {1, 0, 1}},   // at the goal already
    };
    for (const Row& r : rows) {
        float ox, oy, oz;
        X::SetMoveDirect(u, r.goal.x, r.goal.y, r.goal.z, r.maxDelta, ox, oy, oz, 0);
        EXPECT_EQ((Vector3{ox, oy, oz}), r.out) << r.maxDelta;
    }
    EXPECT_EQ(u->GetTransform()->Position(), (Vector3{1, 0, 1}));  // never moved

    GameObject* other = Make("o");
    other->GetTransform()->SetPosition({4, 7, 5});
    EXPECT_FLOAT_EQ(X::GetDistancePowXZ(u->GetTransform(), other), 25);
    EXPECT_FLOAT_EQ(X::Vector3DistanceE(u, 1, 0, 3), 2);
    EXPECT_EQ(X::Vector3DistanceE(nullptr, 1, 0, 3), 0);
    // the offset in u's own axes: turned a quarter to the right, +x is u's forward
    u->GetTransform()->SetEulerAngles({0, 90, 0});
    float x, z;
    X::GetPositionOnTarget(other->GetTransform(), u, x, z);
    EXPECT_NEAR(x, -4, 1e-4f);
    EXPECT_NEAR(z, 3, 1e-4f);
}

TEST_F(FacadeOrientationTest, WorldPointsOnTheScreenComeBackThroughTheScreenRay) {
    engine::Screen::SetResolution(800, 600);
    GameObject* camGo = Make("cam");
    auto* cam = camGo->AddComponent<engine::Camera>();
    camGo->GetTransform()->SetPosition({1, 2, -10});
    camGo->GetTransform()->SetEulerAngles({10, 20, 0});
    for (const Vector3 world : {Vector3{0, 0, 0}, Vector3{3, -1, 5}, Vector3{-2, 4, 1}}) {
        float sx, sy, sz;
        X::WorldToScreenPointE(cam, world.x, world.y, world.z, sx, sy, sz);
        const engine::Ray ray = engine::RectTransformUtility::ScreenPointToRay(cam, {sx, sy});
        const Vector3 back = ray.origin + ray.direction * Vector3::Distance(ray.origin, world);
        EXPECT_NEAR(back.x, world.x, 1e-3f);
        EXPECT_NEAR(back.y, world.y, 1e-3f);
        EXPECT_NEAR(back.z, world.z, 1e-3f);
        EXPECT_GT(sz, 0);
    }
    float sx, sy, sz;
    camGo->GetTransform()->SetEulerAngles({0, 0, 0});
    X::WorldToScreenPointE(cam, 1, 2, 0, sx, sy, sz);  // straight ahead: the middle of the screen
    EXPECT_FLOAT_EQ(sx, 400);
    EXPECT_FLOAT_EQ(sy, 300);
    EXPECT_FLOAT_EQ(sz, 10);
    X::WorldToScreenPointE(nullptr, 1, 2, 0, sx, sy, sz);
    EXPECT_EQ(sx + sy + sz, 0);
}

TEST_F(FacadeOrientationTest, PointsBetweenSpacesAndCameraFacing) {
    GameObject* a = Make("a");
    a->GetTransform()->SetPosition({1, 0, 0});
    a->GetTransform()->SetEulerAngles({0, 90, 0});
    a->GetTransform()->SetLocalScale({2, 2, 2});
    GameObject* b = Make("b");
    b->GetTransform()->SetPosition({1, 0, 4});
    float x, y, z;
    X::TransformPointE(a, 0, 0, 1, x, y, z);  // local forward, scaled, turned to +x
    EXPECT_NEAR(x, 3, 1e-5f);
    EXPECT_NEAR(z, 0, 1e-5f);
    X::GetInverseTransformPoint(a, b->GetTransform(), x, y, z);  // b lies to a's left
    EXPECT_NEAR(x, -2, 1e-5f);
    EXPECT_NEAR(z, 0, 1e-5f);
    X::GetInverseTransformPoint(nullptr, b->GetTransform(), x, y, z);
    EXPECT_EQ(x + y + z, 0);
    EXPECT_THROW(X::GetInverseTransformPoint(a, nullptr, x, y, z), core::NullReferenceException);
    // a flat object faces the way the camera does
    b->GetTransform()->SetEulerAngles({30, 45, 0});
    X::SetRotationLookCamera(a->GetTransform(), b->GetTransform());
    EXPECT_LT(engine::Quaternion::Angle(a->GetTransform()->Rotation(), X::GetLookCameraRotation(b->GetTransform())), 1e-2f);
}

TEST_F(FacadeOrientationTest, TheClosestPointOnTheLineAndAlongZ) {
    GameObject* my = Make("my");
    struct Row {
        Vector3 my;
        double x, z, radius;
        double px, pz;
    } rows[] = {
        {{0, 0, 0}, 10, 0, 2, 8, 0},
        {{20, 0, 0}, 10, 0, 2, 12, 0},
        {{0, 0, 0}, 3, 4, 5, 0, 0},
        {{5, 0, 0}, 5, 10, 3, 5, 7},    // the same x: along z toward my (a division by zero before)
        {{5, 0, 20}, 5, 10, 3, 5, 13},
    };
    for (const Row& r : rows) {
        my->GetTransform()->SetPosition(r.my);
        double px = 0, py = 0, pz = 0;
        X::GetClosestPointByTwoTarget(my->GetTransform(), r.x, 1.5, r.z, r.radius, px, py, pz);
        EXPECT_NEAR(px, r.px, 1e-9) << r.my.x << "," << r.my.z;
        EXPECT_NEAR(pz, r.pz, 1e-9) << r.my.x << "," << r.my.z;
        EXPECT_EQ(py, 1.5);
        EXPECT_TRUE(std::isfinite(px) && std::isfinite(pz));
    }
}

TEST_F(FacadeOrientationTest, TheRandomPointStaysInItsRingOverManySeeds) {
    std::set<long> distances;
    for (unsigned seed = 1; seed <= 2000; ++seed) {
        double rx, ry, rz;
        X::GetRandomPointByR(10, 2, -3, 1.2, rx, ry, rz, seed);
        EXPECT_EQ(ry, 2);
        const double d = std::hypot(rx - 10, rz + 3);
        EXPECT_GE(d, 0.5 - 1e-9);
        EXPECT_LT(d, 1.2);
        const double hundredths = d * 100;
        EXPECT_NEAR(hundredths, std::round(hundredths), 1e-6);  // steps of 0.01
        distances.insert(std::lround(hundredths));
    }
    EXPECT_EQ(*distances.begin(), 50);
    EXPECT_EQ(*distances.rbegin(), 119);
    EXPECT_EQ(distances.size(), 70u);
    struct Edge {
        double radius, distance;
    } edges[] = {{0, 0}, {-1, 0}, {0.5, 0.5}, {0.3, 0.3}, {0.01, 0.01}};  // below 0.5: the radius itself
    for (const Edge& e : edges)
        for (unsigned seed = 1; seed <= 50; ++seed) {
            double rx, ry, rz;
            X::GetRandomPointByR(1, 1, 1, e.radius, rx, ry, rz, seed);
            EXPECT_NEAR(std::hypot(rx - 1, rz - 1), e.distance, 1e-9) << e.radius;
        }
}

// The same families through Lua: out-parameters as results, plane points as vectors.
TEST_F(FacadeOrientationTest, ScriptsCallThemWithNumbers) {
    GameObject* u = Make("walker");
    u->GetTransform()->SetPosition({0, 0, 0});
    SetGlobal("u", u);
    EXPECT_EQ(Lua("u:GetForward()"), "0,0,1");
    EXPECT_EQ(Lua("(function() local x, z = EngineObjectExtends.GetRotatePoint(1, 0, 0, 0, 2) return math.abs(x) < 1e-6, z end)()"),
              "true,1");
    EXPECT_EQ(Lua("u:SetMoveDirect(0, 0, 10, 2, 0)"), "0,0,2");
    EXPECT_EQ(Lua("u:GetTransform(1):SetDirection(0, 0, 10, 5)"), "2");
    EXPECT_EQ(Lua("EngineObjectExtends.radPOX(-1, 0)"), "3.14159");
    EXPECT_EQ(Lua("EngineObjectExtends.GetDivision64(10, 0), EngineObjectExtends.GetDivision32(9, 2)"), "0,4");
    EXPECT_EQ(Lua("(function() local v = EngineObjectExtends.RotatePoint(Engine.Vector2(2, 1), Engine.Vector2(1, 1), math.pi, false) return v.x end)()"),
              "0");
    EXPECT_EQ(Lua("pcall(EngineObjectExtends.GetForward, nil)"),
              "false,Object reference not set to an instance of an object");
}

}  // namespace
