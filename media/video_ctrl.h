// VideoCtrl: one video on one instance of the video template. The instance has a canvas on its
// root and three children: "DisplayUGUI" (the engine video player and the raw image that shows
// the picture), "skip" (the skip button) and "bg" (the background raw image). The player draws
// into a 1560 × 720 render texture shared under the instance's id through RenderToTextureManager;
// start, end and frame events go to the caller's callbacks, each called at most once.
//
// Music modes (Replace_bgm): 0 leaves the music alone; 1 pauses it while the video plays and
// brings it back from silence with a 0.2 s fade when the video closes; 2 silences the video's own
// audio so that the music goes on. The music calls go through VideoCtrl::musicHooks.
//
// Watchdog, each frame until closed:
//   playing: a player time unchanged for more than 90 frames (_waitFrameMaxTime) steps the player
//     one frame; still unchanged, it logs "视频播放异常卡住了    <name>" and closes;
//   not playing while isPlay: videoTime (from −3, never reset by playing) grows by the frame time;
//     once it reaches the clip's length (0 without a clip) it logs "视频加载异常一直没有播放<name>"
//     and closes. So a controller closes once its time not playing adds up to the clip's length + 3 s.
//
// Closing (Dispose, also on destruction) happens once and is final: the player stops, the texture
// is released, the instance is destroyed, endAction runs once, the clip's handle is given back.
//
// Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "core/call_back.h"
#include "core/type_of.h"
#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "platform/engine/routine.h"
#include "platform/engine/video_player.h"
#include "resource/h_res.h"

namespace engine {
class Button;
class RawImage;
}  // namespace engine

// The music calls of the video modes; empty ones do nothing. Filled where the audio manager is
// wired to the video (media_hooks.cpp), or by a test that records them.
struct VideoMusicHooks {
    std::function<void()> PauseMusic;
    std::function<void()> ZeroContinueMusic;
    std::function<void(float duration, QuarnCore::CallBack<> done)> FadeInMusic;
    std::function<float()> MusicVolume;  // the volume `volume` −1 stands for (1 when empty)
};

class VideoCtrl : public engine::Behaviour {
public:
    VideoCtrl() = default;
    // A clone (a copy of the template) starts fresh: nothing of the original's video is copied.
    VideoCtrl(const VideoCtrl& o) : engine::Behaviour(o) {}

    static inline VideoMusicHooks musicHooks;

    // Finds the parts by child name; false, naming the first missing one in `missing`, when the
    // instance lacks "DisplayUGUI" (with its player and raw image), "skip" (with a button) or "bg"
    // (with a raw image).
    bool Init(std::string* missing = nullptr);
    void Play(const std::string& videoPath, std::shared_ptr<engine::VideoClip> video, float volume,
              QuarnCore::CallBack<> startAction, QuarnCore::CallBack<> endAction, bool isShowSkip, bool isLoop,
              bool isDontClose, float alpha, int replace_bgm, float delayTime, bool isPlay);
    // Starts the player unless it plays; with isPreload, applies the music mode.
    void ContinuePlay(bool isPreload);
    void PauseVideo();
    void ShowSkipBtn(bool isShow);
    void UpdateEvent(QuarnCore::CallBack<> startAction, QuarnCore::CallBack<> endAction);
    // `endFrameAction` runs once, at the first frame-ready event with an index of `frame` or more.
    void EndByFrame(QuarnCore::CallBack<> endFrameAction, int frame);
    engine::VideoPlayer* vp() const { return videoPlayer.Get(); }
    void CloseVideo();
    void Dispose();  // closes (once)
    // Calls `action` once: it is cleared before it runs (nothing when empty).
    static void Call(QuarnCore::CallBack<>& action);
    void DisposeRT();

    engine::Ref<engine::VideoPlayer> videoPlayer;
    engine::Ref<engine::RawImage> videoImage;
    engine::Ref<engine::Button> skipBtn;
    engine::Ref<engine::RawImage> bgImage;

    int instanceId = 0;
    std::string VideoName;
    bool isLoop = false, isDontClose = false, isShowSkip = false;
    int Replace_bgm = 0;
    float delayTime = 0;
    bool isPlay = true;
    bool IsProload = false;
    QuarnCore::CallBack<> startAction, endAction, PreLoadEnd, endFrameAction;
    int endFrameValue = 0;
    bool isClosed = false;
    std::shared_ptr<ResourceLoad::ResRef> resRef;
    long resRefId = 0;

    float videoTime = -3;
    double _checkTime = 0;
    float _waitFrameTime = 0;
    float _waitFrameMaxTime = 90;

    static constexpr const char* kOpenMovie = "yunyecheng_open_movie";
    static constexpr int kWidth = 1560, kHeight = 720;

protected:
    void Update() override;
    void OnDestroy() override;

private:
    void OnPrepared();
    void OnStarted();
    void OnEnd();
    void OnFrame(long frame);
    void OnError(const std::string& message);
    void Close();
    void RemoveFromPreloads();
    engine::Routine FadeOutImage(float seconds);

    int skipListener_ = 0;  // the skip button's listener, 0 while none is added
};

QN_TYPE(VideoCtrl, engine::Behaviour)
