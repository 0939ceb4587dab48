// The render phase keeps what culling reads of each renderer in flat records, brought up to date as
// renderers change. Random changes between frames (poses, activity, enabling, layers, local boxes,
// mesh filters and their meshes, sprites, materials, property blocks, destruction, the camera's
// mask and pose) against the draws worked out from each renderer as it stands.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/engine/camera.h"
#include "platform/engine/game_object.h"
#include "platform/engine/mesh.h"
#include "platform/engine/render_math.h"
#include "platform/engine/render_phase.h"
#include "platform/engine/renderer.h"
#include "platform/engine/renderers.h"
#include "platform/engine/screen.h"
#include "platform/engine/transform.h"
#include "tests/platform/engine/engine_fixture.h"

using namespace engine;

namespace {

// Runs 200 frames of random changes to a scene and after each compares the draws the render phase
// logged with a list worked out afresh from the renderers. LoggedDraws and ExpectedDraws write a
// draw as the same kind of string, so the two lists compare directly, order included. The expected
// side keeps nothing between frames, so a record the phase failed to bring up to date shows as a
// difference. That needs one camera, one queue and a renderer list in creation order.
class RenderCullRecordsTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Screen::SetResolution(1920, 1080);
    }
};

// "<renderer id> <material id> <block>" for each draw this frame, in draw order.
std::vector<std::string> LoggedDraws() {
    std::vector<std::string> out;
    for (const DrawEntry& e : DrawLog::Entries())
        if (e.kind == DrawEntry::Kind::Draw)
            out.push_back(std::to_string(e.rendererId) + " " + std::to_string(e.materialId) + " " + (e.block ? "b" : "-"));
    return out;
}

// The same, worked out from the renderers as they stand (one camera, every draw in queue 2000, no
// sorting layers or orders: creation order, then material order).
std::vector<std::string> ExpectedDraws(const Camera& cam, const std::vector<Ref<Renderer>>& renderers) {
    // The view matrix applies first, then the projection, which gives planes in world space to
    // match WorldBounds.
    const FrustumPlanes planes = GeometryUtility::CalculateFrustumPlanes(cam.ProjectionMatrix() * cam.WorldToCameraMatrix());
    std::vector<std::string> out;
    for (const auto& ref : renderers) {
        Renderer* r = ref.Get();
        // A destroyed renderer stays in the list, but its Ref then gives null.
        if (!r || !r->IsActiveAndEnabled() || !r->GetGameObject()) continue;
        // With the mask ~(1 << 8), a renderer on layer 8 gives zero here and is left out.
        if ((cam.cullingMask & (1 << r->GetGameObject()->Layer())) == 0) continue;
        if (!GeometryUtility::TestPlanesAABB(planes, r->WorldBounds())) continue;
        for (const auto& m : r->SharedMaterials())
            out.push_back(std::to_string(r->GetInstanceID()) + " " + std::to_string(m ? m->GetInstanceID() : 0) + " " +
                          (r->HasPropertyBlock() ? "b" : "-"));
    }
    return out;
}

TEST_F(RenderCullRecordsTest, RandomChangesBetweenFramesMatchTheRenderersAsTheyStand) {
    // The fixed seed repeats the same changes on every run, so a failing frame number can be
    // reproduced.
    std::mt19937 rng(7);
    auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    // pick(41) gives 0 to 40, so this gives -10 to 10 in steps of 0.5.
    auto coord = [&] { return static_cast<float>(pick(41) - 20) * 0.5f; };
    std::vector<std::shared_ptr<Material>> mats;
    for (int i = 0; i < 3; ++i) {
        mats.push_back(std::make_shared<Material>());
        mats.back()->SetName("M" + std::to_string(i));
        // An equal queue for all three keeps materials from reordering the draws.
        mats.back()->SetRenderQueue(2000);
    }
    auto mesh = std::make_shared<Mesh>();
    mesh->vertices = {{-1, -1, -1}, {1, 1, 1}};
    mesh->RecalculateBounds();
    auto sprite = std::make_shared<Sprite>();
    sprite->rect = {0, 0, 200, 100};
    sprite->pixelsPerUnit = 100;

    GameObject* camObject = GameObject::Create("Main");
    Camera* cam = camObject->AddComponent<Camera>();
    camObject->GetTransform()->SetPosition({0, 0, -10});

    std::vector<Ref<Renderer>> renderers;
    auto make = [&] {
        GameObject* go = GameObject::Create("R" + std::to_string(renderers.size()));
        go->GetTransform()->SetPosition({coord(), coord(), coord()});
        Renderer* r = nullptr;
        switch (pick(4)) {
            case 0: r = go->AddComponent<SpriteRenderer>(); static_cast<SpriteRenderer*>(r)->sprite = sprite; break;
            case 1: go->AddComponent<MeshFilter>()->sharedMesh = mesh; r = go->AddComponent<MeshRenderer>(); break;
            // Takes picks 2 and 3, so about half the renderers have a box of their own and no mesh
            // filter.
            default: r = go->AddComponent<MeshRenderer>(); r->localBounds = Bounds(Vector3::Zero(), Vector3::One()); break;
        }
        r->SetSharedMaterials({mats[static_cast<std::size_t>(pick(3))]});
        // Appending here keeps the list in creation order, which ExpectedDraws relies on.
        renderers.emplace_back(r);
    };
    for (int i = 0; i < 60; ++i) make();

    for (int frame = 0; frame < 200; ++frame) {
        // From 0 to 3 changes, so some frames also test records that nothing in this loop touched.
        const int changes = pick(4);
        for (int k = 0; k < changes; ++k) {
            Renderer* r = renderers[static_cast<std::size_t>(pick(static_cast<int>(renderers.size())))].Get();
            // A pick that lands on a destroyed renderer is simply dropped.
            if (!r) continue;
            GameObject* go = r->GetGameObject();
            switch (pick(13)) {
                case 0: go->GetTransform()->SetPosition({coord(), coord(), coord()}); break;
                case 1: go->SetActive(!go->ActiveSelf()); break;
                case 2: r->SetEnabled(!r->Enabled()); break;
                case 3: go->SetLayer(pick(2) == 0 ? 0 : 8); break;
                case 4: r->localBounds = Bounds(Vector3::Zero(), Vector3::One() * static_cast<float>(1 + pick(30))); break;
                // The filter arrives after the renderer here, the reverse of the order in make.
                case 5: if (!go->GetComponent<MeshFilter>()) go->AddComponent<MeshFilter>()->sharedMesh = mesh; break;
                // The mesh is shared, so this one change moves the bounds of several renderers
                // without a call on them.
                case 6: mesh->vertices.push_back({coord(), coord(), coord()}); mesh->RecalculateBounds(); break;
                case 7: r->SetSharedMaterials({mats[static_cast<std::size_t>(pick(3))], mats[static_cast<std::size_t>(pick(3))]}); break;
                case 8: r->Materials(); break;  // makes its own instances
                case 9: {
                    MaterialPropertyBlock b;
                    // Half the time the block stays empty, which leaves the renderer without one.
                    if (pick(2) == 0) b.SetFloat("_Glow", 1);
                    r->SetPropertyBlock(b);
                    break;
                }
                case 10: DestroyImmediate(go); break;
                // Layer 8 is the one case 3 moves objects to, so both changes can hide or show a
                // renderer.
                case 11: cam->cullingMask = pick(2) == 0 ? ~0 : ~(1 << 8); break;
                default: camObject->GetTransform()->SetPosition({coord() * 0.2f, coord() * 0.2f, -10}); break;
            }
        }
        if (pick(5) == 0) make();
        // At 100 pixels per unit the shared sprite becomes 1 to 20.99 units wide, again with no
        // call on its renderers.
        if (pick(7) == 0) sprite->rect = {0, 0, static_cast<float>(100 + pick(2000)), 100};
        Frames(1);
        // Stops at the first frame that differs, and names it.
        ASSERT_EQ(LoggedDraws(), ExpectedDraws(*cam, renderers)) << "frame " << frame;
    }
}

}  // namespace
