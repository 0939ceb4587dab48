// Video playback against real bundles: the template from the pool, plays and preloads with their
// callbacks, the shared render texture, the music modes through recording hooks, the watchdog's
// closes, the skip button and Escape, frame callbacks, damaged templates and clips, and the direct
// bundle load.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "core/log.h"
#include "core/qn_application.h"
#include "graphics/camera/render_to_texture.h"
#include "launch/single_manager.h"
#include "media/video_ctrl.h"
#include "media/video_manager.h"
#include "platform/engine/canvas.h"
#include "platform/engine/held_loads.h"
#include "platform/engine/raw_image_picture.h"
#include "platform/engine/render_texture.h"
#include "platform/engine/transform.h"
#include "platform/engine/ui.h"
#include "platform/engine/ui_controls.h"
#include "platform/engine/video_player.h"
#include "resource/path_manager.h"
#include "resource/pool/f_pool_manager.h"
#include "tests/resource/resource_fixture.h"

namespace {

struct LogLines : LoggerUtility {
    std::vector<std::string> lines;
    void Debug(const std::string& m) override { lines.push_back("D " + m); }
    void Info(const std::string& m) override { lines.push_back("I " + m); }
    void Warning(const std::string& m) override { lines.push_back("W " + m); }
    void Error(const std::string& m) override { lines.push_back("E " + m); }
    // Lines of that level ('D', 'I', 'W', 'E') whose text is exactly `text` (before the caller's place).
    int Count(char level, const std::string& text) const {
        int n = 0;
        for (const auto& l : lines)
            if (l[0] == level && l.find(text + "\n") != std::string::npos) ++n;
        return n;
    }
};

// The template: a canvas on its root and the three parts, each child listed unless left out.
std::string Template(const std::string& leftOut = "") {
    std::string children;
    auto add = [&](const std::string& name, const std::string& comps) {
        if (name == leftOut) return;
        if (!children.empty()) children += ",";
        const std::string active = name == "skip" ? R"(,"active":false)" : "";
        children += R"({"name":")" + name + R"(")" + active + R"(,"components":[{"type":"RectTransform"},)" + comps + "]}";
    };
    add("DisplayUGUI", R"({"type":"VideoPlayer","playOnAwake":false},{"type":"RawImage"})");
    add("skip", R"({"type":"Button"})");
    add("bg", R"({"type":"RawImage"})");
    return R"({"name":"VideoCtrl","components":[{"type":"RectTransform"},{"type":"Canvas","sortingOrder":10}],"children":[)" +
           children + "]}";
}

engine::PackAsset Clip(const std::string& name, double length) {
    return engine::PackAsset::Json("VideoClip", name, R"({"length":)" + std::to_string(length) + R"(,"frameRate":30})");
}

class VideoTest : public ResourceTest {
protected:
    void SetUp() override {
        ResourceTest::SetUp();
        VideoManager::mApplicationIsQuitting = false;
        FrameWork::FPoolManager::mApplicationIsQuitting = false;
        launcher.AppSetting_DEBUG = true;
        log = std::make_shared<LogLines>();
        QuarnCore::Log::Init(log);
        QuarnCore::Log::Level = QuarnCore::Log::LogLevel::All;
        VideoCtrl::musicHooks = VideoMusicHooks{
            [this] { music.push_back("pause"); }, [this] { music.push_back("zero"); },
            [this](float d, QuarnCore::CallBack<> done) {
                music.push_back("fade " + std::to_string(d).substr(0, 3) + (done.IsNone() ? "" : " +done"));
            },
            [] { return 0.25f; }};
        engine::GameObject::Create("App")->AddComponent<FrameWork::QNApplication>();
        engine::GameObject* ui = engine::GameObject::Create("UIRoot");
        layer = engine::GameObject::Create("VideoLayer");
        layer->GetTransform()->SetParent(ui->GetTransform());
    }
    void TearDown() override {
        if (getenv("QN_VIDEO_LOG"))  // the framework log of a test, on request
            for (const auto& l : log->lines) std::fprintf(stderr, "%s", l.c_str());
        VideoCtrl::musicHooks = {};
        engine::HeldLoads::Reset();
        SingleManager::Instance()->Dispose();
        QuarnCore::Log::Init(nullptr);
        QuarnCore::Log::Level = QuarnCore::Log::LogLevel::Off;
        ResourceTest::TearDown();
    }
    // Packs the template (with `leftOut` missing) and clips "intro" (2 s), "long" (10 s) and
    // "short" (0.5 s), then makes the template.
    VideoManager* Ready(const std::string& leftOut = "") {
        PackAll({Bundle("ui/common/video/videoctrl", {}, {engine::PackAsset::Json("GameObject", "VideoCtrl", Template(leftOut))}),
                 Bundle("video/intro", {}, {Clip("intro", 2)}), Bundle("video/long", {}, {Clip("long", 10)}),
                 Bundle("video/short", {}, {Clip("short", 0.5)}), Bundle("video/held1", {}, {Clip("held1", 2)}),
                 Bundle("video/held2", {}, {Clip("held2", 2)})});
        VideoManager* m = VideoManager::Instance();
        m->CreatePrefab();
        Settle();
        return m;
    }
    // Runs frames of `dt` until `done` holds (at most `limit`); the number run.
    template <class F>
    static int FramesUntil(F done, float dt = 0.25f, int limit = 400) {
        int n = 0;
        while (!done() && n < limit) {
            Frame(dt);
            ++n;
        }
        return n;
    }
    static int Refs(const std::string& path) {
        for (const auto& [name, h] : M().mResMap)
            if (h->AssetPathInit == path && !dynamic_cast<ResourceLoad::HAssetBundle*>(h.get())) return h->RefCount;
        return 0;
    }
    static int RTRecords() { return RenderToTextureManager::Inst()->RecordCount(); }

    std::shared_ptr<LogLines> log;
    std::vector<std::string> music;
    engine::GameObject* layer = nullptr;
};

// CreatePrefab: the template comes from the pool "Default" under the manager and then waits,
// inactive, under the video layer with its controller; Dispose destroys it and closes the video.
TEST_F(VideoTest, TemplateUnderTheLayerAndDispose) {
    VideoManager* m = Ready();
    ASSERT_TRUE(m->VideoCtrlPrefab);
    EXPECT_EQ(m->VideoLayer.Get(), layer->GetTransform());
    EXPECT_EQ(m->VideoCtrlPrefab->GetTransform()->Parent(), layer->GetTransform());
    EXPECT_FALSE(m->VideoCtrlPrefab->ActiveSelf());
    EXPECT_NE(m->VideoCtrlPrefab->GetComponent<VideoCtrl>(), nullptr);
    EXPECT_EQ(log->Count('I', "videomanager初始化成功"), 1);

    int ended = 0;
    m->Play("long", -1, {}, [&] { ++ended; });
    Settle();
    engine::Ref<VideoCtrl> cur = m->CurCtrl;
    ASSERT_TRUE(cur);
    engine::Ref<engine::GameObject> tmpl = m->VideoCtrlPrefab;
    m->Dispose();
    Frame();
    EXPECT_FALSE(tmpl);
    EXPECT_FALSE(cur);
    EXPECT_EQ(ended, 1);
    // Without the template a play calls its end at once and makes nothing.
    m->Play("intro", -1, {}, [&] { ++ended; });
    EXPECT_EQ(ended, 2);
    EXPECT_FALSE(m->CurCtrl);
}

// A play: the clip plays into a 1560 × 720 texture shared under the instance's id, at the music
// volume for −1; start and end are called once each; a video that ends without isDontClose
// closes, gives its texture and clip back and destroys its instance. With isDontClose the end is
// called at the end and the video stays until it is closed (its end is not called again).
TEST_F(VideoTest, PlayToTheEndWithAndWithoutDontClose) {
    VideoManager* m = Ready();
    for (bool dontClose : {false, true}) {
        SCOPED_TRACE(dontClose);
        int started = 0, ended = 0;
        m->Play("short", -1, [&] { ++started; }, [&] { ++ended; }, false, false, dontClose);
        Frame();
        engine::Ref<VideoCtrl> cur = m->CurCtrl;
        ASSERT_TRUE(cur);
        FramesUntil([&] { return started > 0; });
        engine::VideoPlayer* p = cur->vp();
        ASSERT_NE(p, nullptr);
        EXPECT_TRUE(p->IsPlaying());
        EXPECT_FLOAT_EQ(p->GetDirectAudioVolume(0), 0.25f);
        ASSERT_TRUE(p->targetTexture);
        EXPECT_EQ(p->targetTexture->width, 1560);
        EXPECT_EQ(p->targetTexture->height, 720);
        EXPECT_EQ(engine::RawImageRenderTexture(cur->videoImage.Get()), p->targetTexture);
        EXPECT_EQ(cur->instanceId, cur->GetGameObject()->GetInstanceID());
        EXPECT_EQ(RTRecords(), 1);
        EXPECT_EQ(Refs("Video/short"), 1);
        FramesUntil([&] { return ended > 0; });
        Frame();
        EXPECT_EQ(started, 1);
        EXPECT_EQ(ended, 1);
        EXPECT_EQ(bool(cur), dontClose);
        if (dontClose) {
            EXPECT_EQ(log->Count('D', "视频播放结束  short"), 1);
            EXPECT_EQ(m->CurCtrl.Get(), cur.Get());
            m->CloseVideo();
            Frame();
            EXPECT_FALSE(cur);
        }
        Settle();
        EXPECT_EQ(ended, 1);
        EXPECT_FALSE(m->CurCtrl);
        EXPECT_EQ(RTRecords(), 0);
        EXPECT_EQ(engine::RenderTexture::TemporaryInUse(), 0);
        EXPECT_EQ(Refs("Video/short"), 0);
    }
}

// A preload prepares the video, waiting one sorting step below the template, and calls its end
// once when ready; a second preload of the path is refused without calling back. Play of the path
// starts that controller without a new load, two steps higher, with the new callbacks but the
// preload's settings.
TEST_F(VideoTest, PreloadedPlayIgnoresNewSettingsAndDoublePreloadIsRefused) {
    VideoManager* m = Ready();
    int ready = 0, again = 0;
    m->Preload("intro", 0.5f, false, true, false, 0.6f, 0, 0, [&] { ++ready; });
    m->Preload("intro", 0.5f, false, true, false, 0.6f, 0, 0, [&] { ++again; });
    EXPECT_TRUE(engine::Console::Contains(engine::LogType::Error, "已存在预处理视频"));
    Settle();
    EXPECT_EQ(ready, 1);
    EXPECT_EQ(again, 0);
    ASSERT_EQ(m->PreloadQueue.count("intro"), 1u);
    engine::Ref<VideoCtrl> pre = m->PreloadQueue["intro"];
    ASSERT_TRUE(pre);
    EXPECT_TRUE(pre->IsProload);
    EXPECT_FALSE(pre->vp()->IsPlaying());
    EXPECT_EQ(pre->GetGameObject()->GetComponent<engine::Canvas>()->SortingOrder(), 9);
    EXPECT_FALSE(m->CurCtrl);
    const int opens = engine::AssetBundle::OpenCount();

    int started = 0, ended = 0;
    m->Play("intro", 1.0f, [&] { ++started; }, [&] { ++ended; }, true, false, true, 1.0f, 2, 5);
    EXPECT_EQ(m->CurCtrl.Get(), pre.Get());
    EXPECT_EQ(m->PreloadQueue.count("intro"), 0u);
    EXPECT_EQ(pre->GetGameObject()->GetComponent<engine::Canvas>()->SortingOrder(), 11);
    EXPECT_EQ(log->Count('I', "videomanager  play预加载视屏  intro"), 1);
    Frame();
    EXPECT_EQ(started, 1);
    EXPECT_TRUE(pre->vp()->IsPlaying());
    EXPECT_TRUE(pre->isLoop);       // the preload's, not this call's false
    EXPECT_FALSE(pre->isShowSkip);  // nor its true
    EXPECT_FLOAT_EQ(pre->vp()->GetDirectAudioVolume(0), 0.5f);
    EXPECT_FLOAT_EQ(pre->videoImage->GetColor().a, 0.6f);
    EXPECT_EQ(engine::AssetBundle::OpenCount(), opens);  // no new load
    EXPECT_EQ(Refs("Video/intro"), 1);
    for (int i = 0; i < 16; ++i) Frame();  // 4 s: a looping video goes round
    EXPECT_TRUE(pre);
    EXPECT_EQ(ended, 0);
    m->CloseVideo();
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(ready, 1);
}

// Mode 1 pauses the music while the video plays and brings it back from silence with a 0.2 s fade
// once it closes; mode 2 plays the video silent and leaves the music alone.
TEST_F(VideoTest, MusicModes) {
    VideoManager* m = Ready();
    int ended = 0;
    m->Play("short", 0.8f, {}, [&] { ++ended; }, false, false, false, 1, 1, 0);
    FramesUntil([&] { return !music.empty(); });
    EXPECT_EQ(music, (std::vector<std::string>{"pause"}));
    FramesUntil([&] { return ended > 0; });
    EXPECT_EQ(music, (std::vector<std::string>{"pause", "zero", "fade 0.2"}));

    music.clear();
    m->Play("short", 0.8f, {}, [&] { ++ended; }, false, false, false, 1, 2, 0);
    Frame();
    engine::Ref<VideoCtrl> cur = m->CurCtrl;
    ASSERT_TRUE(cur);
    FramesUntil([&] { return cur->vp()->IsPlaying(); });
    EXPECT_FLOAT_EQ(cur->vp()->GetDirectAudioVolume(0), 0);
    FramesUntil([&] { return ended > 1; });
    EXPECT_TRUE(music.empty());
}

// A clip that fails to load: the error with the path, the end called at once, and the controller
// closed by the watchdog 3 s after it was made (frame 12 of 0.25 s), the end not called again.
// Play of that path afterwards, even when the failure came to a preload, loads anew.
TEST_F(VideoTest, MissingClipCallsEndOnceAndClosesThreeSecondsLater) {
    VideoManager* m = Ready();
    int ended = 0;
    m->Play("missing", -1, {}, [&] { ++ended; });
    engine::Ref<VideoCtrl> cur = m->CurCtrl;
    ASSERT_TRUE(cur);
    Frame();
    Frame();
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(log->Count('E', "VideoManger  加载 videoclip 为空 missing"), 1);
    const int frames = 2 + FramesUntil([&] { return !cur || cur->isClosed; });
    EXPECT_EQ(frames, 12);
    EXPECT_EQ(log->Count('E', "视频加载异常一直没有播放missing"), 1);
    Settle();
    EXPECT_EQ(ended, 1);

    // Closed before its clip arrives: the end once, at the close.
    engine::HeldLoads::Hold("held1");
    m->Play("held1", -1, {}, [&] { ++ended; });
    Frame();
    m->CloseVideo();
    EXPECT_EQ(ended, 2);
    engine::HeldLoads::Reset();  // the clip arrives for the closed controller: given back unseen
    Settle();
    EXPECT_EQ(ended, 2);
    EXPECT_EQ(Refs("Video/held1"), 0);

    // A preload whose clip failed stays queued while its controller closes; Play loads anew.
    int ready = 0;
    m->Preload("gone", -1, false, false, false, 1, 0, 0, [&] { ++ready; });
    engine::Ref<VideoCtrl> dead = m->PreloadQueue["gone"];
    for (int i = 0; i < 14; ++i) Frame();
    EXPECT_EQ(ready, 1);
    EXPECT_FALSE(dead);
    ASSERT_EQ(m->PreloadQueue.count("gone"), 1u);
    int played = 0;
    m->Play("gone", -1, {}, [&] { ++played; });
    EXPECT_EQ(m->PreloadQueue.count("gone"), 0u);
    ASSERT_TRUE(m->CurCtrl);
    EXPECT_NE(m->CurCtrl.Get(), dead.Get());
    Settle();
    EXPECT_EQ(played, 1);  // its own clip is missing too: its end, once
}

// The watchdog's clock: not reset by playing; it closes once the time not playing reaches the
// clip's length + 3 s. A clip that never arrives (length 0): frame 12 at 0.25 s frames, frame 31
// at 0.1 s ones (where the float sum of 0.1 falls short of 3 on frame 30). A 10 s clip whose
// player never gets ready: frame 52. A 2 s clip paused after it started: once the pause brings
// the time not playing to 5 s.
TEST_F(VideoTest, WatchdogClosesWhatDoesNotPlay) {
    VideoManager* m = Ready();
    struct Row {
        const char* path;
        float dt;
        int prepareFrames;
        int frame;
    } rows[] = {{"held1", 0.25f, 1, 12}, {"held2", 0.1f, 1, 31}, {"long", 0.25f, 100000, 52}};
    for (const auto& r : rows) {
        SCOPED_TRACE(std::string(r.path) + " " + std::to_string(r.dt));
        engine::VideoPlayer::SetPrepareFrames(r.prepareFrames);
        const bool neverArrives = r.prepareFrames == 1;
        if (neverArrives) engine::HeldLoads::Hold(r.path);
        m->Play(r.path);
        engine::Ref<VideoCtrl> cur = m->CurCtrl;
        ASSERT_TRUE(cur);
        EXPECT_EQ(FramesUntil([&] { return !cur || cur->isClosed; }, r.dt), r.frame);
        engine::HeldLoads::Reset();
        Settle();
    }
    engine::VideoPlayer::SetPrepareFrames(1);

    m->Play("intro");
    engine::Ref<VideoCtrl> cur = m->CurCtrl;
    FramesUntil([&] { return cur->vp() && cur->vp()->IsPlaying(); });
    const float before = cur->videoTime;
    EXPECT_GT(before, -3.0f);  // the time preparing counted
    for (int i = 0; i < 4; ++i) Frame();  // 1 s of playing
    EXPECT_FLOAT_EQ(cur->videoTime, before);
    m->PauseVideo();
    const int expected = static_cast<int>(std::ceil((2.0f - before) / 0.25f));
    EXPECT_EQ(FramesUntil([&] { return !cur || cur->isClosed; }), expected);
    EXPECT_EQ(log->Count('E', "视频加载异常一直没有播放intro"), 1);
}

// A player whose time stops while playing: on the 91st frame without progress it is stepped, and
// still stuck, the video closes with the message; a preload's ready callback is called then.
TEST_F(VideoTest, StallClosesOnThe91stFrame) {
    VideoManager* m = Ready();
    int ended = 0;
    m->Play("long", -1, {}, [&] { ++ended; });
    Frame();
    engine::Ref<VideoCtrl> cur = m->CurCtrl;
    FramesUntil([&] { return cur->vp() && cur->vp()->IsPlaying(); });
    Frame();  // the controller has seen the time move
    cur->vp()->SetStalled(true);
    Frame();  // the last move shows
    EXPECT_EQ(FramesUntil([&] { return !cur || cur->isClosed; }), 91);
    EXPECT_EQ(log->Count('E', "视频播放异常卡住了    long"), 1);
    EXPECT_EQ(ended, 1);
}

// Escape closes only a video started with its skip button shown; the button shows after the
// delay and a click ends the video.
TEST_F(VideoTest, EscapeAndTheSkipButton) {
    VideoManager* m = Ready();
    int ended = 0;
    m->Play("long", -1, {}, [&] { ++ended; }, false);
    Settle();
    engine::Ref<VideoCtrl> cur = m->CurCtrl;
    ASSERT_TRUE(cur);
    EXPECT_FALSE(cur->skipBtn->GetGameObject()->ActiveSelf());
    m->EscCloseVideo();
    Frame();
    EXPECT_TRUE(cur);
    EXPECT_EQ(ended, 0);
    m->CloseVideo();
    EXPECT_EQ(ended, 1);

    m->Play("long", -1, {}, [&] { ++ended; }, true, false, false, 1, 0, 1.0f);
    cur = m->CurCtrl;
    FramesUntil([&] { return cur->vp() && cur->vp()->IsPrepared(); });
    EXPECT_FALSE(cur->skipBtn->GetGameObject()->ActiveSelf());
    for (int i = 0; i < 5; ++i) Frame();  // past the 1 s delay
    ASSERT_TRUE(cur->skipBtn->GetGameObject()->ActiveSelf());
    EXPECT_TRUE(cur->skipBtn->Press());
    EXPECT_EQ(ended, 2);
    EXPECT_TRUE(cur->isClosed);

    m->Play("long", -1, {}, [&] { ++ended; }, true, false, false, 1, 0, 0);
    cur = m->CurCtrl;
    Settle();
    m->EscCloseVideo();
    EXPECT_EQ(ended, 3);
}

// EndByFrame(f, 100): f once, at the first frame-ready event with index 100 or more.
TEST_F(VideoTest, EndByFrameOnce) {
    VideoManager* m = Ready();
    m->Play("long");
    Settle();
    engine::Ref<VideoCtrl> cur = m->CurCtrl;
    ASSERT_TRUE(cur && cur->vp()->IsPlaying());
    std::vector<long> at;
    m->EndByFrame([&] { at.push_back(cur->vp()->Frame()); }, 100);
    for (int i = 0; i < 20; ++i) Frame();  // 7.5 frames of the clip a game frame, to 150 and more
    ASSERT_EQ(at.size(), 1u);
    EXPECT_GE(at[0], 100);
    EXPECT_LT(at[0], 108);
    m->SetSpeed(4);
    EXPECT_FLOAT_EQ(cur->vp()->playbackSpeed, 4);
    m->SetVideoVolMute(true);
    EXPECT_TRUE(cur->vp()->GetDirectAudioMute(0));
    m->ClearCurCtrl();
    m->SetSpeed(1);  // no current video: nothing
    EXPECT_FLOAT_EQ(cur->vp()->playbackSpeed, 4);
}

// A template without one of its parts: one error naming the template and the part, the end
// called, nothing played.
class VideoTemplateTest : public VideoTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(VideoTemplateTest, WithoutAPartNothingPlays) {
    const std::string part = GetParam();
    VideoManager* m = Ready(part);
    int ended = 0;
    m->Play("intro", -1, {}, [&] { ++ended; });
    int ready = 0;
    m->Preload("short", -1, false, false, false, 1, 0, 0, [&] { ++ready; });
    Settle();
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(ready, 1);
    EXPECT_EQ(log->Count('E', "videomanager 视频模板 VideoCtrl(Clone) 缺少子节点 " + part), 2);
    EXPECT_FALSE(m->CurCtrl);
    EXPECT_TRUE(m->PreloadQueue.empty());
    EXPECT_EQ(RTRecords(), 0);
    EXPECT_EQ(Refs("Video/intro"), 0);
}

INSTANTIATE_TEST_SUITE_P(Parts, VideoTemplateTest, ::testing::Values("DisplayUGUI", "skip", "bg"));

// The direct bundle load: ids −1, −2, ...; RemoveVideoAb unloads; a damaged file, an absent
// asset and an asset that is not a clip each log their line and give (none, 0); without bundles
// in use the callback gets (none, 0) at once.
TEST_F(VideoTest, DirectBundleLoad) {
    VideoManager* m = Ready();
    // Into the folder the bundle paths resolve to (PathManager::URL).
    for (const auto& b : {Bundle("video/story/a", {}, {Clip("a", 1)}), Bundle("video/story/b", {}, {Clip("b", 1)}),
                          Bundle("video/story/c", {}, {engine::PackAsset::Text("c", "not a clip")}),
                          Bundle("video/story/d", {}, {Clip("other", 1)})}) {
        std::string error;
        ASSERT_TRUE(engine::BundlePacker::WriteBundle(b, PackagedAB(), error)) << error;
    }
    auto url = [](const std::string& bundle) { return ResourceLoad::PathManager::URL(bundle); };
    {
        std::ofstream damaged(url("video/story/e"), std::ios::binary | std::ios::trunc);
        damaged << "PK\x03\x04 damaged";
    }
    struct Got {
        std::shared_ptr<engine::VideoClip> clip;
        long id = 99;
    };
    auto load = [&](const std::string& path) {
        auto got = std::make_shared<Got>();
        m->StartRoutine(m->SingleLoadABClip(path, [got](std::shared_ptr<engine::VideoClip> c, long id) {
            got->clip = std::move(c);
            got->id = id;
        }));
        Settle();
        return got;
    };
    auto a = load("story/a");
    auto b = load("story/b");
    ASSERT_TRUE(a->clip && b->clip);
    EXPECT_EQ(a->id, -1);
    EXPECT_EQ(b->id, -2);
    EXPECT_EQ(m->CacheSingleAB.size(), 2u);
    m->RemoveVideoAb(-1);
    m->RemoveVideoAb(-7);  // none: nothing
    EXPECT_EQ(m->CacheSingleAB.size(), 1u);
    EXPECT_TRUE(a->clip->IsDestroyed());

    struct Bad {
        const char* path;
        std::string line;
    } bad[] = {{"story/c", "clip视频加载失败:" + url("video/story/c") + ",name:c"},
               {"story/d", "视频加载失败 asset is null"},
               {"story/e", "视频加载失败 assetBundle is null:" + url("video/story/e") + ",name:e"}};
    for (const auto& r : bad) {
        auto got = load(r.path);
        EXPECT_FALSE(got->clip) << r.path;
        EXPECT_EQ(got->id, 0) << r.path;
        EXPECT_EQ(log->Count('E', r.line), 1) << r.line;
    }
    EXPECT_EQ(m->CacheSingleAB.size(), 1u);

    // A controller holding such an id gives it back when it closes.
    m->Play("long");
    Settle();
    m->CurCtrl->resRefId = -2;
    m->CloseVideo();
    EXPECT_TRUE(m->CacheSingleAB.empty());
    EXPECT_TRUE(b->clip->IsDestroyed());

    launcher.UsedAssetBundle = false;
    auto none = std::make_shared<Got>();
    m->StartRoutine(m->SingleLoadABClip("story/a", [none](std::shared_ptr<engine::VideoClip> c, long id) {
        none->clip = std::move(c);
        none->id = id;
    }));
    EXPECT_FALSE(none->clip);
    EXPECT_EQ(none->id, 0);
}

}  // namespace
