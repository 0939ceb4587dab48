/*
 * Plays one fetched clip through an audio source, with the coroutine Load joining the download to
 * the playback. StartAudio stores the callback before anything else, since Load reads it only
 * after the request has finished. IsLoaded then decides whether a call downloads or replays at
 * once.
 */
#include "sdk/adapters/kest_audio_player.h"

#include "platform/engine/audio.h"
#include "platform/engine/game_object.h"
#include "platform/engine/web_request.h"
#include "sdk/adapters/kest_log.h"

namespace KestSpace {

void KestAudioPlayer::InitData() {
    audioSource = engine::Ref<engine::AudioSource>(GetGameObject()->AddComponent<engine::AudioSource>());
    IsStop = false;
    IsLoaded = false;
}

void KestAudioPlayer::StartAudio(const std::string& url, std::function<void()> onPlay) {
    Log::i("准备播放...");
    OnPlay = std::move(onPlay);
    if (!IsLoaded) {
        StartRoutine(Load(url));
        return;
    }
    if (engine::AudioSource* source = audioSource.Get()) source->Play();
    if (OnPlay) OnPlay();
}

// url is taken by value because the coroutine outlives the StartAudio call: a reference to the
// caller's string could dangle across the co_await.
engine::Routine KestAudioPlayer::Load(std::string url) {
    Log::i("加载音频资源...");
    std::shared_ptr<engine::WebRequest> req = engine::WebRequest::GetAudioClip(url, engine::AudioType::WAV);
    req->SendWebRequest();
    co_await req;
    if (req->IsNetworkError() || req->IsHttpError()) {
        Log::w("Load Audio Error: " + req->Error());
        IsLoaded = false;
        co_return;
    }
    engine::AudioSource* source = audioSource.Get();
    if (source) source->clip = req->AudioClipContent();
    IsLoaded = true;
    if (!IsStop && source && !source->IsPlaying()) {
        source->Play();
        // OnPlay is read after the download, so a StartAudio made meanwhile has replaced it and
        // the newer callback runs.
        if (OnPlay) OnPlay();
    }
    IsStop = false;
}

void KestAudioPlayer::StopAudio(std::function<void()> onStop) {
    OnStop = std::move(onStop);
    engine::AudioSource* source = audioSource.Get();
    if (!IsLoaded || !source || !source->IsPlaying()) return;
    Log::i("停止播放...");
    IsStop = true;
    source->Stop();
    if (OnStop) OnStop();
}

}  // namespace KestSpace
