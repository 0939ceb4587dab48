// The video manager and its controllers for scripts: play, preload, the current video's controls
// and the direct bundle load.
#include "core/lua_conv.h"
#include "media/video_manager.h"
#include "platform/engine/transform.h"
#include "platform/lua/lua_bind_list.h"

using lua::bind::AcceptsMissing;
using VoidCall = QuarnCore::CallBack<>;

// Play has three forms, with 4, 10 and 11 arguments, and Preload two. The short forms leave the
// rest to the defaults of the C++ methods. A missing or nil parent puts the copy under VideoLayer.
QN_LUA_CLASS(VideoManager, VideoManager, "VideoManager") {
    b.Base<engine::Behaviour>()
        .StaticProperty("Instance", [] { return VideoManager::Instance(); })
        .Method("Play", [](VideoManager& m, const std::string& path, float volume, VoidCall start, VoidCall end) {
            // `start` and `end` belong to the controller from here on; `end` is also called when
            // the video cannot be set up or loaded.
            m.Play(path, volume, std::move(start), std::move(end));
        })
        .Method("Play", [](VideoManager& m, const std::string& path, float volume, VoidCall start, VoidCall end, bool skip,
                           bool loop, bool dontClose, float alpha, int bgm, float delay) {
            m.Play(path, volume, std::move(start), std::move(end), skip, loop, dontClose, alpha, bgm, delay);
        })
        .Method("Play", AcceptsMissing([](VideoManager& m, const std::string& path, float volume, VoidCall start, VoidCall end,
                                          bool skip, bool loop, bool dontClose, float alpha, int bgm, float delay,
                                          engine::Transform* parent) {
                    m.Play(path, volume, std::move(start), std::move(end), skip, loop, dontClose, alpha, bgm, delay, parent);
                }))
        .Method("PlayToRoot", AcceptsMissing(&VideoManager::PlayToRoot))
        .Method("Preload", [](VideoManager& m, const std::string& path, float volume, bool skip, bool loop, bool dontClose,
                              float alpha, int bgm, float delay, VoidCall end) {
            // `end` reports the end of the preload, ready or failed, not the end of the video. The
            // callbacks for the video itself are given later, to Play.
            m.Preload(path, volume, skip, loop, dontClose, alpha, bgm, delay, std::move(end));
        })
        .Method("Preload", AcceptsMissing([](VideoManager& m, const std::string& path, float volume, bool skip, bool loop,
                                             bool dontClose, float alpha, int bgm, float delay, VoidCall end,
                                             engine::Transform* parent) {
                    m.Preload(path, volume, skip, loop, dontClose, alpha, bgm, delay, std::move(end), parent);
                }))
        .Method("SingleLoadABClip",
                [](VideoManager& m, const std::string& path, QuarnCore::CallBack<std::shared_ptr<engine::VideoClip>, long> cb) {
                    // The loader is a coroutine, so it has to be started on the manager. The
                    // script gets nothing back from the call; the clip and its id arrive through
                    // `cb`, as nil and 0 on failure.
                    m.StartRoutine(m.SingleLoadABClip(path, std::move(cb)));
                })
        .Property("GetSingleNewRefID", [](VideoManager& m) { return m.GetSingleNewRefID(); })
        QN_LUA_METHODS(VideoManager, CreatePrefab, RemovePreloadQueue, EndByFrame, PauseVideo, ContinuePlay, ShowSkipBtn,
                       CloseVideo, EscCloseVideo, SetSpeed, SetVideoVolMute, ClearCurCtrl, Dispose, RemoveVideoAb)
        QN_LUA_READONLY_FIELDS(VideoManager, CurCtrl, VideoCtrlPrefab, VideoLayer);
}

// resRefId is the one writable field: a script that plays a clip from SingleLoadABClip stores the
// id here, and closing the video then unloads the bundle. ContinuePlay takes isPreload here, while
// the manager's method of that name takes no argument and passes false.
QN_LUA_CLASS(VideoCtrl, VideoCtrl, "VideoCtrl") {
    b.Base<engine::Behaviour>()
        .Method("ContinuePlay", &VideoCtrl::ContinuePlay)
        .Property("vp", [](VideoCtrl& c) { return c.vp(); })
        QN_LUA_METHODS(VideoCtrl, PauseVideo, ShowSkipBtn, UpdateEvent, EndByFrame, CloseVideo, DisposeRT)
        QN_LUA_FIELDS(VideoCtrl, resRefId)
        QN_LUA_READONLY_FIELDS(VideoCtrl, VideoName, instanceId, isClosed, IsProload);
}
