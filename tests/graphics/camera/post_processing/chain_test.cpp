// The chain on a camera that renders every frame: the filter by post mode, bloom-only and quality,
// the mode rules, the priority order, the texture order of one to four effects on the draw log,
// the depth-texture requests, the layers' registration and the effects' initialisation.
#include <functional>
#include <map>

#include "graphics/camera/post_processing/bloom.h"
#include "graphics/camera/post_processing/depth_of_field.h"
#include "graphics/camera/post_processing/screen_effects.h"
#include "graphics/camera/post_processing/sun_shafts.h"
#include "post_fixture.h"

namespace post_test {
namespace {

using engine::DrawEntry;

// Renders real frames through a camera with a post-processing layer and compares the effects that
// ran, their order and their textures with what the rules demand. The manager is a singleton
// shared by layers and effects. A layer hands over its overrides when it is enabled, so the tests
// often disable it, change its fields and enable it again. Which effects run, and from which
// texture to which, is read from the draw log of the last frame. Cases that run in a loop reset
// the engine and destroy the manager first, so no effect or counter is carried over.
class ChainTest : public PostFixture {};

// The last mesh draw of the frame made with `material`: its pass.
int LastPassWith(const engine::Material* material) {
    // Stays at -2 if the material is null or was not drawn with, so a comparison with a real pass
    // such as 4 fails.
    int pass = -2;
    for (const DrawEntry& e : engine::DrawLog::Entries())
        if (e.kind == DrawEntry::Kind::CommandMesh && material && e.materialId == material->GetInstanceID()) pass = e.pass;
    return pass;
}

TEST_F(ChainTest, FilterAndModeRulesPickThisFramesEffects) {
    struct Case {
        const char* what;
        // Runs while the layer is disabled, after its overrides are set, so what it changes on the
        // layer is in place when the layer registers.
        std::function<void(ChainTest&, CPostProcessLayer*)> setUp;
        // The names of the effects' objects, not of their classes, in the order in which they
        // render.
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases = {
        {"post mode 0 takes nothing",
         [](ChainTest& t, CPostProcessLayer*) {
             t.Effect<CBloom>("bloom");
             t.Effect<CVignette>("vignette");
             CPostProcessManager::instance().SetPostModeEnable(eAll, false);
         },
         {}},
        {"post mode 1 takes the bloom only",
         [](ChainTest& t, CPostProcessLayer*) {
             t.Effect<CBloom>("bloom");
             t.Effect<CVignette>("vignette");
             // Turning off the others leaves the bloom's bit, which is mode 1. Turning off the
             // bloom instead, as in the next case, leaves mode 2.
             CPostProcessManager::instance().SetPostModeEnable(eOther, false);
         },
         {"bloom"}},
        {"post mode 2 takes the others",
         [](ChainTest& t, CPostProcessLayer*) {
             t.Effect<CBloom>("bloom");
             t.Effect<CVignette>("vignette");
             CPostProcessManager::instance().SetPostModeEnable(eBloom, false);
         },
         {"vignette"}},
        {"layer quality None with a CBloom override",
         [](ChainTest& t, CPostProcessLayer* layer) {
             // With quality None the layer renders no effect by default. The override of CBloom to
             // Low, set for each case below, lets the bloom through, while the vignette has none.
             layer->m_Quality = Quality::None;
             t.Effect<CBloom>("bloom");
             t.Effect<CVignette>("vignette");
         },
         {"bloom"}},
        {"OnlyOne keeps the first by priority and drops an Overlap of its identity",
         [](ChainTest& t, CPostProcessLayer*) {
             // Created first but with priority 5, so it loses to "only1" with 1: priority decides,
             // not creation. "overlap" would come first with 0, yet it shares the identity
             // CVignette and is dropped. The grayscale has another identity and stays.
             t.Effect<CVignette>("only5", 5, Mode::OnlyOne);
             t.Effect<CVignette>("only1", 1, Mode::OnlyOne);
             t.Effect<CVignette>("overlap", 0, Mode::Overlap);
             t.Effect<CGrayscale>("gray", 2);
         },
         {"only1", "gray"}},
        {"three Exclusive keep the first, the Overlap renders too",
         [](ChainTest& t, CPostProcessLayer*) {
             // The lowest number wins among the three, so "ex1" stays. Unlike OnlyOne, Exclusive
             // leaves an Overlap of the same identity in, and with priority 4 it renders second.
             t.Effect<CVignette>("ex3", 3, Mode::Exclusive);
             t.Effect<CVignette>("ex1", 1, Mode::Exclusive);
             t.Effect<CVignette>("ex2", 2, Mode::Exclusive);
             t.Effect<CVignette>("overlap", 4, Mode::Overlap);
         },
         {"ex1", "overlap"}},
        {"bloom-only up twice and down once is still in force",
         [](ChainTest& t, CPostProcessLayer*) {
             t.Effect<CBloom>("bloom");
             t.Effect<CVignette>("vignette");
             auto& m = CPostProcessManager::instance();
             // The requests are counted: 0, 1, 2 and back to 1, which is still above 0.
             m.SetOnlyBloom(true);
             m.SetOnlyBloom(true);
             m.SetOnlyBloom(false);
             EXPECT_TRUE(m.GetOnlybloom());
         },
         {"bloom"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::Engine::Reset();
        // The manager is destroyed apart from the engine's reset, so modes and counters set by one
        // case do not reach the next.
        CPostProcessManager::Destroy();
        CPostProcessLayer* layer = CameraWithLayer();
        layer->m_SpecificName = {"CBloom"};
        layer->m_SpecificQuality = {Quality::Low};
        layer->SetEnabled(false);  // registered again with its overrides
        // Three different channel values, so the blue of 0.75 in the target can be recognised as
        // this camera's image.
        camera_->backgroundColor = {0.25f, 0.5f, 0.75f, 1};
        c.setUp(*this, layer);
        layer->SetEnabled(true);
        Frame();
        EXPECT_EQ(FactNames(), c.expected);
        // Catches an effect that is in the list but did not run, or that ran twice.
        EXPECT_EQ(RunNames().size(), c.expected.size());
        if (c.expected.empty()) {
            // The plain copy: the camera's image reaches its target, without depth.
            EXPECT_EQ(target_->fill.b, 0.75f);
            EXPECT_EQ(camera_->depthTextureMode, engine::Camera::DepthNone);
        }
    }
}

TEST_F(ChainTest, OverrideRendersTheBloomAtItsOwnQuality) {
    // The layer's None would stop the bloom. That it renders, and with the low pass, shows that
    // the override decides both whether and how.
    CPostProcessLayer* layer = CameraWithLayer(Quality::None);
    layer->m_SpecificName = {"CBloom"};
    layer->m_SpecificQuality = {Quality::Low};
    layer->SetEnabled(false);
    layer->SetEnabled(true);
    auto* bloom = Effect<CBloom>("bloom");
    Frame();
    EXPECT_EQ(LastPassWith(bloom->m_matBloom.get()), 4);  // the low merge pass
    EXPECT_EQ((*bloom->m_aTempRTLevel)[2].iWidth, 240);
    EXPECT_EQ((*bloom->m_aTempRTLevel)[0].iWidth, 0);  // level 0 is not used at low quality
}

TEST_F(ChainTest, BloomOnlyCounterStopsAtZero) {
    auto& m = CPostProcessManager::instance();
    // If the counter went down to -1 here, the single request below would only bring it back to 0
    // and have no effect.
    m.SetOnlyBloom(false);
    EXPECT_FALSE(m.GetOnlybloom());
    m.SetOnlyBloom(true);
    EXPECT_TRUE(m.GetOnlybloom());  // one up after the refused down: in force
    m.SetOnlyBloom(false);
    EXPECT_FALSE(m.GetOnlybloom());
}

TEST_F(ChainTest, PriorityChangeResortsInTheSameFrame) {
    CameraWithLayer();
    auto* gray = Effect<CGrayscale>("gray", 0);
    Effect<CVignette>("vignette", 1);
    Frame();
    EXPECT_EQ(RunNames(), (std::vector<std::string>{"CGrayscale.OnRender()", "CVignette.OnRender()"}));
    Frame();
    // The order has settled after a frame, so the sort flag is down. The next line can then show
    // that a new priority alone raises it.
    EXPECT_FALSE(CPostProcessManager::instance().need_sort_pp_list());
    // Moves the grayscale from 0 to 5, past the vignette's 1. The next frame must already use the
    // new order.
    gray->set_priority(5);
    Frame();
    EXPECT_EQ(RunNames(), (std::vector<std::string>{"CVignette.OnRender()", "CGrayscale.OnRender()"}));
    EXPECT_EQ(FactNames(), (std::vector<std::string>{"vignette", "gray"}));
    // The manager's own list has been sorted, not just a copy made for the frame.
    EXPECT_EQ(CPostProcessManager::instance().post_processings().front()->GetGameObject()->Name(), "vignette");
}

// Each effect's reading and writing texture, from the draw log: the draw that each run ends with.
TEST_F(ChainTest, TextureOrderOfOneToFourEffects) {
    for (int n = 1; n <= 4; ++n) {
        SCOPED_TRACE(n);
        engine::Engine::Reset();
        CPostProcessManager::Destroy();
        CameraWithLayer();
        // The priorities 0 to 3 fix the order, so draws[0] below belongs to "a".
        Effect<CGrayscale>("a", 0);
        if (n > 1) Effect<CVignette>("b", 1);
        if (n > 2) Effect<CChromaticAberration>("c", 2);
        if (n > 3) Effect<CRainEffect>("d", 3);
        Frame();
        int source = 0, destination = 0;
        std::vector<std::pair<int, int>> draws;  // the last draw of each run
        bool inRun = false;
        for (const DrawEntry& e : engine::DrawLog::Entries()) {
            // This entry names the image that the chain receives and the target it must fill. The
            // expected pairs are built from these two.
            if (e.kind == DrawEntry::Kind::ImageHook) {
                source = e.sourceId;
                destination = e.destinationId;
            }
            if (e.kind == DrawEntry::Kind::CommandBuffer) {
                inRun = true;
                // Each command buffer opens a new pair, and each later draw overwrites it, so the
                // pair ends up holding the run's last draw. Draws before the first buffer are
                // ignored.
                draws.emplace_back(0, 0);
            }
            if (inRun && (e.kind == DrawEntry::Kind::CommandBlit || e.kind == DrawEntry::Kind::CommandMesh)) {
                draws.back() = {e.sourceId, e.destinationId};
                // Holds for the draws within a run too, not only for the last: a texture is never
                // read and written at once.
                EXPECT_NE(e.sourceId, e.destinationId);
            }
        }
        ASSERT_EQ(draws.size(), static_cast<std::size_t>(n));
        EXPECT_EQ(destination, target_->GetInstanceID());
        // With more than one effect, the first writes to the temporary texture, whose id is learnt
        // here. A single effect goes straight to the target, and 0 is not used.
        const int temp = n > 1 ? draws[0].second : 0;
        std::vector<std::pair<int, int>> expected;
        switch (n) {
            case 1: expected = {{source, destination}}; break;
            case 2: expected = {{source, temp}, {temp, destination}}; break;
            // Source and temporary take turns, so the camera's image is overwritten from the
            // second effect on. This is why one temporary texture is enough for three or four
            // effects, and the last always writes to the target.
            case 3: expected = {{source, temp}, {temp, source}, {source, destination}}; break;
            case 4: expected = {{source, temp}, {temp, source}, {source, temp}, {temp, destination}}; break;
        }
        EXPECT_EQ(draws, expected);
        if (n > 1) {
            EXPECT_NE(temp, source);
            EXPECT_NE(temp, destination);
        }
        // The temporary texture must be given back within the frame, or each frame would hold on
        // to one more.
        EXPECT_EQ(engine::RenderTexture::TemporaryInUse(), 0);
        EXPECT_EQ(CPostProcessManager::instance().TempDestination(), nullptr);
    }
}

TEST_F(ChainTest, DepthRequestTakesEffectOnTheNextFramesAndIsWithdrawn) {
    CameraWithLayer();
    // An empty buffer tied to the depth event. Its name appears in the log only when the camera
    // really renders a depth texture, which the mode alone would not show.
    auto probe = std::make_shared<engine::CommandBuffer>("depth probe");
    camera_->AddCommandBuffer(engine::CameraEvent::BeforeDepthTexture, probe);
    auto countProbe = [] {
        int n = 0;
        for (const std::string& name : RunNames()) n += name == "depth probe";
        return n;
    };
    // Two effects that both need depth, so withdrawing one request can be told apart from
    // withdrawing all of them.
    auto* dof = Effect<CDepthOfField>("dof");
    auto* shafts = Effect<CSunShafts>("shafts");
    Frame();
    // The camera's depth step comes before the image effects. The request is made too late for
    // this frame, and the probe first runs in the next one.
    EXPECT_EQ(countProbe(), 0);  // asked for during this render
    EXPECT_EQ(camera_->depthTextureMode, engine::Camera::DepthTexture);
    Frame();
    EXPECT_EQ(countProbe(), 1);

    dof->SetEnabled(false);  // the sun shafts keep their own request
    EXPECT_EQ(CPostProcessManager::instance().NeedCameraDepthIds(), std::vector<int>{shafts->GetInstanceID()});
    Frame();
    EXPECT_EQ(camera_->depthTextureMode, engine::Camera::DepthTexture);

    // The sun shafts are still enabled but filtered out, so their request must not keep the depth
    // texture alive.
    CPostProcessManager::instance().SetPostModeEnable(eOther, false);  // post mode 1: no depth
    Frame();
    EXPECT_EQ(camera_->depthTextureMode, engine::Camera::DepthNone);
    CPostProcessManager::instance().SetPostModeEnable(eOther, true);
    shafts->SetEnabled(false);
    // An effect without a need for depth, so the chain has something to render while the mode
    // stays None.
    Effect<CVignette>("vignette");
    Frame();
    EXPECT_EQ(camera_->depthTextureMode, engine::Camera::DepthNone);
    Frame();
    // The mode was None before this frame began, so the probe must be missing from the whole of
    // it.
    EXPECT_EQ(countProbe(), 0);
}

TEST_F(ChainTest, AMainLayerRefusesOthersUntilItIsDisabled) {
    CPostProcessLayer* main = CameraWithLayer();
    // The flag counts when the layer registers, hence the disabling and enabling that follow.
    main->set_is_main_layer(true);
    main->SetEnabled(false);
    main->SetEnabled(true);
    auto* other = engine::GameObject::Create("Top")->AddComponent<CPostProcessLayer>();
    // The refused layer is switched off itself, not just left out of the manager.
    EXPECT_FALSE(other->Enabled());
    auto& m = CPostProcessManager::instance();
    EXPECT_EQ(m.CPostProcessLayerCurrent(), main);
    main->SetEnabled(false);
    // The place stays empty: the refused layer does not move up and has to be enabled again.
    EXPECT_EQ(m.CPostProcessLayerCurrent(), nullptr);
    other->SetEnabled(true);
    EXPECT_EQ(m.CPostProcessLayerCurrent(), other);
    // A layer that is not main gives way to the next one.
    auto* third = engine::GameObject::Create("Third")->AddComponent<CPostProcessLayer>();
    EXPECT_FALSE(other->Enabled());
    EXPECT_EQ(m.CPostProcessLayerCurrent(), third);
}

TEST_F(ChainTest, OverridesOfLayersMergeFirstQualityKept) {
    auto* a = engine::GameObject::Create("A")->AddComponent<CPostProcessLayer>();
    a->m_SpecificName = {"CBloom", "CVignette"};
    a->m_SpecificQuality = {Quality::Low, Quality::Medium};
    a->SetEnabled(false);
    a->SetEnabled(true);
    auto* b = engine::GameObject::Create("B")->AddComponent<CPostProcessLayer>();
    b->m_SpecificName = {"CBloom", "CSunShafts"};
    // b asks for CBloom at High, but a registered it first with Low, so Low stays. CSunShafts is
    // new and is added at the end. a's entries remain although a gives way to b.
    b->m_SpecificQuality = {Quality::High, Quality::None};
    b->SetEnabled(false);
    b->SetEnabled(true);
    const auto& list = CPostProcessManager::instance().SpecificList();
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0], (std::pair<std::string, Quality>{"CBloom", Quality::Low}));
    EXPECT_EQ(list[1], (std::pair<std::string, Quality>{"CVignette", Quality::Medium}));
    EXPECT_EQ(list[2], (std::pair<std::string, Quality>{"CSunShafts", Quality::None}));
}

TEST_F(ChainTest, ALayerWithoutACameraDisablesItself) {
    auto* layer = engine::GameObject::Create("NoCam")->AddComponent<CPostProcessLayer>();
    Frame();
    EXPECT_FALSE(layer->Enabled());
    EXPECT_TRUE(engine::Console::Contains(engine::LogType::Error, CPostProcessLayer::kNoCameraError));
    // The manager was set up all the same: the missing camera turns off the layer, not the shared
    // quad.
    EXPECT_NE(CPostProcessManager::instance().full_screen_quad(), nullptr);
}

TEST_F(ChainTest, FullScreenQuadIsBuiltOnce) {
    auto& m = CPostProcessManager::instance();
    m.Initialize();
    const auto quad = m.full_screen_quad();
    ASSERT_NE(quad, nullptr);
    m.Initialize();
    // Compares the pointers, so an equal quad built anew would fail as well.
    EXPECT_EQ(m.full_screen_quad(), quad);
    EXPECT_EQ(quad->Name(), "Fullscreen Quad");
    ASSERT_EQ(quad->vertices.size(), 4u);
    EXPECT_EQ(quad->vertices[1], (engine::Vector3{-1, 1, 0}));
    EXPECT_EQ(quad->vertices[3], (engine::Vector3{1, -1, 0}));
    // Two triangles that share the diagonal from corner 0 to corner 2.
    EXPECT_EQ(quad->triangles, (std::vector<int>{0, 1, 2, 2, 3, 0}));
}

// Running an effect's initialisation again (its first enable on a fresh manager) replaces the
// material and command buffer of the first run instead of leaving them behind.
TEST_F(ChainTest, InitialisingAgainReplacesMaterialAndCommandBuffer) {
    CPostProcessManager::instance().Initialize();
    // Counted after the manager is set up, so the difference below comes from the effects alone.
    const int before = engine::Material::LiveCount();
    std::vector<APostProcessing*> effects = {Effect<CBloom>("a"), Effect<CDepthOfField>("b"), Effect<CSunShafts>("c"),
                                             Effect<CVignette>("d"), Effect<CDirectionBlur>("e"), Effect<CRadialBlur>("f"),
                                             Effect<CColorGrading>("g"), Effect<CGrayscale>("h"), Effect<CRainEffect>("i"),
                                             Effect<CChromaticAberration>("j"), Effect<CResolution>("k")};
    EXPECT_EQ(engine::Material::LiveCount(), before + 10);  // reduced resolution has none
    std::vector<std::weak_ptr<engine::CommandBuffer>> buffers;
    for (APostProcessing* e : effects) {
        // A weak reference does not keep the buffer alive, so it can later show whether something
        // else still does.
        buffers.push_back(e->m_Command);
        e->SetEnabled(false);
    }
    for (APostProcessing* e : effects) {
        CPostProcessManager::Destroy();  // the next enable finds no quad and initialises again
        e->SetEnabled(true);
    }
    // Still 10 and not 20: each second run has let go of the material of the first.
    EXPECT_EQ(engine::Material::LiveCount(), before + 10);
    for (std::size_t i = 0; i < effects.size(); ++i) {
        EXPECT_NE(effects[i]->command(), nullptr);
        EXPECT_TRUE(buffers[i].expired()) << effects[i]->GetIdentify();  // the first one is gone
    }
    // Each pass of the loop destroyed the manager together with its list, so only the effect
    // enabled last is registered.
    EXPECT_EQ(CPostProcessManager::instance().post_processings().size(), 1u);  // the last manager's
}

TEST_F(ChainTest, RemovingWhatIsNotRegisteredDoesNothing) {
    auto& m = CPostProcessManager::instance();
    auto* v = Effect<CVignette>("v");
    v->SetEnabled(false);
    // Disabling has already taken the effect out, so this is a second removal. The depth id below
    // was never added at all.
    m.RemovePostProcessing(v);
    m.RemoveNeedCameraDepth(12345);
    m.AddNeedCameraDepth(7, engine::Camera::DepthTexture);
    m.AddNeedCameraDepth(7, engine::Camera::DepthNormals);  // the last mode wins, the id once
    EXPECT_EQ(m.NeedCameraDepthIds(), std::vector<int>{7});
    EXPECT_EQ(m.DepthTextureModeRequested(), engine::Camera::DepthNormals);
    m.RemoveNeedCameraDepth(7);
    EXPECT_FALSE(m.is_need_camera_depth());
    // The mode is not put back when the last id goes. Whether depth is needed has to be asked of
    // is_need_camera_depth, not read from the mode.
    EXPECT_EQ(m.DepthTextureModeRequested(), engine::Camera::DepthNormals);
    EXPECT_TRUE(m.post_processings().empty());
}

// Two cameras with layers: the remembered camera loses its depth texture when another renders.
TEST_F(ChainTest, AnotherCameraClearsTheRememberedCamerasDepth) {
    CameraWithLayer();
    // Kept here because the second CameraWithLayer call points camera_ at the new camera.
    engine::Camera* first = camera_;
    Effect<CDepthOfField>("dof");
    Frame();
    EXPECT_EQ(first->depthTextureMode, engine::Camera::DepthTexture);
    // Only the layer goes off. The first camera keeps rendering but no longer runs the chain that
    // would reset its depth mode.
    first->GetGameObject()->GetComponent<CPostProcessLayer>()->SetEnabled(false);
    CameraWithLayer();
    camera_->SetDepth(1);
    Frame();
    // The chain on the second camera has cleared it, while the depth of field's request now
    // applies to that camera.
    EXPECT_EQ(first->depthTextureMode, engine::Camera::DepthNone);
    EXPECT_EQ(camera_->depthTextureMode, engine::Camera::DepthTexture);
}

}  // namespace
}  // namespace post_test
