#include "media/audio_manager.h"

#include <algorithm>

#include "platform/engine/console.h"
#include "platform/engine/game_object.h"
#include "resource/resource_manager.h"

void AudioManager::Init() {
    if (!music_) {
        music_ = engine::Ref<engine::AudioSource>(GetGameObject()->AddComponent<engine::AudioSource>());
        music_->loop = true;
        music_->SetVolume(musicVolume_);
    }
}

void AudioManager::SetMusicVolume(float v) {
    musicVolume_ = std::clamp(v, 0.0f, 1.0f);
    if (music_) music_->SetVolume(musicVolume_);
}

void AudioManager::SetAudioVolume(float v) {
    audioVolume_ = std::clamp(v, 0.0f, 1.0f);
    for (Sound& s : sounds_)
        if (s.source) s.source->SetVolume(audioVolume_ * s.volumeAdj);
}

AudioManager::Sound& AudioManager::FreeSound(engine::AudioSource* selfSource) {
    if (selfSource) {
        for (Sound& s : sounds_)
            if (s.source.Get() == selfSource) return s;
        sounds_.push_back(Sound{engine::Ref<engine::AudioSource>(selfSource)});
        return sounds_.back();
    }
    for (Sound& s : sounds_)
        if (s.source && s.source->GetGameObject() == GetGameObject() && !s.source->IsPlaying()) return s;
    sounds_.push_back(Sound{engine::Ref<engine::AudioSource>(GetGameObject()->AddComponent<engine::AudioSource>())});
    return sounds_.back();
}

void AudioManager::PlaySound(const std::string& path, QuarnCore::CallBack<> callBack, float volumeAdj,
                             engine::AudioSource* selfSource, float pitch) {
    engine::Ref<AudioManager> self(this);
    engine::Ref<engine::AudioSource> own(selfSource);
    const bool hasOwn = selfSource != nullptr;
    ResourceLoad::ResourceManager::Instance().LoadAudioClip(
        path, ResourceLoad::Loaded<engine::AudioClip>([self, own, hasOwn, callBack, volumeAdj, pitch](
                                                          std::shared_ptr<engine::AudioClip> clip,
                                                          std::shared_ptr<ResourceLoad::ResRef> ref) {
            AudioManager* m = self.Get();
            if (!clip || !m || (hasOwn && !own)) {
                if (ref) ref->Release();
                return;
            }
            Sound& s = m->FreeSound(own.Get());
            if (s.ref) s.ref->Release();
            s.ref = std::move(ref);
            s.volumeAdj = volumeAdj;
            engine::AudioSource* src = s.source.Get();
            src->clip = clip;
            src->loop = false;
            src->SetPitch(pitch);
            src->SetVolume(m->audioVolume_ * volumeAdj);
            src->Play();
            if (!callBack.IsNone()) m->StartRoutine(m->WaitEnd(s.source, clip, callBack));
        }));
}

engine::Routine AudioManager::WaitEnd(engine::Ref<engine::AudioSource> source, std::shared_ptr<engine::AudioClip> clip,
                                      QuarnCore::CallBack<> callBack) {
    // A named awaitable: g++ 12 destroys a temporary one holding a lambda twice.
    engine::WaitUntil ended{[source, clip] { return !source || source->clip != clip || !source->IsPlaying(); }};
    co_await std::move(ended);
    callBack();
}

void AudioManager::ReleaseAll() {
    for (Sound& s : sounds_)
        if (s.ref) s.ref->Release();
    sounds_.clear();
}

void AudioManager::Dispose() { ReleaseAll(); }

void AudioManager::OnDestroy() {
    ReleaseAll();
    SceneSingleton<AudioManager>::OnDestroy();
}
