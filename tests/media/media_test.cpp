// Audio and video services against real bundles: volumes, sounds played and ended, the button's
// click sound, the game audio model (the video player lives in video_test.cpp), and the animator
// controllers' once-a-run table load.
#include <gtest/gtest.h>

#include <map>

#include "config/config_manager.h"
#include "launch/global_config.h"
#include "launch/main.h"
#include "launch/single_manager.h"
#include "media/audio_manager.h"
#include "media/game_audio_manager.h"
#include "media/video_manager.h"
#include "platform/engine/console.h"
#include "platform/engine/transform.h"
#include "resource/pool/f_pool_manager.h"
#include "story/role_animator_controller.h"
#include "tests/resource/resource_fixture.h"
#include "ui/controls/vel_button.h"
#include "ui/controls/vel_load_funcs.h"

namespace {

class MediaTest : public ResourceTest {
protected:
    void SetUp() override {
        ResourceTest::SetUp();
        AudioManager::mApplicationIsQuitting = false;
        VideoManager::mApplicationIsQuitting = false;
        FrameWork::FPoolManager::mApplicationIsQuitting = false;
        RoleAnimatorController::ResetForTests();
        PackAll({Bundle("sound/click.ogg", {}, {engine::PackAsset::Json("AudioClip", "click", R"({"length":0.5})")}),
                 Bundle("ui/common/video/videoctrl", {},
                        {engine::PackAsset::Json("GameObject", "VideoCtrl", R"({"name":"VideoCtrl"})")}),
                 Bundle("configbyte/configbyte_bundle", {}, {engine::PackAsset::Text("AnimationConfig", "1\tstand_1\n2\trun_1\t0")})});
    }
    void TearDown() override {
        VelButton::OnSoundPlay = nullptr;
        SingleManager::Instance()->Dispose();
        RoleAnimatorController::ResetForTests();
        ResourceTest::TearDown();
    }
    static int Refs(const std::string& path) {
        for (const auto& [name, h] : M().mResMap)
            if (h->AssetPathInit == path && !dynamic_cast<ResourceLoad::HAssetBundle*>(h.get())) return h->RefCount;
        return -1;
    }
};

}  // namespace

// Volumes: the music source's, and the sound sources' (a sound's factor until the next AudioVolume);
// a sound plays, its cache entry holds the clip's handle, and its callback receives the clip.
TEST_F(MediaTest, VolumesAndSounds) {
    AudioManager* audio = AudioManager::Instance();
    ASSERT_NE(audio, nullptr);
    audio->SetMusicVolume(0.3f);
    EXPECT_FLOAT_EQ(audio->MusicSource->Volume(), 0.3f);
    std::vector<std::string> got;
    QuarnCore::CallBack<std::shared_ptr<engine::AudioClip>> cb([&](std::shared_ptr<engine::AudioClip> c) { got.push_back(c->Name()); });
    audio->PlaySound(std::string("sound/click.ogg"), cb, 0.5f, nullptr, 2);
    Settle();
    engine::AudioSource* src = audio->MadeSource(0);
    EXPECT_EQ(src->PlayCount(), 1);
    EXPECT_FLOAT_EQ(src->Pitch(), 2);
    EXPECT_FLOAT_EQ(src->Volume(), 0.5f);
    EXPECT_EQ(Refs("sound/click.ogg"), 1);
    EXPECT_EQ(got, std::vector<std::string>{"click"});
    audio->SetAudioVolume(0.4f);
    EXPECT_FLOAT_EQ(src->Volume(), 0.4f);
    EXPECT_FLOAT_EQ(audio->MusicSource->Volume(), 0.3f);
    // A missing clip plays nothing and calls nothing.
    audio->PlaySound(std::string("sound/none.ogg"), cb);
    Settle();
    EXPECT_EQ(audio->MadeSource(1)->PlayCount(), 0);
    EXPECT_EQ(got.size(), 1u);
}

// A click of a button with its sound on plays the sound through the installed hook.
TEST_F(MediaTest, ButtonClickSound) {
    VelLoadFuncs::Install();
    VelButton::lastClickTime = -1;
    auto* button = engine::GameObject::Create("Btn")->AddComponent<VelButton>();
    int clicks = 0;
    button->AddListener([&] { ++clicks; });
    button->ClickSoundPath = "sound/click.ogg";
    button->IgnoreClickInterval = true;
    engine::PointerEventData click(nullptr);
    button->OnPointerClick(click);
    Settle();
    AudioManager* audio = AudioManager::Instance();
    EXPECT_EQ(audio->MadeSource(0)->PlayCount(), 1);
    button->EnableClickSound = false;
    button->OnPointerClick(click);
    Settle();
    EXPECT_EQ(audio->MadeSource(0)->PlayCount(), 1);
    EXPECT_EQ(audio->MadeSource(1)->PlayCount(), 0);
    EXPECT_EQ(clicks, 2);
}

// The audio table's row gives the path the game audio model plays; a missing row or an empty path
// plays nothing. A button's configured sound plays on a click that moved too far to count.
TEST_F(MediaTest, SoundsByConfigurationId) {
    QuarnCore::ConfigManager::Instance().ImportStrInfo<audio_cfg>(
        "long\tstring\tlong\tstring\tbool\tbool\r\nc\r\nid\tnote\taudio_type\taudio_res\tbutton\tisLoop\r\n"
        "7\tclick\t1\tsound/click.ogg\t1\t0\r\n8\tnone\t1\t\t1\t0\r\n");
    auto model = GameAudioManager::Inst();
    model->Init();
    engine::AudioSource::ResetPlayed();
    model->PlaySoundWithConfigID(8);
    model->PlaySoundWithConfigID(99);
    Settle();
    EXPECT_TRUE(engine::AudioSource::PlayedClips().empty());
    model->PlaySoundWithConfigID(7);
    Settle();
    ASSERT_EQ(engine::AudioSource::PlayedClips().size(), 1u);
    EXPECT_EQ(engine::AudioSource::PlayedClips()[0].clip, "click");
    EXPECT_EQ(engine::AudioSource::PlayedClips()[0].volume, 1);
    EXPECT_EQ(engine::AudioSource::PlayedClips()[0].pitch, 1);

    auto* button = engine::GameObject::Create("Btn")->AddComponent<VelButton>();
    int clicks = 0;
    button->AddListener([&] { ++clicks; });
    button->SetAudioSid(7);
    button->EnableClickSound = false;
    engine::PointerEventData moved(nullptr);
    moved.pressPosition = {100, 100};
    moved.position = {160, 100};
    button->OnPointerClick(moved);
    Settle();
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(engine::AudioSource::PlayedClips().size(), 2u);
}

// The game audio model is bound to the audio manager by Init and is new (unbound) after the
// registry's Dispose.
TEST_F(MediaTest, GameAudioModel) {
    auto model = GameAudioManager::Inst();
    ASSERT_TRUE(model);
    EXPECT_EQ(model->Audio(), nullptr);
    model->Init();
    EXPECT_EQ(model->Audio(), AudioManager::Instance());
    SingleManager::Instance()->Dispose();
    auto next = GameAudioManager::Inst();
    EXPECT_NE(next, model);
    EXPECT_EQ(next->Audio(), nullptr);
}

// The animator controllers load "AnimationConfig" once a run, from the configuration bundle.
TEST_F(MediaTest, AnimationConfigOnceARun) {
    auto* app = engine::GameObject::Create("Main")->AddComponent<FrameWork::QNApplication>();
    app->SetUsedAssetBundle(true);
    RoleAnimatorController::Init();
    RoleAnimatorController::Init();
    Settle();
    const auto& table = RoleAnimatorController::ClipIndexDic();
    ASSERT_TRUE(table);
    EXPECT_EQ(*table, (std::map<std::string, int, std::less<>>{{"stand_1", 1}, {"run_1", 2}}));
    engine::Console::Clear();
    RoleAnimatorController::Init();  // once a run: nothing is loaded again (a second load would warn twice)
    Settle();
    EXPECT_EQ(table->size(), 2u);
    EXPECT_TRUE(engine::Console::Entries().empty());
}
