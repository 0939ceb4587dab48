// The vertex morpher on stand-in meshes: index and UV matching, seams, several UV shapes each with
// its own deltas, the slot list's first frame, a base change, change detection and bad targets.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "graphics/scene/vertex_morpher.h"
#include "platform/engine/console.h"
#include "platform/engine/game_object.h"
#include "platform/engine/mesh.h"
#include "tests/platform/engine/engine_fixture.h"

using engine::Color;
using engine::Vector2;
using engine::Vector3;
using VertexMorpher::CVertexMorpher;
using VertexMorpher::Type;

namespace {

// n vertices along x, normals up, grey colours, a distinct third-set UV each (a seam when `seam`:
// vertex n-1 shares vertex 0's UV).
std::shared_ptr<engine::Mesh> Base(int n, bool seam = false) {
    auto m = std::make_shared<engine::Mesh>();
    m->SetName("base");
    for (int i = 0; i < n; ++i) {
        m->vertices.push_back({static_cast<float>(i), 0, 0});
        m->normals.push_back({0, 1, 0});
        m->colors.push_back({0.5f, 0.5f, 0.5f, 1});
        m->uv[2].push_back({static_cast<float>(i) / 8, 0.25f});
    }
    if (seam) m->uv[2].back() = m->uv[2].front();
    m->triangles = {0, 1, 2};
    return m;
}

// `base` moved by `d` per vertex, its vertex order reversed when `reversed`.
std::shared_ptr<engine::Mesh> Moved(const engine::Mesh& base, Vector3 d, bool reversed = false, const char* name = "target") {
    auto m = std::make_shared<engine::Mesh>(base);
    m->SetName(name);
    for (auto& v : m->vertices) v += d;
    if (reversed) {
        std::reverse(m->vertices.begin(), m->vertices.end());
        std::reverse(m->normals.begin(), m->normals.end());
        std::reverse(m->colors.begin(), m->colors.end());
        std::reverse(m->uv[2].begin(), m->uv[2].end());
    }
    return m;
}

class VertexMorpherTest : public EngineTest {
protected:
    CVertexMorpher* Make(std::shared_ptr<engine::Mesh> base, Type type) {
        engine::GameObject* go = engine::GameObject::Create("morph");
        go->SetActive(false);
        auto* m = go->AddComponent<CVertexMorpher>();
        m->m_BaseShape = std::move(base);
        m->m_type = type;
        go->SetActive(true);
        return m;
    }
    static void Slot(CVertexMorpher* m, int i, std::shared_ptr<engine::Mesh> target, float factor) {
        m->m_BlendShapeMesh[static_cast<std::size_t>(i)].m_Mesh = std::move(target);
        m->m_BlendShapeMesh[static_cast<std::size_t>(i)].m_BlendFactor = factor;
        m->m_BlendShapeFactor[static_cast<std::size_t>(i)] = factor;
    }
    static const engine::Mesh& Shown(CVertexMorpher* m) { return *m->GetGameObject()->GetComponent<engine::MeshFilter>()->sharedMesh; }
    static void ExpectVertices(const engine::Mesh& mesh, const std::vector<Vector3>& want) {
        ASSERT_EQ(mesh.vertices.size(), want.size());
        for (std::size_t i = 0; i < want.size(); ++i) {
            EXPECT_NEAR(mesh.vertices[i].x, want[i].x, 1e-5f) << i;
            EXPECT_NEAR(mesh.vertices[i].y, want[i].y, 1e-5f) << i;
            EXPECT_NEAR(mesh.vertices[i].z, want[i].z, 1e-5f) << i;
        }
    }
};

}  // namespace

// A Point shape of +1 in y at factor 0.5 lifts every vertex by 0.5; an unchanged frame rebuilds
// nothing; a factor change re-blends once, in both modes; a reversed UV target gives the same.
TEST_F(VertexMorpherTest, PointAndReversedUVTargetsGiveTheSameBlendAndRebuildOnlyOnChange) {
    for (Type type : {Type::Point, Type::UV}) {
        SCOPED_TRACE(type == Type::Point ? "point" : "uv");
        auto base = Base(5);
        CVertexMorpher* m = Make(base, type);
        Slot(m, 0, Moved(*base, {0, 1, 0}, type == Type::UV), 0.5f);
        m->m_iBlendShapesCount = 1;
        Frames(3);
        ExpectVertices(Shown(m), {{0, 0.5f, 0}, {1, 0.5f, 0}, {2, 0.5f, 0}, {3, 0.5f, 0}, {4, 0.5f, 0}});
        EXPECT_EQ(Shown(m).triangles, (std::vector<int>{0, 1, 2}));
        const int built = m->RebuildCount();
        Frames(3);
        EXPECT_EQ(m->RebuildCount(), built);
        m->m_BlendShapeFactor[0] = 1;
        Frames(4);
        EXPECT_EQ(m->RebuildCount(), built + 1);
        EXPECT_NEAR(Shown(m).vertices[2].y, 1, 1e-6f);
        EXPECT_NEAR(Shown(m).normals[2].y, 1, 1e-6f);  // the normals did not move
    }
}

// Two base vertices with one UV both take the matching target vertex's delta; two UV shapes each
// add their own deltas (not the last synchronised one's).
TEST_F(VertexMorpherTest, UVSeamsMoveBothVerticesAndEachShapeAddsItsOwnDeltas) {
    auto base = Base(4, true);  // vertices 0 and 3 share a UV
    CVertexMorpher* m = Make(base, Type::UV);
    auto up = std::make_shared<engine::Mesh>(*base);
    up->vertices[0] = {0, 2, 0};  // the seam's target vertex (vertex 3 is left where vertex 0 was)
    up->vertices[3] = {0, 2, 0};
    Slot(m, 0, up, 1);
    auto side = Moved(*base, {0, 0, 1}, true);
    side->vertices[0] = side->vertices[3] = {0, 0, 1};  // keep the seam's two target vertices equal
    Slot(m, 1, side, 0.5f);
    m->m_iBlendShapesCount = 2;
    Frames(4);
    // vertex 3 is (3, 0, 0); its UV group is vertex 0's, so every target vertex of that UV writes
    // target - base per base vertex: (0,2,0)-(3,0,0) for the lift, (0,0,1)-(3,0,0) for the side.
    ExpectVertices(Shown(m), {{0, 2, 0.5f}, {1, 0, 0.5f}, {2, 0, 0.5f}, {-1.5f, 2, 0.5f}});
    EXPECT_EQ(m->m_BlendShapeMesh[0].m_avDeltaVertices[0].y, 2);
    EXPECT_EQ(m->m_BlendShapeMesh[1].m_avDeltaVertices[1].z, 1);
}

// In the frame the list is built the shapes keep their saved factors; from the next one they
// follow the fields. Changing the base empties all ten slots.
TEST_F(VertexMorpherTest, SavedFactorsFirstThenFieldsAndABaseChangeEmptiesTheSlots) {
    auto base = Base(3);
    CVertexMorpher* m = Make(base, Type::Point);
    for (int i = 0; i < 3; ++i) {
        Slot(m, i, Moved(*base, {1, 0, 0}), 0.1f);
        m->m_BlendShapeFactor[static_cast<std::size_t>(i)] = 0.3f;
    }
    m->m_iBlendShapesCount = 3;
    Frames(1);
    for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(m->m_listBlendShapes[static_cast<std::size_t>(i)]->m_BlendFactor, 0.1f);
    EXPECT_NEAR(Shown(m).vertices[0].x, 0.3f, 1e-6f);
    Frames(1);
    for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(m->m_listBlendShapes[static_cast<std::size_t>(i)]->m_BlendFactor, 0.3f);
    Frames(3);
    EXPECT_NEAR(Shown(m).vertices[0].x, 0.9f, 1e-6f);

    m->m_BaseShape = Base(3);
    Frames(1);
    EXPECT_EQ(m->m_iBlendShapesCount, 0);
    EXPECT_TRUE(m->m_listBlendShapes.empty());
    for (int i = 0; i < CVertexMorpher::kSlots; ++i) {
        EXPECT_EQ(m->m_BlendShapeMesh[static_cast<std::size_t>(i)].m_Mesh, nullptr);
        EXPECT_EQ(m->m_BlendShapeFactor[static_cast<std::size_t>(i)], 0);
    }
    Frames(1);
    ExpectVertices(Shown(m), {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}});
}

// A short target logs one error naming it and stays out of the blend while the other slot blends;
// a UV the base lacks logs "wtf?!!!" and that vertex is skipped.
TEST_F(VertexMorpherTest, BadTargetsAreLeftOutWithTheirErrors) {
    for (Type type : {Type::Point, Type::UV}) {
        SCOPED_TRACE(type == Type::Point ? "point" : "uv");
        engine::Console::Clear();
        auto base = Base(4);
        CVertexMorpher* m = Make(base, type);
        auto shortTarget = Moved(*base, {0, 5, 0}, false, "short_target");
        shortTarget->vertices.pop_back();
        shortTarget->colors.pop_back();
        Slot(m, 0, shortTarget, 1);
        Slot(m, 1, Moved(*base, {0, 0, 1}), 1);
        m->m_iBlendShapesCount = 2;
        Frames(5);
        ExpectVertices(Shown(m), {{0, 0, 1}, {1, 0, 1}, {2, 0, 1}, {3, 0, 1}});
        int errors = 0;
        for (const auto& e : engine::Console::Entries())
            if (e.text.find("short_target") != std::string::npos) ++errors;
        EXPECT_EQ(errors, 1);
    }
    engine::Console::Clear();
    auto base = Base(3);
    CVertexMorpher* m = Make(base, Type::UV);
    auto odd = Moved(*base, {0, 1, 0});
    odd->uv[2][1] = {0.9f, 0.9f};  // no base vertex has it
    Slot(m, 0, odd, 1);
    m->m_iBlendShapesCount = 1;
    Frames(4);
    EXPECT_TRUE(engine::Console::Contains(engine::LogType::Error, "wtf?!!!"));
    ExpectVertices(Shown(m), {{0, 1, 0}, {1, 0, 0}, {2, 1, 0}});
}

// An editor reset refreshes 0.3 s later and the blend comes back onto the fresh base copy.
TEST_F(VertexMorpherTest, ResetRefreshesLater) {
    auto base = Base(2);
    CVertexMorpher* m = Make(base, Type::UV);
    auto target = Moved(*base, {0, 1, 0});
    Slot(m, 0, target, 1);
    m->m_iBlendShapesCount = 1;
    Frames(3);
    target->vertices[1] = {1, 1, 3};  // edited in place: same mesh, same factor, nothing seen
    Frames(2);
    EXPECT_NEAR(Shown(m).vertices[1].z, 0, 1e-6f);
    m->Reset();
    Frames(1, 0.125f);
    EXPECT_NEAR(Shown(m).vertices[1].z, 0, 1e-6f);  // not yet
    Frames(4, 0.125f);
    ExpectVertices(Shown(m), {{0, 1, 0}, {1, 1, 3}});
}
