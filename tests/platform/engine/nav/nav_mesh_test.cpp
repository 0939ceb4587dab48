// The navigation mesh on a two-room plan joined by a door: loading, sampling, paths with their
// funnel corners, partial paths through a masked area, rays that stop at walls.
#include <gtest/gtest.h>

#include <string>

#include "platform/engine/console.h"
#include "platform/engine/engine.h"
#include "platform/engine/nav_mesh.h"

using namespace engine;

namespace {

// Room A (z 0..10) and room B (z 12..22), x 0..10, joined by a door at x 8..10, z 10..12 whose
// polygon is in area `doorArea`.
std::string TwoRooms(int doorArea = 0) {
    return R"({"vertices": [[0,0,0],[8,0,0],[10,0,0],[0,0,10],[8,0,10],[10,0,10],
                           [0,0,12],[8,0,12],[10,0,12],[0,0,22],[8,0,22],[10,0,22]],
              "polygons": [[0,1,4,3], [1,2,5,4], {"indices": [4,5,8,7], "area": )" +
           std::to_string(doorArea) + R"(}, [6,7,10,9], [10,11,8,7]]})";
}

class NavMeshTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Reset();
        Console::Reset();
        Console::SetEcho(false);
        ASSERT_TRUE(NavMesh::LoadJson(TwoRooms()));
    }
    void TearDown() override { Engine::Reset(); }
};

void ExpectNear(Vector3 a, Vector3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}

TEST_F(NavMeshTest, APathGoesRoundTheWallThroughTheDoor) {
    NavMeshPath path;
    ASSERT_TRUE(NavMesh::CalculatePath({1, 0, 1}, {1, 0, 21}, 1, path));
    EXPECT_EQ(path.status, NavMeshPathStatus::PathComplete);
    ASSERT_EQ(path.corners.size(), 4u);
    ExpectNear(path.corners[0], {1, 0, 1});
    ExpectNear(path.corners[1], {8, 0, 10});
    ExpectNear(path.corners[2], {8, 0, 12});
    ExpectNear(path.corners[3], {1, 0, 21});
    // and back the other way, mirrored
    ASSERT_TRUE(NavMesh::CalculatePath({1, 0, 21}, {1, 0, 1}, 1, path));
    ASSERT_EQ(path.corners.size(), 4u);
    ExpectNear(path.corners[1], {8, 0, 12});
    ExpectNear(path.corners[2], {8, 0, 10});
}

TEST_F(NavMeshTest, AStraightLineInOneRoomHasTwoCorners) {
    NavMeshPath path;
    ASSERT_TRUE(NavMesh::CalculatePath({1, 0, 1}, {9, 0, 9}, 1, path));  // across two polygons of room A
    ASSERT_EQ(path.corners.size(), 2u);
    ExpectNear(path.corners[0], {1, 0, 1});
    ExpectNear(path.corners[1], {9, 0, 9});
    // start and end in one polygon, and start equal to end
    ASSERT_TRUE(NavMesh::CalculatePath({1, 0, 1}, {1, 0, 1}, 1, path));
    EXPECT_EQ(path.corners.size(), 2u);
}

TEST_F(NavMeshTest, SamplingFindsTheNearestPointWithinTheRadius) {
    struct Row {
        Vector3 source;
        float radius;
        bool found;
        Vector3 at;
    } rows[] = {
        {{3, 0.5f, 3}, 1, true, {3, 0, 3}},     // above the floor: straight below
        {{3, 50, 3}, 100, true, {3, 0, 3}},     // far above, wide radius
        {{3, 150, 3}, 100, false, {}},          // beyond the radius
        {{3, 1.5f, 3}, 1, false, {}},           // more than 1 above
        {{5, 0, 10.4f}, 1, true, {5, 0, 10}},   // in the wall between the rooms: the nearer edge
        {{-0.5f, 0, 5}, 1, true, {0, 0, 5}},    // outside the plan: its edge
        {{-2, 0, 5}, 1, false, {}},
    };
    for (const Row& r : rows) {
        NavMeshHit hit;
        EXPECT_EQ(NavMesh::SamplePosition(r.source, hit, r.radius, 1), r.found) << r.source.x << "," << r.source.y;
        if (r.found) ExpectNear(hit.position, r.at);
        EXPECT_EQ(hit.hit, r.found);
    }
    // an area mask without area 0 finds nothing
    NavMeshHit hit;
    EXPECT_FALSE(NavMesh::SamplePosition({3, 0, 3}, hit, 1, 2));
}

TEST_F(NavMeshTest, ADoorOutsideTheMaskGivesAPartialPath) {
    ASSERT_TRUE(NavMesh::LoadJson(TwoRooms(1)));
    NavMeshPath path;
    ASSERT_TRUE(NavMesh::CalculatePath({1, 0, 1}, {9, 0, 13}, 1, path));
    EXPECT_EQ(path.status, NavMeshPathStatus::PathPartial);
    ExpectNear(path.corners.back(), {9, 0, 10});  // the reachable point nearest to the goal
    // with every area the door is open
    ASSERT_TRUE(NavMesh::CalculatePath({1, 0, 1}, {9, 0, 13}, NavMesh::AllAreas, path));
    EXPECT_EQ(path.status, NavMeshPathStatus::PathComplete);
    // an end off the mesh: no path, corners cleared
    EXPECT_FALSE(NavMesh::CalculatePath({1, 0, 1}, {30, 0, 30}, 1, path));
    EXPECT_TRUE(path.corners.empty());
    EXPECT_EQ(path.status, NavMeshPathStatus::PathInvalid);
}

TEST_F(NavMeshTest, ARayStopsAtTheFirstWall) {
    NavMeshHit hit;
    EXPECT_TRUE(NavMesh::Raycast({1, 0, 1}, {1, 0, 21}, hit, 1));
    ExpectNear(hit.position, {1, 0, 10});
    ExpectNear(hit.normal, {0, 0, 1});
    EXPECT_NEAR(hit.distance, 9, 1e-4f);
    // through the door: no wall
    EXPECT_FALSE(NavMesh::Raycast({9, 0, 1}, {9, 0, 21}, hit, 1));
    ExpectNear(hit.position, {9, 0, 21});
}

TEST_F(NavMeshTest, ABadTextKeepsTheMeshInUse) {
    const char* bad[] = {
        "not json",
        R"({"vertices": [[0,0,0],[1,0,0]], "polygons": [[0,1]]})",
        R"({"vertices": [[0,0,0],[1,0,0],[1,0,1]], "polygons": [[0,1,7]]})",
        R"({"vertices": [[0,0,0],[4,0,0],[1,0,1],[0,0,4]], "polygons": [[0,1,2,3]]})",  // not convex
        R"({"vertices": [[0,0,0],[1,0,0],[2,0,0]], "polygons": [[0,1,2]]})",            // no area
    };
    for (const char* text : bad) {
        Console::Reset();
        Console::SetEcho(false);
        EXPECT_FALSE(NavMesh::LoadJson(text, "bad.json")) << text;
        EXPECT_EQ(Console::Entries().size(), 1u) << text;
        EXPECT_EQ(NavMesh::PolygonCount(), 5);
    }
    Engine::Reset();
    EXPECT_EQ(NavMesh::PolygonCount(), 0);
    NavMeshHit hit;
    EXPECT_FALSE(NavMesh::SamplePosition({3, 0, 3}, hit, 1, 1));
}

}  // namespace
