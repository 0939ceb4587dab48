// VelAnimation on the frame clock: the frames shown forward, looped and reversed, the step on the
// 13th render frame at 5 frames per second, FPS 0, the numeric order of an engine atlas's sprites,
// frames from an atlas template, and from a sprite-data asset in a bundle.
#include "ui/controls/vel_animation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/asset_bundle.h"
#include "platform/engine/bundle_packer.h"
#include "platform/engine/console.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"

namespace {

class VelAnimationTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Engine::Reset();
        engine::Console::Reset();
        engine::Console::SetEcho(false);
        go = engine::GameObject::Create("Anim");
        go->AddComponent<engine::RectTransform>();
        image = go->AddComponent<engine::Image>();
        anim = go->AddComponent<VelAnimation>();
    }
    void TearDown() override {
        engine::Engine::Reset();
        engine::Console::Reset();
    }
    static std::vector<std::shared_ptr<engine::Sprite>> Frames(std::initializer_list<const char*> names) {
        std::vector<std::shared_ptr<engine::Sprite>> out;
        for (const char* n : names) {
            auto s = std::make_shared<engine::Sprite>();
            s->SetName(n);
            s->rect = {0, 0, 10, 20};
            out.push_back(s);
        }
        return out;
    }
    // Runs `frames` render frames of `dt` seconds and returns the sprite names shown, each time
    // the shown sprite changed.
    std::vector<std::string> Run(int frames, float dt = 0.25f) {
        std::vector<std::string> shown;
        for (int i = 0; i < frames; ++i) {
            const engine::Sprite* before = image->sprite().get();
            engine::Engine::RunFrame(dt);
            if (image->sprite().get() != before) shown.push_back(image->sprite()->Name());
        }
        return shown;
    }
    engine::GameObject* go = nullptr;
    engine::Image* image = nullptr;
    VelAnimation* anim = nullptr;
};

using Names = std::vector<std::string>;

}  // namespace

// Four frames at 5 frames per second, a step every 0.25 s frame: forward shows 1, 2, 3 and stops;
// looped forward wraps to 0; looped backward from 0 goes to the end; reversing after a finished
// forward run shows the last frame; Resume after the end stops again at the next step.
TEST_F(VelAnimationTest, FrameSequences) {
    anim->SpriteFrames = Frames({"f0", "f1", "f2", "f3"});
    engine::Engine::RunFrame(0);  // Start: not auto-playing
    EXPECT_FALSE(anim->IsPlaying);

    anim->Play();
    EXPECT_EQ(Run(5), (Names{"f1", "f2", "f3"}));
    EXPECT_FALSE(anim->IsPlaying);
    EXPECT_EQ(anim->mCurFrame, 4);  // left outside the frames

    anim->PlayReverse();
    EXPECT_EQ(Run(1), (Names{"f3"}));
    anim->Play();
    Run(1);
    EXPECT_FALSE(anim->IsPlaying);  // past the end again
    anim->Resume();
    EXPECT_TRUE(Run(1).empty());
    EXPECT_FALSE(anim->IsPlaying);
    anim->Stop();
    EXPECT_EQ(image->sprite()->Name(), "f0");

    anim->Loop = true;
    anim->Play();
    EXPECT_EQ(Run(6), (Names{"f1", "f2", "f3", "f0", "f1", "f2"}));
    anim->Stop();
    anim->PlayReverse();
    image->SetSprite(nullptr);
    EXPECT_EQ(Run(5), (Names{"f3", "f2", "f1", "f0", "f3"}));

    anim->Rewind();
    EXPECT_TRUE(anim->IsPlaying);
    EXPECT_TRUE(anim->Foward);
    EXPECT_EQ(anim->mCurFrame, 0);
    // SetSprite gives the image the sprite's native size.
    EXPECT_EQ(image->rectTransform()->SizeDelta().x, 10);
    EXPECT_EQ(image->rectTransform()->SizeDelta().y, 20);
}

// At 5 frames per second and 60 render frames a second the first step comes on the 13th frame
// (12 × 1/60 s is not more than 0.2 s); FPS 0 never steps.
TEST_F(VelAnimationTest, StepTimingAndZeroFps) {
    anim->SpriteFrames = Frames({"f0", "f1", "f2"});
    anim->AutoPlay = true;
    engine::Engine::RunFrame(0);
    ASSERT_TRUE(anim->IsPlaying);
    for (int frame = 1; frame <= 12; ++frame) {
        engine::Engine::RunFrame(1.0f / 60.0f);
        EXPECT_EQ(anim->mCurFrame, 0) << frame;
    }
    engine::Engine::RunFrame(1.0f / 60.0f);
    EXPECT_EQ(anim->mCurFrame, 1);

    anim->FPS = 0;
    Run(100, 1.0f);
    EXPECT_EQ(anim->mCurFrame, 1);
}

// An engine sprite atlas's sprites play in the order of the numbers in their names, missing
// sprites last; an atlas template gives its sprites in their own order.
TEST_F(VelAnimationTest, FrameSources) {
    engine::SpriteAtlas atlas;
    atlas.sprites = Frames({"walk_10", "walk_2", "walk_1", "idle"});
    atlas.sprites.insert(atlas.sprites.begin() + 1, nullptr);
    anim->ResetSprite(&atlas);
    ASSERT_EQ(anim->FrameCount(), 5);
    std::vector<std::string> order;
    for (const auto& s : *anim->SpriteFrames) order.push_back(s ? s->Name() : "-");
    EXPECT_EQ(order, (Names{"idle", "walk_1", "walk_2", "walk_10", "-"}));  // "idle" reads as 0
    EXPECT_EQ(VelAnimation::NameNumber("a99999999999"), 0);  // too large for an int

    auto* data = engine::GameObject::Create("Atlas")->AddComponent<FrameWork::AtlasData>();
    data->Sprites = Frames({"b", "a"});
    anim->ResetSprite(data);
    EXPECT_EQ((*anim->SpriteFrames)[0]->Name(), "b");
    data->Sprites->clear();
    anim->ResetSprite(data);  // an empty atlas changes nothing
    EXPECT_EQ(anim->FrameCount(), 2);
}

// A sprite-data asset read from a bundle (settings type "VelSpritesData") gives its frames.
TEST_F(VelAnimationTest, SpriteDataFromBundle) {
    engine::PackBundle b;
    b.name = "anim";
    b.assets.push_back(engine::PackAsset::Json(
        "ScriptableObject", "run",
        R"({"type":"VelSpritesData","data":{"AssetPath":"Anim/run","SpriteFrames":[{"name":"r0","rect":[0,0,8,8]},{"name":"r1"}]}})"));
    const std::string dir = ::testing::TempDir() + "vel_anim_bundle";
    std::string error;
    ASSERT_TRUE(engine::BundlePacker::WriteBundle(b, dir, error)) << error;
    engine::AssetBundle* bundle = engine::AssetBundle::LoadFromFile(dir + "/anim");
    ASSERT_TRUE(bundle);
    auto data = std::dynamic_pointer_cast<VelSpritesData>(bundle->LoadAsset<engine::ScriptableObject>("run"));
    ASSERT_TRUE(data);
    EXPECT_EQ(data->AssetPath, "Anim/run");
    anim->ResetSprite(data.get());
    ASSERT_EQ(anim->FrameCount(), 2);
    EXPECT_EQ((*anim->SpriteFrames)[1]->Name(), "r1");
}
