// GameAudioManager: the game's audio model in the registry; Init binds it to the audio manager
// singleton.
#pragma once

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

private:
    engine::Ref<AudioManager> audio_;
};

QN_TYPE(GameAudioManager, ModelBase)
