// Audio and video's registration with Main: the audio manager, its volumes, the video player
// template and the game audio model, the video's music hooks; the folder's script bindings.
#include "launch/lua_bindings.h"
#include "launch/main.h"
#include "media/audio_manager.h"
#include "media/game_audio_manager.h"
#include "media/lua_bindings.h"
#include "media/video_ctrl.h"
#include "media/video_manager.h"

namespace {

[[maybe_unused]] const bool registered = [] {
    MainServices& s = Main::Services();
    s.createAudioManager = [] { AudioManager::Instance(); };
    s.setAudioVolumes = [](float music, float sound) {
        if (AudioManager* audio = AudioManager::Instance()) {
            audio->SetMusicVolume(music);
            audio->SetAudioVolume(sound);
        }
    };
    s.createVideoPrefab = [] {
        if (VideoManager* video = VideoManager::Instance()) video->CreatePrefab();
    };
    s.disposeVideo = [] {
        if (VideoManager* video = VideoManager::Instance()) video->Dispose();
    };
    s.initGameAudio = [] {
        if (auto model = GameAudioManager::Inst()) model->Init();
    };
    // The video's music modes: the volume that −1 stands for, and the music paused, continued
    // from silence and faded in.
    VideoCtrl::musicHooks.MusicVolume = [] {
        AudioManager* audio = AudioManager::Instance();
        return audio ? audio->MusicVolume() : 1.0f;
    };
    VideoCtrl::musicHooks.PauseMusic = [] {
        if (AudioManager* audio = AudioManager::Instance()) audio->PauseMusic();
    };
    VideoCtrl::musicHooks.ZeroContinueMusic = [] {
        if (AudioManager* audio = AudioManager::Instance()) audio->ZeroContinueMusic();
    };
    VideoCtrl::musicHooks.FadeInMusic = [](float seconds, QuarnCore::CallBack<> done) {
        AudioManager* audio = AudioManager::Instance();
        if (!audio) return;
        audio->FadeInMusic(seconds, QuarnCore::CallBack<bool>([done](bool) {
            if (!done.IsNone()) done();
        }));
    };
    AddFrameworkLuaList(&RegisterMediaLua);
    return true;
}();

}  // namespace
