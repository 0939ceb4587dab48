// AudioManager: the audio player singleton. One music source and a growing set of sound sources on
// its object; MusicVolume sets the music source's volume, AudioVolume every sound source's (times
// the factor each sound was played with). PlaySound loads the clip through the resource manager and
// plays it on a free sound source (or the caller's own), holding the clip's handle until the source
// plays something else or the manager goes.
//
// Main thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/call_back.h"
#include "core/scene_singleton.h"
#include "platform/engine/audio.h"
#include "platform/engine/object.h"
#include "resource/h_res.h"

class AudioManager : public SceneSingleton<AudioManager> {
public:
    float MusicVolume() const { return musicVolume_; }
    void SetMusicVolume(float v);
    float AudioVolume() const { return audioVolume_; }
    void SetAudioVolume(float v);

    // Plays the clip at `path`; `callBack` runs once the sound has ended. A clip that can't be
    // loaded plays nothing and calls nothing.
    void PlaySound(const std::string& path, QuarnCore::CallBack<> callBack = {}, float volumeAdj = 1,
                   engine::AudioSource* selfSource = nullptr, float pitch = 1);

    engine::AudioSource* MusicSource() const { return music_.Get(); }
    // The sound sources made so far (tests).
    std::size_t SoundSourceCount() const { return sounds_.size(); }
    engine::AudioSource* SoundSource(std::size_t i) const { return i < sounds_.size() ? sounds_[i].source.Get() : nullptr; }

protected:
    void Init() override;
    void Dispose() override;
    void OnDestroy() override;

private:
    struct Sound {
        engine::Ref<engine::AudioSource> source;
        float volumeAdj = 1;
        std::shared_ptr<ResourceLoad::ResRef> ref{};  // the clip's handle
    };
    Sound& FreeSound(engine::AudioSource* selfSource);
    engine::Routine WaitEnd(engine::Ref<engine::AudioSource> source, std::shared_ptr<engine::AudioClip> clip,
                            QuarnCore::CallBack<> callBack);
    void ReleaseAll();

    engine::Ref<engine::AudioSource> music_;
    std::vector<Sound> sounds_;
    float musicVolume_ = 1;
    float audioVolume_ = 1;
};

