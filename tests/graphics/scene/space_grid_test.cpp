// The tiled grid (cell counts, filing by floor, dropping outside) and the camera viewer (the ground
// triangle, the camera cell by truncation, the candidate square, the strict inside test and the
// visible order), with cameras on real terrains of 20 x 20 and 100 x 100.
#include <gtest/gtest.h>

#include <vector>

#include "graphics/scene/space_manager.h"
#include "platform/engine/camera.h"
#include "platform/engine/console.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"

namespace {

using EngineExtend::SpaceManage::Tiled3D::CCameraViewer;
using EngineExtend::SpaceManage::Tiled3D::CSpaceManager;
using engine::Vector2;
using engine::Vector3;

class SpaceGridTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Engine::Reset();
        engine::Console::Reset();
        engine::Console::SetEcho(false);
    }
    void TearDown() override { engine::Engine::Reset(); }

    // A camera at `pos` turned by (pitch, yaw) degrees: 60 degrees of vertical view, aspect `aspect`.
    static engine::Camera* Cam(Vector3 pos, float pitch, float yaw, float aspect) {
        engine::GameObject* go = engine::GameObject::Create("Cam");
        go->GetTransform()->SetPosition(pos);
        go->GetTransform()->SetEulerAngles({pitch, yaw, 0});
        auto* c = go->AddComponent<engine::Camera>();
        c->SetFieldOfView(60);
        c->SetAspect(aspect);
        return c;
    }
    static std::vector<int> Visible(const CCameraViewer& v) {
        std::vector<int> out;
        for (const auto* n : v.visible_nodes()) out.push_back(n->index());
        return out;
    }
};

GrassRendering::SNodeData Record(float tag) {
    GrassRendering::SNodeData d;
    d.color = {tag, 0, 0, 1};
    return d;
}

TEST_F(SpaceGridTest, CellCountsFilingAndIndices) {
    CSpaceManager s;
    s.Initialize(100, 100, 5);
    EXPECT_EQ(s.num_grid_x(), 20);
    EXPECT_EQ(s.num_grid_y(), 20);
    EXPECT_EQ(s.nodes().size(), 400u);
    EXPECT_EQ(s.nodes()[399].index(), 399);
    EXPECT_FLOAT_EQ(s.grid_size_half(), 2.5f);

    s.Initialize(102, 100, 5);  // 20.4 columns: 20 whole ones
    EXPECT_EQ(s.num_grid_x(), 20);
    EXPECT_EQ(s.num_grid_y(), 20);
    EXPECT_FLOAT_EQ(s.terrain_grid_size().x, 100);
    EXPECT_FLOAT_EQ(s.terrain_size().x, 102);

    struct Row {
        float x, z;
        int index;
    } rows[] = {{12.5f, 7.4f, 22}, {-0.1f, 3, -1}, {100, 0, -1}, {101, 50, -1}, {0, 0, 0}, {99.9f, 99.9f, 399}, {3, -0.01f, -1}};
    for (const Row& r : rows) EXPECT_EQ(s.ConvertPosToIndex(r.x, r.z), r.index) << r.x << ", " << r.z;

    // Filing keeps records by value in filing order; outside the grid they are dropped.
    s.AddObjectData(12.5f, 7.4f, Record(1));
    s.AddObjectData(14.9f, 9.9f, Record(2));
    s.AddObjectData(-0.1f, 3, Record(3));
    s.AddObjectData(100.5f, 3, Record(4));
    EXPECT_EQ(s.FiledCount(), 2);
    ASSERT_EQ(s.nodes()[22].objects().size(), 2u);
    EXPECT_FLOAT_EQ(s.nodes()[22].objects()[0].color.r, 1);
    EXPECT_FLOAT_EQ(s.nodes()[22].objects()[1].color.r, 2);
    EXPECT_EQ(s.GetNode(2, 1), &s.nodes()[22]);
    EXPECT_EQ(s.GetNode(20, 0), nullptr);
    EXPECT_EQ(s.GetNode(0, -1), nullptr);
    const Vector2 c = s.ConvertGridPosToWorldPos(2, 1);
    EXPECT_FLOAT_EQ(c.x, 12.5f);
    EXPECT_FLOAT_EQ(c.y, 7.5f);
    s.Clear();
    EXPECT_EQ(s.FiledCount(), 0);
    EXPECT_EQ(s.nodes().size(), 400u);
    s.Destroy();
    EXPECT_TRUE(s.nodes().empty());
}

TEST_F(SpaceGridTest, PointInTriangleIsStrict) {
    const Vector2 a{0, 0}, b{10, 0}, c{0, 10};
    struct Row {
        Vector2 p;
        bool inside;
    } rows[] = {{{1, 1}, true}, {{5, 0}, false}, {{0, 5}, false}, {{5, 5}, false}, {{4.9f, 4.9f}, true}, {{6, 6}, false}, {{-1, 1}, false}};
    for (const Row& r : rows) {
        EXPECT_EQ(CCameraViewer::CheckPtInTri(r.p, a, b, c), r.inside) << r.p.x << ", " << r.p.y;
        EXPECT_EQ(CCameraViewer::CheckPtInTri(r.p, a, c, b), r.inside) << "either winding";
    }
    EXPECT_FALSE(CCameraViewer::CheckPtInTri({1, 1}, {0, 0}, {1, 1}, {2, 2}));  // degenerate
    EXPECT_FALSE(CCameraViewer::CheckPtInTri({0.5f, 0.5f}, {0, 0}, {1, 1}, {2, 2}));
}

TEST_F(SpaceGridTest, ViewTriangleAndVisibleOrderOnASmallTerrain) {
    // Terrain 20 x 20 in cells of 5 (4 x 4). The camera stands at x = -0.1 looking along +x, clip
    // 9.9: r = 1, and the camera's column is 0 by truncation (floor would give -1 and leave column
    // 1 untested). Width at the clip: 2 * 9.9 * tan(30) = 11.431. Turned to +x, the camera's right is
    // -z. Triangle, margins of 5: P0 = (-5.1, 2.5), P1 = (9.8, 2.5 + 5.716 + 5), P2 = (9.8, 2.5 - 5.716 - 5). The cells of
    // columns 0-1 and rows 0-1 all have centres inside, in the order x outer, z inner.
    CSpaceManager s;
    s.Initialize(20, 20, 5);
    CCameraViewer v(Cam({-0.1f, 1, 2.5f}, 0, 90, 1));
    v.Update(s, 9.9f, 0, 0, 0);
    const auto& t = v.view_range_2d();
    EXPECT_NEAR(t.m_Pos0.x, -5.1f, 1e-4);
    EXPECT_NEAR(t.m_Pos0.y, 2.5f, 1e-4);
    EXPECT_NEAR(t.m_Pos1.x, 9.8f, 1e-4);
    EXPECT_NEAR(t.m_Pos1.y, 2.5f + 5.7158f + 5, 1e-3);
    EXPECT_NEAR(t.m_Pos2.x, 9.8f, 1e-4);
    EXPECT_NEAR(t.m_Pos2.y, 2.5f - 5.7158f - 5, 1e-3);
    EXPECT_NEAR(v.view_range_3d().m_Pos0.y, 1, 1e-5);
    EXPECT_EQ(Visible(v), (std::vector<int>{0, 4, 1, 5}));

    // The same camera over the terrain moved by +2.5 along x: the camera stands 2.6 before it, its
    // column is still 0, and the centres are tested in world space: (5, 2.5) and (5, 7.5) lie
    // inside, (10, z) lie past the far edge at x = 9.8.
    v.Update(s, 9.9f, 2.5f, 0, 0);
    EXPECT_EQ(Visible(v), (std::vector<int>{0, 4}));

    // Without a camera nothing is visible, and an earlier result is not kept.
    CCameraViewer none;
    none.Update(s, 9.9f, 0, 0, 0);
    EXPECT_TRUE(none.visible_nodes().empty());
    v.set_bind_camera(nullptr);
    v.Update(s, 9.9f, 0, 0, 0);
    EXPECT_TRUE(v.visible_nodes().empty());
}

TEST_F(SpaceGridTest, CountsOfACameraOverALargeTerrain) {
    // 100 x 100 in cells of 5, clip 100 (41 x 41 candidates), the camera at the centre looking along
    // +z with 60 degrees of view at 16:9. Counted cell by cell (centres strictly inside the ground
    // triangle): 130 level, 134 pitched 30 degrees down (the far corners come nearer and closer
    // together, the widened back reaches more rows behind).
    CSpaceManager s;
    s.Initialize(100, 100, 5);
    CCameraViewer level(Cam({50, 1, 50}, 0, 0, 16.0f / 9));
    level.Update(s, 100, 0, 0, 0);
    EXPECT_EQ(level.visible_nodes().size(), 130u);
    const std::vector<int> order = Visible(level);
    EXPECT_EQ(std::vector<int>(order.begin(), order.begin() + 5), (std::vector<int>{360, 380, 341, 361, 381}));

    CCameraViewer pitched(Cam({50, 1, 50}, 30, 0, 16.0f / 9));
    pitched.Update(s, 100, 0, 0, 0);
    EXPECT_EQ(pitched.visible_nodes().size(), 134u);
}

TEST_F(SpaceGridTest, ACameraPastTheClipDistanceSeesNothing) {
    // Looking along +x from z = -100 (exactly the clip distance before the terrain): the triangle's
    // side reaches z = 2.5 only near its far end, over the cell (19, 0). A hair farther: nothing.
    CSpaceManager s;
    s.Initialize(100, 100, 5);
    engine::Camera* cam = Cam({0, 0, -100}, 0, 90, 16.0f / 9);
    CCameraViewer v(cam);
    v.Update(s, 100, 0, 0, 0);
    EXPECT_EQ(Visible(v), (std::vector<int>{19}));
    cam->GetTransform()->SetPosition({0, 0, -100.01f});
    v.Update(s, 100, 0, 0, 0);
    EXPECT_TRUE(v.visible_nodes().empty());
    // The same through the offset: a terrain moved 0.01 farther away.
    cam->GetTransform()->SetPosition({0, 0, -100});
    v.Update(s, 100, 0, 0, 0.01f);
    EXPECT_TRUE(v.visible_nodes().empty());
}

}  // namespace
