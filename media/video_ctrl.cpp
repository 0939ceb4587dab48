/*
 * Runs one video from preparation to closing, driven by the player's events and a check on each
 * frame. Play stores the settings, wires the events and starts preparing; OnPrepared then starts
 * the player or, for a preload, holds it until ContinuePlay. Errors, the watchdog, an explicit
 * close and an end that is neither looped nor kept open meet in Dispose, which lets Close run
 * once. Event handlers and delayed calls hold a Ref to the controller and test it, because they
 * can run after the instance is gone; isClosed tells them that the video is over.
 */
#include "media/video_ctrl.h"

#include <algorithm>

#include "core/log.h"
#include "core/timer_manager.h"
#include "graphics/camera/render_to_texture.h"
#include "launch/launcher.h"
#include "media/video_manager.h"
#include "platform/engine/game_object.h"
#include "platform/engine/raw_image_picture.h"
#include "platform/engine/time.h"
#include "platform/engine/transform.h"
#include "platform/engine/ui.h"
#include "platform/engine/ui_controls.h"
#include "platform/engine/video_player.h"

using QuarnCore::Log;

namespace {

void SetAlpha(engine::RawImage* image, float alpha) {
    if (!image) return;
    engine::Color c = image->GetColor();
    c.a = std::clamp(alpha, 0.0f, 1.0f);
    image->SetColor(c);
}

// A one-shot call after `seconds` of game time: a timer of the timer manager, or a routine on
// `host` while no time source is set.
engine::Routine After(float seconds, std::function<void()> call) {
    co_await engine::WaitForSeconds{seconds};
    call();
}

// The timer knows nothing of `host`, so it can fire after the host is destroyed. A closure passed
// here must therefore test its own Ref before it touches the controller.
void Delay(engine::Behaviour* host, float seconds, std::function<void()> call) {
    if (QuarnCore::TimerManager::GetTimeSource()) {
        QuarnCore::TimerManager::AddTimer(seconds, QuarnCore::Timer::Action(std::move(call)));
        return;
    }
    host->StartRoutine(After(seconds, std::move(call)));
}

}  // namespace

bool VideoCtrl::Init(std::string* missing) {
    engine::Transform* t = GetTransform();
    auto child = [&](const char* name) -> engine::GameObject* {
        engine::Transform* c = t ? t->Find(name) : nullptr;
        return c ? c->GetGameObject() : nullptr;
    };
    engine::GameObject* display = child("DisplayUGUI");
    engine::GameObject* skip = child("skip");
    engine::GameObject* bg = child("bg");
    videoPlayer = engine::Ref<engine::VideoPlayer>(display ? display->GetComponent<engine::VideoPlayer>() : nullptr);
    videoImage = engine::Ref<engine::RawImage>(display ? display->GetComponent<engine::RawImage>() : nullptr);
    skipBtn = engine::Ref<engine::Button>(skip ? skip->GetComponent<engine::Button>() : nullptr);
    bgImage = engine::Ref<engine::RawImage>(bg ? bg->GetComponent<engine::RawImage>() : nullptr);
    // Parts are tested in this order, so with several missing the first is named. A "DisplayUGUI"
    // without its player or without its raw image counts as missing. `missing` is left alone on
    // success.
    const char* absent = !videoPlayer || !videoImage ? "DisplayUGUI" : !skipBtn ? "skip" : !bgImage ? "bg" : nullptr;
    if (absent && missing) *missing = absent;
    return absent == nullptr;
}

// Runs once the clip is loaded: VideoManager::PlayToRoot passes isPlay true, Preload passes false
// with empty callbacks.
void VideoCtrl::Play(const std::string& videoPath, std::shared_ptr<engine::VideoClip> video, float volume,
                     QuarnCore::CallBack<> startAction_, QuarnCore::CallBack<> endAction_, bool isShowSkip_, bool isLoop_,
                     bool isDontClose_, float alpha, int replace_bgm, float delayTime_, bool isPlay_) {
    Log::Debug("调用播放接口", videoPath);
    VideoName = videoPath;
    // The key of the render texture, so it must be set before CreateRenderTexture below; DisposeRT
    // releases under the same id and treats 0 as no texture.
    instanceId = GetGameObject()->GetInstanceID();
    startAction = std::move(startAction_);
    endAction = std::move(endAction_);
    isShowSkip = isShowSkip_;
    isLoop = isLoop_;
    isDontClose = isDontClose_;
    Replace_bgm = replace_bgm;
    delayTime = delayTime_;
    isPlay = isPlay_;
    // A preload leaves the music running; ContinuePlay(true) pauses it when the video is really
    // shown.
    if (isPlay && Replace_bgm == 1 && musicHooks.PauseMusic) musicHooks.PauseMusic();

    engine::VideoPlayer* player = videoPlayer.Get();
    std::shared_ptr<engine::RenderTexture> rt;
    if (auto manager = RenderToTextureManager::Inst()) rt = manager->CreateRenderTexture(instanceId, kWidth, kHeight);
    if (engine::RawImage* image = videoImage.Get()) {
        engine::SetRawImageRenderTexture(image, rt);
        SetAlpha(image, alpha);
    }
    if (!player) return;
    const float music = musicHooks.MusicVolume ? musicHooks.MusicVolume() : 1.0f;
    // Mode 2 on a playing video wins over `volume`; otherwise −1 means the music volume. With
    // music at 0.6, volume −1 and mode 2, a preload gets 0.6 here and 0 later in
    // ContinuePlay(true).
    player->SetDirectAudioVolume(0, isPlay && Replace_bgm == 2 ? 0.0f : volume == -1 ? music : volume);
    player->isLooping = isLoop;
    player->targetTexture = rt;
    player->playOnAwake = false;
    // OnFrame, and with it EndByFrame, depends on these events.
    player->sendFrameReadyEvents = true;

    engine::Ref<VideoCtrl> self(this);
    // A second Play on the same controller would otherwise add every handler again, and one end of
    // the video would reach OnEnd twice.
    player->prepareCompleted.Clear();
    player->errorReceived.Clear();
    player->started.Clear();
    player->loopPointReached.Clear();
    player->frameReady.Clear();
    player->prepareCompleted.Add([self](engine::VideoPlayer&) {
        if (VideoCtrl* c = self.Get()) c->OnPrepared();
    });
    player->errorReceived.Add([self](engine::VideoPlayer&, const std::string& message) {
        if (VideoCtrl* c = self.Get()) c->OnError(message);
    });
    player->started.Add([self](engine::VideoPlayer&) {
        if (VideoCtrl* c = self.Get()) c->OnStarted();
    });
    player->loopPointReached.Add([self](engine::VideoPlayer&) {
        if (VideoCtrl* c = self.Get()) c->OnEnd();
    });
    player->frameReady.Add([self](engine::VideoPlayer&, long frame) {
        if (VideoCtrl* c = self.Get()) c->OnFrame(frame);
    });
    player->clip = std::move(video);
    // Comes last, so that the handlers, the clip and the target texture are in place before the
    // player can report that it is ready.
    player->Prepare();
}

void VideoCtrl::ContinuePlay(bool isPreload) {
    Log::Debug("继续播放 ", VideoName);
    engine::VideoPlayer* player = videoPlayer.Get();
    if (!player || player->IsPlaying()) return;
    player->Play();
    if (!isPreload) return;
    // Applies what Play held back for a preload. A plain resume after PauseVideo passes false and
    // leaves volume and music as they are.
    if (Replace_bgm == 2) player->SetDirectAudioVolume(0, 0);
    else if (Replace_bgm == 1 && musicHooks.PauseMusic) musicHooks.PauseMusic();
}

void VideoCtrl::PauseVideo() {
    Log::Debug("暂停播放  ", VideoName);
    if (engine::VideoPlayer* player = videoPlayer.Get(); player && player->IsPlaying()) player->Pause();
}

void VideoCtrl::ShowSkipBtn(bool isShow) {
    if (engine::Button* b = skipBtn.Get()) b->GetGameObject()->SetActive(isShow);
}

void VideoCtrl::UpdateEvent(QuarnCore::CallBack<> startAction_, QuarnCore::CallBack<> endAction_) {
    startAction = std::move(startAction_);
    endAction = std::move(endAction_);
}

void VideoCtrl::EndByFrame(QuarnCore::CallBack<> endFrameAction_, int frame) {
    endFrameAction = std::move(endFrameAction_);
    endFrameValue = frame;
}

void VideoCtrl::Call(QuarnCore::CallBack<>& action) {
    if (action.IsNone()) return;
    // Moved to a local first, so the callback may close the video or set a new callback: Close
    // then finds endAction empty and does not run it again, and a new callback is not cleared
    // afterwards.
    QuarnCore::CallBack<> once = std::move(action);
    action.Clear();
    once();
}

void VideoCtrl::OnPrepared() {
    Log::Debug("视频准备就绪 ", VideoName);
    engine::Ref<VideoCtrl> self(this);
    // The delay counts from readiness, not from the first picture, and runs for a preload too. The
    // video may close meanwhile, hence the test of isClosed.
    Delay(this, delayTime, [self] {
        VideoCtrl* c = self.Get();
        if (!c || c->isClosed) return;
        c->ShowSkipBtn(c->isShowSkip);
        // A non-zero skipListener_ means the listener is there already; a second one would report
        // each click twice.
        if (!c->isShowSkip || c->skipListener_ != 0) return;
        if (engine::Button* b = c->skipBtn.Get())
            c->skipListener_ = b->AddListener([self] {
                // A skip is handled like the natural end, so with isDontClose it runs endAction
                // and leaves the instance open.
                if (VideoCtrl* v = self.Get(); v && !v->isClosed) v->OnEnd();
            });
    });
    engine::VideoPlayer* player = videoPlayer.Get();
    // VideoManager::Play sets isPlay on a preloaded controller, so one taken over while it was
    // still preparing starts here.
    if (isPlay || IsProload) {
        player->Play();
        return;
    }
    player->Pause();
    Call(PreLoadEnd);
    IsProload = true;
}

void VideoCtrl::OnStarted() {
    Log::Debug("视频开始播放", VideoName);
    Call(startAction);
    if (VideoName != kOpenMovie) return;
    SetAlpha(bgImage.Get(), 0);
    engine::Ref<VideoCtrl> self(this);
    // The opening movie's picture stays as it is for 14 s and then fades out over 2 s.
    Delay(this, 14, [self] {
        if (VideoCtrl* c = self.Get(); c && !c->isClosed) c->StartRoutine(c->FadeOutImage(2));
    });
}

// Scales the alpha found at the start down to 0. From 0.8 over 2 s, the value at 0.5 s is 0.8 × (1
// − 0.25) = 0.6; the min keeps a late last frame from going below 0.
engine::Routine VideoCtrl::FadeOutImage(float seconds) {
    const float from = videoImage ? videoImage->GetColor().a : 1.0f;
    for (float t = 0; t < seconds;) {
        co_await engine::NextFrame{};
        t += engine::Time::DeltaTime();
        // Close sets the opening movie's alpha back to 1, which a fade still running would
        // overwrite.
        if (isClosed) co_return;
        SetAlpha(videoImage.Get(), from * (1 - std::min(1.0f, t / seconds)));
    }
}

// With isDontClose the end is reported and the instance stays until someone closes it. Without it
// a looping video goes on, and any other closes, with endAction run by Close.
void VideoCtrl::OnEnd() {
    if (isDontClose) {
        Log::Debug("视频播放结束  ", VideoName);
        Call(endAction);
        return;
    }
    if (!isLoop) Dispose();
}

void VideoCtrl::OnFrame(long frame) {
    if (endFrameAction.IsNone() || frame < endFrameValue) return;
    // Reset before the call, so that the callback can ask for another frame through EndByFrame
    // without losing its value.
    endFrameValue = 0;
    Call(endFrameAction);
}

void VideoCtrl::RemoveFromPreloads() {
    if (VideoManager* m = VideoManager::mInstance.Get()) m->PreloadQueue.erase(VideoName);
}

void VideoCtrl::OnError(const std::string& message) {
    Log::Error("视频加载异常>>>", message);
    // Before PreLoadEnd, as this controller is not closed yet: a callback that plays the same name
    // would otherwise find it in the queue and take it over. PreLoadEnd runs on failure too, so it
    // means the preload is over, not that it worked.
    RemoveFromPreloads();
    Call(PreLoadEnd);
    videoTime = -3;
    Dispose();
}

void VideoCtrl::Update() {
    if (isClosed) return;
    engine::VideoPlayer* player = videoPlayer.Get();
    if (!player) return;
    if (player->IsPlaying()) {
        if (player->Time() != _checkTime) {
            _checkTime = player->Time();
            _waitFrameTime = 0;
            return;
        }
        _waitFrameTime += 1;
        // The counter is in frames: with a limit of 90 the 91st unchanged frame gets past this
        // line, about 1.5 s at 60 frames a second.
        if (_waitFrameTime <= _waitFrameMaxTime) return;
        _waitFrameTime = 0;
        player->StepForward();
        // The step helped. _checkTime keeps the old time, so the next playing frame sees a
        // difference and records the progress.
        if (player->Time() != _checkTime) return;
        Log::Error("视频播放异常卡住了    ", VideoName);
        RemoveFromPreloads();
        Call(PreLoadEnd);
        videoTime = -3;
        Dispose();
        return;
    }
    // isPlay is true by default, so a controller still waiting for its clip is counted as well.
    // With a 10 s clip the sum must go from −3 to 10, that is 13 s; with no clip yet, 3 s are
    // enough to close it.
    if (!isPlay) return;
    videoTime += engine::Time::DeltaTime();
    const float length = player->clip ? static_cast<float>(player->clip->length) : 0.0f;
    if (videoTime < length) return;
    videoTime = -3;
    player->Stop();
    Log::Error("视频加载异常一直没有播放", VideoName);
    Dispose();
}

void VideoCtrl::CloseVideo() {
    videoTime = -3;
    Dispose();
}

void VideoCtrl::DisposeRT() {
    if (instanceId != 0)
        if (auto manager = RenderToTextureManager::Inst()) manager->ReleaseRT(instanceId);
    if (engine::RawImage* image = videoImage.Get()) engine::SetRawImageRenderTexture(image, nullptr);
    if (engine::VideoPlayer* player = videoPlayer.Get()) player->targetTexture.reset();
    // Marks the texture as released, so a later call, such as Close after a script's DisposeRT,
    // does not release the id twice.
    instanceId = 0;
}

void VideoCtrl::Dispose() {
    if (isClosed) return;
    Close();
}

void VideoCtrl::OnDestroy() { Dispose(); }

void VideoCtrl::Close() {
    Log::Debug("视频关闭");
    // Set first: destroying the instance and running endAction can both lead back to Dispose,
    // which then returns at once.
    isClosed = true;
    if (VideoManager* m = VideoManager::mInstance.Get()) m->CurCtrl.Reset();
    if (engine::VideoPlayer* player = videoPlayer.Get()) player->Stop();
    DisposeRT();
    // When Close comes from OnDestroy the object may already be marked destroyed and is not
    // destroyed a second time.
    if (engine::GameObject* go = GetGameObject(); go && !go->IsDestroyed()) engine::Destroy(go);
    if (Replace_bgm == 1) {
        if (musicHooks.ZeroContinueMusic) musicHooks.ZeroContinueMusic();
        if (musicHooks.FadeInMusic) musicHooks.FadeInMusic(0.2f, {});
    }
    // Runs after the player, texture, music and CurCtrl are dealt with, so a callback that starts
    // the next video does not have its CurCtrl reset by this close.
    Call(endAction);
    endFrameAction.Clear();
    endFrameValue = 0;
    if (VideoName == kOpenMovie) {
        if (engine::RawImage* bg = bgImage.Get()) bg->GetGameObject()->SetActive(true);
        SetAlpha(videoImage.Get(), 1);
    }
    if (resRef) {
        Log::Debug("视频AB释放resRef");
        resRef->Release();
        resRef.reset();
    }
    // The second way to own a clip: a script stored the id it got from SingleLoadABClip, and
    // closing the video unloads that bundle. resRef above belongs to clips loaded through
    // ResourceManager.
    if (resRefId != 0) {
        if (VideoManager* m = VideoManager::mInstance.Get()) m->RemoveVideoAb(resRefId);
        resRefId = 0;
        Log::Debug("视频AB释放resRefId");
    }
}
