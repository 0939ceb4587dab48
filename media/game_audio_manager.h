// GameAudioManager: the game's audio model in the registry; Init binds it to the audio manager
// singleton. PlaySoundWithConfigID plays the sound that a row of the audio table names.
#pragma once

#include <cstdint>
#include <memory>

#include "launch/model_base.h"
#include "launch/single_manager.h"
#include "platform/engine/object.h"

class AudioManager;

class GameAudioManager : public ModelBase {
public:
    static std::shared_ptr<GameAudioManager> Inst() { return SingleManager::Instance()->GetInstance<GameAudioManager>(); }
    void Init();
    void Dispose() override;

    AudioManager* Audio() const { return audio_.Get(); }  // none until Init, and after Dispose

    // Plays the sound at the path of the audio table's row `id` through the audio manager; nothing
    // without such a row, with an empty path or without an audio manager.
    void PlaySoundWithConfigID(int64_t id);

private:
    engine::Ref<AudioManager> audio_;
};

QN_TYPE(GameAudioManager, ModelBase)
