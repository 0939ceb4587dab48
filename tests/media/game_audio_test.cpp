// Game audio by row id against real clip bundles and the audio table: silent ids and an unbound
// model, music by id, the script hook, the enable player's frame and delay rules, the start player's
// timer that outlives its object, and the scripts reaching both managers.
#include <gtest/gtest.h>

#include "config/config_manager.h"
#include "launch/global_config.h"
#include "launch/lua_bindings.h"
#include "media/game_audio_manager.h"
#include "platform/engine/game_object.h"
#include "platform/lua/lua_bind.h"
#include "platform/lua/lua_env.h"
#include "tests/media/audio_fixture.h"

using FrameWork::AudioManager;

namespace {

class GameAudioTest : public AudioTest {
protected:
    void SetUp() override {
        AudioTest::SetUp();
        QuarnCore::ConfigManager::Instance().ImportStrInfo<audio_cfg>(
            "long\tstring\tlong\tstring\tbool\tbool\r\nc\r\nid\tnote\taudio_type\taudio_res\tbutton\tisLoop\r\n"
            "71\tclick\t1\taudio/s7\t1\t0\r\n72\tempty\t1\t\t1\t0\r\n73\tbgm\t1\taudio/music_a\t0\t1\r\n");
        GameAudioManager::CallLuaCSPlayAudioByAudioCfgID = {};
    }
    void TearDown() override {
        GameAudioManager::CallLuaCSPlayAudioByAudioCfgID = {};
        QuarnCore::ConfigManager::Reset();
        AudioTest::TearDown();
    }
    static std::shared_ptr<GameAudioManager> Bound() {
        auto model = GameAudioManager::Inst();
        model->Init();
        return model;
    }
    // Counts the plays of clip "s7".
    static int S7Plays() {
        int n = 0;
        for (const auto& p : engine::AudioSource::PlayedClips()) n += p.clip == "s7";
        return n;
    }
};

}  // namespace

// Id 0, a missing row and an empty path are silent; an unbound model forwards nothing; a bound one
// plays rows as sounds and as music, or only loads the music.
TEST_F(GameAudioTest, ByIdAndUnbound) {
    auto unbound = GameAudioManager::Inst();
    unbound->PlaySoundWithConfigID(71);
    unbound->PlayBGMusicWithConfigID(73);
    unbound->PlaySound(std::string("audio/s7"));
    unbound->StopAllSound();
    unbound->RestartCurrentMusic();
    Loads();
    EXPECT_EQ(Played(), 0u);
    EXPECT_EQ(unbound->Audio(), nullptr);

    auto model = Bound();
    ASSERT_EQ(model, unbound);
    model->PlaySoundWithConfigID(0);
    model->PlaySoundWithConfigID(72);
    model->PlaySoundWithConfigID(99);
    Loads();
    EXPECT_EQ(Played(), 0u);
    model->PlaySoundWithConfigID(71);
    Loads();
    ASSERT_EQ(Played(), 1u);
    EXPECT_EQ(LastPlayed(), "s7");
    EXPECT_FLOAT_EQ(engine::AudioSource::PlayedClips()[0].volume, 1);

    AudioManager* a = AudioManager::Instance();
    model->JustLoadBGMusicWithConfigID(73);
    Loads();
    EXPECT_TRUE(a->IsSame("audio/music_a"));
    EXPECT_FALSE(a->IsPlaying());
    model->PlayBGMusicWithConfigID(73);
    EXPECT_TRUE(a->IsPlaying());
    model->PauseMusic();
    EXPECT_TRUE(a->MusicSource->IsPaused());
    model->ContinueMusic();
    model->StopMusic();
    EXPECT_FALSE(a->IsPlaying());
    model->RestartCurrentMusic();
    EXPECT_TRUE(a->IsPlaying());
    model->StopSound(std::string("x/s7"));
    EXPECT_FALSE(a->CheckSoundIsPlay("s7"));

    // The registry's Dispose at logout leaves a new, unbound model for the next request.
    SingleManager::Instance()->Dispose();
    auto next = GameAudioManager::Inst();
    EXPECT_NE(next, model);
    EXPECT_EQ(next->Audio(), nullptr);
}

// The framework asks the scripts to play their sound by id through the hook; without one it logs a
// warning and plays nothing.
TEST_F(GameAudioTest, ScriptHook) {
    auto model = Bound();
    model->PlayAudioByAudioCfgID(42);
    ASSERT_EQ(log_->warnings.size(), 1u);
    EXPECT_NE(log_->warnings[0].find("42"), std::string::npos);
    std::vector<int64_t> asked;
    GameAudioManager::CallLuaCSPlayAudioByAudioCfgID = QuarnCore::CallBack<int64_t>([&](int64_t n) { asked.push_back(n); });
    model->PlayAudioByAudioCfgID(42);
    EXPECT_EQ(asked, std::vector<int64_t>{42});
    EXPECT_EQ(log_->warnings.size(), 1u);
}

// The enable player waits a frame (or its delay in game time) and plays only while its object is
// still active: enabled and disabled in one frame, or deactivated before the delay, it is silent;
// enabled three times it plays three times.
TEST_F(GameAudioTest, EnablePlayer) {
    Bound();
    AudioManager::Instance()->PlaySound(std::string("audio/s7"));  // cached, so each play sounds at once
    Loads();
    const int base = S7Plays();

    engine::GameObject* quick = engine::GameObject::Create("Quick");
    quick->SetActive(false);
    auto* p = quick->AddComponent<AudioEnablePlayer>();
    p->AudioConfigId = 71;
    quick->SetActive(true);
    quick->SetActive(false);
    Loads();
    EXPECT_EQ(S7Plays(), base);

    engine::GameObject* slow = engine::GameObject::Create("Slow");
    slow->SetActive(false);
    auto* d = slow->AddComponent<AudioEnablePlayer>();
    d->AudioConfigId = 71;
    d->Delaytime = 2;
    slow->SetActive(true);
    Step(1.0f);
    slow->SetActive(false);
    Step(1.0f);
    Step(1.0f);
    EXPECT_EQ(S7Plays(), base);

    for (int i = 0; i < 3; ++i) {
        quick->SetActive(true);
        Step();
        Step();
        quick->SetActive(false);
    }
    EXPECT_EQ(S7Plays(), base + 3);

    engine::GameObject* none = engine::GameObject::Create("None");
    none->AddComponent<AudioEnablePlayer>();  // id 0
    Loads();
    EXPECT_EQ(S7Plays(), base + 3);
}

// The start player plays once when it starts, at once without a delay; with one, its timer holds
// only the id, so the sound plays even after the object was destroyed.
TEST_F(GameAudioTest, StartPlayerOutlivesItsObject) {
    Bound();
    AudioManager::Instance()->PlaySound(std::string("audio/s7"));
    Loads();
    const int base = S7Plays();
    auto* now = engine::GameObject::Create("Now")->AddComponent<AudioPlayer>();
    now->AudioConfigId = 71;
    Step();
    EXPECT_EQ(S7Plays(), base + 1);

    engine::GameObject* go = engine::GameObject::Create("Later");
    auto* later = go->AddComponent<AudioPlayer>();
    later->AudioConfigId = 71;
    later->Delaytime = 1.5f;
    Step(0.5f);
    engine::Destroy(go);
    Step(0.5f);
    EXPECT_EQ(S7Plays(), base + 1);
    Step(0.5f);
    Step(0.5f);
    EXPECT_EQ(S7Plays(), base + 2);
    for (int i = 0; i < 6; ++i) Step(0.5f);
    EXPECT_EQ(S7Plays(), base + 2);  // once per component life
}

// Scripts reach both managers and the hook; a nil path does nothing and a wrong argument type is
// a Lua error.
TEST_F(GameAudioTest, FromScripts) {
    Bound();
    RegisterFrameworkLua();
    lua::LuaEnv env;
    lua::bind::Install(env);
    env.DoString(R"(
        asked = 0
        GameAudioManager.CallLuaCSPlayAudioByAudioCfgID = function(n) asked = n end
        GameAudioManager.Inst:PlaySoundWithConfigID(71)
        GameAudioManager.Inst:PlayAudioByAudioCfgID(5)
        local a = FrameWork.AudioManager.Instance
        a.AudioVolume = 0.5
        a:PlaySound(nil)
        a:PlayLoopSound("audio/loop_a")
    )");
    Loads();
    EXPECT_EQ(S7Plays(), 1);
    AudioManager* a = AudioManager::Instance();
    EXPECT_FLOAT_EQ(a->AudioVolume(), 0.5f);
    ASSERT_EQ(a->LoopDynamicSoundList.size(), 1u);
    auto r = env.DoStringResults(R"(
        local ok, err = pcall(function() FrameWork.AudioManager.Instance:PlaySound({}) end)
        return asked, ok, tostring(err), FrameWork.AudioManager.Instance:CheckSoundIsPlay("s7")
    )");
    EXPECT_EQ(*r[0].AsInteger(), 5);
    EXPECT_FALSE(*r[1].AsBool());
    EXPECT_FALSE(r[2].AsString()->empty());
    EXPECT_TRUE(*r[3].AsBool());
}
