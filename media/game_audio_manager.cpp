#include "media/game_audio_manager.h"

#include "media/audio_manager.h"

void GameAudioManager::Init() { audio_ = engine::Ref<AudioManager>(AudioManager::Instance()); }

void GameAudioManager::Dispose() { audio_.Reset(); }
