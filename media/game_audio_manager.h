// GameAudioManager: sounds and music by the id of a row of the audio table "audio_cfg" (its
// "audio_res" column is the clip's path), forwarded to the audio manager that Init binds; every
// forwarding operation does nothing while unbound. A registry model: a logout's registry Dispose
// replaces it and Main binds the new one.
//
// AudioEnablePlayer plays its row's sound each time it is enabled (after a frame, or after its delay
// in game time, while its object is still active); AudioPlayer plays it once when it starts (at once,
// or from a one-shot timer that holds only the id, so the sound plays even when the object has gone
// meanwhile).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "core/call_back.h"
#include "launch/model_base.h"
#include "launch/single_manager.h"
#include "platform/engine/audio.h"
#include "platform/engine/component.h"
#include "platform/engine/object.h"

namespace FrameWork {
class AudioManager;
}

class GameAudioManager : public ModelBase {
public:
    static std::shared_ptr<GameAudioManager> Inst() { return SingleManager::Instance()->GetInstance<GameAudioManager>(); }
    void Init();
    void InitEvent() {}
    void Dispose() override {}

    FrameWork::AudioManager* Audio() const { return mAudioManager.Get(); }

    // Row `id`'s path, played as a pooled sound (factor 1, pitch 1), as music, or only loaded as
    // music; nothing without the row, with an empty path or while unbound.
    void PlaySoundWithConfigID(int64_t id);
    void PlayBGMusicWithConfigID(int64_t id);
    void JustLoadBGMusicWithConfigID(int64_t id);

    void PlaySound(const std::string& path, QuarnCore::CallBack<std::shared_ptr<engine::AudioClip>> callBack = {},
                   float volumeAdj = 1);
    void RestartCurrentMusic();
    void StopMusic();
    void PauseMusic();
    void ContinueMusic();
    void StopSound(const std::string& path);
    void StopAllSound();

    // Asks the scripts, through their hook, to play their sound `num`; without a hook it logs a
    // warning and plays nothing.
    void PlayAudioByAudioCfgID(int64_t num);

    static inline QuarnCore::CallBack<int64_t> CallLuaCSPlayAudioByAudioCfgID;

    engine::Ref<FrameWork::AudioManager> mAudioManager;

private:
    // The row's path, or none (no row, an empty path, unbound).
    FrameWork::AudioManager* PathOf(int64_t id, std::string& path) const;
};

QN_TYPE(GameAudioManager, ModelBase)

// Plays its row's sound each time it is enabled; 0 means none.
class AudioEnablePlayer : public engine::Behaviour {
public:
    int AudioConfigId = 0;
    float Delaytime = 0;

protected:
    void OnEnable() override;

private:
    engine::Routine PlayLater();
};

// Plays its row's sound once, when it starts; 0 means none.
class AudioPlayer : public engine::Behaviour {
public:
    int AudioConfigId = 0;
    float Delaytime = 0;

protected:
    void Start() override;
};

QN_TYPE(AudioEnablePlayer, engine::Behaviour)
QN_TYPE(AudioPlayer, engine::Behaviour)
