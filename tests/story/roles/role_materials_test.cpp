// Role materials and the on-top draw: the fade-away over several renderers, a material without
// "_Color", the reset, and the top rendering before and after the director has a main camera, by
// model quality level and shader pass count.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "graphics/camera/graphics_manager.h"
#include "platform/engine/asset_bundle.h"
#include "platform/engine/bundle_packer.h"
#include "platform/engine/camera.h"
#include "platform/engine/command_buffer.h"
#include "platform/engine/console.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/renderers.h"
#include "platform/tween/tween_settings.h"
#include "platform/tween/tweener.h"
#include "story/dialogue_role_ex.h"

using engine::Color;
using engine::GameObject;

namespace {

namespace fs = std::filesystem;

// Exercises DialogueRoleEx fades and TalkRoleTopRender by building small roles, advancing time
// with Engine::RunFrame and reading back material values, tween counts and recorded draw commands.
// The base fixture resets engine, console and tween state around each test and supplies the role
// builder and the material reader. TopRenderTest extends it with packed shaders of one, two and
// three passes and one renderer for each, and a parameterised fixture repeats the camera case at
// two shader levels. Activating the role is what records the draws, so the camera and the shader
// level have to be in place before that.
class RoleMaterialsTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Engine::Reset();
        engine::Console::Reset();
        engine::Console::SetEcho(false);
        tween::ResetSettings();
        tween::CreateSettings();
    }
    void TearDown() override {
        // Tween settings go first, then the engine, mirroring that both are process-wide and would
        // otherwise carry over into the next test.
        tween::ResetSettings();
        engine::Engine::Reset();
        engine::Console::Reset();
        // `dir` stays empty in tests that use the base fixture directly, and only a derived SetUp
        // that fills it causes a removal.
        if (!dir.empty()) fs::remove_all(dir);
    }
    // A role of `n` parts, each a renderer with one material; `withColor` parts have "_Color".
    GameObject* Role(const std::vector<bool>& withColor) {
        GameObject* role = GameObject::Create("role");
        for (std::size_t i = 0; i < withColor.size(); ++i) {
            GameObject* part = GameObject::Create("part" + std::to_string(i));
            part->GetTransform()->SetParent(role->GetTransform());
            auto m = std::make_shared<engine::Material>();
            m->SetName("m" + std::to_string(i));
            if (withColor[i]) m->SetColor("_Color", Color{1, 1, 1, 1});
            // -1 differs from every blend value asserted later (0, 1, 5 and 10), so a passing
            // check proves that the code under test wrote the property.
            for (const char* p : {"_srcBlend", "_dstBlend", "_srcAlphaBlend", "_dstAlphaBlend"}) m->SetFloat(p, -1);
            part->AddComponent<engine::MeshRenderer>()->SetSharedMaterials({m});
        }
        return role;
    }
    // Returns the first material of each renderer, in child order, so index 3 is the fourth part.
    // The `true` includes inactive objects: the role is inactive after a fade, and without it the
    // list would be empty and the indexing in the tests would run past its end.
    static std::vector<engine::Material*> Own(GameObject* role) {
        std::vector<engine::Renderer*> rs;
        role->GetComponentsInChildren<engine::Renderer>(rs, true);
        std::vector<engine::Material*> out;
        for (auto* r : rs) out.push_back(r->Materials().front().get());
        return out;
    }
    static void Frames(int n, float dt) {
        for (int i = 0; i < n; ++i) engine::Engine::RunFrame(dt);
    }
    fs::path dir;
};

TEST_F(RoleMaterialsTest, FadeAwayBlendsEveryMaterialAndTheFirstCompletionDeactivatesTheRole) {
    GameObject* role = Role({true, true, true, false});
    // The difference from this baseline counts the tweens of the one call, whatever was already
    // active.
    const int before = tween::ActiveCount();
    DialogueRoleEx::DialogueRoleFadeAway(role, 1);
    EXPECT_EQ(tween::ActiveCount() - before, 3);  // no tween for the material without "_Color"
    for (engine::Material* m : Own(role)) {
        EXPECT_FLOAT_EQ(m->GetFloat("_srcBlend"), 5);
        EXPECT_FLOAT_EQ(m->GetFloat("_dstBlend"), 10);
        EXPECT_FLOAT_EQ(m->GetFloat("_srcAlphaBlend"), 1);
        EXPECT_FLOAT_EQ(m->GetFloat("_dstAlphaBlend"), 10);
    }
    EXPECT_FALSE(Own(role)[3]->HasProperty("_Color"));
    // Nine frames make 0.9 s of a 1 s fade, so the role must still be active. The alpha band of
    // 0.2 ± 0.11 accepts both 0.1 (nine steps of a linear fade) and 0.2 (eight steps).
    Frames(9, 0.1f);
    EXPECT_TRUE(role->ActiveSelf());
    EXPECT_NEAR(Own(role)[0]->GetColor("_Color").a, 0.2f, 0.11f);
    // Two more frames bring the total to 1.1 s, past the end even if rounding or a late first step
    // costs a frame.
    Frames(2, 0.1f);
    EXPECT_FALSE(role->ActiveSelf());
    for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(Own(role)[i]->GetColor("_Color").a, 0) << i;
    EXPECT_FALSE(Own(role)[3]->HasProperty("_Color"));

    // Showing up again blends the same way and brightens, leaving the role inactive.
    DialogueRoleEx::DialogueRoleShowUp(role, 0.5f);
    // 0.7 s outlasts the 0.5 s duration. The tween advances although the role is inactive, and
    // since showing up does not activate it, a caller has to do that itself.
    Frames(7, 0.1f);
    EXPECT_FALSE(role->ActiveSelf());
    EXPECT_FLOAT_EQ(Own(role)[1]->GetColor("_Color").r, 1);

    // The reset: normal blending, and "_Color" written on every material.
    DialogueRoleEx::ResetDialogueRole(role);
    for (engine::Material* m : Own(role)) {
        EXPECT_FLOAT_EQ(m->GetFloat("_srcBlend"), 1);
        EXPECT_FLOAT_EQ(m->GetFloat("_dstBlend"), 0);
        EXPECT_FLOAT_EQ(m->GetFloat("_dstAlphaBlend"), 0);
        // This holds for the fourth material too, which had no "_Color" through the fade; the
        // reset adds the property where the fade skipped it.
        EXPECT_TRUE(m->HasProperty("_Color"));
    }
    // The shared materials were never touched.
    std::vector<engine::Renderer*> rs;
    role->GetComponentsInChildren<engine::Renderer>(rs, true);
    // The part started at -1, so the 1 read here through SharedMaterials is the value the reset
    // wrote.
    EXPECT_FLOAT_EQ(rs[0]->SharedMaterials().front()->GetFloat("_srcBlend"), 1);
}

TEST_F(RoleMaterialsTest, ToColorPassesTheFourChannelsThroughTheGetterAndSetter) {
    // Four different start values make a swapped channel show up as a wrong number.
    Color held{0.2f, 0.4f, 0.6f, 0.8f};
    auto t = DialogueRoleEx::To_Color(
        [&](float& g, float& b, float& a) {
            g = held.g;
            b = held.b;
            a = held.a;
            return held.r;
        },
        [&](float r, float g, float b, float a) { held = Color{r, g, b, a}; }, Color{1, 0, 1, 0}, 1);
    Frames(1, 0.25f);
    // Part way: every channel the same fraction of its own way, so none is crossed with another.
    const float f = (held.r - 0.2f) / 0.8f;
    // `f` is the progress measured on red, which travels 0.8 from 0.2 to 1. At f = 0.25 red is
    // 0.4, and the others must be g = 0.3, b = 0.7 and a = 0.6. Measuring it this way keeps the
    // test independent of the easing curve.
    EXPECT_GT(f, 0);
    EXPECT_LT(f, 1);
    EXPECT_NEAR(held.g, 0.4f * (1 - f), 1e-4f);
    EXPECT_NEAR(held.b, 0.6f + 0.4f * f, 1e-4f);
    EXPECT_NEAR(held.a, 0.8f * (1 - f), 1e-4f);
    // Five frames of 0.25 s in total make 1.25 s, beyond the 1 s duration, so the end values are
    // exact.
    Frames(4, 0.25f);
    EXPECT_TRUE(t->IsComplete());
    EXPECT_FLOAT_EQ(held.r, 1);
    EXPECT_FLOAT_EQ(held.g, 0);
    EXPECT_FLOAT_EQ(held.b, 1);
    EXPECT_FLOAT_EQ(held.a, 0);
}

// ---- on-top rendering ----

class TopRenderTest : public RoleMaterialsTest {
protected:
    void SetUp() override {
        RoleMaterialsTest::SetUp();
        // The process id keeps test processes running at the same time out of each other's
        // directory; a leftover with the same id is removed before packing.
        dir = fs::temp_directory_path() / ("qn_top_render_" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        engine::PackBundle b;
        b.name = "shaders";
        for (int passes = 1; passes <= 3; ++passes)
            b.assets.push_back(engine::PackAsset::Json(
                "Shader", "p" + std::to_string(passes),
                R"({"name":"Role/Pass)" + std::to_string(passes) + R"(","passes":)" + std::to_string(passes) + "}"));
        std::string error;
        ASSERT_TRUE(engine::BundlePacker::WriteBundle(b, dir.string(), error)) << error;
        engine::AssetBundle* bundle = engine::AssetBundle::LoadFromFile((dir / "shaders").string());
        ASSERT_NE(bundle, nullptr);
        // The materials below refer to their shader by name only, so the shaders with their pass
        // counts are loaded before the role is built.
        for (int passes = 1; passes <= 3; ++passes) ASSERT_NE(bundle->LoadAsset<engine::Shader>("p" + std::to_string(passes)), nullptr);
        role = GameObject::Create("talker");
        // Inactive while it is assembled, so the component added last is not enabled until a test
        // activates the role, after choosing whether a camera exists.
        role->SetActive(false);
        for (int passes = 1; passes <= 3; ++passes) {
            GameObject* part = GameObject::Create("part" + std::to_string(passes));
            part->GetTransform()->SetParent(role->GetTransform());
            auto m = std::make_shared<engine::Material>();
            m->shaderName = "Role/Pass" + std::to_string(passes);
            auto* r = part->AddComponent<engine::MeshRenderer>();
            r->SetSharedMaterials({m});
            // Index i holds the renderer whose shader has i + 1 passes; the draw expectations rely
            // on this order.
            renderers.push_back(r);
        }
        top = role->AddComponent<TalkRoleTopRender>();
    }
    static engine::Camera* Director() {
        auto asset = std::make_shared<FrameWork::Graphic::GraphicsSettingAsset>();
        asset->MainCamDesInfo = FrameWork::Graphic::GCamGDesInfo::Main();
        FrameWork::Graphic::GraphicsManager* m = FrameWork::Graphic::GraphicsManager::CreateInstance();
        m->Setup(std::move(asset));
        // The main camera is read after one frame has run on the newly set up manager.
        engine::Engine::RunFrame(0.02f);
        return m->MainCamera();
    }
    float Flag(int i) const { return renderers[static_cast<std::size_t>(i)]->SharedMaterials().front()->GetFloat("_UseDefaultLightColor"); }
    // Looks in the float table itself, to tell a flag that was never written from one written as
    // 0.
    bool HasFlag(int i) const {
        return renderers[static_cast<std::size_t>(i)]->SharedMaterials().front()->floats.count("_UseDefaultLightColor") != 0;
    }

    GameObject* role = nullptr;
    TalkRoleTopRender* top = nullptr;
    std::vector<engine::Renderer*> renderers;
};

TEST_F(TopRenderTest, WithoutAMainCameraNothingIsDrawnAndNoFlagSetButDisablingClearsThem) {
    role->SetActive(true);
    ASSERT_TRUE(top->mCB);
    EXPECT_TRUE(top->mCB->Commands().empty());
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(HasFlag(i)) << i;
    // Deactivating writes 0 to all three materials even though enabling set nothing, so the
    // clearing does not depend on a camera having been found.
    role->SetActive(false);
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(HasFlag(i)) << i;
        EXPECT_FLOAT_EQ(Flag(i), 0);
    }
}

struct TopCase {
    int lod;            // the global shader level of detail: 230 gives the model level High
    int expectedDraws;  // the draws recorded after the depth clear
};

class TopRenderLevels : public TopRenderTest, public ::testing::WithParamInterface<TopCase> {};

TEST_P(TopRenderLevels, DrawsEachRendererAgainAfterTheTransparentPassesAndLeavesOnDisable) {
    // Set before the role is activated, because the pass selection is made when the commands are
    // recorded.
    engine::Shader::SetGlobalMaximumLOD(GetParam().lod);
    engine::Camera* cam = Director();
    ASSERT_NE(cam, nullptr);
    role->SetActive(true);
    const auto& cmds = top->mCB->Commands();
    // The extra command is the depth clear. The one-pass renderer adds no draw, the two-pass one
    // adds one, and the three-pass one adds two at High or one otherwise: 1 + 3 or 1 + 2 commands.
    // It is an ASSERT because the lines below index the list.
    ASSERT_EQ(static_cast<int>(cmds.size()), 1 + GetParam().expectedDraws);
    EXPECT_EQ(cmds[0].op, engine::CommandBuffer::Op::ClearRenderTarget);
    EXPECT_TRUE(cmds[0].clearDepth);
    EXPECT_FALSE(cmds[0].clearColor);
    // Two passes: pass 0; three passes: pass 0 and, at the High level, pass 1.
    EXPECT_EQ(cmds[1].op, engine::CommandBuffer::Op::DrawRenderer);
    EXPECT_EQ(cmds[1].renderer.Get(), renderers[1]);
    EXPECT_EQ(cmds[1].pass, 0);
    EXPECT_EQ(cmds[2].renderer.Get(), renderers[2]);
    EXPECT_EQ(cmds[2].pass, 0);
    if (GetParam().expectedDraws == 3) {
        EXPECT_EQ(cmds[3].renderer.Get(), renderers[2]);
        EXPECT_EQ(cmds[3].pass, 1);
    }
    for (const auto& c : cmds) EXPECT_EQ(c.submesh, 0);
    // The one-pass renderer gets the flag as well, although it has no draw in the buffer.
    for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(Flag(i), 1) << i;
    auto attached = cam->GetCommandBuffers(engine::CameraEvent::AfterForwardAlpha);
    ASSERT_EQ(attached.size(), 1u);
    EXPECT_EQ(attached[0], top->mCB);

    // Disabling just the component, with the role still active, must detach the buffer and clear
    // the flags.
    top->SetEnabled(false);
    EXPECT_TRUE(cam->GetCommandBuffers(engine::CameraEvent::AfterForwardAlpha).empty());
    for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(Flag(i), 0) << i;
}

INSTANTIATE_TEST_SUITE_P(ModelLevels, TopRenderLevels, ::testing::Values(TopCase{230, 3}, TopCase{600, 2}));

}  // namespace
