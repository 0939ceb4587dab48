// The quality manager's default resolution and full-screen obstructions.
#include <gtest/gtest.h>

#include "graphics/camera/graphic_draw_obstruction.h"
#include "graphics/camera/graphics_manager.h"
#include "graphics/camera/graphics_quality_manager.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/screen.h"

namespace {

using namespace FrameWork::Graphic;

// Checks two services that work on the whole screen: a default resolution that is captured once
// and outlives later screen changes, and obstructions that stop the manager's rendering while one
// of them is enabled. The engine is reset on both sides of each test, which the last test relies
// on when it expects no manager to exist.
class GraphicsCameraTest : public ::testing::Test {
protected:
    void SetUp() override { engine::Engine::Reset(); }
    void TearDown() override { engine::Engine::Reset(); }
};

TEST_F(GraphicsCameraTest, UpdateCurrentResolutionKeepsTheScreenSize) {
    engine::Screen::SetResolution(2400, 1080);
    GraphicsQualityManager* m = GraphicsQualityManager::Instance();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(GraphicsQualityManager::Instance(), m);
    m->UpdateCurrentResolution();
    // A second, different size proves that the defaults are values stored by the call above and
    // not live readings of the screen.
    engine::Screen::SetResolution(100, 100);
    EXPECT_EQ(m->DefaultWidth(), 2400);
    EXPECT_EQ(m->DefaultHeight(), 1080);
    EXPECT_TRUE(m->GetGameObject()->KeptAcrossLoads());
}

TEST_F(GraphicsCameraTest, ObstructionsStopRenderingWhileAnyIsEnabled) {
    GraphicsManager* m = GraphicsManager::CreateInstance();
    auto settings = std::make_shared<GraphicsSettingAsset>();
    settings->MainCamDesInfo = GCamGDesInfo::Main();
    m->Setup(settings);
    auto* a = engine::GameObject::Create("a")->AddComponent<GraphicDrawObstruction>();
    auto* b = engine::GameObject::Create("b")->AddComponent<GraphicDrawObstruction>();
    EXPECT_TRUE(m->StopRender());
    EXPECT_EQ(GraphicDrawObstruction::RegisteredCount(), 2);
    a->SetEnabled(false);
    EXPECT_TRUE(m->StopRender());
    // Deactivating the object must count like disabling the component. a is already off, so this
    // takes away the last enabled obstruction.
    b->GetGameObject()->SetActive(false);
    EXPECT_FALSE(m->StopRender());
    a->SetEnabled(true);
    EXPECT_TRUE(m->StopRender());
    // a is the only one in force here, so destroying it has to end the stop at once and bring the
    // count to 0.
    engine::DestroyImmediate(a->GetGameObject());
    EXPECT_FALSE(m->StopRender());
    EXPECT_EQ(GraphicDrawObstruction::RegisteredCount(), 0);
}

TEST_F(GraphicsCameraTest, ObstructionWithoutManagerMakesNone) {
    auto* a = engine::GameObject::Create("a")->AddComponent<GraphicDrawObstruction>();
    EXPECT_EQ(GraphicsManager::Instance(), nullptr);
    // Disabling takes the other path, and it must not create a manager either.
    a->SetEnabled(false);
    EXPECT_EQ(GraphicsManager::Instance(), nullptr);
}

}  // namespace
