#include "media/game_audio_manager.h"

#include "config/config_manager.h"
#include "launch/global_config.h"
#include "media/audio_manager.h"

void GameAudioManager::Init() { audio_ = engine::Ref<AudioManager>(AudioManager::Instance()); }

void GameAudioManager::Dispose() { audio_.Reset(); }

void GameAudioManager::PlaySoundWithConfigID(int64_t id) {
    std::shared_ptr<audio_cfg> row = QuarnCore::ConfigManager::Instance().GetConfigFromDic<audio_cfg>(id);
    if (!row || !row->audio_res || row->audio_res->empty()) return;
    AudioManager* audio = audio_ ? audio_.Get() : AudioManager::Instance();
    if (audio) audio->PlaySound(*row->audio_res);
}
