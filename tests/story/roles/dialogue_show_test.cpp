// Dialogue roles on stand-in models loaded through the pool from packed bundles: the stage, camera
// and texture of each slot for both animation sets, a failed load, poses, the current clip, the
// configured sequences, the idle loop with its blinks, the picture fades and a second Init.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "graphics/camera/render_texture_utility.h"
#include "launch/lua_bindings.h"
#include "platform/engine/animator.h"
#include "platform/engine/camera.h"
#include "platform/engine/curve.h"
#include "platform/engine/layer_mask.h"
#include "platform/engine/raw_image_picture.h"
#include "platform/engine/render_phase.h"
#include "platform/engine/render_texture.h"
#include "platform/engine/renderers.h"
#include "platform/engine/ui.h"
#include "platform/lua/lua_bind.h"
#include "platform/lua/lua_env.h"
#include "platform/tween/tween_settings.h"
#include "platform/tween/tweener.h"
#include "story/dialogue_3d_show.h"
#include "story/role_target_camera.h"
#include "tests/resource/pool/pool_fixture.h"

using Game::Dialogue::Dialogue3DRoleState;
using Game::Dialogue::Dialogue3DShow;
using Game::Dialogue::EStoryRoleMood;
using Game::Dialogue::EStoryRolePose;
using engine::GameObject;
using engine::Vector3;

namespace {

// Named "RenderObj" in SetUp. The camera's mask holds the bit of this layer, 1 << 9 = 512.
constexpr int kRenderLayer = 9;

// A stand-in role model: {"clips": [[name, length], ...]} gives an animator whose states play
// those clips, and a renderer with two materials, one with the "RTMODE" and "_ColorMask"
// properties and one without; its box covers the model's height.
void RegisterRoleModel() {
    // A local static is initialised once in a process, so the template is registered a single time
    // although SetUp calls this before every test.
    static const bool once = [] {
        engine::RegisterTemplateComponent("TestRoleModel", [](GameObject* go, const std::string& fields) {
            // Parsing with exceptions off gives a discarded value for bad text. That is no object,
            // so the component is refused by returning false and nothing is thrown.
            const auto j = nlohmann::json::parse(fields, nullptr, false);
            if (!j.is_object()) return false;
            auto controller = std::make_shared<engine::RuntimeAnimatorController>();
            engine::AnimatorLayerDesc layer;
            // Without a "clips" field the list is empty, and the role gets an animator with no
            // states.
            for (const auto& c : j.value("clips", nlohmann::json::array())) {
                auto clip = std::make_shared<engine::AnimationClip>();
                clip->SetName(c[0].get<std::string>());
                clip->length = c[1].get<float>();
                // These clips loop, so the idle clip keeps running over several cycles; when one
                // clip gives way to the next is decided by the show and not by a clip running out.
                clip->loop = true;
                controller->animationClips.push_back(clip);
                // No transitions are set here, unlike in a controller driven by a parameter, so a
                // clip starts when it is asked for by name.
                layer.states.push_back({clip->Name(), clip->Name(), 1, {}, {}});
            }
            controller->layers.push_back(layer);
            go->AddComponent<engine::Animator>()->runtimeAnimatorController = controller;
            auto shaded = std::make_shared<engine::Material>();
            shaded->SetName("skin");
            shaded->SetFloat("RTMODE", 0);
            shaded->SetFloat("_ColorMask", 0);
            auto plain = std::make_shared<engine::Material>();
            plain->SetName("plain");
            auto* r = go->AddComponent<engine::MeshRenderer>();
            r->SetSharedMaterials({shaded, plain});
            r->localBounds = engine::Bounds{{0, 1, 0}, {1, 2, 1}};
            return true;
        });
        return true;
    }();
    (void)once;
}

// The JSON is joined from pieces: clips goes in as it stands and must be a valid array, and name
// is not escaped, so it must not hold quotes or backslashes. The child "Body" is there to show
// that the render layer reaches the model's children.
engine::PackAsset Role(const std::string& name, const std::string& clips) {
    return engine::PackAsset::Json("GameObject", name,
                                   R"({"name":")" + name + R"(","components":[{"type":"TestRoleModel","clips":)" + clips +
                                       R"(}],"children":[{"name":"Body"}]})");
}

// What is left out matters as much as what is listed. The way from daiji to chayao is there, but
// chayao_to_daiji and chayao_to_motou are missing, and tests count the errors for them. Lengths
// differ so that the times seen tell the clips apart.
const char* kClips =
    R"([["daiji_moren_zl",2],["daiji_moren_zl_z",0.5],["daiji_to_chayao",0.8],["chayao_moren_zl",1.5],
        ["chayao_weixiao_sh",1],["wave",1.2],["nod",0.6]])";

// Packs the model bundles, makes the pool and sets up a picture with a show on it. Tests then load
// a role with Load and follow its clips with Watch.
class DialogueShowTest : public PoolFixture {
protected:
    void SetUp() override {
        PoolFixture::SetUp();
        RegisterRoleModel();
        tween::ResetSettings();
        tween::CreateSettings();
        RenderTextureUtility::ResetForTests();
        // Layer names are engine settings, so the name is given before a show is made and a role
        // loaded.
        engine::LayerMask::SetLayerName(kRenderLayer, "RenderObj");
        // Role a has both animation sets, "a_juqing" and "high". Role b has the first set alone,
        // with nothing but its idle clip, for the case without a blink.
        PackAll({Bundle("roles/a/a_juqing", {}, {Role("a_juqing", kClips)}),
                 Bundle("roles/a/high", {}, {Role("high", R"([["stand",1]])")}),
                 Bundle("roles/b/b_juqing", {}, {Role("b_juqing", R"([["daiji_moren_zl",2]])")})});
        FrameWork::FPoolManager::Instance()->CreatePool("StoryRole");
        picture = GameObject::Create("Picture");
        auto* rect = picture->AddComponent<engine::RectTransform>();
        // The role's texture takes its size from this rectangle, 256 by 128.
        rect->SetSizeDelta({256, 128});
        image = picture->AddComponent<engine::RawImage>();
        show = picture->AddComponent<Dialogue3DShow>();
        // Replaces the source of random numbers with one of a known seed, so the blink times can
        // be worked out beforehand. The show gets a plain pointer, and draws belongs to the
        // fixture.
        show->random = &draws;
    }
    void TearDown() override {
        tween::ResetSettings();
        RenderTextureUtility::ResetForTests();
        PoolFixture::TearDown();
    }
    // Init and the frames for the load; whether the callback came.
    bool Load(const std::string& path, int index, int version) {
        // The callback writes to this local, so it has to come while Settle runs. A load that
        // fails does not call it, and the answer stays false.
        bool called = false;
        show->Init(path, index, version, Dialogue3DShow::FinishCallBack([&called, this](Dialogue3DShow* s) {
                       called = s == show;
                   }));
        Settle();
        return called;
    }
    // Runs `seconds` in frames of `dt`, noting (time, clip) whenever the started clip changes.
    std::vector<std::pair<float, std::string>> Watch(float seconds, float dt = 0.05f) {
        std::vector<std::pair<float, std::string>> seen;
        // Starts from the clip that is already current, so a clip started before the call is not
        // noted, even one started on the line just before.
        std::string last = show->CurAnimName;
        float t = 0;
        // The small slack absorbs float error: twenty steps of 0.05 may add up to slightly less
        // than 1, which would run one frame too many.
        while (t < seconds - 1e-4f) {
            Frame(dt);
            t += dt;
            // The time is taken after the frame, so it is exact to one dt and may be late by that
            // much. The same clip started again leaves no entry, as its name does not change.
            if (show->CurAnimName != last) seen.emplace_back(t, last = show->CurAnimName);
        }
        return seen;
    }
    // Compares the whole text, so a message with anything added does not count. Errors are counted
    // unless another type is given.
    static int ConsoleCount(const std::string& text, engine::LogType type = engine::LogType::Error) {
        int n = 0;
        for (const auto& e : engine::Console::Entries())
            if (e.type == type && e.text == text) ++n;
        return n;
    }

    GameObject* picture = nullptr;
    engine::RawImage* image = nullptr;
    Dialogue3DShow* show = nullptr;
    // The seed is repeated by the twin in the blink test; the two must stay equal.
    engine::SeededRandom draws{7};
};

// An animation set by its version number, with the bundle it should load from.
struct VersionCase {
    int version;
    const char* bundle;
};

// Adds the version parameter to the fixture, so the same checks run once for each animation set.
class DialogueInitTest : public DialogueShowTest, public ::testing::WithParamInterface<VersionCase> {};

TEST_P(DialogueInitTest, SlotTwoStandsOnItsOwnStageRenderedIntoThePicturesTexture) {
    const VersionCase c = GetParam();
    ASSERT_TRUE(Load("a", 2, c.version));
    EXPECT_GT(Refs(c.bundle), 0);
    // Reads the count of the set that was not asked for, so loading both and showing one would
    // fail here.
    EXPECT_LT(Refs(c.version == 1 ? "Roles/a/a_juqing" : "Roles/a/high"), 1);  // the other set never loaded
    EXPECT_EQ(show->mUseOldVersionAnim, c.version == 1);
    GameObject* root = show->RoleRoot.Get();
    GameObject* model = show->LoadObj.Get();
    ASSERT_TRUE(root && model);
    EXPECT_EQ(root->Name(), "Dialogue3DRole_a");
    const Vector3 at = root->GetTransform()->Position();
    // Stages stand 100 apart along x, beginning at -1000: slot 2 gives -1000 - 2 × 100 = -1200,
    // and slot 1 is expected at -1100 in the test of a second Init.
    EXPECT_FLOAT_EQ(at.x, -1200);
    EXPECT_FLOAT_EQ(at.y, -1000);
    EXPECT_FLOAT_EQ(at.z, -1000);
    EXPECT_EQ(model->GetTransform()->Parent(), root->GetTransform());
    EXPECT_NEAR(model->GetTransform()->LocalPosition().y, -1.36f, 1e-5f);
    EXPECT_NEAR(model->GetTransform()->LocalPosition().z, 2, 1e-5f);
    EXPECT_TRUE(model->ActiveSelf());
    // Model, its children and the effect root on the render layer.
    ASSERT_TRUE(show->EffectRoot);
    // A child left on its old layer would be missing from the picture, because the camera's mask
    // takes in the render layer alone.
    for (GameObject* go : {model, model->GetTransform()->Find("Body")->GetGameObject(), show->EffectRoot.Get()})
        EXPECT_EQ(go->Layer(), kRenderLayer) << go->Name();

    // The texture: picture-sized, 32-bit depth, HDR, 4 samples, shown by the picture.
    ASSERT_TRUE(show->mRT);
    EXPECT_EQ(show->mRT->width, 256);
    EXPECT_EQ(show->mRT->height, 128);
    EXPECT_EQ(show->mRT->depth, 32);
    EXPECT_EQ(show->mRT->antiAliasing, 4);
    EXPECT_EQ(show->mRT->format, engine::RenderTextureFormat::DefaultHDR);
    EXPECT_EQ(engine::RawImageRenderTexture(image), show->mRT);
    // Counts the textures on loan. One load must hold exactly one, and later tests look for it to
    // fall back to 0.
    EXPECT_EQ(RenderTextureUtility::RequestRTNum(), 1);

    auto* cam = root->GetComponent<engine::Camera>();
    ASSERT_NE(cam, nullptr);
    EXPECT_FLOAT_EQ(cam->FieldOfView(), 30);
    // The camera sits on the stage's root, and the next stage is 100 away. With a far plane of 10
    // it cannot see the neighbour's role, although the roles share one layer.
    EXPECT_FLOAT_EQ(cam->FarClipPlane(), 10);
    EXPECT_FALSE(cam->useOcclusionCulling || cam->allowHDR || cam->allowMSAA);
    EXPECT_EQ(cam->cullingMask, 1 << kRenderLayer);
    EXPECT_EQ(cam->targetTexture, show->mRT);
    // An alpha of 0 leaves the area around the role transparent in the picture.
    EXPECT_EQ(cam->backgroundColor.a, 0);

    // The model's own materials: the keyword on and all four channels where the shader has them.
    auto* r = model->GetComponent<engine::MeshRenderer>();
    const auto& mats = r->Materials();
    EXPECT_TRUE(mats[0]->IsKeywordEnabled("RTMODE"));
    // 15 is 8 + 4 + 2 + 1, the bits for red, green, blue and alpha. Alpha must be written for the
    // role to stand out from the transparent background.
    EXPECT_FLOAT_EQ(mats[0]->GetFloat("_ColorMask"), 15);
    // The second material has neither property. It must be passed over, and setting the mask must
    // not add the property to it.
    EXPECT_FALSE(mats[1]->IsKeywordEnabled("RTMODE"));
    EXPECT_FALSE(mats[1]->HasProperty("_ColorMask"));

    // The private camera draws the model into that texture; the picture has faded in from grey.
    engine::DrawLog::Clear();
    Frame(0.25f);
    bool drawn = false;
    // Looks for the model's renderer drawn by this very camera; a draw of it by another camera
    // does not count.
    for (const auto& e : engine::DrawLog::Entries())
        if (e.kind == engine::DrawEntry::Kind::Draw && e.GetCamera() == cam && e.GetRenderer() == r) drawn = true;
    EXPECT_TRUE(drawn);
    EXPECT_GT(show->mRT->renderCount, 0);
    EXPECT_FALSE(show->isGray);
    EXPECT_FLOAT_EQ(image->GetColor().r, 1);
}

// Version 0 takes the set in "a_juqing" and version 1 the older one in "high".
INSTANTIATE_TEST_SUITE_P(BothAnimationSets, DialogueInitTest,
                         ::testing::Values(VersionCase{0, "Roles/a/a_juqing"}, VersionCase{1, "Roles/a/high"}));

TEST_F(DialogueShowTest, ATemplateThatDoesNotLoadLeavesTheSlotEmpty) {
    // No callback comes for a failed load, so a caller cannot count on it to learn that loading is
    // over.
    EXPECT_FALSE(Load("nobody", 0, 0));
    EXPECT_EQ(ConsoleCount("资源实例化失败： Roles/nobody/nobody_juqing"), 1);
    // Nothing half made stays behind: no model, no stage and no texture on loan.
    EXPECT_FALSE(show->LoadObj || show->RoleRoot || show->mRT);
    EXPECT_EQ(RenderTextureUtility::RequestRTNum(), 0);
}

TEST_F(DialogueShowTest, ASecondInitReleasesTheFirstTextureModelAndRoot) {
    ASSERT_TRUE(Load("a", 0, 0));
    // Kept as engine::Ref, which turns false once its object is destroyed; a raw pointer could not
    // be asked that afterwards.
    engine::Ref<GameObject> firstRoot = show->RoleRoot, firstModel = show->LoadObj;
    ASSERT_TRUE(Load("b", 1, 0));
    EXPECT_FALSE(firstRoot);
    EXPECT_FALSE(firstModel);
    // Still one and not two, so the first texture was given back before or while the second was
    // taken.
    EXPECT_EQ(RenderTextureUtility::RequestRTNum(), 1);
    EXPECT_EQ(engine::RawImageRenderTexture(image), show->mRT);
    ASSERT_TRUE(show->RoleRoot);
    // The stage follows the slot of the new call, 1, and not the slot of the first load.
    EXPECT_FLOAT_EQ(show->RoleRoot->GetTransform()->Position().x, -1100);
}

TEST_F(DialogueShowTest, ClearPutsTheMaterialsAndLayerBack) {
    ASSERT_TRUE(Load("a", 0, 0));
    GameObject* model = show->LoadObj.Get();
    auto* r = model->GetComponent<engine::MeshRenderer>();
    // Taken before Clear, so that the same materials are read before and after it.
    const auto mats = r->Materials();
    show->Clear();
    EXPECT_FALSE(mats[0]->IsKeywordEnabled("RTMODE"));
    EXPECT_FLOAT_EQ(mats[0]->GetFloat("_ColorMask"), 14);
    EXPECT_EQ(model->Layer(), 0);
    EXPECT_EQ(engine::RawImageRenderTexture(image), nullptr);
    EXPECT_EQ(RenderTextureUtility::RequestRTNum(), 0);
}

TEST_F(DialogueShowTest, PoseChanges) {
    ASSERT_TRUE(Load("a", 0, 0));
    int calls = 0;
    // The current pose: nothing to play, the callback at once.
    EXPECT_FLOAT_EQ(show->ChangePose(EStoryRolePose::daiji, Dialogue3DShow::Callback([&] { ++calls; })), 0);
    // A loaded role is already in the pose daiji, so asking for it again must still run the
    // callback, or a script waiting on it would stop there.
    EXPECT_EQ(calls, 1);
    // A transition the role has: played, the callback after its length.
    EXPECT_FLOAT_EQ(show->ChangePose(EStoryRolePose::chayao, Dialogue3DShow::Callback([&] { ++calls; })), 0.8f);
    EXPECT_EQ(show->CurAnimName, "daiji_to_chayao");
    // The clip has started but the callback waits for its 0.8 s. The two stretches below, 0.7 s
    // and then 0.2 s, end on either side of that moment.
    EXPECT_EQ(calls, 1);
    Watch(0.7f);
    EXPECT_EQ(calls, 1);
    Watch(0.2f);
    EXPECT_EQ(calls, 2);
    // A transition it lacks: logged, 0, the callback at once; the pose is taken all the same.
    EXPECT_FLOAT_EQ(show->ChangePose(EStoryRolePose::motou, Dialogue3DShow::Callback([&] { ++calls; })), 0);
    // A missing clip must not hold up the caller either: the third callback has come without a
    // frame being run.
    EXPECT_EQ(calls, 3);
    // The name looked for is made of the pose being left and the pose being entered, joined by
    // "_to_".
    EXPECT_EQ(ConsoleCount("缺少动作:chayao_to_motou"), 1);
    EXPECT_EQ(show->CurPoseState, EStoryRolePose::motou);
}

TEST_F(DialogueShowTest, PlayingTheCurrentClipDoesNotRestartIt) {
    ASSERT_TRUE(Load("a", 0, 0));
    show->PlayAnim("wave");
    engine::Animator* a = show->GetAni();
    // Takes the 1.2 s clip well away from its start, so that a restart would be seen.
    Frame(0.5f);
    const float before = a->GetCurrentAnimatorStateInfo(0).normalizedTime;
    ASSERT_GT(before, 0);
    show->PlayAnim("wave");
    // An update of 0 s lets a pending play take effect without moving the time. If the second
    // request had restarted the clip, the time would now read 0.
    a->Update(0);
    EXPECT_FLOAT_EQ(a->GetCurrentAnimatorStateInfo(0).normalizedTime, before);
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("wave"));
}

TEST_F(DialogueShowTest, ConfiguredEntriesPlayInTurnAndTheIdleLoopFollows) {
    ASSERT_TRUE(Load("a", 0, 0));
    show->InitDefaultAni(std::nullopt);
    Watch(0.1f);
    ASSERT_EQ(show->CurAnimName, "daiji_moren_zl");
    // wave for 1 s, nod for its own length (0.6 s); the unknown clip plays nothing and takes no time.
    show->PlayAnimByCfg("wave#1|nod#0|ghost");
    // Expected course: wave on the first frame, nod once 1 s is over, ghost 0.6 s later at 1.6 s,
    // idle one frame after that at 1.65 s.
    const auto seen = Watch(2.0f);
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[0].second, "wave");
    EXPECT_NEAR(seen[0].first, 0.05f, 1e-3f);
    EXPECT_EQ(seen[1].second, "nod");
    // The tolerance is one frame of 0.05 s and a little more, as a change is seen only at the end
    // of a frame.
    EXPECT_NEAR(seen[1].first, 1.0f, 0.051f);
    // CurAnimName takes the asked name even when the role has no such clip, which is why ghost
    // appears among the changes.
    EXPECT_EQ(seen[2].second, "ghost");
    EXPECT_NEAR(seen[2].first, 1.6f, 0.051f);
    EXPECT_EQ(seen[3].second, "daiji_moren_zl");
    EXPECT_NEAR(seen[3].first, 1.65f, 0.051f);
}

TEST_F(DialogueShowTest, TheIdleLoopBlinksAfterOneToFourCycles) {
    ASSERT_TRUE(Load("a", 0, 0));
    // Draws the same numbers as the show's own source. This holds as long as both are asked in the
    // same order with the same bounds; one extra draw in the show would shift every time expected
    // below.
    engine::SeededRandom twin{7};
    show->InitDefaultAni(std::nullopt);
    // The length of the idle clip, which is the unit the wait for a blink is counted in.
    EXPECT_FLOAT_EQ(show->DefaultAnimTime, 2);
    // The blink is found by adding "_z" to the name of the idle clip.
    EXPECT_EQ(show->DefaultAnimZ, "daiji_moren_zl_z");
    const auto seen = Watch(40.0f, 0.05f);
    // Idle at the next frame, the blink after n idle cycles, idle again after the blink.
    float expect = 0.05f;
    std::size_t i = 0;
    // Goes through the changes in pairs of idle and blink. An idle at the end whose blink has not
    // come yet is left unchecked.
    while (i + 1 < seen.size()) {
        EXPECT_EQ(seen[i].second, "daiji_moren_zl");
        EXPECT_NEAR(seen[i].first, expect, 0.06f);
        const int n = twin.Range(1, 5);
        // The upper bound of Range is left out, so n is 1 to 4. With n = 3 the blink is due 6 s
        // after this idle began.
        expect = seen[i].first + 2.0f * n;
        EXPECT_EQ(seen[i + 1].second, "daiji_moren_zl_z");
        EXPECT_NEAR(seen[i + 1].first, expect, 0.06f);
        // The blink lasts 0.5 s, and the idle clip comes back on the frame after it.
        expect = seen[i + 1].first + 0.5f + 0.05f;
        i += 2;
    }
    // The longest round is 4 × 2 + 0.5 s and a frame, so 40 s hold at least three pairs. The check
    // keeps the loop above from passing with nothing to look at.
    EXPECT_GE(seen.size(), 6u);
}

TEST_F(DialogueShowTest, ARoleWithoutABlinkWarnsAndStaysIdle) {
    ASSERT_TRUE(Load("b", 0, 0));
    show->InitDefaultAni(std::nullopt);
    const auto seen = Watch(10.0f);
    // 10 s are five idle cycles, more than the longest wait of four, so a blink would have shown
    // as a second entry.
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].second, "daiji_moren_zl");
    // One warning for the role, not one for each cycle.
    EXPECT_EQ(ConsoleCount("daiji_moren_zl 没有眨眼动作", engine::LogType::Warning), 1);
}

TEST_F(DialogueShowTest, TalkChangesPoseTalksAndReturnsToIdle) {
    ASSERT_TRUE(Load("a", 0, 0));
    show->InitDefaultAni(std::nullopt);
    Watch(0.1f);
    show->AutoTalk(3, EStoryRolePose::chayao, EStoryRoleMood::weixiao);
    const auto seen = Watch(4);
    ASSERT_GE(seen.size(), 2u);
    // The way to chayao is started inside AutoTalk, before Watch looks for the first time, so the
    // talking clip is the first change seen. It comes after the 0.8 s of that transition.
    EXPECT_EQ(seen[0].second, "chayao_weixiao_sh");
    EXPECT_NEAR(seen[0].first, 0.8f, 0.051f);
    // Back to idle 3 s after the start: the way back to the idle pose is missing, so the idle clip
    // follows on the next frame.
    EXPECT_EQ(seen[1].second, "daiji_moren_zl");
    // The 3 s are counted from the call and include the change of pose, so the talking clip itself
    // gets about 2.2 s.
    EXPECT_NEAR(seen[1].first, 3.05f, 0.06f);
    EXPECT_EQ(ConsoleCount("缺少动作:chayao_to_daiji"), 1);
}

TEST_F(DialogueShowTest, MissingClipsAndBadStrings) {
    ASSERT_TRUE(Load("a", 0, 0));
    show->InitDefaultAni(std::nullopt);
    EXPECT_EQ(show->GetAnimName(EStoryRolePose::motou, EStoryRoleMood::ganga, Game::Dialogue::EStoryRoleAction::zl),
              "daiji_moren_zl");
    // The three words are joined in the order pose, mood, action. When the role has no such clip
    // the default one is returned, so a caller gets a name that can be played.
    EXPECT_EQ(ConsoleCount("不存在动画:motou_ganga_zl"), 1);
    // Two words instead of three cannot name a clip, and the default is returned here too.
    EXPECT_EQ(show->GetAnimName(std::vector<std::string>{"chayao", "moren"}), "daiji_moren_zl");
    // "dance" is not one of the poses, so the words already fail to parse and no clip name is
    // looked for.
    show->PlayByStrings({"dance", "moren", "zl"});
    EXPECT_EQ(ConsoleCount(Dialogue3DShow::kParseFailed), 1);
    show->InitDefaultAniByStrings({"chayao", "moren", "zl"});
    EXPECT_EQ(show->DefaultAnim, "chayao_moren_zl");
    show->InitDefaultAniByStrings({"chayao", "nope", "zl"});
    // Bad words put the role's idle clip back; the chayao_moren_zl chosen just before is not kept.
    EXPECT_EQ(show->DefaultAnim, "daiji_moren_zl");
}

TEST_F(DialogueShowTest, FadesTweenOnlyFromTheOtherState) {
    ASSERT_TRUE(Load("a", 0, 0));
    // Long enough for the fade-in that a load starts to finish, so the role is in full colour
    // before the fades are tried.
    Frame(0.6f);
    ASSERT_FALSE(show->isGray);
    const auto fadeIn = show->mFadeInTweener;
    show->FadeIn(1);  // not grey: nothing
    // Comparing the handles shows that no second tween was made; the colour alone could not tell.
    EXPECT_EQ(show->mFadeInTweener, fadeIn);
    show->FadeOut(1);
    const auto fadeOut = show->mFadeOutTweener;
    ASSERT_TRUE(fadeOut);
    // The flag changes when the fade starts, not when it ends, and that is what stops the second
    // FadeOut below.
    EXPECT_TRUE(show->isGray);
    show->FadeOut(1);  // already grey: the first tween goes on alone
    EXPECT_EQ(show->mFadeOutTweener, fadeOut);
    Frame(1.1f);
    Frame(0.1f);
    // Grey means half brightness, so the red channel ends at 0.5 and not at 0.
    EXPECT_NEAR(image->GetColor().r, 0.5f, 1e-4f);
    show->FadeAway(1);
    show->HideImmediately();
    // Read without running a frame, while FadeAway had a whole second to go: hiding does not wait
    // for the fade.
    EXPECT_FLOAT_EQ(image->GetColor().a, 0);
    EXPECT_TRUE(show->isGray);
}

// A story script shows a role, changes its pose, fades it and frames a close-up through the bindings.
TEST_F(DialogueShowTest, AStoryScriptShowsPosesFadesAndFramesARole) {
    GameObject* camObject = GameObject::Create("Main Camera");
    // The close-up is framed against the main camera, so the script needs one in the scene.
    camObject->SetTag("MainCamera");
    camObject->AddComponent<engine::Camera>();
    auto* holder = GameObject::Create("holder")->AddComponent<RoleTargetCamera>();
    RegisterFrameworkLua();
    lua::LuaEnv env;
    lua::bind::Install(env);
    // Push leaves the value on top of the Lua stack and lua_setglobal takes it off again under the
    // given name, so every push needs its own call.
    lua::bind::Conv<engine::Ref<Dialogue3DShow>>::Push(env.L(), engine::Ref<Dialogue3DShow>(show));
    lua_setglobal(env.L(), "show");
    lua::bind::Conv<engine::Ref<RoleTargetCamera>>::Push(env.L(), engine::Ref<RoleTargetCamera>(holder));
    lua_setglobal(env.L(), "holder");
    const auto asset = RoleTargetCameraSO::Load(R"({"ToCameraVec":[0,0,1]})");  // as a resource load keeps it
    lua::bind::Conv<std::shared_ptr<RoleTargetCameraSO>>::Push(env.L(), asset);
    lua_setglobal(env.L(), "asset");
    // The Lua function stands in for the finish callback. It leaves a global behind, which is read
    // back once the load has run.
    env.DoString(R"(
        ready = false
        show:Init("a", 1, 0, function(s) ready = true end)
    )");
    Settle();
    const auto ready = env.DoStringResults("return ready");
    // Checks first that the result is a boolean at all and then that it is true; a missing value
    // would otherwise be read as one.
    ASSERT_TRUE(ready[0].AsBool() && *ready[0].AsBool());
    // Passes an enum value, a vector, an object reference and a shared asset through the bindings
    // in one go. ToCameraVec is changed before Init, and the new z is read back through the holder
    // below.
    env.DoString(R"(
        local D = Game.Dialogue
        show:InitDefaultAniByStrings({"daiji", "moren", "zl"})
        length = show:ChangePose(D.EStoryRolePose.chayao)
        show:FadeOut(0.25)
        asset.ToCameraVec = Engine.Vector3(0, 0, 2)
        holder:Init(show.RoleRoot, 0.5, asset)
        holder.InScreenRate = 0
        idle = show.DefaultAnimTime
    )");
    auto r = env.DoStringResults("return length, idle");
    ASSERT_TRUE(r[0].AsNumber() && r[1].AsNumber());
    // Lua numbers are doubles, and the float 0.8 widens to about 0.800000012, so an exact
    // comparison with 0.8 would fail.
    EXPECT_NEAR(*r[0].AsNumber(), 0.8, 1e-6);
    EXPECT_NEAR(*r[1].AsNumber(), 2, 1e-6);
    EXPECT_EQ(show->CurAnimName, "daiji_to_chayao");
    // Twice the 0.25 s of the fade, so the grey is reached in a single frame.
    Frame(0.5f);
    EXPECT_TRUE(show->isGray);
    EXPECT_NEAR(image->GetColor().r, 0.5f, 1e-4f);
    ASSERT_EQ(holder->roleObj.Get(), show->RoleRoot.Get());
    ASSERT_TRUE(holder->data);
    // 2 and not the 1 it was loaded with, so the script's change reached the asset that the holder
    // uses.
    EXPECT_FLOAT_EQ(holder->data->ToCameraVec.z, 2);
    EXPECT_TRUE(holder->Frame());
    // The script set InScreenRate to 0 after Init had given 0.5, and a rate of 0 puts the holder
    // in the middle of the screen.
    EXPECT_NEAR(camObject->GetComponent<engine::Camera>()->WorldToViewportPoint(holder->GetTransform()->Position()).x, 0.5f,
                1e-4f);
}

}  // namespace
