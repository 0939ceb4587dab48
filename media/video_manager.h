// VideoManager: the video singleton. CreatePrefab takes the template "UI/Common/Video/VideoCtrl"
// from the pool "Default" (under the manager), then keeps it inactive under "UIRoot/VideoLayer";
// each video plays on a copy of it (VideoCtrl). CurCtrl is the current video; PreloadQueue holds
// the videos prepared ahead of their Play by path. A preload waits one sorting step below the
// template and plays two above that (one above the template). Dispose closes the current video and
// destroys the template: CreatePrefab runs again before the next play.
//
// A preloaded controller that has been closed meanwhile (its clip failed, the watchdog closed it)
// is not used again: Play of its path loads anew, Preload of it preloads anew.
//
// SingleLoadABClip opens a video's bundle directly and keeps it under an id (−1, −2, ...) until
// RemoveVideoAb.
//
// Main thread only.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <unordered_map>

#include "core/call_back.h"
#include "core/scene_singleton.h"
#include "core/type_of.h"
#include "media/video_ctrl.h"
#include "platform/engine/object.h"
#include "platform/engine/routine.h"

namespace engine {
class AssetBundle;
class GameObject;
class Transform;
class VideoClip;
}  // namespace engine

class VideoManager : public SceneSingleton<VideoManager> {
public:
    static constexpr const char* kVideoLayer = "UIRoot/VideoLayer";
    static constexpr const char* kPlayerTemplate = "UI/Common/Video/VideoCtrl";

    void Init() override {}
    void CreatePrefab();
    // `volume` −1: the music volume; `delay_time`: seconds after preparation before the skip
    // button shows; `setParent` none: the video layer.
    void Play(const std::string& videoPath, float volume = -1, QuarnCore::CallBack<> startAction = {},
              QuarnCore::CallBack<> endAction = {}, bool isShowSkip = false, bool isLoop = false, bool isDontClose = false,
              float alpha = 1, int replace_bgm = 0, float delay_time = 0, engine::Transform* setParent = nullptr);
    void PlayToRoot(engine::GameObject* go, const std::string& videoPath, float volume, QuarnCore::CallBack<> startAction,
                    QuarnCore::CallBack<> endAction, bool isShowSkip, bool isLoop, bool isDontClose, float alpha,
                    int replace_bgm, float delay_time);
    // `endAction` runs when the preload is ready or has failed.
    void Preload(const std::string& videoPath, float volume = -1, bool isShowSkip = false, bool isLoop = false,
                 bool IsDontClose = false, float alpha = 1, int replace_bgm = 0, float delay_time = 0,
                 QuarnCore::CallBack<> endAction = {}, engine::Transform* setParent = nullptr);
    void RemovePreloadQueue(const std::string& videoPath) { PreloadQueue.erase(videoPath); }

    // On the current video; nothing without one.
    void EndByFrame(QuarnCore::CallBack<> endFrameAction, int frame);
    void PauseVideo();
    void ContinuePlay();
    void ShowSkipBtn(bool isShow);
    void CloseVideo();
    // Closes only a video started with the skip button while that button is shown.
    void EscCloseVideo();
    void SetSpeed(float speed);
    void SetVideoVolMute(bool set);
    void ClearCurCtrl() { CurCtrl.Reset(); }

    void Dispose() override;

    long GetSingleNewRefID() { return SingleRefID--; }
    // The clip named after the file part of `videoPath` from its own bundle; callback (clip, id),
    // or (none, 0) on any failure, logged.
    engine::Routine SingleLoadABClip(std::string videoPath, QuarnCore::CallBack<std::shared_ptr<engine::VideoClip>, long> callback);
    void RemoveVideoAb(long id);

    engine::Ref<engine::GameObject> VideoCtrlPrefab;
    engine::Ref<engine::Transform> VideoLayer;
    engine::Ref<VideoCtrl> CurCtrl;
    std::map<std::string, engine::Ref<VideoCtrl>> PreloadQueue;
    std::unordered_map<long, engine::Ref<engine::AssetBundle>> CacheSingleAB;
    long SingleRefID = -1;

private:
    // A copy of the template under `parent` (the layer when none) holding its own reference on
    // the template's resource; none (endAction called) when there is no template or no keeper.
    engine::GameObject* CopyTemplate(engine::Transform* parent, const QuarnCore::CallBack<>& endAction);
    // Init of the copy's controller; false (logged, endAction called, the copy destroyed) when the
    // template lacks a part.
    VideoCtrl* ControllerOf(engine::GameObject* go, const QuarnCore::CallBack<>& endAction);
};
