// Instanced grass on a 20 x 20 terrain seen by a main camera: tufts filed once per change, culled
// per cell and drawn in batches of 1023 onto the draw log with their colours; the wind and the
// collision ring as global values; the painting operations; the tuft mesh.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "graphics/scene/grass_renderer.h"
#include "platform/engine/camera.h"
#include "platform/engine/command_buffer.h"
#include "platform/engine/console.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/instanced_draw.h"
#include "platform/engine/render_phase.h"
#include "platform/engine/system_info.h"
#include "platform/engine/transform.h"

namespace {

using engine::DrawEntry;
using engine::Vector3;
using engine::Vector4;
using GrassRendering::CGrassCollisionAgent;
using GrassRendering::CGrassMeshGenerater;
using GrassRendering::CGrassRenderer;
using GrassRendering::ObjctInfo;

// Fixture for the grass renderer tests. The engine, the console and the renderer's on/off flag are
// process-wide, so they are reset around a test to stop one case from leaking into the next. A
// test builds a renderer with Grass(), steps the engine with Frame() and reads the result back
// from the draw log, the shader globals or the renderer's own accessors.
class GrassTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Engine::Reset();
        engine::Console::Reset();
        engine::Console::SetEcho(false);
        CGrassRenderer::IsRenderer = true;
        // The main camera at x = -0.1 looking along +x: with a clip of 9.9 it sees the cells 0, 4,
        // 1 and 5 of a 20 x 20 terrain at the origin (columns 0-1, rows 0-1).
        engine::GameObject* go = engine::GameObject::Create("Main");
        go->SetTag("MainCamera");
        // The camera's reach ends at x = -0.1 + 9.9 = 9.8, just short of column 2, which starts at
        // 10 because a 20-unit side has four 5-unit cells. Moving the camera or changing the clip
        // by a few tenths would change which cells the tests see.
        go->GetTransform()->SetPosition({-0.1f, 1, 2.5f});
        go->GetTransform()->SetEulerAngles({0, 90, 0});
        camera = go->AddComponent<engine::Camera>();
        camera->SetFieldOfView(60);
        camera->SetAspect(1);
    }
    void TearDown() override {
        // One test switches this static flag off and another replaces the system info; restoring
        // both here keeps drawing enabled for later tests even when a case stops early on a failed
        // ASSERT.
        CGrassRenderer::IsRenderer = true;
        engine::SystemInfo::Reset();
        engine::Engine::Reset();
        engine::Console::Reset();
    }

    static ObjctInfo Tuft(float x, float z, Vector3 col = {1, 1, 1}) {
        ObjctInfo t;
        t.pos = {x, 0, z};
        t.col = col;
        return t;
    }
    // A grass renderer on a new object at `origin`, saved with `tufts`, clip 9.9, terrain 20 x 20.
    static CGrassRenderer* Grass(std::vector<ObjctInfo> tufts, Vector3 origin = {0, 0, 0}) {
        engine::GameObject* go = engine::GameObject::Create("Grass");
        go->GetTransform()->SetPosition(origin);
        CGrassRenderer saved;
        saved.m_Mesh = CGrassMeshGenerater::Generate(CGrassMeshGenerater::GRASS_MESH_TYPE::GM_TYPE_0, 1, 0.1f);
        saved.m_vTerrainSize = {20, 20};
        saved.m_fClipDistance = 9.9f;
        saved.m_listObjctInfos = std::move(tufts);
        return go->AddComponent<CGrassRenderer>(saved);
    }
    // Instance counts of the grass batches in log order. Tests that check a second frame call
    // DrawLog::Clear first, so that the earlier batches are not counted again.
    static std::vector<int> Draws() {
        std::vector<int> out;
        for (const DrawEntry& e : engine::DrawLog::Entries())
            if (e.kind == DrawEntry::Kind::CommandInstanced && e.name == engine::InstancedDraw::kLogName) out.push_back(e.instanceCount);
        return out;
    }
    // Returns null when no grass batch was logged, so callers assert on it first. The pointer
    // refers to an entry of the log and must not be kept across a Clear.
    static const DrawEntry* LastDraw() {
        const DrawEntry* last = nullptr;
        for (const DrawEntry& e : engine::DrawLog::Entries())
            if (e.kind == DrawEntry::Kind::CommandInstanced && e.name == engine::InstancedDraw::kLogName) last = &e;
        return last;
    }
    static void Frame() { engine::Engine::RunFrame(0.02f); }
    static bool Logged(const std::string& text) {
        for (const auto& e : engine::Console::Entries())
            if (e.text == text) return true;
        return false;
    }

    engine::Camera* camera = nullptr;
};

TEST_F(GrassTest, VisibleCellsAreBatchedOntoTheDrawLogWithTheTerrainOffset) {
    // 2500 tufts in cell 0 and 7 in cell 3 (columns 3 lies beyond the clip), one outside the terrain.
    std::vector<ObjctInfo> tufts;
    // A 50 x 50 patch from 0.5 to 0.5 + 49 * 0.08 = 4.42 on both axes, so all of it stays inside
    // the 5-unit cell 0.
    for (int i = 0; i < 2500; ++i) tufts.push_back(Tuft(0.5f + static_cast<float>(i % 50) * 0.08f, 0.5f + static_cast<float>(i / 50) * 0.08f));
    for (int i = 0; i < 7; ++i) tufts.push_back(Tuft(16, 1 + static_cast<float>(i) * 0.5f));
    tufts.push_back(Tuft(21, 1));
    CGrassRenderer* g = Grass(tufts);
    ASSERT_EQ(CGrassRenderer::instance(), g);
    // 2500 in cell 0 plus 7 in cell 3; the tuft at x = 21 lies past the 20-unit edge. Filing
    // ignores visibility, so the 7 count here although they are not drawn.
    EXPECT_EQ(g->space_manager()->FiledCount(), 2507) << "the tuft outside the terrain is dropped";
    EXPECT_EQ(g->renderer()->buffer_size(), 1023);
    Frame();
    // Two full batches take 2046 of the 2500 tufts and the third carries the remaining 454. A
    // total of 2507 would mean that cell 3 had not been culled.
    EXPECT_EQ(Draws(), (std::vector<int>{1023, 1023, 454}));
    EXPECT_EQ(g->camera_viewer()->bind_camera(), camera);
    const DrawEntry* last = LastDraw();
    ASSERT_TRUE(last);
    EXPECT_EQ(last->GetMaterial(), g->material().get());
    EXPECT_TRUE(engine::InstancedDraw::InstancingEnabled(*g->material()));
    EXPECT_TRUE(engine::InstancedDraw::LastReceiveShadows());
    EXPECT_FALSE(engine::InstancedDraw::LastCastShadows());
    EXPECT_FLOAT_EQ(g->material()->GetFloat("_fShadowIntensity"), 0.5f);
    EXPECT_FLOAT_EQ(g->material()->GetFloat("_fDistance"), 9.9f);

    // Moved: the terrain origin follows the component (plus its offset), and the records are sent
    // offset by it: one tuft at local (1, 0, 1) under an origin of (0.05, 2, 0.1) + (0, 0.2).
    CGrassRenderer* moved = Grass({Tuft(1, 1)}, {0.05f, 2, 0.1f});
    moved->m_vTerrainOffset = {0, 0.2f};
    // The first renderer must be inactive, or its own batches would join the single one expected
    // below.
    g->GetGameObject()->SetActive(false);
    engine::DrawLog::Clear();
    Frame();
    EXPECT_EQ(Draws(), (std::vector<int>{1}));
    const engine::Matrix4x4& m = moved->renderer()->matrixs()[0];
    // Column 3 of the matrix is the translation: x is 1 + 0.05, y is the object's height of 2, and
    // z is 1 + 0.1 + 0.2, since the second component of the terrain offset applies to z.
    EXPECT_FLOAT_EQ(m(0, 3), 1.05f);
    EXPECT_FLOAT_EQ(m(1, 3), 2);
    EXPECT_FLOAT_EQ(m(2, 3), 1.3f);
}

TEST_F(GrassTest, PaintingOperations) {
    CGrassRenderer* g = Grass({}, {10, 0, 10});  // world (10, 0, 10) is the terrain's corner
    // Spacing 0.5 on the ground plane: exactly 0.5 away is refused, a little farther accepted;
    // height does not count.
    g->set_spacing(0.5f);
    EXPECT_TRUE(g->AddGrass({11, 0, 11}, 30, 2));
    // 11, 11.5 and 0.5 are exact in binary floating point, so this is a true test of the boundary
    // and not of rounding.
    EXPECT_FALSE(g->AddGrass({11.5f, 5, 11}, 0, 1));
    EXPECT_FALSE(g->AddGrass({11, 0, 11.5f}, 0, 1));
    EXPECT_TRUE(g->AddGrass({11.5001f, 0, 11}, 0, 1));
    // Lowered for the brush test below, whose tufts stand 0.15 apart and would be refused at a
    // spacing of 0.5.
    g->set_spacing(0.1f);
    ASSERT_EQ(g->m_listObjctInfos.size(), 2u);
    // AddGrass takes world positions but stores terrain-local ones: 11 - 10 = 1.
    EXPECT_FLOAT_EQ(g->m_listObjctInfos[0].pos.x, 1);
    EXPECT_FLOAT_EQ(g->m_listObjctInfos[0].rot_y, 30);
    EXPECT_FLOAT_EQ(g->m_listObjctInfos[0].scale_y, 2);
    EXPECT_EQ(g->space_manager()->FiledCount(), 2) << "added tufts are filed at once";
    // The filed matrix is terrain-local too, hence an x of 1 and not 11; the origin is added when
    // the records are sent. The height scale of 2 must leave the x axis alone, so world(0, 0) is
    // cos 30, about 0.866.
    const auto& filed = g->space_manager()->nodes()[0].objects()[0];
    EXPECT_FLOAT_EQ(filed.world(0, 3), 1);
    EXPECT_NEAR(filed.world(1, 1), 2, 1e-5) << "height scale";
    EXPECT_NEAR(filed.world(0, 0), std::cos(30 * 3.14159265f / 180), 1e-5) << "turn about y";

    // Brush delete, density 3: of 10 tufts in the radius exactly 3 go; of 2, both.
    g->DelAll();
    EXPECT_TRUE(g->m_listObjctInfos.empty());
    EXPECT_EQ(g->space_manager()->FiledCount(), 0);
    g->set_density(3);
    g->set_brush_radius(1);
    // The ten stand at x = 12 to 13.35, all within 1 of the brush centre at 12.7. With the one at
    // 18 that makes 11, and 8 remain after 3 are deleted.
    for (int i = 0; i < 10; ++i) ASSERT_TRUE(g->AddGrass({12 + static_cast<float>(i) * 0.15f, 0, 12}, 0, 1));
    ASSERT_TRUE(g->AddGrass({18, 0, 18}, 0, 1));  // outside the brush
    g->DelGrass(Vector3{12.7f, 0, 12});
    EXPECT_EQ(g->m_listObjctInfos.size(), 8u);
    EXPECT_EQ(g->space_manager()->FiledCount(), 8);
    g->DelAll();
    g->AddGrass({12, 0, 12}, 0, 1);
    g->AddGrass({12.5f, 0, 12}, 0, 1);
    g->AddGrass({15, 0, 15}, 0, 1);
    // The tufts at 12 and 12.5 are 0.2 and 0.3 from the centre. Being fewer than the density of 3,
    // both go, and the survivor is the one at world 15, local 5.
    g->DelGrass(Vector3{12.2f, 0, 12});
    ASSERT_EQ(g->m_listObjctInfos.size(), 1u);
    EXPECT_FLOAT_EQ(g->m_listObjctInfos[0].pos.x, 5);

    // Repeats (within the spacing in all three axes) of an earlier tuft go; the first stays.
    g->m_listObjctInfos = {Tuft(3, 3, {1, 0, 0}), Tuft(3, 3, {0, 1, 0}), Tuft(3, 3, {0, 0, 1}), Tuft(4, 4)};
    g->m_listObjctInfos[3].pos.y = 0;
    g->DelRepeat();
    ASSERT_EQ(g->m_listObjctInfos.size(), 2u);
    EXPECT_FLOAT_EQ(g->m_listObjctInfos[0].col.x, 1);
    EXPECT_FLOAT_EQ(g->m_listObjctInfos[1].pos.x, 4);
    EXPECT_EQ(g->space_manager()->FiledCount(), 2);
}

TEST_F(GrassTest, ColourFillIsDrawnWithAlphaOne) {
    CGrassRenderer* g = Grass({Tuft(1, 1), Tuft(1.5f, 1), Tuft(4, 4)});
    g->set_brush_radius(1);
    // The first two tufts are 0.2 and 0.3 from the brush centre. A tuft's colour has three
    // components, so the 0.5 alpha passed here has no place in the record.
    g->FillGrassColor({1.2f, 0, 1}, {1, 0, 0, 0.5f});
    EXPECT_FLOAT_EQ(g->m_listObjctInfos[0].col.x, 1);
    EXPECT_FLOAT_EQ(g->m_listObjctInfos[0].col.y, 0);
    EXPECT_FLOAT_EQ(g->m_listObjctInfos[2].col.y, 1) << "outside the brush";
    Frame();
    const DrawEntry* draw = LastDraw();
    ASSERT_TRUE(draw);
    ASSERT_EQ(draw->instanceCount, 3);
    const std::vector<Vector4>& colours = draw->block->GetVectorArray("_InstanceColor");
    // The array has the full batch length even for three tufts; instanceCount tells how many
    // entries are in use.
    ASSERT_EQ(colours.size(), 1023u);
    const Vector4 red{1, 0, 0, 1}, white{1, 1, 1, 1};
    EXPECT_EQ(colours[0], red);
    EXPECT_EQ(colours[1], red);
    EXPECT_EQ(colours[2], white);
}

TEST_F(GrassTest, DeletingATuftByIndexStopsItBeingDrawn) {
    CGrassRenderer* g = Grass({Tuft(1, 1), Tuft(2, 2), Tuft(3, 3)});
    Frame();
    EXPECT_EQ(Draws(), (std::vector<int>{3}));
    // An integer selects deletion by index, a Vector3 deletion by brush. Removing index 1 keeps
    // the order of the rest, so the tuft at x = 3 moves into slot 1, as the matrix check below
    // confirms.
    g->DelGrass(1);
    g->DelGrass(7);  // no such tuft
    EXPECT_EQ(g->m_listObjctInfos.size(), 2u);
    engine::DrawLog::Clear();
    Frame();
    EXPECT_EQ(Draws(), (std::vector<int>{2}));
    EXPECT_FLOAT_EQ(g->renderer()->matrixs()[1](0, 3), 3);
}

TEST_F(GrassTest, WindAndTheLastTwoCollisionUploadsReachTheShader) {
    CGrassRenderer* g = Grass({Tuft(1, 1)});
    g->m_fWindDir = 90;
    g->m_fWindForce = 2;
    g->m_fSwaySpeed = 3;
    g->m_fSwayRange = 4;
    auto agent = [](const char* name, Vector3 at, float range) {
        engine::GameObject* go = engine::GameObject::Create(name);
        go->GetTransform()->SetPosition(at);
        auto* a = go->AddComponent<CGrassCollisionAgent>();
        // Setting the range after AddComponent is early enough, since the values are uploaded
        // during the frame.
        a->m_Range = range;
        return a;
    };
    CGrassCollisionAgent* one = agent("one", {1, 0, 0}, 1);
    Frame();
    const Vector4 wind = engine::ShaderGlobals::GetGlobalVector("g_vWindDir");
    EXPECT_NEAR(wind.x, 1, 1e-6);
    EXPECT_NEAR(wind.y, 0, 1e-6);
    EXPECT_EQ(engine::ShaderGlobals::GetGlobalVector("g_vWindInfo"), (Vector4{2, 3, 4, 0}));
    std::vector<Vector4> pos = engine::ShaderGlobals::GetGlobalVectorArray("g_avCollisionPosition");
    std::vector<Vector4> info = engine::ShaderGlobals::GetGlobalVectorArray("g_avCollisionInfo");
    ASSERT_EQ(pos.size(), 2u);
    EXPECT_EQ(pos[0], (Vector4{1, 0, 0, 0}));
    EXPECT_EQ(pos[1], (Vector4{-10000, -10000, -10000, -10000})) << "one agent: the far-away default";
    EXPECT_EQ(info[0], (Vector4{1, 8, 0.1f, 0}));
    // The counter is back at zero after a frame, so the next frame's first upload starts again at
    // slot 0.
    EXPECT_EQ(g->collision_counter(), 0);

    // Three agents share two slots, filled in turn as 0, 1, 0.
    agent("two", {2, 0, 0}, 2);
    agent("three", {3, 0, 0}, 3);
    Frame();
    pos = engine::ShaderGlobals::GetGlobalVectorArray("g_avCollisionPosition");
    info = engine::ShaderGlobals::GetGlobalVectorArray("g_avCollisionInfo");
    // Uploads in order one, two, three: three overwrote one's slot.
    EXPECT_EQ(pos[0], (Vector4{3, 0, 0, 0}));
    EXPECT_EQ(pos[1], (Vector4{2, 0, 0, 0}));
    EXPECT_FLOAT_EQ(info[0].x, 3);
    EXPECT_FLOAT_EQ(info[1].x, 2);
    (void)one;
}

TEST_F(GrassTest, SwitchedOffOrWithoutAMeshNothingIsDrawn) {
    CGrassRenderer* g = Grass({Tuft(1, 1), Tuft(6, 6)});
    CGrassRenderer::IsRenderer = false;
    Frame();
    EXPECT_TRUE(Draws().empty());
    // Cells 0, 1, 4 and 5 are visible although the tufts occupy only 0 and 5, so empty cells are
    // counted as well.
    EXPECT_EQ(g->camera_viewer()->visible_nodes().size(), 4u) << "the grid is still culled";
    // Drawing is switched on again before the mesh is removed, so the second empty result can only
    // come from the missing mesh.
    CGrassRenderer::IsRenderer = true;
    g->m_Mesh.reset();
    engine::DrawLog::Clear();
    Frame();
    EXPECT_TRUE(Draws().empty());
}

TEST_F(GrassTest, WithoutInstancingTheComponentTurnsItselfOff) {
    engine::SystemInfoValues v;
    v.supportsInstancing = false;
    // Must come before Grass(), because support is checked while the component is being added: it
    // is already disabled before a frame runs.
    engine::SystemInfo::Set(v);
    CGrassRenderer* g = Grass({Tuft(1, 1)});
    EXPECT_FALSE(g->Enabled());
    EXPECT_TRUE(Logged("System is not supported gpu instancing."));
    Frame();
    EXPECT_TRUE(Draws().empty());
    EXPECT_EQ(CGrassRenderer::instance(), nullptr);
}

TEST_F(GrassTest, TuftMesh) {
    auto mesh = CGrassMeshGenerater::Generate(CGrassMeshGenerater::GRASS_MESH_TYPE::GM_TYPE_0, 2, 0.5f);
    ASSERT_TRUE(mesh);
    ASSERT_EQ(mesh->vertices.size(), 4u);
    // Vertex 0 is the tip at the given height of 2. The other three lie on a ground circle of
    // radius 0.5 at 120-degree steps from +z, giving x = 0.5 * sin 120 = 0.433 for vertex 2 and z
    // = 0.5 * cos 240 = -0.25 for vertex 3.
    EXPECT_EQ(mesh->vertices[0], (Vector3{0, 2, 0}));
    EXPECT_EQ(mesh->vertices[1], (Vector3{0, 0, 0.5f}));
    EXPECT_NEAR(mesh->vertices[2].x, 0.5f * std::sqrt(3.0f) / 2, 1e-6);
    EXPECT_FLOAT_EQ(mesh->vertices[3].z, -0.25f);
    // Three side faces share the tip, and there is no face underneath.
    EXPECT_EQ(mesh->triangles, (std::vector<int>{0, 1, 2, 0, 2, 3, 0, 3, 1}));
    EXPECT_FLOAT_EQ(mesh->uv[0][0].x, 0.5f);
    // A mesh type the generator does not know yields a null mesh, so callers have to check the
    // result.
    EXPECT_FALSE(CGrassMeshGenerater::Generate(static_cast<CGrassMeshGenerater::GRASS_MESH_TYPE>(1), 1, 1));
}

}  // namespace
