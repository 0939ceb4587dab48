/*
 * Makes a copy of one hidden template for a video, loads the clip and hands it to the copy's
 * VideoCtrl. CreatePrefab must have run, and its pool callback arrived, before Play or Preload can
 * copy the template. Preload leaves its controller in PreloadQueue under the video's path, where
 * Play takes it over instead of loading again; PauseVideo, SetSpeed and the other controls act on
 * CurCtrl. Loads finish later, so their callbacks check whether the controller was closed
 * meanwhile and then give the clip's handle back. SingleLoadABClip is a separate route that opens
 * a bundle itself and keeps it in CacheSingleAB until RemoveVideoAb.
 */
#include "media/video_manager.h"

#include <filesystem>

#include "core/log.h"
#include "core/utf16.h"
#include "launch/launcher.h"
#include "platform/engine/asset_bundle.h"
#include "platform/engine/canvas.h"
#include "platform/engine/console.h"
#include "platform/engine/game_object.h"
#include "platform/engine/instantiate.h"
#include "platform/engine/transform.h"
#include "platform/engine/ui.h"
#include "platform/engine/video_player.h"
#include "resource/h_res.h"
#include "resource/path_manager.h"
#include "resource/pool/f_pool_manager.h"
#include "resource/resource_load_config.h"
#include "resource/resource_manager.h"

using QuarnCore::Log;

namespace {

bool DebugMode() { return Launcher::Inst && Launcher::Inst->AppSetting_DEBUG; }

// Skips an empty callback but does not clear it, unlike VideoCtrl::Call. It serves the paths where
// no controller holds the callback.
void CallOnce(const QuarnCore::CallBack<>& action) {
    if (!action.IsNone()) action();
}

// The kind of an asset as the bundle's index names it, for the debug listing.
const char* KindOf(const engine::Object& o) {
    if (dynamic_cast<const engine::VideoClip*>(&o)) return "VideoClip";
    if (dynamic_cast<const engine::AudioClip*>(&o)) return "AudioClip";
    if (dynamic_cast<const engine::TextAsset*>(&o)) return "TextAsset";
    if (dynamic_cast<const engine::GameObject*>(&o)) return "GameObject";
    if (dynamic_cast<const engine::Texture2D*>(&o)) return "Texture2D";
    return "Object";
}

// Shifts the order relative to its present value; `by` may be negative. An object without a canvas
// on its root is left alone.
void RaiseSorting(engine::GameObject* go, int by) {
    if (auto* canvas = go ? go->GetComponent<engine::Canvas>() : nullptr) canvas->SetSortingOrder(canvas->SortingOrder() + by);
}

}  // namespace

void VideoManager::CreatePrefab() {
    PreloadQueue.clear();
    engine::GameObject* layer = engine::GameObject::Find(kVideoLayer);
    VideoLayer = engine::Ref<engine::Transform>(layer ? layer->GetTransform() : nullptr);
    FrameWork::FPoolManager* pools = FrameWork::FPoolManager::Instance();
    if (!pools) return;
    engine::Ref<VideoManager> self(this);
    // The pool may deliver after the manager is gone, so the callback holds a Ref. An instance
    // that arrives then has no owner and is destroyed.
    pools->LoadObjectFromPool(
        kPlayerTemplate, GetTransform(),
        FrameWork::SpawnPrefabPathCallBack([self](const std::string&, engine::Transform* t) {
            VideoManager* m = self.Get();
            if (!t) return;
            if (!m) {
                engine::Destroy(t->GetGameObject());
                return;
            }
            // A repeated CreatePrefab replaces the template. The comparison keeps the object alive
            // if the pool hands out the same one again.
            if (m->VideoCtrlPrefab && m->VideoCtrlPrefab.Get() != t->GetGameObject()) engine::Destroy(m->VideoCtrlPrefab.Get());
            if (engine::Transform* layer = m->VideoLayer.Get()) t->SetParent(layer, false);
            t->SetLocalScale({1, 1, 1});
            t->SetLocalPosition({0, 0, 0});
            // With both offsets at zero the edges lie on the anchors, so the template takes the
            // area that its anchors span.
            if (auto* rect = t->GetGameObject()->GetComponent<engine::RectTransform>()) {
                rect->SetOffsetMin({0, 0});
                rect->SetOffsetMax({0, 0});
            }
            engine::GameObject* go = t->GetGameObject();
            // The template itself stays hidden and its watchdog does not run. Copies start
            // inactive too, which is why PlayToRoot and Preload activate them.
            go->SetActive(false);
            m->VideoCtrlPrefab = engine::Ref<engine::GameObject>(go);
            // Put on the template so that copies already carry a controller; the copy constructor
            // of VideoCtrl gives them a fresh one.
            if (!go->GetComponent<VideoCtrl>()) go->AddComponent<VideoCtrl>();
            if (DebugMode()) Log::Info("videomanager初始化成功");
        }),
        FrameWork::FPoolManager::DEFAULTPOOL, false);
}

// On null the end callback has already been called, so the caller must just return and not call it
// again.
engine::GameObject* VideoManager::CopyTemplate(engine::Transform* parent, const QuarnCore::CallBack<>& endAction) {
    engine::GameObject* tmpl = VideoCtrlPrefab.Get();
    if (!tmpl) {
        Log::Error("videomanager 视频模板未创建");
        CallOnce(endAction);
        return nullptr;
    }
    engine::GameObject* copy = engine::Instantiate(tmpl, parent ? parent : VideoLayer.Get(), false);
    auto* keeper = copy ? copy->GetComponent<ResourceLoad::PrefabAutoDestroy>() : nullptr;
    auto* source = tmpl->GetComponent<ResourceLoad::PrefabAutoDestroy>();
    // The copy needs its own hold on the prefab's resource, taken by AddRef below. That requires
    // the component on both objects and a resource on the template.
    if (!keeper || !source || !source->mRes) {
        if (DebugMode()) Log::Error(" videomanager 克隆的当前不是预制体");
        CallOnce(endAction);
        return nullptr;
    }
    keeper->AddRef(source->mRes);
    return copy;
}

// Like CopyTemplate, it has called endAction itself when it returns null. An object passed
// straight to PlayToRoot may lack a controller; it gets one here but must have the template's
// children.
VideoCtrl* VideoManager::ControllerOf(engine::GameObject* go, const QuarnCore::CallBack<>& endAction) {
    VideoCtrl* ctrl = go->GetComponent<VideoCtrl>();
    if (!ctrl) ctrl = go->AddComponent<VideoCtrl>();
    std::string missing;
    if (ctrl->Init(&missing)) return ctrl;
    Log::Error("videomanager 视频模板 ", go->Name(), " 缺少子节点 ", missing);
    // Must come before Destroy: OnDestroy calls Dispose, and a Close run from there would reset
    // CurCtrl, which can belong to another video.
    ctrl->isClosed = true;  // never played: nothing to close
    engine::Destroy(go);
    CallOnce(endAction);
    return nullptr;
}

void VideoManager::Play(const std::string& videoPath, float volume, QuarnCore::CallBack<> startAction,
                        QuarnCore::CallBack<> endAction, bool isShowSkip, bool isLoop, bool isDontClose, float alpha,
                        int replace_bgm, float delay_time, engine::Transform* setParent) {
    if (auto it = PreloadQueue.find(videoPath); it != PreloadQueue.end()) {
        VideoCtrl* ctrl = it->second.Get();
        if (ctrl && !ctrl->isClosed) {
            CurCtrl = it->second;
            // Preload lowered the copy by 1, so adding 2 leaves it 1 above the template's order.
            // With a template at 10, a waiting preload sits at 9 and the shown one at 11, while a
            // video played without preload stays at 10.
            RaiseSorting(ctrl->GetGameObject(), 2);
            // Just the two callbacks are taken from this call. Volume, skip, loop, alpha, music
            // mode and delay remain those given to Preload.
            ctrl->UpdateEvent(std::move(startAction), std::move(endAction));
            // Also switches on the watchdog's count for a player that does not start.
            ctrl->isPlay = true;
            ctrl->ContinuePlay(true);
            PreloadQueue.erase(it);
            if (DebugMode()) Log::Info("videomanager  play预加载视屏  ", videoPath);
            return;
        }
        PreloadQueue.erase(it);  // closed meanwhile: load anew
    }
    engine::GameObject* copy = CopyTemplate(setParent, endAction);
    if (!copy) return;
    if (DebugMode()) Log::Info("videomanager play播放视屏  ", videoPath);
    PlayToRoot(copy, videoPath, volume, std::move(startAction), std::move(endAction), isShowSkip, isLoop, isDontClose, alpha,
               replace_bgm, delay_time);
}

void VideoManager::PlayToRoot(engine::GameObject* go, const std::string& videoPath, float volume,
                              QuarnCore::CallBack<> startAction, QuarnCore::CallBack<> endAction, bool isShowSkip,
                              bool isLoop, bool isDontClose, float alpha, int replace_bgm, float delay_time) {
    if (!go) return;
    VideoCtrl* ctrl = ControllerOf(go, endAction);
    if (!ctrl) return;
    // The controller holds the callbacks from now on, so that a close before the clip arrives
    // calls the end once, and the watchdog's message names the video even when no clip arrives.
    ctrl->VideoName = videoPath;
    // Copied, not moved: the load callback below captures both and passes them to VideoCtrl::Play
    // again.
    ctrl->UpdateEvent(startAction, endAction);
    go->SetActive(true);
    // Set before the load starts, so that CloseVideo also reaches a video whose clip is still on
    // its way.
    CurCtrl = engine::Ref<VideoCtrl>(ctrl);
    engine::Ref<VideoCtrl> target(ctrl);
    ResourceLoad::ResourceManager::Instance().LoadVideoClip(
        ResourceLoad::PathManager::VideoURL(videoPath),
        ResourceLoad::Loaded<engine::VideoClip>([=](std::shared_ptr<engine::VideoClip> clip,
                                                    std::shared_ptr<ResourceLoad::ResRef> ref) {
            VideoCtrl* c = target.Get();
            if (!clip) {
                if (DebugMode()) Log::Error("VideoManger  加载 videoclip 为空 ", videoPath);
                if (c) VideoCtrl::Call(c->endAction);  // a closed controller has called it already
                return;
            }
            if (!c || c->isClosed) {
                // Nobody will use the clip any more, and Close has run already, so the handle has
                // to be given back here.
                if (ref) ref->Release();
                return;
            }
            // The same object can be played again while it still holds a clip; the old handle is
            // released before the new one takes its place.
            if (c->resRef) c->resRef->Release();
            c->resRef = ref;
            if (DebugMode()) Log::Info("videomanager  加载视屏成功  ", videoPath);
            c->Play(videoPath, clip, volume, startAction, endAction, isShowSkip, isLoop, isDontClose, alpha, replace_bgm,
                    delay_time, true);
        }));
}

void VideoManager::Preload(const std::string& videoPath, float volume, bool isShowSkip, bool isLoop, bool IsDontClose,
                           float alpha, int replace_bgm, float delay_time, QuarnCore::CallBack<> endAction,
                           engine::Transform* setParent) {
    if (auto it = PreloadQueue.find(videoPath); it != PreloadQueue.end()) {
        // A live duplicate keeps the first preload and drops this request, its endAction included.
        if (VideoCtrl* ctrl = it->second.Get(); ctrl && !ctrl->isClosed) {
            engine::Console::LogError("已存在预处理视频");
            return;
        }
        PreloadQueue.erase(it);  // closed meanwhile: preload anew
    }
    Log::Debug(" videomanager开始预加载视屏  ", videoPath);
    engine::GameObject* copy = CopyTemplate(setParent, endAction);
    if (!copy) return;
    VideoCtrl* ctrl = ControllerOf(copy, endAction);
    if (!ctrl) return;
    ctrl->VideoName = videoPath;
    // Stored as PreLoadEnd, not endAction: it runs when the player is ready or has failed, and
    // closing the video later does not call it as the video's end.
    ctrl->PreLoadEnd = endAction;
    // Keeps the waiting copy one step below the template's order until Play raises it.
    RaiseSorting(copy, -1);
    copy->SetActive(true);
    engine::Ref<VideoCtrl> target(ctrl);
    // Entered before the load starts, so a second Preload or a Play during loading finds this
    // controller.
    PreloadQueue[videoPath] = target;
    ResourceLoad::ResourceManager::Instance().LoadVideoClip(
        ResourceLoad::PathManager::VideoURL(videoPath),
        ResourceLoad::Loaded<engine::VideoClip>([=](std::shared_ptr<engine::VideoClip> clip,
                                                    std::shared_ptr<ResourceLoad::ResRef> ref) {
            Log::Debug(" videomanager预加载AB资源 成功  ", videoPath);
            VideoCtrl* c = target.Get();
            if (!clip) {
                if (DebugMode()) Log::Error("VideoManger  加载 videoclip 为空 ", videoPath);
                if (c) VideoCtrl::Call(c->PreLoadEnd);
                else CallOnce(endAction);
                return;
            }
            if (!c || c->isClosed) {
                if (ref) ref->Release();
                return;
            }
            if (c->resRef) c->resRef->Release();
            c->resRef = ref;
            // Empty callbacks and isPlay false: the player is prepared and then held. The real
            // callbacks come with Play through UpdateEvent.
            c->Play(videoPath, clip, volume, {}, {}, isShowSkip, isLoop, IsDontClose, alpha, replace_bgm, delay_time, false);
        }));
}

void VideoManager::EndByFrame(QuarnCore::CallBack<> endFrameAction, int frame) {
    // Like the other controls below, it does nothing without a current video.
    if (VideoCtrl* c = CurCtrl.Get()) c->EndByFrame(std::move(endFrameAction), frame);
}

void VideoManager::PauseVideo() {
    if (VideoCtrl* c = CurCtrl.Get()) c->PauseVideo();
}

void VideoManager::ContinuePlay() {
    // False because this resumes a paused video, whose music mode has been applied already.
    if (VideoCtrl* c = CurCtrl.Get()) c->ContinuePlay(false);
}

void VideoManager::ShowSkipBtn(bool isShow) {
    if (VideoCtrl* c = CurCtrl.Get()) c->ShowSkipBtn(isShow);
}

void VideoManager::CloseVideo() {
    if (VideoCtrl* c = CurCtrl.Get()) c->CloseVideo();
}

void VideoManager::EscCloseVideo() {
    VideoCtrl* c = CurCtrl.Get();
    if (!c || !c->isShowSkip) return;
    // isShowSkip alone is not enough: the button must be active at this moment, so
    // ShowSkipBtn(false) blocks this way of closing as well.
    if (engine::Button* b = c->skipBtn.Get(); b && b->GetGameObject()->ActiveSelf()) c->CloseVideo();
}

void VideoManager::SetSpeed(float speed) {
    if (VideoCtrl* c = CurCtrl.Get())
        if (engine::VideoPlayer* p = c->vp()) p->playbackSpeed = speed;
}

void VideoManager::SetVideoVolMute(bool set) {
    VideoCtrl* c = CurCtrl.Get();
    engine::VideoPlayer* p = c ? c->vp() : nullptr;
    if (!p) return;
    // Goes over all audio tracks, whereas VideoCtrl sets the volume of track 0 alone. Muting
    // leaves that volume as it is, so unmuting brings it back.
    for (int track = 0; track < p->AudioTrackCount(); ++track) p->SetDirectAudioMute(track, set);
}

void VideoManager::Dispose() {
    // Closing comes first and runs the video's endAction while the template still exists. After
    // Dispose, Play needs a new CreatePrefab.
    if (VideoCtrl* c = CurCtrl.Get()) c->CloseVideo();
    CurCtrl.Reset();
    if (engine::GameObject* t = VideoCtrlPrefab.Get()) engine::Destroy(t);
    VideoCtrlPrefab.Reset();
}

// Both parameters are taken by value because the coroutine goes on after the caller has returned.
// Each path to its end calls `callback` once, with a clip and its id or with null and 0.
engine::Routine VideoManager::SingleLoadABClip(std::string videoPath,
                                               QuarnCore::CallBack<std::shared_ptr<engine::VideoClip>, long> callback) {
    auto give = [&callback](std::shared_ptr<engine::VideoClip> clip, long id) {
        if (!callback.IsNone()) callback(std::move(clip), id);
    };
    if (!Launcher::Inst || !Launcher::Inst->UsedAssetBundle) {
        give(nullptr, 0);
        co_return;
    }
    const ResourceLoad::ResourceLoadConfig* config = ResourceLoad::ResourceManager::Config();
    // The video's part of the path is lowered, then the suffix is added as configured; without a
    // config there is no suffix.
    const std::string file = ResourceLoad::PathManager::URL(core::AsciiToLower(ResourceLoad::PathManager::VideoURL(videoPath))) +
                             (config ? config->ASSETBUNDLE_SUFFIX_NAME : std::string());
    // The last part of the path, with case and any extension kept: "Movie/Intro" gives "Intro".
    const std::string assetName = std::filesystem::path(videoPath).filename().string();
    Log::Debug("LoadABClip:", file);
    std::shared_ptr<engine::AssetBundleCreateRequest> open = engine::AssetBundle::LoadFromFileAsync(file);
    while (!open->IsDone()) co_await engine::NextFrame{};
    engine::AssetBundle* bundle = open->assetBundle();
    if (!bundle) {
        Log::Error("视频加载失败 assetBundle is null:", file, ",name:", assetName);
        give(nullptr, 0);
        co_return;
    }
    // The guard matters for cost as well: the listing loads every asset of the bundle just to name
    // it.
    if (Log::IsDebug()) {
        const std::vector<std::string> names = bundle->GetAllAssetNames();
        Log::Debug("视频assetBundle加载成功:", bundle->BundleName(), ", allAssets.Length:", static_cast<long>(names.size()));
        for (const auto& asset : bundle->LoadAllAssets(engine::ClassOf<engine::Object>()))
            Log::Debug("资源：", asset->Name(), ",type:", KindOf(*asset));
    }
    // The bundle can be unloaded by others during the wait below, so it is held by a Ref and
    // tested afterwards.
    engine::Ref<engine::AssetBundle> held(bundle);
    std::shared_ptr<engine::AssetBundleRequest> request = bundle->LoadAssetAsync(assetName, engine::ClassOf<engine::Object>());
    if (!request) {
        Log::Error("视频加载失败 bundleRequest is null");
        // No id has been given out yet, so no later RemoveVideoAb could unload this bundle; each
        // failure from here on has to do it itself.
        bundle->Unload(true);
        give(nullptr, 0);
        co_return;
    }
    while (!request->IsDone()) co_await engine::NextFrame{};
    // The bundle is already gone, so there is nothing left to unload.
    if (!held) {
        give(nullptr, 0);
        co_return;
    }
    std::shared_ptr<engine::Object> asset = request->asset();
    if (!asset) {
        Log::Error("视频加载失败 asset is null");
        bundle->Unload(true);
        give(nullptr, 0);
        co_return;
    }
    auto clip = std::dynamic_pointer_cast<engine::VideoClip>(asset);
    // The asset was requested as a plain Object, so one of another type under that name gets this
    // far and is turned away here.
    if (!clip) {
        Log::Error("clip视频加载失败:", file, ",name:", assetName);
        bundle->Unload(true);
        give(nullptr, 0);
        co_return;
    }
    const long id = GetSingleNewRefID();
    // Stored before the callback runs, so that the receiver can pass the id to RemoveVideoAb at
    // once.
    CacheSingleAB[id] = held;
    give(std::move(clip), id);
}

// An unknown id, or one removed before, does nothing.
void VideoManager::RemoveVideoAb(long id) {
    auto it = CacheSingleAB.find(id);
    if (it == CacheSingleAB.end()) return;
    // True unloads the assets along with the bundle, the clip included, so the player must be done
    // with it; VideoCtrl::Close stops the player first.
    if (engine::AssetBundle* b = it->second.Get()) b->Unload(true);
    CacheSingleAB.erase(it);
}
