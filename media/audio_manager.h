// AudioManager: the client's one player of sound, a scene singleton under "Boot".
//
// Sound effects play on a fixed pool of MixSoundNum sources taken in strict rotation (the 21st sound
// while 20 still sound cuts off the oldest); their clips stay in a small cache (at most
// MixSoundNum + 1 entries, aged by TimeKit seconds, swept by a 10-second repeating timer) so that a
// sound repeated within seconds is not loaded again. Music plays on one looping source, with a
// fade-out and a fade-in routine ("FadeOutVolume", "FadeInVolume"); a music load that completes
// after a newer request releases its handle. Looping ambient sounds get sources added on demand,
// reused once free. Every clip is loaded by path through the resource manager; missing clips are
// logged on QuarnCore::Log at error level and otherwise ignored.
//
// Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/call_back.h"
#include "core/delegate.h"
#include "core/scene_singleton.h"
#include "platform/engine/audio.h"
#include "platform/engine/object.h"
#include "platform/engine/routine.h"
#include "resource/h_res.h"

namespace FrameWork {

// One looping ambient source. An empty path marks the entry free for reuse.
class LoopSoundSource {
public:
    LoopSoundSource(std::string path, engine::AudioSource* source)
        : ThisAudioPath(std::move(path)), ThisAudioSource(source) {}

    std::string ThisAudioPath;
    bool IsNeedPlay = false;  // whether the clip starts when its load completes
    engine::Ref<engine::AudioSource> ThisAudioSource;
    std::shared_ptr<ResourceLoad::ResRef> mResRef;
};

// One cached sound-effect clip; the entry owns its handle.
class AudioCacheKeeper {
public:
    AudioCacheKeeper(int startTime, std::string assetPath, std::shared_ptr<engine::AudioClip> clip,
                     std::shared_ptr<ResourceLoad::ResRef> ref)
        : StartTime(startTime), AssetPath(std::move(assetPath)), Clip(std::move(clip)), mResRef(std::move(ref)) {}

    int StartTime;  // Unix seconds of the entry's creation or last use
    std::string AssetPath;
    std::shared_ptr<engine::AudioClip> Clip;
    std::shared_ptr<ResourceLoad::ResRef> mResRef;
};

class AudioManager : public SceneSingleton<AudioManager> {
public:
    static inline int MixSoundNum = 20;
    static constexpr float mClearCacheTimeLimit = 10;

    // --- volumes and mutes ---
    // Sets every pooled and loop source's volume (a per-sound factor given at play time is dropped).
    float AudioVolume() const { return audioVolume_; }
    void SetAudioVolume(float v);
    bool AudioMute() const { return audioMute_; }
    void SetAudioMute(bool on);
    // The music source's only.
    float MusicVolume() const { return musicVolume_; }
    void SetMusicVolume(float v);
    bool MusicMute() const { return musicMute_; }
    void SetMusicMute(bool on);

    // --- sound effects ---
    // Plays the clip at `path` (a null or empty path: nothing). A cached clip plays at once; an
    // uncached one is loaded, cached and played. `callBack` receives the clip when it plays (also
    // when a cached clip's data is still loading and nothing sounds); a missing clip logs
    // "音效缺失： " + path and calls nothing.
    void PlaySound(const std::string& path, QuarnCore::CallBack<std::shared_ptr<engine::AudioClip>> callBack = {},
                   float volumeAdj = 1, engine::AudioSource* selfSource = nullptr, float pitch = 1);
    // An already loaded clip at pitch 1; a null clip: nothing.
    void PlaySound(const std::shared_ptr<engine::AudioClip>& clip, float volumeAdj = 1,
                   engine::AudioSource* selfSource = nullptr);
    // Puts `clip` on `selfSource` or on the head of the pool (which goes to the tail) and starts it;
    // a null clip logs "clip is null.".
    void AudioSourcePlay(const std::shared_ptr<engine::AudioClip>& clip, float volumeAdj, engine::AudioSource* selfSource,
                         float pitch);
    // The first pooled and the first loop source playing a clip named as the path's last segment.
    void StopSound(const std::string& path);
    void ChangePitchSound(const std::string& path, float pitch);
    // Whether the first pooled source holding a clip of that name plays.
    bool CheckSoundIsPlay(const std::string& clipName) const;
    void StopAllSound();
    void PauseAllSound();
    void ContinueAllSound();
    void PlayAllSound();
    // Takes the clip off every pooled source, discards every loop entry and releases the music
    // handle; the music source forgets its clip and path with it.
    void ClearAllSound();
    // The cached clip (its entry's time refreshed) or none.
    std::shared_ptr<engine::AudioClip> isCached(const std::string& path);
    bool IsInCacheSound(const std::string& path) const;
    void ClearSoundSourceCache() { CacheSound.clear(); }
    void ChangeBm(float /*pitch*/) {}
    void DoPlayOneSound() {}

    // --- music ---
    void PlayMusic(const std::string& path);
    void PlayfadeinMusic(const std::string& path, float _FadeInTime, bool isLoop);
    void JustLoadMusic(const std::string& path);
    void StopMusic();
    void PauseMusic();
    void ContinueMusic();
    void ZeroContinueMusic();  // volume 0 and unpaused, for a fade-in to follow
    // Fades the playing music to silence over `_FadeOutTime` − 1 seconds, then `callBack(true)`.
    void FadeOutlMusic(float _FadeOutTime, QuarnCore::CallBack<bool> callBack = {});
    // Volume 0, then up to MusicVolume over `_FadeInTime` seconds when music plays; `callBack(true)`
    // when the fade-in has ended.
    void FadeInMusic(float _FadeInTime, QuarnCore::CallBack<bool> callBack = {});
    bool IsSame(const std::string& path) const { return musicNowAssetPath && *musicNowAssetPath == path; }
    bool IsPlaying() const { return MusicSource && MusicSource->IsPlaying(); }
    const std::string& GetCurrentMusicPath() const { return CurrentMusicPath; }

    // --- loop sounds ---
    void PlayLoopSound(const std::string& path);
    void DiscardLoopSound(const std::string& path);
    void StopLoopSound(const std::string& path);
    void PauseLoopSound(const std::string& path);

    // The repeating clean-up: drops cache entries untouched for more than 10 seconds.
    void OnClearCacheTimer();

    // The pooled sources in rotation order (head first).
    std::size_t PoolSize() const { return pool_.size(); }
    engine::AudioSource* PooledSource(std::size_t i) const;
    // The n-th pooled source as made (creation order, whatever the rotation).
    engine::AudioSource* MadeSource(std::size_t i) const { return i < pool_.size() ? pool_[i].Get() : nullptr; }

    engine::Ref<engine::AudioSource> MusicSource;
    std::vector<std::shared_ptr<LoopSoundSource>> LoopDynamicSoundList;
    std::vector<AudioCacheKeeper> CacheSound;  // oldest-added first
    std::string CurrentMusicPath;
    std::optional<std::string> musicNowAssetPath;
    std::shared_ptr<ResourceLoad::ResRef> musiNowAssetRef;
    bool IsStopMusic = false;
    float mFadeOutMusicTime = 0;
    float mFadeInMusicTime = 0;

protected:
    void Init() override;
    void OnDestroy() override;

private:
    enum class MusicMode { Play, FadeIn, JustLoad };
    void LoadMusic(const std::string& path, MusicMode mode, float fadeInTime, bool isLoop);
    void OnMusicLoaded(const std::string& path, MusicMode mode, float fadeInTime, bool isLoop,
                       std::shared_ptr<engine::AudioClip> clip, std::shared_ptr<ResourceLoad::ResRef> ref);
    void OnSoundLoaded(const std::string& path, QuarnCore::CallBack<std::shared_ptr<engine::AudioClip>> callBack,
                       float volumeAdj, engine::Ref<engine::AudioSource> own, bool hasOwn, float pitch,
                       std::shared_ptr<engine::AudioClip> clip, std::shared_ptr<ResourceLoad::ResRef> ref);
    // Plays a clip found or loaded by path, or logs why it can't sound yet.
    void PlayByState(const std::string& path, const std::shared_ptr<engine::AudioClip>& clip, float volumeAdj,
                     engine::AudioSource* selfSource, float pitch);
    void LoadLoop(const std::shared_ptr<LoopSoundSource>& entry, const std::string& path);
    LoopSoundSource* FindLoop(const std::string& path) const;
    void DiscardEntry(LoopSoundSource& e);
    void StartFadeIn();
    void StopNamed(std::vector<engine::RoutineHandle>& named);
    engine::Routine FadeOutVolume(QuarnCore::CallBack<bool> callBack);
    engine::Routine FadeInVolume(QuarnCore::CallBack<bool> callBack);
    core::Delegate<void()> ClearTimerAction();

    std::vector<engine::Ref<engine::AudioSource>> pool_;  // as made; rotation starts at head_
    std::size_t head_ = 0;
    std::vector<engine::RoutineHandle> fadeOutRoutines_;  // the routines started as "FadeOutVolume"
    std::vector<engine::RoutineHandle> fadeInRoutines_;   // and as "FadeInVolume"
    bool timerAdded_ = false;
    float audioVolume_ = 1;
    bool audioMute_ = false;
    float musicVolume_ = 1;
    bool musicMute_ = false;
};

}  // namespace FrameWork

using FrameWork::AudioManager;
