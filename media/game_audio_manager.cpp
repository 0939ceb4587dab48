/*
 * Turns ids of the audio table into clip paths and hands them, with plain path and music requests,
 * to the audio manager bound by Init. The id methods pass through PathOf, which settles both the
 * row and the binding; the others test the binding themselves. The two components keep no model,
 * but ask for the current one when their sound is due.
 */
#include "media/game_audio_manager.h"

#include "config/config_manager.h"
#include "core/log.h"
#include "core/timer_manager.h"
#include "launch/global_config.h"
#include "media/audio_manager.h"
#include "platform/engine/game_object.h"

void GameAudioManager::Init() { mAudioManager = engine::Ref<FrameWork::AudioManager>(FrameWork::AudioManager::Instance()); }

// The returned pointer doubles as the success flag: `path` is written only when the result is
// non-null, so callers read it only inside their `if`. The column is tested for presence before it
// is dereferenced.
FrameWork::AudioManager* GameAudioManager::PathOf(int64_t id, std::string& path) const {
    FrameWork::AudioManager* audio = mAudioManager.Get();
    if (!audio) return nullptr;
    std::shared_ptr<audio_cfg> row = QuarnCore::ConfigManager::Instance().GetConfigFromDic<audio_cfg>(id);
    if (!row || !row->audio_res || row->audio_res->empty()) return nullptr;
    path = *row->audio_res;
    return audio;
}

void GameAudioManager::PlaySoundWithConfigID(int64_t id) {
    std::string path;
    if (auto* audio = PathOf(id, path)) audio->PlaySound(path, {}, 1, nullptr, 1);
}

void GameAudioManager::PlayBGMusicWithConfigID(int64_t id) {
    std::string path;
    if (auto* audio = PathOf(id, path)) audio->PlayMusic(path);
}

void GameAudioManager::JustLoadBGMusicWithConfigID(int64_t id) {
    std::string path;
    if (auto* audio = PathOf(id, path)) audio->JustLoadMusic(path);
}

void GameAudioManager::PlaySound(const std::string& path,
                                 QuarnCore::CallBack<std::shared_ptr<engine::AudioClip>> callBack, float volumeAdj) {
    if (auto* audio = mAudioManager.Get()) audio->PlaySound(path, std::move(callBack), volumeAdj, nullptr, 1);
}

void GameAudioManager::RestartCurrentMusic() {
    if (auto* audio = mAudioManager.Get()) audio->PlayMusic(audio->GetCurrentMusicPath());
}

void GameAudioManager::StopMusic() {
    if (auto* audio = mAudioManager.Get()) audio->StopMusic();
}

void GameAudioManager::PauseMusic() {
    if (auto* audio = mAudioManager.Get()) audio->PauseMusic();
}

void GameAudioManager::ContinueMusic() {
    if (auto* audio = mAudioManager.Get()) audio->ContinueMusic();
}

void GameAudioManager::StopSound(const std::string& path) {
    if (auto* audio = mAudioManager.Get()) audio->StopSound(path);
}

void GameAudioManager::StopAllSound() {
    if (auto* audio = mAudioManager.Get()) audio->StopAllSound();
}

void GameAudioManager::PlayAudioByAudioCfgID(int64_t num) {
    if (!CallLuaCSPlayAudioByAudioCfgID) {
        QuarnCore::Log::Warning("PlayAudioByAudioCfgID: no script hook is set, audio id ", num, " not played");
        return;
    }
    CallLuaCSPlayAudioByAudioCfgID(num);
}

// --- components ---

void AudioEnablePlayer::OnEnable() {
    if (AudioConfigId == 0 || !GetGameObject()->ActiveSelf()) return;
    StartRoutine(PlayLater());
}

engine::Routine AudioEnablePlayer::PlayLater() {
    // A delay of 0 or less still waits one frame, while 1.5 waits 1.5 seconds, so the sound never
    // starts inside OnEnable itself.
    if (Delaytime <= 0) {
        co_await engine::NextFrame{};
    } else {
        co_await engine::WaitForSeconds{Delaytime};
    }
    // The routine ends with its object's deactivation or destruction; the check keeps to the rule.
    if (!GetGameObject()->ActiveSelf()) co_return;
    // Looked up after the wait, so a model replaced meanwhile is not the one used.
    if (auto model = GameAudioManager::Inst()) model->PlaySoundWithConfigID(AudioConfigId);
}

void AudioPlayer::Start() {
    if (AudioConfigId == 0) return;
    // Copied so that the timer's lambda captures a value and not `this`; changing AudioConfigId
    // later leaves a pending sound as it was.
    const int64_t id = AudioConfigId;
    // Unlike AudioEnablePlayer, a delay of 0 plays within this call, without a timer.
    if (Delaytime <= 0) {
        if (auto model = GameAudioManager::Inst()) model->PlaySoundWithConfigID(id);
        return;
    }
    // Holds the id only: the sound plays even after this component is gone.
    QuarnCore::TimerManager::AddTimer(
        Delaytime,
        QuarnCore::Timer::Action([id] {
            if (auto model = GameAudioManager::Inst()) model->PlaySoundWithConfigID(id);
        }),
        true, false);
}
