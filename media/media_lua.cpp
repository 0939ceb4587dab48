// Script bindings of the audio manager, the game audio model and its two components.
#include "core/lua_conv.h"
#include "media/audio_manager.h"
#include "media/game_audio_manager.h"
#include "platform/lua/lua_bind.h"
#include "platform/lua/lua_bind_list.h"

using FrameWork::AudioManager;
using lua::bind::AcceptsMissing;
using OptText = std::optional<std::string>;
using ClipDone = QuarnCore::CallBack<std::shared_ptr<engine::AudioClip>>;

namespace {
// A nil path reads as an empty one: the operations do nothing with it.
const std::string& Text(const OptText& path) {
    // Static, so that the reference returned for a nil path stays valid after the call. For a
    // given path the reference points into the caller's optional, so it must be used before that
    // argument goes away.
    static const std::string none;
    return path ? *path : none;
}
}  // namespace

// The three values are read-only for scripts. Clips reach scripts through the ClipDone callback of
// PlaySound and can be passed back to the overload that takes a clip.
QN_LUA_CLASS(EngineAudioClip, engine::AudioClip, "Engine.AudioClip") {
    b.Base<engine::Object>()
        .ReadOnlyField("length", &engine::AudioClip::length)
        .ReadOnlyField("channels", &engine::AudioClip::channels)
        .ReadOnlyField("frequency", &engine::AudioClip::frequency);
}

// A lambda stands where a script argument needs work first: a nil path turned into an empty one,
// or a number that may be absent. Methods whose C++ signature fits as it is go through
// QN_LUA_METHODS. The two PlaySound entries differ in their second argument, a path or a loaded
// clip.
QN_LUA_CLASS(AudioManager, AudioManager, "FrameWork.AudioManager") {
    using A = AudioManager;
    // Instance is a getter that runs on each read, so a script gets what AudioManager::Instance()
    // returns at that moment. MusicSource likewise unwraps its reference when it is read.
    b.Base<engine::Behaviour>()
        .StaticProperty("Instance", [] { return AudioManager::Instance(); })
        .StaticField("MixSoundNum", &A::MixSoundNum)
        .Property("AudioVolume", &A::AudioVolume, &A::SetAudioVolume)
        .Property("AudioMute", &A::AudioMute, &A::SetAudioMute)
        .Property("MusicVolume", &A::MusicVolume, &A::SetMusicVolume)
        .Property("MusicMute", &A::MusicMute, &A::SetMusicMute)
        .Property("MusicSource", [](const A& a) { return a.MusicSource.Get(); })
        .ReadOnlyField("CurrentMusicPath", &A::CurrentMusicPath)
        .ReadOnlyField("IsStopMusic", &A::IsStopMusic)
        // Trailing arguments may be left out: no callback, factor 1, a pooled source, pitch 1.
        // A nil source is the pool.
        .Method("PlaySound", AcceptsMissing([](A& a, const OptText& path, ClipDone cb, const std::optional<float>& volumeAdj,
                                               engine::AudioSource* self, const std::optional<float>& pitch) {
            // A call with just a path arrives as (path, empty callback, 1, null, 1). value_or
            // replaces an absent number alone: an explicit volume factor of 0 stays 0.
            a.PlaySound(Text(path), std::move(cb), volumeAdj.value_or(1), self, pitch.value_or(1));
        }))
        .Method("PlaySound", AcceptsMissing([](A& a, std::shared_ptr<engine::AudioClip> clip,
                                               const std::optional<float>& volumeAdj, engine::AudioSource* self) {
            // This overload has neither callback nor pitch, as the clip is already loaded.
            a.PlaySound(clip, volumeAdj.value_or(1), self);
        }))
        .Method("AudioSourcePlay", AcceptsMissing([](A& a, std::shared_ptr<engine::AudioClip> clip, float volumeAdj,
                                                     engine::AudioSource* self, float pitch) {
            // volumeAdj and pitch are plain floats here, not optionals, so this lambda puts no 1
            // in their place and passes on what it receives.
            a.AudioSourcePlay(clip, volumeAdj, self, pitch);
        }))
        .Method("FadeOutlMusic", [](A& a, float t, QuarnCore::CallBack<bool> cb) { a.FadeOutlMusic(t, std::move(cb)); })
        .Method("FadeInMusic", [](A& a, float t, QuarnCore::CallBack<bool> cb) { a.FadeInMusic(t, std::move(cb)); })
        .Method("isCached", [](A& a, const std::string& path) { return a.isCached(path); })
        .Method("StopSound", [](A& a, const OptText& path) { a.StopSound(Text(path)); })
        .Method("ChangePitchSound", [](A& a, const OptText& path, float pitch) { a.ChangePitchSound(Text(path), pitch); })
        .Method("PlayMusic", [](A& a, const OptText& path) { a.PlayMusic(Text(path)); })
        .Method("PlayfadeinMusic", [](A& a, const OptText& path, float t, bool loop) { a.PlayfadeinMusic(Text(path), t, loop); })
        .Method("JustLoadMusic", [](A& a, const OptText& path) { a.JustLoadMusic(Text(path)); })
        .Method("PlayLoopSound", [](A& a, const OptText& path) { a.PlayLoopSound(Text(path)); })
        QN_LUA_METHODS(A, CheckSoundIsPlay, StopAllSound, PauseAllSound, ContinueAllSound, PlayAllSound, ClearAllSound,
            IsInCacheSound, ClearSoundSourceCache, ChangeBm, DoPlayOneSound, StopMusic, PauseMusic, ContinueMusic,
            ZeroContinueMusic, IsSame, IsPlaying, GetCurrentMusicPath, DiscardLoopSound, StopLoopSound, PauseLoopSound);
}

// Bound as a shared object, without the Behaviour base that AudioManager has. Scripts reach it
// through Inst, again a getter that runs on each read.
QN_LUA_CLASS(GameAudioManager, GameAudioManager, "GameAudioManager") {
    using G = GameAudioManager;
    b.Shared()
        .StaticProperty("Inst", [] { return GameAudioManager::Inst(); })
        .StaticField("CallLuaCSPlayAudioByAudioCfgID", &G::CallLuaCSPlayAudioByAudioCfgID)
        .Method("PlaySound", [](G& g, const OptText& path, ClipDone cb, const std::optional<float>& volumeAdj) {
            // A nil volumeAdj counts as 1 and an explicit 0 stays 0. Unlike AudioManager's
            // PlaySound, this one takes no source and no pitch.
            g.PlaySound(Text(path), std::move(cb), volumeAdj.value_or(1));
        })
        .Method("StopSound", [](G& g, const OptText& path) { g.StopSound(Text(path)); })
        QN_LUA_METHODS(G, Init, InitEvent, Dispose, PlaySoundWithConfigID, PlayBGMusicWithConfigID,
            JustLoadBGMusicWithConfigID, RestartCurrentMusic, StopMusic, PauseMusic, ContinueMusic, StopAllSound,
            PlayAudioByAudioCfgID);
}

QN_LUA_CLASS(AudioEnablePlayer, AudioEnablePlayer, "AudioEnablePlayer") {
    // Both fields can be read and written by scripts, with no setter in between: a new value is
    // stored and triggers nothing by itself.
    b.Base<engine::Behaviour>() QN_LUA_FIELDS(AudioEnablePlayer, AudioConfigId, Delaytime);
}

QN_LUA_CLASS(AudioPlayer, AudioPlayer, "AudioPlayer") {
    // The same two writable fields as AudioEnablePlayer; the classes are bound separately because
    // each is its own component type.
    b.Base<engine::Behaviour>() QN_LUA_FIELDS(AudioPlayer, AudioConfigId, Delaytime);
}
