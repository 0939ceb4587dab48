// Billboards: the combined meshes by material and distance, their render queues, capacities that
// double and halve, the in-view test, quads leaving the mesh, and the pivot.
#include <gtest/gtest.h>

#include <algorithm>

#include "graphics/camera/billboard.h"
#include "platform/engine/asset.h"
#include "platform/engine/console.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"

namespace {

using namespace FrameWork::Graphic;
using engine::GameObject;
using engine::Vector3;

// Gives each test an empty engine and one camera at the origin looking along +z. The manager's
// camera reference is static, so it is cleared by hand on both sides of a test and cannot carry
// over to the next one.
class BillboardTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Engine::Reset();
        engine::Console::Reset();
        engine::Console::SetEcho(false);
        BillBoardManager::_mainCamera = {};
        GameObject* go = GameObject::Create("eye");
        camera = go->AddComponent<engine::Camera>();
        BillBoardManager::_mainCamera = engine::Ref<engine::Camera>(camera);
    }
    void TearDown() override {
        engine::Engine::Reset();
        BillBoardManager::_mainCamera = {};
    }
    static std::shared_ptr<engine::Material> Mat(const char* name) {
        auto m = std::make_shared<engine::Material>();
        m->SetName(name);
        return m;
    }
    // A quad at (x, 0, z) that joins without the in-view test unless `inView`.
    static BillBoardBase* Quad(std::shared_ptr<engine::Material> mat, float x, float z, bool inView = false) {
        GameObject* go = GameObject::Create("q");
        // Inactive while it is set up, so the quad joins only on SetActive(true), with its
        // material, position and in-view choice already in place.
        go->SetActive(false);
        auto* q = go->AddComponent<BillBoardBase>();
        q->UseInViewCheck = inView;
        q->SetMaterial(std::move(mat));
        go->GetTransform()->SetPosition({x, 0, z});
        go->SetActive(true);
        return q;
    }
    static void Frame() { engine::Engine::RunFrame(0.02f); }
    engine::Camera* camera = nullptr;
};

// Entities are listed nearest first. The quads at 5 and 15 share material A, but B at 10 lies
// between them, so they cannot share a mesh without breaking the depth order: three entities
// result.
TEST_F(BillboardTest, RunsOfMaterialsByDistanceDrawNearestLast) {
    auto a = Mat("A"), b = Mat("B");
    Quad(a, 0, 5);
    Quad(b, 0, 10);
    Quad(a, 0, 15);
    Frame();
    BillBoardManager* m = BillBoardManager::Instance();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->GetGameObject()->Name(), "BillBoardManager");
    const auto& es = m->Entitys();
    ASSERT_EQ(es.size(), 3u);
    const char* names[] = {"A", "B", "A"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(es[i]->Material()->Name(), names[i]);
        EXPECT_EQ(es[i]->Entity()->Name(), std::string("BillBoardEntity@") + names[i]);
        EXPECT_EQ(es[i]->Mesh()->Name(), std::string("BillBoardMesh@") + names[i]);
        // The nearest entity gets 2500, then 2499 and 2498. Lower queues draw earlier, so the quad
        // at 15 is drawn first and the one at 5 last.
        EXPECT_EQ(es[i]->Renderer()->Materials()[0]->RenderQueue(), 2000 + 500 - i) << i;
        EXPECT_EQ(es[i]->Entity()->GetTransform()->Parent(), m->GetTransform());
    }
    // Steady: no distance changed, no rebuild, no queue written again.
    const int rebuilds = m->RebuildCount();
    Frame();
    EXPECT_EQ(m->RebuildCount(), rebuilds);
    EXPECT_EQ(m->Entitys()[0]->RenderQueueWrites(), 1);
    // The camera moves behind the far quad: the order turns round.
    camera->GetTransform()->SetPosition({0, 0, 20});
    Frame();
    EXPECT_EQ(m->RebuildCount(), rebuilds + 1);
    ASSERT_EQ(m->Entitys().size(), 3u);
    EXPECT_EQ(m->Entitys()[0]->Material(), a);
    // Seen from z = 20 the distances are 15, 10 and 5, so the quad at z = 15 is now the nearest.
    // Both ends use material A, so only the position shows that the order turned.
    EXPECT_EQ(m->Entitys()[0]->Sprites()[0]->GetTransform()->Position().z, 15);
}

TEST_F(BillboardTest, CapacityDoublesAndHalvesButStaysAtLeastEight) {
    auto a = Mat("A");
    std::vector<BillBoardBase*> qs;
    for (int i = 0; i < 8; ++i) qs.push_back(Quad(a, 0, 5 + i));
    Frame();
    BillBoardManager* m = BillBoardManager::Instance();
    // Set only now because the manager has to exist first. Disabling every quad then empties the
    // entities built in the former mode, so that the entity examined below is built wholly by
    // single adds.
    m->_combineMode = BillBoardManager::CombineMode::SimpleCombine;
    // Simple mode from here on: the entity follows each add and remove.
    for (auto* q : qs) q->SetEnabled(false);
    ASSERT_TRUE(m->Entitys().empty());
    for (auto* q : qs) q->SetEnabled(true);
    ASSERT_EQ(m->Entitys().size(), 1u);
    // A raw pointer to an entity the manager owns. It must not be used once the last quad has
    // left, since the entity goes with it.
    SpriteEntity* e = m->Entitys()[0].get();
    EXPECT_EQ(e->BufferCount(), 8);
    qs.push_back(Quad(a, 0, 20));
    // The ninth quad does not fit in 8 slots, so the capacity doubles. Buffers are sized by
    // capacity, not by quads in use: 16 * 4 = 64 vertices and 16 * 6 = 96 indices.
    EXPECT_EQ(e->BufferCount(), 16);
    EXPECT_EQ(e->Mesh()->VertexCount(), 64);
    EXPECT_EQ(e->Mesh()->triangles.size(), 96u);
    // The indices of the second quad: the pattern 0, 1, 3, 3, 1, 2 moved up by its first vertex,
    // 4.
    EXPECT_EQ(std::vector<int>(e->Mesh()->triangles.begin() + 6, e->Mesh()->triangles.begin() + 12),
              (std::vector<int>{4, 5, 7, 7, 5, 6}));
    for (int i = 0; i < 5; ++i) qs[static_cast<std::size_t>(i)]->SetEnabled(false);
    EXPECT_EQ(e->SpriteCount(), 4);
    EXPECT_EQ(e->BufferCount(), 16) << "4 × 4 is not below 16";
    qs[5]->SetEnabled(false);
    EXPECT_EQ(e->SpriteCount(), 3);
    // Halving needs four times the count to be below the capacity: 4 * 3 = 12 is below 16, so 8
    // slots remain.
    EXPECT_EQ(e->BufferCount(), 8);
    EXPECT_EQ(e->Mesh()->VertexCount(), 32);
    qs[6]->SetEnabled(false);
    qs[7]->SetEnabled(false);
    // With one quad left 4 * 1 is below 8, but the capacity does not go under 8.
    EXPECT_EQ(e->BufferCount(), 8);
    qs[8]->SetEnabled(false);
    EXPECT_TRUE(m->Entitys().empty()) << "an emptied entity goes";
}

TEST_F(BillboardTest, ADisabledQuadLeavesTheMesh) {
    auto a = Mat("A");
    BillBoardBase* near = Quad(a, 0, 5);
    BillBoardBase* far = Quad(a, 0, 9);
    Frame();
    BillBoardManager* m = BillBoardManager::Instance();
    ASSERT_EQ(m->Entitys().size(), 1u);
    EXPECT_EQ(m->Entitys()[0]->SpriteCount(), 2);
    // Farthest first: slot 0 holds the far quad's corners (bottom pivot: y from 0 to 1).
    const auto& v = m->Entitys()[0]->Mesh()->vertices;
    // Each slot owns four vertices, so the far quad has v[0] to v[3] and the near one starts at
    // v[4].
    EXPECT_EQ(v[0], (Vector3{-0.5f, 0, 9}));
    EXPECT_EQ(v[1], (Vector3{-0.5f, 1, 9}));
    EXPECT_EQ(v[4], (Vector3{-0.5f, 0, 5}));
    far->SetEnabled(false);
    Frame();
    ASSERT_EQ(m->Entitys().size(), 1u);
    EXPECT_EQ(m->Entitys()[0]->SpriteCount(), 1);
    EXPECT_EQ(m->Entitys()[0]->Mesh()->vertices[0], (Vector3{-0.5f, 0, 5}));
    // The near quad has moved up to slot 0. The slot it left is zeroed, which collapses its
    // triangles to a point; otherwise a stale copy of the quad would still be drawn.
    EXPECT_EQ(m->Entitys()[0]->Mesh()->vertices[4], Vector3::Zero());
    near->GetGameObject()->SetActive(false);
    Frame();
    EXPECT_TRUE(m->Entitys().empty());
    EXPECT_EQ(m->SpriteCount(), 0);
}

// Covers both halves of the test: the direct IsInView answers, and the joining and leaving that
// follow from them in a frame.
TEST_F(BillboardTest, InViewNeedsTheCamerasFrontAndItsClipRange) {
    auto a = Mat("A");
    BillBoardBase* ahead = Quad(a, 0, 10, true);
    BillBoardBase* behind = Quad(a, 0, -10, true);
    BillBoardBase* beyond = Quad(a, 0, 2000, true);
    // A point behind the camera can still map into 0..1 of the viewport; it is not in view.
    const Vector3 back{0, 0, -10};
    // The perspective divide by a negative depth mirrors the point but keeps it on the axis, so it
    // still lands inside the viewport. Viewport x and y alone therefore cannot decide; the depth
    // has to be checked too.
    const Vector3 vp = camera->WorldToViewportPoint(back);
    EXPECT_TRUE(vp.x >= 0 && vp.x <= 1 && vp.y >= 0 && vp.y <= 1);
    EXPECT_FALSE(behind->IsInView(back));
    EXPECT_TRUE(ahead->IsInView({0, 0.5f, 10}));
    EXPECT_FALSE(beyond->IsInView({0, 0.5f, 2000}));
    Frame();
    BillBoardManager* m = BillBoardManager::Instance();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->SpriteCount(), 1);
    EXPECT_TRUE(ahead->_isAddInManager);
    EXPECT_FALSE(behind->_isAddInManager);
    // Turned round: the quad ahead leaves at its next frame step, the one behind joins.
    camera->GetTransform()->SetEulerAngles({0, 180, 0});
    Frame();
    EXPECT_FALSE(ahead->_isAddInManager);
    EXPECT_TRUE(behind->_isAddInManager);
    // One left and one joined, so the count is the same as before; only the flags above show the
    // exchange.
    EXPECT_EQ(m->SpriteCount(), 1);
    BillBoardManager::_mainCamera = {};
    EXPECT_FALSE(ahead->IsInView({0, 0, 10})) << "no camera: not in view";
}

TEST_F(BillboardTest, CentrePivotAndFacingTheCamera) {
    GameObject* go = GameObject::Create("q");
    auto* q = go->AddComponent<BillBoardBase>();
    // Corners run bottom left, top left, top right, bottom right. By default the quad stands on
    // its position; the centre pivot lowers all four by 0.5.
    EXPECT_EQ(q->Vertices[0], (Vector3{-0.5f, 0, 0}));
    EXPECT_EQ(q->Vertices[2], (Vector3{0.5f, 1, 0}));
    q->SetUseCenterPovit(true);
    EXPECT_EQ(q->Vertices[0], (Vector3{-0.5f, -0.5f, 0}));
    EXPECT_EQ(q->Vertices[1], (Vector3{-0.5f, 0.5f, 0}));
    EXPECT_EQ(q->Vertices[2], (Vector3{0.5f, 0.5f, 0}));
    EXPECT_EQ(q->Vertices[3], (Vector3{0.5f, -0.5f, 0}));
    // Facing by look-at: turned to look at the camera, then half a turn about y.
    q->UseInViewCheck = false;
    q->Forward = true;
    go->GetTransform()->SetPosition({3, 0, 0});
    // This object was active from the start, so the options that affect joining and facing are set
    // before the material.
    q->SetMaterial(Mat("A"));  // the first material runs the enable step: it joins
    Frame();
    BillBoardManager* m = BillBoardManager::Instance();
    ASSERT_EQ(m->Entitys().size(), 1u);
    // A reference into the entity's mesh, read again after the next frame; it relies on that frame
    // keeping the same entity and mesh.
    const auto& v = m->Entitys()[0]->Mesh()->vertices;
    // The quad faces −x (toward the camera at the origin) flipped half a turn: its corners span z.
    EXPECT_NEAR(v[0].x, 3, 1e-4f);
    EXPECT_NEAR(v[2].x, 3, 1e-4f);
    EXPECT_NEAR(std::abs(v[0].z - v[2].z), 1, 1e-4f);
    EXPECT_NEAR(v[0].y, -0.5f, 1e-4f);
    // Screen-aligned: the camera's axes, unscaled.
    q->UseLookAtMethod = false;
    go->GetTransform()->SetLocalScale({4, 4, 4});
    Frame();
    // The unturned camera's right axis is +x, so the corners lie at 3 - 0.5 and 3 + 0.5. Had the
    // scale of 4 counted, they would be at 1 and 5.
    EXPECT_NEAR(v[0].x, 2.5f, 1e-4f);
    EXPECT_NEAR(v[0].y, -0.5f, 1e-4f);
    EXPECT_NEAR(v[2].x, 3.5f, 1e-4f);
}

// The expected order is derived from the previous frame's order, not from the order of creation.
// For a tied pair P, Q the stable sort keeps P, Q and the reverse gives Q, P, so ties swap places
// every frame even though nothing moves.
TEST_F(BillboardTest, EqualDepthsFollowTheStableSortThenTheReverseEveryFrame) {
    auto a = Mat("A");
    // Two pairs at equal distances and one alone: ties in both sort steps.
    Quad(a, -1, 5);
    Quad(a, 1, 5);
    Quad(a, 0, 9);
    Quad(a, -2, 8);
    Quad(a, 2, 8);
    Frame();
    BillBoardManager* m = BillBoardManager::Instance();
    ASSERT_EQ(m->Entitys().size(), 1u);
    std::vector<BillBoardBase*> prev = m->Entitys()[0]->Sprites();
    for (int frame = 0; frame < 3; ++frame) {
        std::vector<BillBoardBase*> want = prev;
        // Uses the depths left by the last frame, which still hold because neither the quads nor
        // the camera move.
        std::stable_sort(want.begin(), want.end(), [](const BillBoardBase* x, const BillBoardBase* y) { return x->Depth < y->Depth; });
        std::reverse(want.begin(), want.end());
        Frame();
        ASSERT_EQ(m->Entitys().size(), 1u);
        EXPECT_EQ(m->Entitys()[0]->Sprites(), want) << frame;
        prev = m->Entitys()[0]->Sprites();
    }
    // Depth is the squared distance: 9 * 9 = 81 for the quad at z = 9, against 68 and 26 for the
    // pairs.
    EXPECT_EQ(prev.front()->Depth, 81.0f) << "the farthest first";
}

TEST_F(BillboardTest, ASecondManagerDestroysItself) {
    BillBoardManager* m = BillBoardManager::CreateInstance();
    ASSERT_NE(m, nullptr);
    EXPECT_TRUE(BillBoardManager::IsInit());
    int ran = 0;
    // With a manager already present the callback runs within the call, without waiting for a
    // frame.
    BillBoardManager::Request([&ran] { ++ran; });
    EXPECT_EQ(ran, 1);
    GameObject* other = GameObject::Create("other");
    other->AddComponent<BillBoardManager>();
    Frame();
    // Only the extra component is removed; its object stays and can still be queried.
    EXPECT_EQ(other->GetComponent<BillBoardManager>(), nullptr);
    EXPECT_EQ(BillBoardManager::Instance(), m);
    engine::DestroyImmediate(m->GetGameObject());
    // Destroying the manager's object clears the static instance at once, so m must not be used
    // from here on.
    EXPECT_EQ(BillBoardManager::Instance(), nullptr);
}

}  // namespace
