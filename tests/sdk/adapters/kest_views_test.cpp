// The SDK's views under the headless canvas, built from the demo's templates and driven by clicks
// on node paths; the loading view's self-hiding; the audio player against a loopback peer.
#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "platform/engine/audio.h"
#include "platform/engine/canvas.h"
#include "platform/engine/console.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/time.h"
#include "platform/engine/transform.h"
#include "platform/engine/ui.h"
#include "platform/engine/ui_controls.h"
#include "sdk/adapters/kest_audio_player.h"
#include "sdk/adapters/kest_config_manager.h"
#include "sdk/adapters/kest_log.h"
#include "sdk/adapters/kest_timmer.h"
#include "sdk/adapters/kest_ui.h"
#include "sdk/adapters/kest_views.h"
#include "tests/sdk/kest_builtin_resources.h"
#include "tests/sdk/kest_views_probe.h"
#include "tests/support/wav_bytes.h"

namespace {

using namespace KestSpace;
using kest_test::LabelOf;
using kest_test::TextOf;

class KestViewsTest : public ::testing::Test {
protected:
    // The assets must be written before the localisation manager is first asked for, because that
    // is when the table is read. The tables are cleared first so that one loaded by an earlier
    // test is not used. The timer service comes last since the engine reset would destroy it.
    void SetUp() override {
        engine::Engine::Reset();
        engine::Console::Reset();
        engine::Console::SetEcho(false);
        Log::enable = true;
        // The view templates plus one text table whose keys the tests look up: EXIT_GAME shows as
        // "Leave", OK as "Fine" and TIP as "Saved".
        std::vector<engine::PackAsset> assets = kest_test::BuiltinResources::ViewTemplates();
        assets.push_back(kest_test::BuiltinResources::Table(
            R"({"EXIT_GAME": {"default": "Leave"}, "OK": {"default": "Fine"}, "TIP": {"default": "Saved"}})"));
        res.Write(assets);
        KestLocalizationManager::ClearTables();
        KestLocalizationManager::GetInstance();  // loads the table
        KestTimmer::StartTimmer();
    }
    void TearDown() override {
        Log::enable = false;
        KestLocalizationManager::ClearTables();
        engine::Engine::Reset();
        engine::Console::Reset();
    }
    static void Frames(int n, float dt = 0.25f) {
        for (int i = 0; i < n; ++i) engine::Engine::RunFrame(dt);
    }
    static bool LogHas(const std::string& text) {
        for (const auto& e : engine::Console::Entries())
            if (e.text.find(text) != std::string::npos) return true;
        return false;
    }
    // Fixture members are built before SetUp and destroyed after TearDown, so the resources
    // outlast the final engine reset.
    kest_test::BuiltinResources res;
    kest_test::MemoryPrefs prefs;
};

TEST_F(KestViewsTest, TheRootCanvasFollowsTheSettings) {
    for (bool landscape : {true, false}) {
        // The canvas is made once and then kept, so each orientation needs an emptied engine to
        // get a new one.
        engine::Engine::Reset();
        // Set before the canvas is requested, because the reference resolution is chosen when it
        // is made.
        KestConfigManager::Instance().ConfigScriptable->isLandscape = landscape;
        engine::GameObject* root = KestUI::GetInstance().GetRootCanvas();
        ASSERT_EQ(root, engine::GameObject::Find("KestUICanvas"));
        EXPECT_TRUE(root->KeptAcrossLoads());
        auto* canvas = root->GetComponent<engine::Canvas>();
        ASSERT_NE(canvas, nullptr);
        EXPECT_EQ(canvas->renderMode(), engine::RenderMode::ScreenSpaceOverlay);
        EXPECT_EQ(canvas->SortingOrder(), 20);
        auto* scaler = root->GetComponent<engine::CanvasScaler>();
        ASSERT_NE(scaler, nullptr);
        EXPECT_EQ(scaler->UiScaleMode(), engine::CanvasScaler::ScaleMode::ScaleWithScreenSize);
        EXPECT_EQ(scaler->GetScreenMatchMode(), engine::CanvasScaler::ScreenMatchMode::Expand);
        const engine::Vector2 ref = scaler->ReferenceResolution();
        EXPECT_EQ(ref.x, landscape ? 1280 : 720);
        EXPECT_EQ(ref.y, landscape ? 720 : 1280);
        EXPECT_TRUE(root->GetComponent<engine::GraphicRaycaster>()->IgnoreReversedGraphics());
        EXPECT_EQ(KestUI::GetInstance().GetRootCanvas(), root) << "made once";
    }
    // The second pass left the shared settings in portrait; this puts them back to landscape.
    KestConfigManager::Instance().ConfigScriptable->isLandscape = true;
}

// Declares neither a resource path nor a resource type, so both lookups have to fall back.
struct NoAttributes : KestSingleUI<NoAttributes> {};

TEST_F(KestViewsTest, AClassWithoutAttributesLogsAndGetsTheEmptyPath) {
    // The fallbacks are an empty path and the prefab type, each with its own log line and no
    // exception. KestTimmer below is the contrast with both declared.
    EXPECT_EQ(KestUI::GetResPath<NoAttributes>(), "");
    EXPECT_EQ(KestUI::GetResType<NoAttributes>(), KestResType::Prefab);
    EXPECT_TRUE(LogHas("NoAttributes this Class is not config res path"));
    EXPECT_TRUE(LogHas("NoAttributes this Class is not config res type"));
    EXPECT_EQ(KestUI::GetResPath<KestTimmer>(), "kest_timmer");
    EXPECT_EQ(KestUI::GetResType<KestTimmer>(), KestResType::SceneObject);
}

TEST_F(KestViewsTest, OneViewPerClassAndASecondMadeDirectlyDestroysItself) {
    KestDialog& a = KestDialog::Instance();
    KestDialog& b = KestDialog::Instance();
    EXPECT_EQ(&a, &b);
    EXPECT_EQ(a.GetTransform()->Parent(), KestUI::GetInstance().GetRootCanvas()->GetTransform());
    EXPECT_EQ(a.GetGameObject()->Name(), "KestDialogView(Clone)");
    EXPECT_FALSE(a.GetGameObject()->ActiveSelf()) << "hidden when made";
    engine::GameObject* other = engine::GameObject::Create("second");
    // A reference that turns false once its object is destroyed; the raw pointer could not be
    // tested after that.
    engine::Ref<engine::GameObject> otherRef(other);
    // Adding the component directly bypasses Instance(). The newcomer finds a view already present
    // and destroys its whole game object, leaving the first one in place.
    other->AddComponent<KestDialog>();
    EXPECT_FALSE(otherRef) << "destroyed at once";
    EXPECT_EQ(KestDialog::Existing(), &a);
    // The reference `a`, and `b` with it, must not be used past this line.
    a.DestroySelf();
    EXPECT_EQ(KestDialog::Existing(), nullptr) << "a destroyed view counts as absent";
    KestDialog& c = KestDialog::Instance();
    EXPECT_NE(c.GetGameObject()->GetInstanceID(), 0);
    EXPECT_TRUE(c.titleText) << "made anew from the template";
}

TEST_F(KestViewsTest, TheDialogsButtonsFollowTheTextsGivenAndClicksClose) {
    // Three texts: only the middle button; a click without a callback just closes.
    KestDialog& d = KestDialog::Instance();
    // With three texts the third labels the middle button and the outer two are hidden. Texts are
    // looked up in the table: "msg" has no entry there and is shown as it is.
    d.SetAll("EXIT_GAME", "msg", "OK").SetCallback(nullptr, nullptr, nullptr).Show();
    EXPECT_EQ(TextOf(d.titleText), "Leave");
    EXPECT_EQ(TextOf(d.messageText), "msg");
    EXPECT_EQ(LabelOf(d.middleBtn), "Fine");
    EXPECT_FALSE(d.leftBtn.Get()->GetGameObject()->ActiveSelf());
    EXPECT_FALSE(d.rightBtn.Get()->GetGameObject()->ActiveSelf());
    EXPECT_TRUE(d.middleBtn.Get()->GetGameObject()->ActiveSelf());
    // The click finds the node and returns true, but the dialog stays open because the button
    // handlers are attached only when the view starts, in its first frame.
    EXPECT_TRUE(engine::ClickNode(kest_test::kDialogMiddle));
    EXPECT_NE(KestDialog::Existing(), nullptr) << "its buttons answer once it has started";
    Frames(1);
    EXPECT_FALSE(engine::ClickNode(kest_test::kDialogLeft)) << "hidden: nothing to click";
    EXPECT_TRUE(engine::ClickNode(kest_test::kDialogMiddle));
    // `d` refers to a destroyed view from here on; the next Instance() builds another from the
    // template.
    EXPECT_EQ(KestDialog::Existing(), nullptr);

    // Four texts leave the buttons as they are (a fresh template shows all three); a click closes
    // the dialog first, then runs its callback.
    std::vector<std::string> ran;
    KestDialog& e = KestDialog::Instance();
    // The callback records whether the dialog still exists when it runs, which is how the order of
    // closing and calling back is observed.
    e.SetAll("EXIT_GAME", "msg", "left", "right")
        .SetCallback([&] { ran.push_back(KestDialog::Existing() ? "left, open" : "left, closed"); },
                     [&] { ran.push_back("right"); })
        .Show();
    EXPECT_EQ(LabelOf(e.leftBtn), "left");
    EXPECT_EQ(LabelOf(e.rightBtn), "right");
    // Hiding and showing applied to the earlier instance only, so the middle button is visible
    // again.
    EXPECT_TRUE(e.middleBtn.Get()->GetGameObject()->ActiveSelf());
    e.SetTitle("EXIT_GAME");
    EXPECT_EQ(TextOf(e.titleText), "EXIT_GAME") << "the plain setters do not localise";
    Frames(1);
    // Closing this way also discards the left and right callbacks, which is why nothing has been
    // recorded.
    EXPECT_TRUE(engine::ClickNode(kest_test::kDialogMiddle)) << "no middle callback: closes";
    EXPECT_TRUE(ran.empty());
    // With two arguments the callbacks are left and right. This is a new dialog, so they have to
    // be given again and a frame has to pass before its buttons answer.
    KestDialog::Instance().SetCallback([&] { ran.push_back(KestDialog::Existing() ? "left, open" : "left, closed"); },
                                       nullptr)
        .Show();
    Frames(1);
    EXPECT_TRUE(engine::ClickNode(kest_test::kDialogLeft));
    // Each button runs its own callback.
    KestDialog::Instance().SetCallback(nullptr, [&] { ran.push_back("right"); }, [&] { ran.push_back("middle"); }).Show();
    Frames(1);
    EXPECT_TRUE(engine::ClickNode(kest_test::kDialogRight));
    // With three arguments the order is left, right, middle, not the order on screen.
    KestDialog::Instance().SetCallback(nullptr, nullptr, [&] { ran.push_back("middle"); }).Show();
    Frames(1);
    EXPECT_TRUE(engine::ClickNode(kest_test::kDialogMiddle));
    EXPECT_EQ(ran, (std::vector<std::string>{"left, closed", "right", "middle"}));
}

TEST_F(KestViewsTest, TheConfirmDialogRunsItsCallbackThenGoes) {
    std::vector<std::string> ran;
    KestConfirmDialog& c = KestConfirmDialog::Instance();
    EXPECT_EQ(KestConfirmDialog::instance.Get(), &c);
    c.SetTips("确定花费6元购买{0}？", [&] { ran.push_back("cancel"); }, [&] { ran.push_back("confirm"); });
    // A second call replaces the text and the callbacks. If it added listeners instead, one click
    // would record "confirm" twice.
    c.SetTips("确定花费6元购买钻石？", [&] { ran.push_back("cancel"); }, [&] { ran.push_back("confirm"); });
    EXPECT_EQ(TextOf(c.tips), "确定花费6元购买钻石？");
    // No frame is run first: unlike the dialog above, these buttons answer as soon as the tips are
    // set.
    EXPECT_TRUE(engine::ClickNode("KestUICanvas/KestSecondConfirmView(Clone)/bg/ConfirmBt"));
    EXPECT_EQ(ran, std::vector<std::string>{"confirm"}) << "once, however often the tips were set";
    EXPECT_EQ(KestConfirmDialog::Existing(), nullptr);
    // The static reference and Existing() have to agree that the view is gone.
    EXPECT_EQ(KestConfirmDialog::instance.Get(), nullptr);
    KestConfirmDialog::Instance().SetTips("x", nullptr, nullptr);
    EXPECT_TRUE(engine::ClickNode("KestUICanvas/KestSecondConfirmView(Clone)/bg/CancelBt"));
    EXPECT_EQ(KestConfirmDialog::Existing(), nullptr) << "no callback: it just goes";
}

TEST_F(KestViewsTest, TipsShowTheirTextAndHideAfterTheirShowTime) {
    KestTips::ShowTips("", {});
    EXPECT_EQ(KestTips::Existing(), nullptr) << "an empty tip shows nothing";
    // The first argument is looked up in the table and the extra parts are appended unchanged:
    // "Saved" + " 1" + "/2".
    KestTips::ShowTips("TIP", {" 1", "/2"});
    EXPECT_EQ(KestTips::Showing(), "Saved 1/2");
    Frames(4);  // 1 s
    // Replaces the text without restarting the countdown. Counted from this call the tip would
    // last until 4 s, but it goes at 3 s.
    KestTips::ShowTips("again");
    EXPECT_EQ(KestTips::Showing(), "again");
    Frames(7);  // 2.75 s after the first
    EXPECT_EQ(KestTips::Showing(), "again");
    Frames(1);  // 3 s: the first show's hide
    EXPECT_EQ(KestTips::Existing(), nullptr) << "hidden and destroyed";
}

TEST_F(KestViewsTest, TheLoadingViewKeepsOneTimerAndHides28SecondsAfterItsLastShow) {
    // Matches the frame length, so the timer service ticks exactly once per frame and the counts
    // below can be converted to seconds.
    engine::Time::SetFixedDeltaTime(0.25f);
    KestLoading& l = KestLoading::Instance();
    l.show();
    Frames(40);  // 10 s
    l.show();
    Frames(1);
    // The removed entry is still in the list until a tick passes, so the count is taken after one
    // frame.
    EXPECT_EQ(KestTimmer::Count(), 1u) << "the earlier timer left at the tick after the second show";
    EXPECT_TRUE(KestLoading::IsShowing());
    EXPECT_LT(l.GetTransform()->LocalEulerAngles().z, 360.0f);
    // 40 + 1 + 111 frames of 0.25 s make 38 s, exactly 28 s after the second show. The timer fires
    // only when strictly past its time, so the view must still be up.
    Frames(111);  // 38 s: 28 s after the second show, not past it
    EXPECT_TRUE(KestLoading::IsShowing()) << "not 28 s after the first show";
    Frames(1);  // 38.25 s: past 28 s
    EXPECT_FALSE(KestLoading::IsShowing());
    EXPECT_NE(KestLoading::Existing(), nullptr) << "hidden, not destroyed";
    // The finished entry leaves the list in the tick after its firing, so the count needs one more
    // frame.
    Frames(1);
    EXPECT_EQ(KestTimmer::Count(), 0u);

    l.show();
    l.hide();
    // 50 s, far beyond the 28 s at which a forgotten timer would have fired.
    Frames(200);
    EXPECT_FALSE(KestLoading::IsShowing());
    EXPECT_EQ(KestTimmer::Count(), 0u) << "hide removes the timer";
}

TEST_F(KestViewsTest, TheLoadingViewTurnsWhileShown) {
    KestLoading& l = KestLoading::Instance();
    l.show();
    // The first frame also starts the view, so the turn is measured over the second one only.
    Frames(1, 0.1f);  // starts
    const float before = l.GetTransform()->LocalEulerAngles().z;
    Frames(1, 0.1f);
    float turned = l.GetTransform()->LocalEulerAngles().z - before;
    // Angles are reported from 0 up to 360, so a step across zero looks like a large positive
    // turn: from 10 to 350 reads as 340, and 340 - 360 gives the real -20.
    if (turned > 180) turned -= 360;
    EXPECT_NEAR(turned, -20.0f, 0.01f);
}

// ---- the audio player ----

// A loopback peer: "/voice.wav" a WAV of one second (8 kHz, mono, 8-bit), "/other.wav" one of two
// seconds, "/empty" an empty 200, "/missing" a 404; "/slow.wav" the first after `hold` clears.
inline std::string Wav(int seconds) { return test_support::MonoWav8k(seconds); }

struct AudioPeer {
    httplib::Server server;
    std::thread thread;
    int port = 0;
    // Written by the test thread and polled by the server's handler thread, hence atomic.
    std::atomic<bool> hold{false};
    AudioPeer() {
        server.Get("/voice.wav", [](const httplib::Request&, httplib::Response& r) { r.set_content(Wav(1), "audio/wav"); });
        server.Get("/other.wav", [](const httplib::Request&, httplib::Response& r) { r.set_content(Wav(2), "audio/wav"); });
        server.Get("/slow.wav", [this](const httplib::Request&, httplib::Response& r) {
            while (hold) std::this_thread::sleep_for(std::chrono::milliseconds(2));
            r.set_content(Wav(1), "audio/wav");
        });
        server.Get("/empty", [](const httplib::Request&, httplib::Response& r) { r.set_content("", "audio/wav"); });
        server.Get("/missing", [](const httplib::Request&, httplib::Response& r) { r.status = 404; });
        // Binding to a free port before the thread starts makes the port known to the test without
        // waiting. The loop after the thread's start keeps the constructor from returning until
        // the server is running, so the first request cannot arrive too early.
        port = server.bind_to_any_port("127.0.0.1");
        thread = std::thread([this] { server.listen_after_bind(); });
        while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~AudioPeer() {
        // Cleared first: a handler still waiting on it would never return, and the join below
        // would hang.
        hold = false;
        server.stop();
        // A thread that is still joinable when destroyed ends the program, so it has to be joined
        // here.
        thread.join();
    }
    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port) + path; }
};

class KestAudioPlayerTest : public KestViewsTest {
protected:
    // Downloads take real time while the engine's clock is manual, so each small frame is followed
    // by a short sleep. The limit is 3000 frames, at least 6 s of real time, after which the
    // condition is tested once more. Frames of 0.01 s keep a one-second clip from running out
    // before the caller looks at it.
    static bool RunUntil(const std::function<bool()>& done) {
        for (int i = 0; i < 3000; ++i) {
            if (done()) return true;
            engine::Engine::RunFrame(0.01f);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return done();
    }
    // Being a fixture member, the server stays up until TearDown has reset the engine.
    AudioPeer peer;
};

TEST_F(KestAudioPlayerTest, TheFirstClipIsLoadedOnceAndPlayedForEveryLaterStart) {
    KestAudioPlayer& p = KestAudioPlayer::Instance();
    EXPECT_EQ(p.GetGameObject()->Name(), "kest_audio_layer");
    // Fatal, since the source is dereferenced below.
    ASSERT_TRUE(p.audioSource);
    int plays = 0;
    p.StartAudio(peer.Url("/voice.wav"), [&] { ++plays; });
    ASSERT_TRUE(RunUntil([&] { return p.IsLoaded; }));
    EXPECT_EQ(plays, 1);
    engine::AudioSource* source = p.audioSource.Get();
    ASSERT_NE(source->clip, nullptr);
    // The length tells the clips apart: one second for the first address, two for the second.
    EXPECT_NEAR(source->clip->length, 1.0f, 1e-6);
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_TRUE(LogHas("准备播放...") && LogHas("加载音频资源..."));

    int stops = 0;
    // The callback runs inside the call, so the counter can be checked without a frame.
    p.StopAudio([&] { ++stops; });
    EXPECT_EQ(stops, 1);
    EXPECT_TRUE(p.IsStop);
    EXPECT_FALSE(source->IsPlaying());
    // No frame passes before the count is checked, so this start cannot have waited for a
    // download. The new address is ignored because a clip is already loaded.
    p.StartAudio(peer.Url("/other.wav"), [&] { ++plays; });
    EXPECT_EQ(plays, 2) << "a loaded clip plays at once";
    EXPECT_NEAR(source->clip->length, 1.0f, 1e-6) << "the first clip again, not the second URL's";
    EXPECT_TRUE(source->IsPlaying());
    // Five frames of 0.25 s outlast the one-second clip, so it ends by itself and the next stop
    // finds nothing playing.
    Frames(5);  // 1.25 s: the clip ran out
    p.StopAudio([&] { ++stops; });
    EXPECT_EQ(stops, 1) << "nothing playing: nothing to stop";
}

TEST_F(KestAudioPlayerTest, StopWhileLoadingChangesNothingAndTheClipPlaysWhenItArrives) {
    // Must be set before the start, or the clip could arrive before the stop is tried.
    peer.hold = true;
    KestAudioPlayer& p = KestAudioPlayer::Instance();
    int plays = 0, stops = 0;
    p.StartAudio(peer.Url("/slow.wav"), [&] { ++plays; });
    // Two frames let the load get under way without any chance of finishing it.
    Frames(2, 0.01f);
    // Nothing is playing yet, so the stop has no effect: no callback, no flag, and the pending
    // load is not cancelled.
    p.StopAudio([&] { ++stops; });
    EXPECT_FALSE(p.IsStop);
    EXPECT_EQ(stops, 0);
    peer.hold = false;
    ASSERT_TRUE(RunUntil([&] { return p.IsLoaded; }));
    EXPECT_EQ(plays, 1);
    EXPECT_TRUE(p.audioSource.Get()->IsPlaying());
}

TEST_F(KestAudioPlayerTest, AFailedOrEmptyDownloadWarnsAndPlaysNothing) {
    struct Row {
        const char* path;
        const char* reason;
    };
    // One failure reported by the HTTP status and one where the request succeeds but the body has
    // no bytes. Both must end in the same state.
    for (const Row& row : {Row{"/missing", "404"}, Row{"/empty", "Audio clip download is empty"}}) {
        // The wait below looks for the error text, which the row before has logged as well.
        engine::Console::Clear();
        KestAudioPlayer& p = KestAudioPlayer::Instance();
        int plays = 0;
        p.StartAudio(peer.Url(row.path), [&] { ++plays; });
        ASSERT_TRUE(RunUntil([&] { return LogHas("Load Audio Error: "); })) << row.path;
        EXPECT_TRUE(LogHas(row.reason)) << row.path;
        EXPECT_FALSE(p.IsLoaded) << row.path;
        EXPECT_EQ(plays, 0) << row.path;
        EXPECT_EQ(p.audioSource.Get()->clip, nullptr) << row.path;
        EXPECT_FALSE(p.audioSource.Get()->IsPlaying()) << row.path;
        // A failure leaves IsLoaded false, so the next start downloads again and the clip plays
        // once it arrives.
        p.StartAudio(peer.Url("/voice.wav"), [&] { ++plays; });
        ASSERT_TRUE(RunUntil([&] { return p.IsLoaded; })) << row.path << ": a later start tries again";
        EXPECT_EQ(plays, 1) << row.path;
        // The player now holds a loaded clip and would play it at once whatever the address. The
        // next row needs a new player that has to download.
        p.DestroySelf();
    }
}

}  // namespace
