/*
 * Plays sound effects, one music track and looping sounds through audio sources added to the
 * manager's game object. One-shot sounds rotate through a pool and share a clip cache, music has
 * one source and one held clip, and each loop sound has an entry with its own source. Clips arrive
 * through load callbacks, possibly after the manager or the request is gone, so the callbacks
 * check both and then keep the resource reference or release it. Init creates the sources and must
 * run before anything is played from the pool.
 */
#include "media/audio_manager.h"

#include <algorithm>
#include <cmath>

#include "core/log.h"
#include "core/time_kit.h"
#include "core/timer_manager.h"
#include "platform/engine/game_object.h"
#include "platform/engine/time.h"
#include "resource/resource_manager.h"

namespace FrameWork {

namespace {

using ClipPtr = std::shared_ptr<engine::AudioClip>;
using RefPtr = std::shared_ptr<ResourceLoad::ResRef>;

int NowSeconds() { return static_cast<int>(QuarnCore::TimeKit::GetNowUnixTime()); }

// The part after the last "/", or the whole path.
std::string_view ClipNameOf(std::string_view path) {
    // "ui/click" gives "click", and "click" gives itself. An extension would stay in the result.
    const std::size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// Compares clip names, so two paths with the same last part can't be told apart here.
bool HoldsPlaying(const engine::AudioSource* s, std::string_view name) {
    return s && s->clip && s->IsPlaying() && s->clip->Name() == name;
}

// The pointer is emptied after the release, so a second call on it does nothing.
void ReleaseRef(RefPtr& ref) {
    if (ref) ref->Release();
    ref.reset();
}

}  // namespace

// Init and OnDestroy both take the delegate from here, so the timer is removed with the same
// target and method it was added with.
core::Delegate<void()> AudioManager::ClearTimerAction() {
    return core::Delegate<void()>::Bind(this, &AudioManager::OnClearCacheTimer);
}

void AudioManager::Init() {
    engine::GameObject* go = GetGameObject();
    if (!go->GetComponent<engine::AudioListener>()) go->AddComponent<engine::AudioListener>();
    pool_.clear();
    head_ = 0;
    for (int i = 0; i < MixSoundNum; ++i) {
        auto* s = go->AddComponent<engine::AudioSource>();
        // Volume and mute settings made before Init are kept in fields and take effect here.
        s->SetVolume(audioVolume_);
        s->mute = audioMute_;
        pool_.emplace_back(s);
    }
    auto* music = go->AddComponent<engine::AudioSource>();
    music->SetVolume(musicVolume_);
    music->mute = musicMute_;
    music->loop = true;
    MusicSource = engine::Ref<engine::AudioSource>(music);
    // Without a clock the timer manager keeps no timers; the cache is then bounded by its cap alone.
    if (QuarnCore::TimerManager::GetTimeSource()) {
        QuarnCore::TimerManager::AddTimer(mClearCacheTimeLimit, ClearTimerAction(), false, false);
        // Remembered so that OnDestroy removes a timer only if one was added.
        timerAdded_ = true;
    }
}

void AudioManager::OnDestroy() {
    if (timerAdded_) QuarnCore::TimerManager::RemoveTimer(ClearTimerAction());
    timerAdded_ = false;
    CacheSound.clear();
    for (auto& e : LoopDynamicSoundList) ReleaseRef(e->mResRef);
    ReleaseRef(musiNowAssetRef);
    SceneSingleton<AudioManager>::OnDestroy();
}

// --- volumes ---

void AudioManager::SetAudioVolume(float v) {
    // The field serves sources created or started later. Pooled sources get v itself, without the
    // volumeAdj of their current sound: one started with 0.5 at volume 0.8 plays at 0.4 until this
    // call sets it to v.
    audioVolume_ = v;
    for (auto& s : pool_)
        if (s) s->SetVolume(v);
    for (auto& e : LoopDynamicSoundList)
        if (e->ThisAudioSource) e->ThisAudioSource->SetVolume(v);
}

void AudioManager::SetAudioMute(bool on) {
    audioMute_ = on;
    for (auto& s : pool_)
        if (s) s->mute = on;
    for (auto& e : LoopDynamicSoundList)
        if (e->ThisAudioSource) e->ThisAudioSource->mute = on;
}

void AudioManager::SetMusicVolume(float v) {
    musicVolume_ = v;
    if (MusicSource) MusicSource->SetVolume(v);
}

void AudioManager::SetMusicMute(bool on) {
    musicMute_ = on;
    if (MusicSource) MusicSource->mute = on;
}

// --- sound effects ---

engine::AudioSource* AudioManager::PooledSource(std::size_t i) const {
    // Index 0 is the head, the source next in line for reuse. With 5 sources and the head at 3,
    // index 4 is slot (3 + 4) % 5 = 2.
    if (i >= pool_.size()) return nullptr;
    return pool_[(head_ + i) % pool_.size()].Get();
}

void AudioManager::AudioSourcePlay(const ClipPtr& clip, float volumeAdj, engine::AudioSource* selfSource, float pitch) {
    if (!clip) {
        QuarnCore::Log::Error("clip is null.");
        return;
    }
    engine::AudioSource* src = selfSource;
    if (!src) {
        // The head is taken even while it is still playing, so when more sounds overlap than the
        // pool has sources, the one started longest ago is cut off.
        if (pool_.empty()) return;
        // Dequeue the head and enqueue it at the tail: one step of the rotation.
        src = pool_[head_].Get();
        // The head moves on before the null check, so a destroyed source loses one sound but does
        // not block the rotation.
        head_ = (head_ + 1) % pool_.size();
        if (!src) return;
    }
    src->clip = clip;
    src->mute = audioMute_;
    src->SetVolume(audioVolume_ * volumeAdj);
    src->SetPitch(pitch);
    src->Play();
}

// Bypasses the cache and the load-state check. A null clip is ignored here without the error that
// AudioSourcePlay logs.
void AudioManager::PlaySound(const ClipPtr& clip, float volumeAdj, engine::AudioSource* selfSource) {
    if (!clip) return;
    AudioSourcePlay(clip, volumeAdj, selfSource, 1);
}

// The clip must not be null; both callers have checked it.
void AudioManager::PlayByState(const std::string& path, const ClipPtr& clip, float volumeAdj,
                               engine::AudioSource* selfSource, float pitch) {
    switch (clip->loadState) {
        case engine::AudioDataLoadState::Loaded:
            AudioSourcePlay(clip, volumeAdj, selfSource, pitch);
            break;
        case engine::AudioDataLoadState::Unloaded:
            QuarnCore::Log::Error("音频未解码完成。", path);
            break;
        default:  // loading or failed: silent
            break;
    }
}

// A hit also renews StartTime, so the timer measures from the last use. It does not move the
// entry, so eviction by the cap still goes by the order of insertion. IsInCacheSound tests without
// this side effect.
ClipPtr AudioManager::isCached(const std::string& path) {
    for (AudioCacheKeeper& e : CacheSound)
        if (e.AssetPath == path) {
            e.StartTime = NowSeconds();
            return e.Clip;
        }
    return nullptr;
}

bool AudioManager::IsInCacheSound(const std::string& path) const {
    return std::any_of(CacheSound.begin(), CacheSound.end(), [&](const AudioCacheKeeper& e) { return e.AssetPath == path; });
}

void AudioManager::PlaySound(const std::string& path, QuarnCore::CallBack<ClipPtr> callBack,
                             float volumeAdj, engine::AudioSource* selfSource, float pitch) {
    if (path.empty()) return;
    if (ClipPtr clip = isCached(path)) {
        PlayByState(path, clip, volumeAdj, selfSource, pitch);
        if (callBack) callBack(clip);
        return;
    }
    // The manager and the caller's source may be destroyed before the callback runs, so both are
    // held as Refs and tested there.
    engine::Ref<AudioManager> self(this);
    engine::Ref<engine::AudioSource> own(selfSource);
    // Noted now because an empty `own` can't show later whether no source was given or the given
    // one has gone.
    const bool hasOwn = selfSource != nullptr;
    // The lambda captures p by value, so it owns a copy of the text although p is a reference
    // here.
    const std::string& p = path;
    ResourceLoad::ResourceManager::Instance().LoadAudioClip(
        p, ResourceLoad::Loaded<engine::AudioClip>([self, own, hasOwn, callBack, volumeAdj, pitch, p](ClipPtr clip, RefPtr ref) {
            if (AudioManager* m = self.Get()) {
                m->OnSoundLoaded(p, callBack, volumeAdj, own, hasOwn, pitch, std::move(clip), std::move(ref));
            } else if (ref) {
                // With the manager gone nobody would keep the reference, so it is given back at
                // once.
                ref->Release();
            }
        }));
}

void AudioManager::OnSoundLoaded(const std::string& path, QuarnCore::CallBack<ClipPtr> callBack, float volumeAdj,
                                 engine::Ref<engine::AudioSource> own, bool hasOwn, float pitch, ClipPtr clip, RefPtr ref) {
    if (!clip) {
        QuarnCore::Log::Error("音效缺失： ", path);
        if (ref) ref->Release();
        return;
    }
    // From here on the entry holds the reference, so the duplicate case below releases it through
    // the entry.
    AudioCacheKeeper entry(NowSeconds(), path, clip, std::move(ref));
    // A caller's own source that went away meanwhile: the clip is still cached, nothing plays.
    if (!hasOwn || own) PlayByState(path, clip, volumeAdj, own.Get(), pitch);
    // The callback may itself request sounds, so the cache is examined only after it has returned.
    if (callBack) callBack(clip);
    if (IsInCacheSound(path)) {
        // Two loads of one path overlapped: the first one's entry stays.
        ReleaseRef(entry.mResRef);
        return;
    }
    // The test comes before the push, so the cache grows to MixSoundNum + 1 entries and then drops
    // the earliest inserted one for each new clip.
    if (static_cast<int>(CacheSound.size()) > MixSoundNum) {
        ReleaseRef(CacheSound.front().mResRef);
        CacheSound.erase(CacheSound.begin());
    }
    CacheSound.push_back(std::move(entry));
}

void AudioManager::OnClearCacheTimer() {
    const int now = NowSeconds();
    // Runs backwards so that an erase shifts only entries already visited. The decrement inside
    // the test also ends the loop at once for an empty cache, without the unsigned index wrapping.
    for (std::size_t i = CacheSound.size(); i-- > 0;) {
        if (now - CacheSound[i].StartTime > mClearCacheTimeLimit) {
            ReleaseRef(CacheSound[i].mResRef);
            CacheSound.erase(CacheSound.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
}

void AudioManager::StopSound(const std::string& path) {
    if (path.empty()) return;
    const std::string_view name = ClipNameOf(path);
    // Only the first playing match is stopped, searched from the head, so further copies of the
    // same sound play on. A source supplied by a caller is not in the pool and is not found.
    for (std::size_t i = 0; i < pool_.size(); ++i)
        if (engine::AudioSource* s = PooledSource(i); HoldsPlaying(s, name)) {
            s->Stop();
            break;
        }
    for (auto& e : LoopDynamicSoundList)
        if (HoldsPlaying(e->ThisAudioSource.Get(), name)) {
            // The entry keeps its path and clip, so PlayLoopSound can start it again without a
            // load.
            e->ThisAudioSource->Stop();
            break;
        }
}

void AudioManager::ChangePitchSound(const std::string& path, float pitch) {
    if (path.empty()) return;
    const std::string_view name = ClipNameOf(path);
    for (std::size_t i = 0; i < pool_.size(); ++i)
        if (engine::AudioSource* s = PooledSource(i); HoldsPlaying(s, name)) {
            // The pitch stays on the source until AudioSourcePlay sets a new one for its next
            // sound.
            s->SetPitch(pitch);
            break;
        }
    for (auto& e : LoopDynamicSoundList)
        if (HoldsPlaying(e->ThisAudioSource.Get(), name)) {
            e->ThisAudioSource->SetPitch(pitch);
            break;
        }
}

// Expects the bare clip name, "click" and not "ui/click". Loop sounds are not searched.
bool AudioManager::CheckSoundIsPlay(const std::string& clipName) const {
    for (std::size_t i = 0; i < pool_.size(); ++i)
        if (engine::AudioSource* s = PooledSource(i); s && s->clip && s->clip->Name() == clipName) return s->IsPlaying();
    return false;
}

// Clips and loop entries stay in place, so PlayAllSound can start them again.
void AudioManager::StopAllSound() {
    for (auto& s : pool_)
        if (s && s->IsPlaying()) s->Stop();
    for (auto& e : LoopDynamicSoundList)
        if (e->ThisAudioSource && e->ThisAudioSource->IsPlaying()) e->ThisAudioSource->Stop();
}

void AudioManager::PauseAllSound() {
    for (auto& s : pool_)
        if (s && s->IsPlaying()) s->Pause();
    for (auto& e : LoopDynamicSoundList)
        if (e->ThisAudioSource && e->ThisAudioSource->IsPlaying()) e->ThisAudioSource->Pause();
}

void AudioManager::ContinueAllSound() {
    for (auto& s : pool_)
        if (s) s->UnPause();
    for (auto& e : LoopDynamicSoundList)
        if (e->ThisAudioSource) e->ThisAudioSource->UnPause();
}

void AudioManager::PlayAllSound() {
    for (auto& s : pool_)
        if (s) s->Play();
    for (auto& e : LoopDynamicSoundList)
        if (e->ThisAudioSource) e->ThisAudioSource->Play();
}

// CacheSound is not touched, so cached effects can still be played without a load. Loop entries
// are emptied but stay in the list, where PlayLoopSound reuses them along with their sources.
void AudioManager::ClearAllSound() {
    for (auto& s : pool_)
        if (s) {
            s->Stop();
            s->clip.reset();
        }
    for (auto& e : LoopDynamicSoundList) DiscardEntry(*e);
    ReleaseRef(musiNowAssetRef);
    // The released clip must not be started again as if it were still held: a later request for
    // this path loads it anew.
    if (MusicSource) {
        MusicSource->Stop();
        MusicSource->clip.reset();
    }
    musicNowAssetPath.reset();
}

// --- music ---

void AudioManager::PlayMusic(const std::string& path) {
    IsStopMusic = false;
    // CurrentMusicPath names the latest request, musicNowAssetPath the clip that is held. The two
    // differ while a load is pending.
    CurrentMusicPath = path;
    if (CurrentMusicPath.empty()) return;  // no clip to load; a pending load is dropped when it arrives
    if (IsSame(path)) {
        if (MusicSource && !MusicSource->IsPlaying()) {
            MusicSource->SetVolume(musicVolume_);
            MusicSource->Play();
        }
        return;
    }
    LoadMusic(CurrentMusicPath, MusicMode::Play, 0, true);
}

void AudioManager::PlayfadeinMusic(const std::string& path, float _FadeInTime, bool isLoop) {
    if (path.empty()) return;
    IsStopMusic = false;
    CurrentMusicPath = path;
    if (IsSame(path)) {
        if (!MusicSource) return;
        if (MusicSource->IsPlaying()) MusicSource->Stop();
        // FadeInVolume reads this field in its own body, so it has to be set before StartFadeIn.
        mFadeInMusicTime = _FadeInTime;
        MusicSource->loop = isLoop;
        // Silenced before Play so that the track is not heard at full volume before the first fade
        // step.
        MusicSource->SetVolume(0);
        MusicSource->Play();
        StartFadeIn();
        return;
    }
    LoadMusic(path, MusicMode::FadeIn, _FadeInTime, isLoop);
}

void AudioManager::JustLoadMusic(const std::string& path) {
    // This also makes a pending load of another path stale, so that music will not start.
    // IsStopMusic is left alone, since nothing is played here.
    CurrentMusicPath = path;
    if (CurrentMusicPath.empty() || IsSame(path)) return;
    LoadMusic(CurrentMusicPath, MusicMode::JustLoad, 0, true);
}

// Mode, fade time and loop flag travel inside the callback, because another call may change the
// fields before the clip arrives.
void AudioManager::LoadMusic(const std::string& path, MusicMode mode, float fadeInTime, bool isLoop) {
    engine::Ref<AudioManager> self(this);
    ResourceLoad::ResourceManager::Instance().LoadAudioClip(
        path, ResourceLoad::Loaded<engine::AudioClip>([self, path, mode, fadeInTime, isLoop](ClipPtr clip, RefPtr ref) {
            if (AudioManager* m = self.Get()) {
                m->OnMusicLoaded(path, mode, fadeInTime, isLoop, std::move(clip), std::move(ref));
            } else if (ref) {
                ref->Release();
            }
        }));
}

void AudioManager::OnMusicLoaded(const std::string& path, MusicMode mode, float fadeInTime, bool isLoop, ClipPtr clip,
                                 RefPtr ref) {
    // A missing clip changes nothing else: the music held so far stays and plays on.
    if (!clip) {
        QuarnCore::Log::Error(mode == MusicMode::Play ? "音效缺失:" : "音效缺失: ", path);
        if (ref) ref->Release();
        return;
    }
    // After requests for A and then B, the clip of A is dropped whichever load ends first, because
    // CurrentMusicPath is already B.
    if (path != CurrentMusicPath) {  // a newer music was requested meanwhile
        ReleaseRef(ref);
        return;
    }
    // The old reference is given up only now that its successor is here, and before the field is
    // overwritten, which would lose it.
    ReleaseRef(musiNowAssetRef);
    musicNowAssetPath = path;
    musiNowAssetRef = std::move(ref);
    if (!MusicSource) return;
    MusicSource->clip = clip;
    switch (mode) {
        case MusicMode::Play:
            // A StopMusic during the load leaves the clip installed but silent.
            if (!IsStopMusic) {
                MusicSource->SetVolume(musicVolume_);
                MusicSource->Play();
            }
            break;
        case MusicMode::FadeIn:
            MusicSource->loop = isLoop;
            if (!IsStopMusic) {
                mFadeInMusicTime = fadeInTime;
                MusicSource->SetVolume(0);
                MusicSource->Play();
                StartFadeIn();
            }
            break;
        case MusicMode::JustLoad:
            break;
    }
}

void AudioManager::StopNamed(std::vector<engine::RoutineHandle>& named) {
    for (const auto& h : named) StopRoutine(h);
    named.clear();
}

// The flag catches a load still on its way. The fades must end too, or they would go on writing
// the volume every frame. The source keeps the volume the fade had reached; the play calls set it
// again.
void AudioManager::StopMusic() {
    IsStopMusic = true;
    StopNamed(fadeOutRoutines_);
    StopNamed(fadeInRoutines_);
    if (MusicSource && MusicSource->IsPlaying()) MusicSource->Stop();
}

void AudioManager::PauseMusic() {
    if (MusicSource && MusicSource->clip) MusicSource->Pause();
}

void AudioManager::ContinueMusic() {
    if (MusicSource && MusicSource->clip) MusicSource->UnPause();
}

// Resumes silently: the volume stays 0 until a call such as FadeInMusic or SetMusicVolume raises
// it.
void AudioManager::ZeroContinueMusic() {
    if (!MusicSource || !MusicSource->clip) return;
    MusicSource->SetVolume(0);
    MusicSource->UnPause();
}

void AudioManager::FadeOutlMusic(float _FadeOutTime, QuarnCore::CallBack<bool> callBack) {
    // A time of 3 fades over 2, and a time of 1 or less ends at the first step. If nothing is
    // playing, callBack is not called.
    mFadeOutMusicTime = _FadeOutTime - 1;
    if (!IsPlaying()) return;
    // Finished routines are dropped first, so the list doesn't grow with every fade and StopMusic
    // goes through few handles.
    std::erase_if(fadeOutRoutines_, [](const engine::RoutineHandle& h) { return !h.IsRunning(); });
    if (auto h = StartRoutine(FadeOutVolume(std::move(callBack)))) fadeOutRoutines_.push_back(h);
}

void AudioManager::FadeInMusic(float _FadeInTime, QuarnCore::CallBack<bool> callBack) {
    mFadeInMusicTime = _FadeInTime;
    if (!MusicSource) return;
    // The volume drops to 0 even when the music isn't playing, but then no fade starts and
    // callBack is not called. Resume the music first, for example with ZeroContinueMusic.
    MusicSource->SetVolume(0);
    if (!MusicSource->IsPlaying()) return;
    std::erase_if(fadeInRoutines_, [](const engine::RoutineHandle& h) { return !h.IsRunning(); });
    if (auto h = StartRoutine(FadeInVolume(std::move(callBack)))) fadeInRoutines_.push_back(h);
}

void AudioManager::StartFadeIn() {
    std::erase_if(fadeInRoutines_, [](const engine::RoutineHandle& h) { return !h.IsRunning(); });
    if (auto h = StartRoutine(FadeInVolume({}))) fadeInRoutines_.push_back(h);
}

// Starts from musicVolume_, not from the source's current volume, and leaves musicVolume_
// unchanged for the next play. A volume of 0.8 over a time of 2 gives a rate of 0.4, so a frame of
// 0.25 lowers it by 0.1. At the end the source is silent but not stopped; stopping it is up to
// callBack or the caller.
engine::Routine AudioManager::FadeOutVolume(QuarnCore::CallBack<bool> callBack) {
    float v = musicVolume_;
    // A fade that leaves no time to fade over ends at its first step.
    const float rate = mFadeOutMusicTime > 0 ? v / mFadeOutMusicTime : 0;
    // The negated comparison also holds for NaN, not just for 0 and negative times.
    const bool atOnce = !(mFadeOutMusicTime > 0);
    for (;;) {
        v -= rate * engine::Time::DeltaTime();
        if (atOnce || v > 1 || v <= 0) {
            if (MusicSource) MusicSource->SetVolume(0);
            if (callBack) callBack(true);
            co_return;
        }
        // The source is tested at every step, since it may be destroyed between two frames.
        if (MusicSource) MusicSource->SetVolume(v);
        co_await engine::NextFrame{};
    }
}

engine::Routine AudioManager::FadeInVolume(QuarnCore::CallBack<bool> callBack) {
    float v = 0;
    const bool atOnce = !(mFadeInMusicTime > 0);
    // The rate is fixed at the start, while the target is read anew each frame. A volume of 0.6
    // over a time of 3 rises by 0.2 per unit; if musicVolume_ is lowered to 0.3 on the way, the
    // fade ends on reaching 0.3. A volume of 0 ends at the first step.
    const float rate = atOnce ? 0 : musicVolume_ / mFadeInMusicTime;
    for (;;) {
        v += rate * engine::Time::DeltaTime();
        if (atOnce || v < 0 || v >= musicVolume_) {
            if (MusicSource) MusicSource->SetVolume(musicVolume_);
            if (callBack) callBack(true);
            co_return;
        }
        if (MusicSource) MusicSource->SetVolume(v);
        co_await engine::NextFrame{};
    }
}

// --- loop sounds ---

LoopSoundSource* AudioManager::FindLoop(const std::string& path) const {
    // An empty path would match a discarded entry, so the callers rule it out themselves. The
    // pointer returned is owned by the list.
    for (const auto& e : LoopDynamicSoundList)
        if (e->ThisAudioPath == path) return e.get();
    return nullptr;
}

void AudioManager::PlayLoopSound(const std::string& path) {
    if (path.empty()) return;
    std::shared_ptr<LoopSoundSource> found;
    for (const auto& e : LoopDynamicSoundList)
        if (e->ThisAudioPath.empty() || e->ThisAudioPath == path) {
            found = e;
            break;
        }
    if (!found) {
        auto* s = GetGameObject()->AddComponent<engine::AudioSource>();
        s->SetVolume(audioVolume_);
        s->mute = audioMute_;
        s->loop = true;
        auto entry = std::make_shared<LoopSoundSource>(path, s);
        // Set before LoadLoop, whose callback reads it to decide whether to play.
        entry->IsNeedPlay = true;
        LoopDynamicSoundList.push_back(entry);
        LoadLoop(entry, path);
        return;
    }
    found->IsNeedPlay = true;
    // An empty path marks a discarded entry: its source is reused instead of adding another
    // component. The new path must be stored before the load, because the callback compares
    // against it.
    if (found->ThisAudioPath.empty()) {
        found->ThisAudioPath = path;
        LoadLoop(found, path);
        return;
    }
    if (found->ThisAudioSource && !found->ThisAudioSource->IsPlaying()) found->ThisAudioSource->Play();
}

void AudioManager::LoadLoop(const std::shared_ptr<LoopSoundSource>& entry, const std::string& path) {
    engine::Ref<AudioManager> self(this);
    // Held weakly so that a pending load does not keep the entry alive.
    std::weak_ptr<LoopSoundSource> weak = entry;
    ResourceLoad::ResourceManager::Instance().LoadAudioClip(
        path, ResourceLoad::Loaded<engine::AudioClip>([self, weak, path](ClipPtr clip, RefPtr ref) {
            std::shared_ptr<LoopSoundSource> e = weak.lock();
            if (!clip) {
                if (self) QuarnCore::Log::Error("音效缺失: ", path);
                if (ref) ref->Release();
                return;
            }
            // The entry was discarded (or given to another path) during the load: the clip is not its.
            if (!self || !e || e->ThisAudioPath != path) {
                if (ref) ref->Release();
                return;
            }
            // An entry discarded and requested again under the same path during a load gets two
            // callbacks that both pass the test above. The second one releases the first one's
            // reference here.
            ReleaseRef(e->mResRef);
            e->mResRef = std::move(ref);
            if (!e->ThisAudioSource) return;
            e->ThisAudioSource->clip = clip;
            // False when StopLoopSound or PauseLoopSound came during the load. The clip is
            // installed anyway, so the next PlayLoopSound can start it directly.
            if (e->IsNeedPlay) e->ThisAudioSource->Play();
        }));
}

// The source lets go of the clip before its resource reference is released. Clearing the path
// frees the entry for any other sound and makes a pending load drop its clip on arrival.
void AudioManager::DiscardEntry(LoopSoundSource& e) {
    if (e.ThisAudioSource) {
        e.ThisAudioSource->Stop();
        e.ThisAudioSource->clip.reset();  // its handle goes now
    }
    e.ThisAudioPath.clear();
    e.IsNeedPlay = false;
    ReleaseRef(e.mResRef);
}

void AudioManager::DiscardLoopSound(const std::string& path) {
    if (path.empty()) return;
    if (LoopSoundSource* e = FindLoop(path)) DiscardEntry(*e);
}

// Unlike DiscardLoopSound, this keeps path, clip and reference, so the sound can be started again
// without a load.
void AudioManager::StopLoopSound(const std::string& path) {
    LoopSoundSource* e = FindLoop(path);
    if (!e || path.empty()) return;
    if (e->ThisAudioSource) e->ThisAudioSource->Stop();
    e->IsNeedPlay = false;
}

void AudioManager::PauseLoopSound(const std::string& path) {
    LoopSoundSource* e = FindLoop(path);
    if (!e || path.empty()) return;
    if (e->ThisAudioSource && e->ThisAudioSource->IsPlaying()) e->ThisAudioSource->Pause();
    // Clearing the wish also keeps a clip that is still loading from starting on arrival.
    e->IsNeedPlay = false;
}

}  // namespace FrameWork
