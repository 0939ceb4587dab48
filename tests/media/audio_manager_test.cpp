// The audio manager against real clip bundles: the pool's rotation, the clip cache with its cap,
// ageing timer and overlapping loads, missing clips and load states, volumes, music requests that
// race, stops during loads, the fade routines, loop sounds, look-ups by clip name, and ClearAllSound.
#include <gtest/gtest.h>

#include "platform/engine/game_object.h"
#include "tests/media/audio_fixture.h"

using FrameWork::AudioManager;

namespace {

using ClipPtr = std::shared_ptr<engine::AudioClip>;

std::string S(int i) { return "audio/s" + std::to_string(i); }

int SourcesOn(AudioManager* a) {
    std::vector<engine::AudioSource*> all;
    a->GetGameObject()->GetComponents(all);
    return static_cast<int>(all.size());
}

}  // namespace

// Set-up: a listener, 20 pooled sources and the looping music source on the manager's object, and
// one repeating clean-up timer. The 21st sound takes the first source and cuts its sound off; the
// 22nd cached path evicts the oldest entry and releases its handle; a cached path plays at once.
TEST_F(AudioTest, PoolRotationAndCacheCap) {
    AudioManager* a = AudioManager::Instance();
    ASSERT_NE(a, nullptr);
    EXPECT_NE(a->GetGameObject()->GetComponent<engine::AudioListener>(), nullptr);
    EXPECT_EQ(a->PoolSize(), 20u);
    EXPECT_EQ(SourcesOn(a), 21);
    EXPECT_TRUE(a->MusicSource->loop);
    EXPECT_FALSE(a->MusicSource->IsPlaying());
    EXPECT_EQ(QuarnCore::TimerManager::Count(), 1);

    for (int i = 0; i < 20; ++i) {
        a->PlaySound(S(i));
        Loads();
    }
    for (std::size_t i = 0; i < 20; ++i) {
        ASSERT_TRUE(a->MadeSource(i)->IsPlaying()) << i;
        EXPECT_EQ(a->MadeSource(i)->clip->Name(), "s" + std::to_string(i));
    }
    a->PlaySound(S(20));
    Loads();
    EXPECT_EQ(a->MadeSource(0)->clip->Name(), "s20");
    EXPECT_TRUE(a->MadeSource(0)->IsPlaying());
    EXPECT_FALSE(a->CheckSoundIsPlay("s0"));  // no source holds it any more
    EXPECT_TRUE(a->CheckSoundIsPlay("s1"));
    EXPECT_EQ(a->PooledSource(0), a->MadeSource(1));  // the rotation's head moved on
    EXPECT_EQ(SourcesOn(a), 21);                     // playing never adds a source
    EXPECT_EQ(a->CacheSound.size(), 21u);

    a->PlaySound(S(21));
    Loads();
    ASSERT_EQ(a->CacheSound.size(), 21u);
    EXPECT_FALSE(a->IsInCacheSound(S(0)));
    EXPECT_EQ(a->CacheSound.front().AssetPath, S(1));
    EXPECT_EQ(a->CacheSound.back().AssetPath, S(21));
    EXPECT_LE(ClipRefs(S(0)), 0);
    EXPECT_EQ(ClipRefs(S(1)), 1);

    // A cached clip plays inside the call, with no load.
    const std::size_t before = Played();
    engine::HeldLoads::Hold("s5");
    a->PlaySound(S(5), {}, 1, nullptr, 1.5f);
    EXPECT_EQ(engine::HeldLoads::HeldCount(), 0);
    ASSERT_EQ(Played(), before + 1);
    EXPECT_EQ(LastPlayed(), "s5");
    EXPECT_FLOAT_EQ(engine::AudioSource::PlayedClips().back().pitch, 1.5f);
}

// The clean-up tick drops entries untouched for more than 10 seconds (11 goes, 10 stays); a hit
// refreshes an entry. After a logout removes all timers nothing registers the tick again and only
// the cap bounds the cache.
TEST_F(AudioTest, CacheAgesOnTheTimerUntilTimersAreRemoved) {
    AudioManager* a = AudioManager::Instance();
    a->PlaySound(S(0));
    a->PlaySound(S(1));
    Loads();
    ASSERT_EQ(a->CacheSound.size(), 2u);
    QuarnCore::TimeKit::LoginServerTime = kT0 + 1;
    ASSERT_NE(a->isCached(S(1)), nullptr);  // touched at +1
    QuarnCore::TimeKit::LoginServerTime = kT0 + 11;
    // The repeating timer is due 10 s of game time after creation.
    while (engine::Time::GameTime() < 10.5f) Step(0.5f);
    ASSERT_EQ(a->CacheSound.size(), 1u);
    EXPECT_EQ(a->CacheSound[0].AssetPath, S(1));
    EXPECT_LE(ClipRefs(S(0)), 0);
    EXPECT_EQ(ClipRefs(S(1)), 1);

    QuarnCore::TimerManager::Dispose();  // as at logout
    QuarnCore::TimeKit::LoginServerTime = kT0 + 100;
    while (engine::Time::GameTime() < 40.0f) Step(0.5f);
    EXPECT_EQ(QuarnCore::TimerManager::Count(), 0);
    EXPECT_EQ(a->CacheSound.size(), 1u);
}

// Two plays of one uncached path both sound when their loads complete; one cache entry stays, and
// the second load's handle is given back.
TEST_F(AudioTest, OverlappingLoadsOfOnePath) {
    AudioManager* a = AudioManager::Instance();
    std::vector<std::string> got;
    QuarnCore::CallBack<ClipPtr> cb([&](ClipPtr c) { got.push_back(c ? c->Name() : "null"); });
    engine::HeldLoads::Hold("s3");
    a->PlaySound(S(3), cb);
    a->PlaySound(S(3), cb);
    Loads();
    EXPECT_EQ(Played(), 0u);
    Let("s3");
    EXPECT_EQ(Played(), 2u);
    EXPECT_EQ(got, (std::vector<std::string>{"s3", "s3"}));
    ASSERT_EQ(a->CacheSound.size(), 1u);
    EXPECT_EQ(ClipRefs(S(3)), 1);
    EXPECT_TRUE(a->MadeSource(0)->IsPlaying());
    EXPECT_TRUE(a->MadeSource(1)->IsPlaying());
}

// Bad paths and clips: a missing or non-clip asset logs "音效缺失： " and changes nothing; a cached
// clip whose data is unloaded logs "音频未解码完成。" with the path, one still loading is silent,
// and both still hand the clip to the callback; a null clip on a source logs "clip is null.".
TEST_F(AudioTest, MissingClipsAndLoadStates) {
    AudioManager* a = AudioManager::Instance();
    int calls = 0;
    QuarnCore::CallBack<ClipPtr> cb([&](ClipPtr) { ++calls; });
    a->PlaySound(std::string(), cb);
    a->PlaySound(std::string("audio/none"), cb);
    a->PlaySound(std::string("audio/text"), cb);
    Loads();
    EXPECT_TRUE(LoggedError("音效缺失： audio/none"));
    EXPECT_TRUE(LoggedError("音效缺失： audio/text"));
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(a->CacheSound.empty());
    EXPECT_EQ(a->PooledSource(0), a->MadeSource(0));
    EXPECT_EQ(Played(), 0u);

    a->PlaySound(S(2));
    Loads();
    ASSERT_EQ(Played(), 1u);
    ClipPtr clip = a->isCached(S(2));
    ASSERT_NE(clip, nullptr);
    clip->loadState = engine::AudioDataLoadState::Unloaded;
    a->PlaySound(S(2), cb);
    EXPECT_TRUE(LoggedError("音频未解码完成。audio/s2"));
    clip->loadState = engine::AudioDataLoadState::Loading;
    const std::size_t errors = log_->errors.size();
    a->PlaySound(S(2), cb);
    EXPECT_EQ(log_->errors.size(), errors);
    EXPECT_EQ(Played(), 1u);
    EXPECT_EQ(calls, 2);

    a->AudioSourcePlay(nullptr, 1, nullptr, 1);
    EXPECT_TRUE(LoggedError("clip is null."));
    EXPECT_EQ(a->PooledSource(0), a->MadeSource(1));  // the null clip took no source
}

// AudioVolume sets every pooled and loop source to the new value, dropping a sound's own factor;
// AudioMute reaches them too, the music source keeps its own volume and mute.
TEST_F(AudioTest, SoundVolumeAndMute) {
    AudioManager* a = AudioManager::Instance();
    a->SetMusicVolume(0.3f);
    a->PlaySound(S(0), {}, 0.2f);
    a->PlayLoopSound(std::string("audio/loop_a"));
    Loads();
    engine::AudioSource* src = a->MadeSource(0);
    EXPECT_FLOAT_EQ(src->Volume(), 0.2f);
    a->SetAudioVolume(0.5f);
    EXPECT_FLOAT_EQ(src->Volume(), 0.5f);
    ASSERT_EQ(a->LoopDynamicSoundList.size(), 1u);
    engine::AudioSource* loop = a->LoopDynamicSoundList[0]->ThisAudioSource.Get();
    EXPECT_FLOAT_EQ(loop->Volume(), 0.5f);
    EXPECT_FLOAT_EQ(a->MusicSource->Volume(), 0.3f);
    a->SetAudioMute(true);
    EXPECT_TRUE(src->mute);
    EXPECT_TRUE(loop->mute);
    EXPECT_FALSE(a->MusicSource->mute);
    a->SetMusicMute(true);
    EXPECT_TRUE(a->MusicSource->mute);
    // A new sound on a pooled source takes the current mute and volume times its factor.
    a->PlaySound(S(1), {}, 0.5f);
    Loads();
    EXPECT_TRUE(a->MadeSource(1)->mute);
    EXPECT_FLOAT_EQ(a->MadeSource(1)->Volume(), 0.25f);
}

// PlayMusic(A) then PlayMusic(B) before A arrives: B plays and A's late clip is given back. StopMusic
// during a load leaves the arriving clip silent on the source; PlayMusic of that path then starts it
// without loading. The missing-music lines differ by operation.
TEST_F(AudioTest, MusicRequestsThatRace) {
    AudioManager* a = AudioManager::Instance();
    engine::HeldLoads::Hold("music_a");
    a->PlayMusic(std::string("audio/music_a"));
    a->PlayMusic(std::string("audio/music_b"));
    Loads();
    ASSERT_TRUE(a->MusicSource->IsPlaying());
    EXPECT_EQ(a->MusicSource->clip->Name(), "music_b");
    EXPECT_TRUE(a->IsSame("audio/music_b"));
    Let("music_a");
    EXPECT_EQ(a->MusicSource->clip->Name(), "music_b");
    EXPECT_EQ(*a->musicNowAssetPath, "audio/music_b");
    EXPECT_LE(ClipRefs("audio/music_a"), 0);
    EXPECT_EQ(ClipRefs("audio/music_b"), 1);

    engine::HeldLoads::Hold("music_a");
    a->PlayMusic(std::string("audio/music_a"));
    a->StopMusic();
    EXPECT_FALSE(a->MusicSource->IsPlaying());
    Let("music_a");
    EXPECT_EQ(a->MusicSource->clip->Name(), "music_a");
    EXPECT_FALSE(a->MusicSource->IsPlaying());
    EXPECT_LE(ClipRefs("audio/music_b"), 0);  // the previous music's handle went with the new clip
    engine::HeldLoads::Hold("music_a");
    a->SetMusicVolume(0.7f);
    a->PlayMusic(std::string("audio/music_a"));
    EXPECT_TRUE(a->MusicSource->IsPlaying());  // inside the call: no load
    EXPECT_EQ(engine::HeldLoads::HeldCount(), 0);
    EXPECT_FLOAT_EQ(a->MusicSource->Volume(), 0.7f);
    engine::HeldLoads::StopHolding("music_a");

    // JustLoadMusic only sets the clip; pause and continue act on a source holding one.
    a->JustLoadMusic(std::string("audio/music_b"));
    Loads();
    EXPECT_EQ(a->MusicSource->clip->Name(), "music_b");
    EXPECT_EQ(a->GetCurrentMusicPath(), "audio/music_b");
    a->PlayMusic(std::string("audio/music_b"));
    a->PauseMusic();
    EXPECT_TRUE(a->MusicSource->IsPaused());
    a->ZeroContinueMusic();
    EXPECT_FALSE(a->MusicSource->IsPaused());
    EXPECT_FLOAT_EQ(a->MusicSource->Volume(), 0);

    a->PlayMusic(std::string("audio/nomusic"));
    a->JustLoadMusic(std::string("audio/nomusic2"));
    Loads();
    EXPECT_TRUE(LoggedError("音效缺失:audio/nomusic"));
    EXPECT_TRUE(LoggedError("音效缺失: audio/nomusic2"));
    EXPECT_EQ(a->MusicSource->clip->Name(), "music_b");
}

// FadeOutlMusic(3) fades over 2 s: at 0.125 s frames the volume reaches 0 on step 16, at 0.1 s on
// step 20; the callback runs once with true and the music keeps playing. Without music playing
// nothing starts and the callback never runs; StopMusic ends a fade before its end.
TEST_F(AudioTest, FadeOutSteps) {
    struct Case {
        float dt;
        int lastStep;
    };
    for (const Case c : {Case{0.125f, 16}, Case{0.1f, 20}}) {
        SCOPED_TRACE(c.dt);
        AudioManager* a = AudioManager::Instance();
        a->SetMusicVolume(1);
        a->PlayMusic(std::string("audio/music_a"));
        Loads();
        ASSERT_TRUE(a->IsPlaying());
        Step(c.dt);
        std::vector<bool> calls;
        a->FadeOutlMusic(3, QuarnCore::CallBack<bool>([&](bool ok) { calls.push_back(ok); }));
        int step = 1;
        while (a->MusicSource->Volume() > 0 && step < 100) {
            EXPECT_NEAR(a->MusicSource->Volume(), 1 - step * c.dt / 2, 1e-4f);
            Step(c.dt);
            ++step;
        }
        EXPECT_EQ(step, c.lastStep);
        EXPECT_EQ(calls, std::vector<bool>{true});
        for (int i = 0; i < 5; ++i) Step(c.dt);
        EXPECT_EQ(calls.size(), 1u);
        EXPECT_TRUE(a->IsPlaying());

        a->StopMusic();
        a->FadeOutlMusic(3, QuarnCore::CallBack<bool>([&](bool ok) { calls.push_back(ok); }));
        for (int i = 0; i < 30; ++i) Step(c.dt);
        EXPECT_EQ(calls.size(), 1u);

        a->PlayMusic(std::string("audio/music_a"));
        a->FadeOutlMusic(3, QuarnCore::CallBack<bool>([&](bool ok) { calls.push_back(ok); }));
        Step(c.dt);
        a->StopMusic();
        for (int i = 0; i < 30; ++i) Step(c.dt);
        EXPECT_EQ(calls.size(), 1u);
    }
}

// FadeInMusic(0.2) in 0.05 s frames: 0 at the call, a quarter of the volume a step, full on step 4,
// then the callback once. A fade that leaves no time to fade over completes at its first step.
TEST_F(AudioTest, FadeInStepsAndFadesWithoutSpan) {
    AudioManager* a = AudioManager::Instance();
    a->PlayMusic(std::string("audio/music_a"));
    Loads();
    a->SetMusicVolume(0.8f);
    Step(0.05f);
    int done = 0;
    a->FadeInMusic(0.2f, QuarnCore::CallBack<bool>([&](bool) { ++done; }));
    std::vector<float> volumes{a->MusicSource->Volume()};
    for (int i = 0; i < 5; ++i) {
        Step(0.05f);
        volumes.push_back(a->MusicSource->Volume());
    }
    ASSERT_EQ(volumes.size(), 6u);
    EXPECT_NEAR(volumes[0], 0.2f, 1e-5f);  // the first step runs inside the call
    EXPECT_NEAR(volumes[1], 0.4f, 1e-5f);
    EXPECT_NEAR(volumes[2], 0.6f, 1e-5f);
    EXPECT_FLOAT_EQ(volumes[3], 0.8f);
    EXPECT_FLOAT_EQ(volumes[5], 0.8f);
    EXPECT_EQ(done, 1);

    std::vector<bool> out;
    a->FadeOutlMusic(1, QuarnCore::CallBack<bool>([&](bool ok) { out.push_back(ok); }));
    EXPECT_FLOAT_EQ(a->MusicSource->Volume(), 0);
    EXPECT_EQ(out, std::vector<bool>{true});
    a->FadeInMusic(0, QuarnCore::CallBack<bool>([&](bool) { ++done; }));
    EXPECT_FLOAT_EQ(a->MusicSource->Volume(), 0.8f);
    EXPECT_EQ(done, 2);
    for (int i = 0; i < 3; ++i) Step(0.05f);
    EXPECT_EQ(out.size(), 1u);
    EXPECT_EQ(done, 2);

    // PlayfadeinMusic of the clip on the source starts it from 0 and fades it in.
    a->PlayfadeinMusic(std::string("audio/music_a"), 0.2f, false);
    EXPECT_FALSE(a->MusicSource->loop);
    EXPECT_TRUE(a->IsPlaying());
    EXPECT_NEAR(a->MusicSource->Volume(), 0.2f, 1e-5f);
    for (int i = 0; i < 4; ++i) Step(0.05f);
    EXPECT_FLOAT_EQ(a->MusicSource->Volume(), 0.8f);
}

// Loop sounds: one entry and one source for a path played twice; a stop and a replay use the same
// source; a discard frees the entry (handle given back) for the next path; a stop during the load
// keeps the arriving clip silent.
TEST_F(AudioTest, LoopSounds) {
    AudioManager* a = AudioManager::Instance();
    const std::string la = "audio/loop_a", lb = "audio/loop_b", lc = "audio/loop_c";
    a->PlayLoopSound(la);
    a->PlayLoopSound(la);
    Loads();
    ASSERT_EQ(a->LoopDynamicSoundList.size(), 1u);
    EXPECT_EQ(SourcesOn(a), 22);
    engine::AudioSource* src = a->LoopDynamicSoundList[0]->ThisAudioSource.Get();
    EXPECT_TRUE(src->loop);
    EXPECT_TRUE(src->IsPlaying());
    a->StopLoopSound(la);
    EXPECT_FALSE(src->IsPlaying());
    a->PlayLoopSound(la);
    EXPECT_TRUE(src->IsPlaying());
    EXPECT_EQ(src->PlayCount(), 2);
    EXPECT_EQ(ClipRefs(la), 1);
    a->DiscardLoopSound(la);
    EXPECT_TRUE(a->LoopDynamicSoundList[0]->ThisAudioPath.empty());
    EXPECT_FALSE(src->IsPlaying());
    Step();
    EXPECT_LE(ClipRefs(la), 0);
    a->PlayLoopSound(lb);
    Loads();
    ASSERT_EQ(a->LoopDynamicSoundList.size(), 1u);
    EXPECT_EQ(SourcesOn(a), 22);
    EXPECT_EQ(src->clip->Name(), "loop_b");
    EXPECT_TRUE(src->IsPlaying());

    engine::HeldLoads::Hold("loop_c");
    a->PlayLoopSound(lc);
    a->StopLoopSound(lc);
    Let("loop_c");
    ASSERT_EQ(a->LoopDynamicSoundList.size(), 2u);
    engine::AudioSource* c = a->LoopDynamicSoundList[1]->ThisAudioSource.Get();
    EXPECT_EQ(c->clip->Name(), "loop_c");
    EXPECT_FALSE(c->IsPlaying());
    a->PauseLoopSound(lb);
    EXPECT_TRUE(src->IsPaused());
    // Unknown paths change nothing.
    a->StopLoopSound("audio/none");
    a->DiscardLoopSound("audio/none");
    EXPECT_EQ(a->LoopDynamicSoundList[1]->ThisAudioPath, lc);
}

// StopSound and ChangePitchSound find sources by the path's last segment: the first pooled one in
// rotation order and the first loop one, no more.
TEST_F(AudioTest, SoundsByClipName) {
    AudioManager* a = AudioManager::Instance();
    a->PlaySound(std::string("audio/dir/hit"));
    Loads();
    a->PlaySound(std::string("audio/dir/hit"));
    a->PlaySound(S(1));
    a->PlayLoopSound(std::string("audio/dir/hit"));
    Loads();
    engine::AudioSource* loop = a->LoopDynamicSoundList[0]->ThisAudioSource.Get();
    a->ChangePitchSound(std::string("elsewhere/hit"), 2);
    EXPECT_FLOAT_EQ(a->MadeSource(0)->Pitch(), 2);
    EXPECT_FLOAT_EQ(a->MadeSource(1)->Pitch(), 1);
    EXPECT_FLOAT_EQ(loop->Pitch(), 2);
    a->StopSound(std::string("hit"));
    EXPECT_FALSE(a->MadeSource(0)->IsPlaying());
    EXPECT_TRUE(a->MadeSource(1)->IsPlaying());
    EXPECT_TRUE(a->MadeSource(2)->IsPlaying());  // s1
    EXPECT_FALSE(loop->IsPlaying());
    a->StopSound(std::string("audio/hi"));
    a->StopSound(std::string());
    EXPECT_TRUE(a->MadeSource(1)->IsPlaying());
    EXPECT_TRUE(a->CheckSoundIsPlay("s1"));

    a->PauseAllSound();
    EXPECT_TRUE(a->MadeSource(1)->IsPaused());
    a->ContinueAllSound();
    EXPECT_TRUE(a->MadeSource(1)->IsPlaying());
    a->StopAllSound();
    EXPECT_FALSE(a->CheckSoundIsPlay("s1"));
}

// ClearAllSound empties the pool's sources, frees every loop entry and gives back the music handle;
// the music source forgets that clip, so a later PlayMusic of its path loads it again.
TEST_F(AudioTest, ClearAllSoundForgetsTheReleasedMusic) {
    AudioManager* a = AudioManager::Instance();
    a->PlayMusic(std::string("audio/music_a"));
    a->PlaySound(S(0));
    a->PlayLoopSound(std::string("audio/loop_a"));
    Loads();
    ASSERT_TRUE(a->IsPlaying());
    a->ClearAllSound();
    Step();
    EXPECT_LE(ClipRefs("audio/music_a"), 0);
    EXPECT_LE(ClipRefs("audio/loop_a"), 0);
    EXPECT_EQ(a->MadeSource(0)->clip, nullptr);
    EXPECT_TRUE(a->LoopDynamicSoundList[0]->ThisAudioPath.empty());
    EXPECT_FALSE(a->IsSame("audio/music_a"));
    EXPECT_EQ(a->MusicSource->clip, nullptr);

    // The request goes through the loader again and takes a new reference on the clip.
    a->PlayMusic(std::string("audio/music_a"));
    Loads();
    EXPECT_TRUE(a->IsPlaying());
    EXPECT_TRUE(a->IsSame("audio/music_a"));
    EXPECT_EQ(ClipRefs("audio/music_a"), 1);
}
