// Tween shortcuts and navigation of the facade, in C++ and through Lua: argument orders, snapping,
// completion, the shortest-way rotation, path steps; paths and arrival on a two-room mesh, the
// path string, sampling and forward steps on the mesh.
#include <lua.hpp>

#include "platform/engine/nav_mesh.h"
#include "platform/engine/physics.h"
#include "platform/tween/tween_settings.h"
#include "platform/tween/tweener.h"
#include "tests/script_helpers/facade/facade_fixture.h"

namespace {

using engine::Engine;
using engine::GameObject;
using engine::NavMesh;
using engine::NavMeshPath;
using engine::Vector3;
using X = EngineObjectExtends;

// Room A (z 0..10) and room B (z 12..22), x 0..10, joined by a door at x 8..10; the floor at y 0.
constexpr const char* kTwoRooms = R"({"vertices": [[0,0,0],[8,0,0],[10,0,0],[0,0,10],[8,0,10],[10,0,10],
    [0,0,12],[8,0,12],[10,0,12],[0,0,22],[8,0,22],[10,0,22]],
    "polygons": [[0,1,4,3], [1,2,5,4], [4,5,8,7], [6,7,10,9], [7,8,11,10]]})";

class FacadeTweenNavTest : public FacadeFixture {
protected:
    void SetUp() override {
        FacadeFixture::SetUp();
        tween::CreateSettings();
        ASSERT_TRUE(NavMesh::LoadJson(kTwoRooms));
    }
    static void Frames(int n, float step = 0.1f) {
        for (int i = 0; i < n; ++i) Engine::RunFrame(step);
    }
};

TEST_F(FacadeTweenNavTest, DoMoveYMovesOnlyYAndCallsOnce) {
    GameObject* u = Make("u");
    u->GetTransform()->SetPosition({1, 2, 3});
    int calls = 0;
    auto t = X::DoMoveY(u, 5, 1, X::EndCall([&] { ++calls; }), 0);
    Frames(5);
    EXPECT_EQ(u->GetTransform()->Position().x, 1.0f);
    EXPECT_EQ(u->GetTransform()->Position().z, 3.0f);
    EXPECT_GT(u->GetTransform()->Position().y, 2.0f);
    EXPECT_EQ(calls, 0);
    Frames(10);
    EXPECT_EQ(u->GetTransform()->Position(), (Vector3{1, 5, 3}));
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(t->IsComplete());
}

TEST_F(FacadeTweenNavTest, OnlySnappingOneSnaps) {
    GameObject* u = Make("u");
    for (int snapping : {1, 2}) {
        u->GetTransform()->SetPosition({0, 0, 0});
        X::DoMove(u, 10, 0, 0, X::EndCall(), 1, snapping);
        Frames(1, 0.13f);
        const float x = u->GetTransform()->Position().x;
        if (snapping == 1) EXPECT_EQ(x, 1.0f);
        else EXPECT_FLOAT_EQ(x, 1.3f);
        Frames(10);
    }
}

TEST_F(FacadeTweenNavTest, LocalRotationGoesTheShortWayAndScriptsGetTheTween) {
    GameObject* u = Make("u");
    SetGlobal("u", u);
    env.DoString("done = 0 tw = u:DOLocalRotate(0, 350, 0, 1, function() done = done + 1 end)");
    Frames(5);
    EXPECT_NEAR(u->GetTransform()->LocalEulerAngles().y, 355, 1e-3f);
    EXPECT_EQ(Lua("tw:IsActive(), done"), "true,0");
    Frames(5);
    EXPECT_EQ(Lua("tw:IsComplete(), done"), "true,1");
    // duration before endcall for all but DoMove; a nil callback makes no call
    env.DoString("t2 = u:DOLocalMoveX(4, 0.5, nil, 0) t3 = u:DoMove(1, 2, 3, nil, 0.5, 0) t4 = u:DOScale(2, 2, 2, 0.5, nil)");
    Frames(10);
    EXPECT_EQ(Lua("u:GetLocalScale()"), "2,2,2");
    EXPECT_EQ(Lua("u:GetPosition()"), "1,2,3");
    // kill with completion from the script
    env.DoString("t5 = u:DOLocalMoveY(9, 5, function() done = done + 10 end, 0) t5:Kill(true)");
    EXPECT_EQ(Lua("done, t5:IsComplete()"), "11,true");
    EXPECT_EQ(Lua("u:GetLocalPosition()"), "1,9,3");
    EXPECT_EQ(Lua("pcall(function() return EngineObjectExtends.DoMoveX(nil, 1, 1, nil, 0) end)"),
              "false,Object reference not set to an instance of an object");
}

TEST_F(FacadeTweenNavTest, PlayStepFollowsACopyOfThePathShifted) {
    GameObject* holder = Make("path");
    holder->GetTransform()->SetPosition({0, 0, 0});
    auto* path = holder->AddComponent<tween::TweenPath>();
    path->wps = {{0, 0, 5}, {5, 0, 5}, {5, 0, 10}};
    GameObject* u = Make("u");
    u->GetTransform()->SetPosition({50, 50, 50});
    for (const Vector3 offset : {Vector3{0, 0, 0}, Vector3{1, 2, 3}}) {
        int calls = 0;
        X::PlayStep(u->GetTransform(), path, 2, offset.x, offset.y, offset.z, X::EndCall([&] { ++calls; }));
        EXPECT_EQ(u->GetTransform()->Position(), (Vector3{0, 0, 0}));  // at the path's own place at once
        float nearest = 1e9f;
        for (int i = 0; i < 300 && calls == 0; ++i) {
            Engine::RunFrame(0.01f);
            nearest = std::min(nearest, Vector3::Distance(u->GetTransform()->Position(), Vector3{5, 0, 5} + offset));
        }
        EXPECT_EQ(calls, 1);
        EXPECT_LT(nearest, 0.1f);
        EXPECT_EQ(u->GetTransform()->Position(), Vector3(5, 0, 10) + offset);
        EXPECT_EQ(path->wps[1], (Vector3{5, 0, 5}));  // the component's list unchanged
    }
    EXPECT_THROW(X::PlayStep(u->GetTransform(), nullptr, 1, 0, 0, 0, {}), core::NullReferenceException);
}

TEST_F(FacadeTweenNavTest, PathsAndArrival) {
    GameObject* u = Make("u");
    u->GetTransform()->SetPosition({1, 0, 1});
    NavMeshPath path;
    bool arrival = false, tooClose = true;
    // around the wall through the door
    X::CalculatePath(u->GetTransform(), 1, 0.5f, 21, &path, arrival, tooClose);
    EXPECT_TRUE(arrival);
    EXPECT_FALSE(tooClose);
    ASSERT_EQ(path.corners.size(), 4u);
    EXPECT_EQ(path.corners.back(), (Vector3{1, 0, 21}));  // the sampled height, the given x and z
    // within √0.5 of the start: arrived and too close
    X::CalculatePath(u->GetTransform(), 1.5f, 0, 1.5f, &path, arrival, tooClose);
    EXPECT_TRUE(arrival);
    EXPECT_TRUE(tooClose);
    X::CalculatePath(u->GetTransform(), 1.8f, 0, 1.8f, &path, arrival, tooClose);
    EXPECT_TRUE(arrival);
    EXPECT_FALSE(tooClose);
    // a goal more than a unit above the mesh: nothing, and the path left as it was
    X::CalculatePath(u->GetTransform(), 1, 0, 21, &path, arrival, tooClose);
    const auto before = path.corners;
    X::CalculatePath(u->GetTransform(), 3, 1.5f, 3, &path, arrival, tooClose);
    EXPECT_FALSE(arrival);
    EXPECT_FALSE(tooClose);
    EXPECT_EQ(path.corners, before);
    X::CalculatePath(nullptr, 3, 0, 3, &path, arrival, tooClose);
    EXPECT_FALSE(arrival);
    X::CalculatePathByPos(9, 0, 21, 9.3f, 0, 21.3f, &path, arrival, tooClose);
    EXPECT_TRUE(arrival);
    EXPECT_TRUE(tooClose);

    EXPECT_EQ(X::CalculatePathString(1, 0, 1, 1, 0, 21), "1#0#1|8#0#10|8#0#12|1#0#21");
    EXPECT_EQ(X::CalculatePathString(1, 0, 1, 9.5f, 0, 2.25f), "1#0#1|9.5#0#2.25");
    EXPECT_EQ(X::CalculatePathString(1, 0, 1, 40, 0, 40), "");
}

TEST_F(FacadeTweenNavTest, SamplingAndForwardSteps) {
    GameObject* u = Make("u");
    X::SamplePosition(u->GetTransform(), 3.25f, 0.75f, 4);
    EXPECT_EQ(u->GetTransform()->Position(), (Vector3{3.25f, 0, 4}));
    EXPECT_TRUE(errors.empty());
    X::SamplePosition(u->GetTransform(), 30, 0.5f, 4);
    EXPECT_EQ(u->GetTransform()->Position(), (Vector3{3.25f, 0, 4}));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "位置矫正失败x30y0.5z4");

    struct Fixed {
        Vector3 in, out;
    } fixed[] = {{{3, 50, 3}, {3, 0, 3}}, {{3, 150, 3}, {3, 150, 3}}, {{-20, 0, 5}, {0, 0, 5}}};
    for (const Fixed& f : fixed) {
        float ox, oy, oz;
        X::FixedPath(f.in.x, f.in.y, f.in.z, ox, oy, oz);
        EXPECT_EQ((Vector3{ox, oy, oz}), f.out) << f.in.y;
    }

    // forward steps on the mesh: near the edge the step ends on it, far off it does not happen
    u->GetTransform()->SetPosition({5, 0, 9});
    X::SetForwardPosition(u, 1.5f, 1, 0);  // ends at z 10.5, half a unit off: pulled back to z 10
    EXPECT_EQ(u->GetTransform()->Position(), (Vector3{5, 0, 10}));
    X::SetForwardPosition(u, 1.5f, 1, 0);  // z 11.5 lies within a unit of room B's edge at 12
    EXPECT_EQ(u->GetTransform()->Position(), (Vector3{5, 0, 12}));
    u->GetTransform()->SetPosition({5, 0, 20});
    X::SetForwardPosition(u, 5, 1, 0);  // z 25: three units off
    EXPECT_EQ(u->GetTransform()->Position(), (Vector3{5, 0, 20}));
    X::SetForwardPosition(u, 5, 0, 0);  // without the mesh it just moves
    EXPECT_EQ(u->GetTransform()->Position(), (Vector3{5, 0, 25}));
}

TEST_F(FacadeTweenNavTest, CollidersSwitchAndTakeTheirShapes) {
    GameObject* u = Make("u");
    auto* sphere = u->AddComponent<engine::SphereCollider>();
    auto* box = u->AddComponent<engine::BoxCollider>();  // not the first: never switched
    const engine::Ray down{{0, 10, 0}, {0, -1, 0}};
    engine::RaycastHit hit;
    struct Row {
        int enable;
        bool on;
    } rows[] = {{0, false}, {1, true}, {2, false}, {-1, false}, {1, true}};
    for (const Row& r : rows) {
        X::SetColliderEnable(u, r.enable);
        EXPECT_EQ(sphere->Enabled(), r.on) << r.enable;
        EXPECT_TRUE(box->Enabled());
    }
    box->SetEnabled(false);
    X::SetSphereCollider(sphere, 0, 1, 0, 2);
    ASSERT_TRUE(engine::Physics::Raycast(down, hit));
    EXPECT_FLOAT_EQ(hit.point.y, 3);  // centre 1 + radius 2
    X::SetColliderEnable(u->GetTransform(), 0);
    EXPECT_FALSE(engine::Physics::Raycast(down, hit));
    // through Lua: shapes on the collider, the switch on any target
    GameObject* w = Make("w");
    auto* cap = w->AddComponent<engine::CapsuleCollider>();
    SetGlobal("w", w);
    lua::bind::Conv<engine::Component*>::Push(env.L(), cap);
    lua_setglobal(env.L(), "cap");
    lua::bind::Conv<engine::Component*>::Push(env.L(), box);
    lua_setglobal(env.L(), "box");
    env.DoString("cap:SetCapsuleCollider(1, 2, 3, 0.25, 4) box:SetBoxCillder(0, 0, 1, 2, 3, 4) w:SetColliderEnable(0)");
    EXPECT_EQ(cap->Center(), (Vector3{1, 2, 3}));
    EXPECT_FLOAT_EQ(cap->Radius(), 0.25f);
    EXPECT_FLOAT_EQ(cap->Height(), 4);
    EXPECT_FALSE(cap->Enabled());
    EXPECT_EQ(box->Size(), (Vector3{2, 3, 4}));
    EXPECT_EQ(box->Center(), (Vector3{0, 0, 1}));
    // no collider: nothing; a missing target fails; a missing collider is left alone
    X::SetColliderEnable(Make("bare"), 0);
    EXPECT_THROW(X::SetColliderEnable(nullptr, 1), core::NullReferenceException);
    X::SetSphereCollider(nullptr, 0, 0, 0, 1);
}

// A unit walks the mesh from Lua: a path string, then a tween per corner.
TEST_F(FacadeTweenNavTest, AScriptWalksAUnitAlongThePath) {
    GameObject* u = Make("u");
    u->GetTransform()->SetPosition({1, 0, 1});
    SetGlobal("u", u);
    env.DoString(R"(
        local path = Engine.AI.NavMeshPath()
        arrived, close = EngineObjectExtends.CalculatePath(u:GetTransform(1), 1, 0, 21, path)
        corners = path.corners.Length
        local s = EngineObjectExtends.CalculatePathString(1, 0, 1, 1, 0, 21)
        steps = {}
        for part in string.gmatch(s, '[^|]+') do
            local x, y, z = string.match(part, '([^#]+)#([^#]+)#([^#]+)')
            steps[#steps + 1] = {tonumber(x), tonumber(y), tonumber(z)}
        end
        local i = 1
        local function nextStep()
            i = i + 1
            if i > #steps then walked = true return end
            local p = steps[i]
            u:DoMove(p[1], p[2], p[3], nextStep, 0.5, 0)
        end
        nextStep()
    )");
    EXPECT_EQ(Lua("arrived, close, corners"), "true,false,4");
    Frames(30);
    EXPECT_EQ(Lua("walked"), "true");
    EXPECT_EQ(u->GetTransform()->Position(), (Vector3{1, 0, 21}));
}

}  // namespace
