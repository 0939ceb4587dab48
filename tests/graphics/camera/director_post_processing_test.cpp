// The director's post-processing: the main layer on the main camera, the layer and bloom of
// "UICameraTop", and the switch to the 2D bloom.
#include <gtest/gtest.h>

#include "graphics/camera/graphics_manager.h"
#include "graphics/camera/post_processing/bloom.h"
#include "graphics/camera/post_processing/post_process_layer.h"
#include "graphics/camera/post_processing/screen_effects.h"
#include "platform/engine/console.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/render_phase.h"
#include "platform/engine/screen.h"

namespace {

using namespace FrameWork::Graphic;
using namespace PostProcessing;

// The post-process manager is a single instance with a current layer and a bloom-only state, so it
// is destroyed along with the engine reset on both sides of a test; a bloom-only state left on
// would change which effects render in the next one.
class DirectorPostTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Engine::Reset();
        CPostProcessManager::Destroy();
        engine::Console::Reset();
        engine::Console::SetEcho(false);
        engine::Screen::SetResolution(1920, 1080);
    }
    void TearDown() override {
        engine::Engine::Reset();
        CPostProcessManager::Destroy();
        engine::Console::Reset();
    }
    // Sets up a director with the main record alone and runs one frame. A test that needs
    // "UICameraTop" creates it before calling this.
    static GraphicsManager* Director() {
        auto asset = std::make_shared<GraphicsSettingAsset>();
        asset->MainCamDesInfo = GCamGDesInfo::Main();
        GraphicsManager* m = GraphicsManager::CreateInstance();
        m->Setup(std::move(asset));
        engine::Engine::RunFrame(0.02f);
        return m;
    }
};

TEST_F(DirectorPostTest, MainLayerOnTheMainCameraAndTheTopCamerasBloom) {
    // The top camera has to be in the scene before set-up: the 2D layer and its bloom are expected
    // on the director right after it, and the second test shows both as null without this object.
    engine::GameObject* top = engine::GameObject::Create("UICameraTop");
    top->AddComponent<engine::Camera>()->SetDepth(5);
    GraphicsManager* m = Director();
    CPostProcessLayer* main = m->CPostProcessLayer();
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->GetGameObject(), m->MainCamera()->GetGameObject());
    EXPECT_TRUE(main->is_main_layer());
    auto& pp = CPostProcessManager::instance();
    EXPECT_EQ(pp.CPostProcessLayerCurrent(), main);
    ASSERT_NE(m->PostProcessLayer2D(), nullptr);
    ASSERT_NE(m->UICBloom(), nullptr);
    // Both are prepared but switched off, so they take no part in rendering until the 2D switch.
    EXPECT_FALSE(m->PostProcessLayer2D()->Enabled());
    EXPECT_FALSE(m->UICBloom()->Enabled());
    EXPECT_FLOAT_EQ(m->UICBloom()->m_Intensity, 1.2f);
    EXPECT_FLOAT_EQ(m->UICBloom()->_Threshold, 1.1f);
    EXPECT_FLOAT_EQ(m->UICBloom()->_Saturation, 0.1f);

    // The scene's bloom and a vignette render on the main camera.
    auto* sceneBloom = engine::GameObject::Create("scene bloom")->AddComponent<CBloom>();
    engine::GameObject::Create("vignette")->AddComponent<CVignette>();
    engine::Engine::RunFrame(0.02f);
    // The scene bloom and the vignette make 2; the top camera's bloom is disabled and isn't
    // counted.
    EXPECT_EQ(pp.post_processings_fact().size(), 2u);

    // 2D: bloom only, and the top camera's bloom (OnlyOne) is the one that renders; the main layer
    // stays current and refuses the top layer.
    m->SwitchCBloomFor2D(true);
    EXPECT_TRUE(m->IsBloomFor2D);
    EXPECT_TRUE(pp.GetOnlybloom());
    EXPECT_TRUE(m->UICBloom()->Enabled());
    EXPECT_EQ(m->UICBloom()->mode(), Mode::OnlyOne);
    // The switch turns on the bloom but not the layer beside it.
    EXPECT_FALSE(m->PostProcessLayer2D()->Enabled());
    engine::Engine::RunFrame(0.02f);
    // An assertion that ends the test, because the next lines read element 0.
    ASSERT_EQ(pp.post_processings_fact().size(), 1u);
    EXPECT_EQ(pp.post_processings_fact()[0], m->UICBloom());
    EXPECT_NE(pp.post_processings_fact()[0], sceneBloom);

    // Switching back lifts the bloom-only limit, so the vignette may render again. Three effects
    // exist by now and the count below is 2, so one of the two blooms still gives way to the
    // other.
    m->SwitchCBloomFor2D(false);
    EXPECT_FALSE(pp.GetOnlybloom());
    EXPECT_TRUE(main->Enabled());
    engine::Engine::RunFrame(0.02f);
    EXPECT_EQ(pp.post_processings_fact().size(), 2u);  // the vignette and the top camera's bloom
}

// The switch must work with both 2D pointers null: it changes the manager's bloom-only state,
// touches nothing else and leaves the main layer enabled.
TEST_F(DirectorPostTest, WithoutTheTopCameraOnlyTheCounterSwitches) {
    GraphicsManager* m = Director();
    EXPECT_EQ(m->PostProcessLayer2D(), nullptr);
    EXPECT_EQ(m->UICBloom(), nullptr);
    m->SwitchCBloomFor2D(true);
    EXPECT_TRUE(CPostProcessManager::instance().GetOnlybloom());
    m->SwitchCBloomFor2D(false);
    EXPECT_FALSE(CPostProcessManager::instance().GetOnlybloom());
    EXPECT_TRUE(m->CPostProcessLayer()->Enabled());
}

}  // namespace
