// The loading window and its update front end against scripted SDK runs, frame by frame; its alerts
// and the reflection bridge. The forced update runs the real patch flow against the SDK peer.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <cmath>
#include <thread>

#include "config/config_manager.h"
#include "core/qn_application.h"
#include "launch/launcher_alert.h"
#include "launch/launcher_loading.h"
#include "launch/launcher_reflection.h"
#include "platform/engine/asset.h"
#include "platform/engine/ui_controls.h"
#include "sdk/core/kest_sdk_impl.h"
#include "sdk/core/kest_sdk_urls.h"
#include "tests/launch/launcher/launcher_fixture.h"
#include "tests/sdk/kest_test_server.h"
#include "update/assets_update_handler.h"
#include "update/kest_hot_update_db_utl.h"

namespace launcher_test {
namespace {

using native_sdk::Answer;
using native_sdk::NativeSdk;

// The window's two hot-update calls answered by the scripted channel (the "getHotUpdateInfo2" and
// "startHotUpdate2" answers of NativeSdk): each test gives the codes the window must react to. The
// patch flow that answers them in a real run is tested against real peers (tests/update, the road
// test). Every other call reaches the SDK's handler.
class ScriptedHotUpdate final : public KestSpace::IAssetsUpdate {
public:
    void GetHotUpdateInfo(const std::string& url) override { Real().GetHotUpdateInfo(url); }
    void StartHotUpdate() override { Real().StartHotUpdate(); }
    void GetHotUpdateInfo2(const std::string&) override { NativeSdk::Invoke(NativeSdk::kGetHotUpdateInfo2); }
    void StartHotUpdate2() override { NativeSdk::Invoke(NativeSdk::kStartHotUpdate2); }
    void GetGameResUpdataInfo(const std::string& url, const std::string& version) override {
        Real().GetGameResUpdataInfo(url, version);
    }
    void StartDownloadGameRes() override { Real().StartDownloadGameRes(); }
    void ClearCache() override { Real().ClearCache(); }
    void ClearCache2() override { Real().ClearCache2(); }
    void GetDownloadInfo(const std::string& cdn, const std::string& dir) override { Real().GetDownloadInfo(cdn, dir); }
    void StartDownload(int threads) override { Real().StartDownload(threads); }
    void ClearDownloadCache(const std::string& dir) override { Real().ClearDownloadCache(dir); }
    void ForceUpdate() override { Real().ForceUpdate(); }

private:
    static AssetsUpdateHandler& Real() { return AssetsUpdateHandler::Instance(); }
};

class LoadingTest : public LauncherFixture {
protected:
    void SetUp() override {
        LauncherFixture::SetUp();
        mains_ = 0;
        LauncherLoading::LoadCodeModules = nullptr;
        LauncherLoading::AddMainComponent = [this](engine::GameObject* go) -> FrameWork::QNApplication* {
            ++mains_;
            return go->AddComponent<FrameWork::QNApplication>();
        };
    }
    void TearDown() override {
        LauncherLoading::AddMainComponent = nullptr;
        LauncherLoading::LoadCodeModules = nullptr;
        LauncherFixture::TearDown();
    }
    // A launch with bundles and hot update on, up to the window's first frame. The window's
    // hot-update calls go to the scripted channel, or with `realFlow` to the SDK's own handler.
    LauncherLoading* Open(SceneOptions o = {}, bool realFlow = false) {
        o.usedAssetBundle = true;
        o.isOnlyDynamicUpdate = true;
        Load(o);
        RunUntil([] { return Win() != nullptr; });
        auto& handler = KestSpace::KestSDKImpl::GetInstance().GetHandlers().assetsUpdate;
        EXPECT_NE(handler, nullptr) << "the SDK made its handlers before the window";
        static const auto scripted = std::make_shared<ScriptedHotUpdate>();
        handler = realFlow ? AssetsUpdateHandler::Shared() : scripted;
        Frames(1);  // the window's first frame: StartLoad
        return Win();
    }
    static LauncherLoading* Win() {
        engine::GameObject* w = Window();
        return w ? w->GetComponent<LauncherLoading>() : nullptr;
    }
    static LauncherAlert* Alert() {
        engine::GameObject* w = Window();
        engine::Transform* a = w ? w->GetTransform()->Find("Canvas/LoadingAlert") : nullptr;
        return a ? a->GetGameObject()->GetComponent<LauncherAlert>() : nullptr;
    }
    static std::string Text(const char* path) {
        engine::Transform* t = Window()->GetTransform()->Find(std::string("Canvas/Root/") + path);
        return t ? t->GetGameObject()->GetComponent<engine::Text>()->GetText() : "<missing>";
    }
    static void Answers(const std::string& method, std::vector<std::vector<Answer>> turns) {
        NativeSdk::SetAnswers(method, std::move(turns));
    }
    static std::string Info(std::int64_t total, const std::string& extra = "") {
        return R"({"path":"/patch","totalSize":)" + std::to_string(total) + R"(,"totalCount":3,"hotVer":"7")" + extra + "}";
    }
    int mains_ = 0;
};

// ---- without hot update ----

TEST_F(LoadingTest, HotUpdateOffGoesStraightToTheLaunch) {
    SceneOptions o;
    o.usedAssetBundle = true;  // hot update stays off
    o.allowBinary = true;
    Load(o);
    RunUntil([] { return Win() != nullptr; });
    Frames(1);
    EXPECT_TRUE(SDKManager::Inst()->IsGetDynamicUpdatePath);
    EXPECT_EQ(NativeSdk::CallCount(NativeSdk::kGetHotUpdateInfo2), 0);
    EXPECT_TRUE(Win()->isDynamicUpdateOver);
    EXPECT_EQ(mains_, 0) << "Main comes one frame after the launch began";
    Frames(1);
    EXPECT_EQ(mains_, 1);
    ASSERT_NE(engine::GameObject::Find("Main"), nullptr);
    EXPECT_EQ(Win()->mainObj.Get(), engine::GameObject::Find("Main"));
    EXPECT_TRUE(QuarnCore::ConfigManager::Instance().AllowBinary);
    EXPECT_FLOAT_EQ(Win()->targetProgress, 0.85f + 0.0005f);
}

TEST_F(LoadingTest, CodeModulesHookRunsBeforeTheLaunch) {
    int loaded = 0;
    std::function<void()> pending;
    LauncherLoading::LoadCodeModules = [&](LauncherLoading&, std::function<void()> done) {
        ++loaded;
        pending = std::move(done);
    };
    Load({});
    RunUntil([] { return Win() != nullptr; });
    Frames(3);
    EXPECT_EQ(loaded, 1);
    EXPECT_FALSE(Win()->isDynamicUpdateOver);
    pending();
    Frames(1);
    EXPECT_EQ(mains_, 1);
}

// The launch's own analytics steps (-1995 to -2002); once the init configured the analytics, the
// SDK's facade records a step for each of its calls as well.
std::vector<std::string> StartupSteps() {
    std::vector<std::string> out;
    for (const auto& c : NativeSdk::CallsOf(NativeSdk::kSendBiStep)) {
        const int v = std::stoi(c.args.at(0));
        if (v <= -1995 && v >= -2002) out.push_back(c.args[0]);
    }
    return out;
}

// ---- update information ----

TEST_F(LoadingTest, InfoWithoutTotalSizeGoesOn) {
    Answers(NativeSdk::kGetHotUpdateInfo2, {{{1001, R"({"path":"/p/root","hotVer":"12"})", 1}}});
    LauncherLoading* w = Open();
    EXPECT_EQ(NativeSdk::CallCount(NativeSdk::kGetHotUpdateInfo2), 1);
    ASSERT_EQ(StartupSteps().size(), 1u);
    EXPECT_EQ(StartupSteps()[0], "-1996");
    Frames(3);
    EXPECT_EQ(SDKManager::Inst()->SDK_UPDATE_RESROOT, "/p/root");
    EXPECT_EQ(Launcher::Inst->SdkUpdateVersion, "12");
    EXPECT_EQ(NativeSdk::CallsOf(NativeSdk::kSendBiStep).back().args[0], "-1997");
    EXPECT_EQ(NativeSdk::CallCount(NativeSdk::kStartHotUpdate2), 0);
    EXPECT_TRUE(w->isDynamicUpdateOver);
    EXPECT_EQ(mains_, 1);
}

TEST_F(LoadingTest, InfoWithoutHotVerUsesTheApplicationVersion) {
    engine::Application::SetVersion("3.4.5");
    Answers(NativeSdk::kGetHotUpdateInfo2, {{{1001, R"({"path":"/p","totalSize":0})", 1}}});
    Open();
    Frames(3);
    EXPECT_EQ(Launcher::Inst->SdkUpdateVersion, "3.4.5");
    EXPECT_EQ(mains_, 1);
}

struct SizeCase {
    std::int64_t total;
    bool alert;
    std::int64_t shown;  // -1: the random size
};

TEST_F(LoadingTest, SizeThresholds) {
    const SizeCase cases[] = {
        {5242879, false, 5242879},
        {5242880, true, 5242880},
        {20971520, true, 20971520},
        {20971521, true, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.total);
        engine::Engine::Reset();
        NativeSdk::Reset();
        engine::Application::SetDataPath(dir_.string());
        Answers(NativeSdk::kGetHotUpdateInfo2, {{{1001, Info(c.total), 1}}});
        LauncherLoading* w = Open();
        Frames(2);
        const std::int64_t seed = 0;  // whole seconds since start-up when the answer came
        const std::int64_t expected = c.shown >= 0 ? c.shown : LauncherLoading::ShownTotal(c.total, static_cast<int>(seed));
        EXPECT_EQ(w->totalDownSize, expected);
        if (c.shown < 0) {
            EXPECT_GE(w->totalDownSize, 17 * 1048576);
            EXPECT_LT(w->totalDownSize, 20 * 1048576);
            EXPECT_FLOAT_EQ(w->totalDownSizePre, static_cast<float>(static_cast<double>(expected) / c.total));
        } else {
            EXPECT_FLOAT_EQ(w->totalDownSizePre, 1);
        }
        EXPECT_EQ(Alert() != nullptr, c.alert);
        EXPECT_EQ(w->isShowUpdateConfirm, c.alert);
        EXPECT_EQ(NativeSdk::CallCount(NativeSdk::kStartHotUpdate2), c.alert ? 0 : 1);
        EXPECT_FALSE(Window()->GetTransform()->Find("Canvas/Root/content2")->GetGameObject()->ActiveSelf());
        if (c.alert) {
            ASSERT_TRUE(Alert()->btn2->Press());
            EXPECT_FALSE(w->isShowUpdateConfirm);
            EXPECT_EQ(NativeSdk::CallCount(NativeSdk::kStartHotUpdate2), 1);
            EXPECT_TRUE(Window()->GetTransform()->Find("Canvas/Root/content2")->GetGameObject()->ActiveSelf());
            EXPECT_FALSE(Window()->GetTransform()->Find("Canvas/Root/content")->GetGameObject()->ActiveSelf());
            EXPECT_EQ(Text("content2/downBg/@_obj_speed/@_veltext_speedNum"), "<color=#95e7ff>0b/s</color>");
            float v = 0;
            const std::string unit = LauncherLoading::FormatDataSize(expected, v);
            EXPECT_EQ(Text("content2/downBg/@_obj_resUp/@_veltext_resNum"),
                      "<color=#41ea91>0B</color>/" + QuarnCore::NumberFormat::FormatFloat(v) + unit);
        }
    }
}

TEST_F(LoadingTest, ShownTotalUsesTheSeededGenerator) {
    // The generator's first draw for seed 0 is 0.7262432699679598.
    EXPECT_EQ(LauncherLoading::ShownTotal(20971521, 0), static_cast<std::int64_t>((0.7262432699679598 * 3 + 17) * 1048576));
    EXPECT_EQ(LauncherLoading::ShownTotal(100, 5), 100);
    EXPECT_NE(LauncherLoading::ShownTotal(30000000, 1), LauncherLoading::ShownTotal(30000000, 2));
}

TEST_F(LoadingTest, ConfirmTextCarriesBothColours) {
    Answers(NativeSdk::kGetHotUpdateInfo2, {{{1001, Info(6 * 1048576), 1}}});
    Open();
    Frames(2);
    ASSERT_NE(Alert(), nullptr);
    EXPECT_EQ(Alert()->title->GetText(), "提示");
    EXPECT_EQ(Alert()->content->GetText(),
              "发现新版本，立即更新\r\n资源大小: <color=#b23939>6MB</color>\r\n<color=#808199>建议在无线网络环境下下载</color>");
    EXPECT_EQ(Alert()->btn1Txt->GetText(), "取消");
    EXPECT_EQ(Alert()->btn2Txt->GetText(), "更新");
    EXPECT_NE(engine::GameObject::Find("EventSystem"), nullptr);
    EXPECT_NE(engine::GameObject::Find("EventSystem")->GetComponent<engine::TouchInputModule>(), nullptr);
    ASSERT_TRUE(Alert()->btn1->Press());
    EXPECT_TRUE(engine::Application::IsQuitRequested());
}

// The reply is the server's: a wrong shape takes the failure path, never a crash or a wrapped number.
TEST_F(LoadingTest, UntrustedRepliesTakeTheFailurePath) {
    const char* replies[] = {
        "not json", "[1,2]", "\"text\"", R"({"totalSize":10})", R"({"path":5})", R"({"path":"/p","totalSize":"10"})",
        R"({"path":"/p","totalSize":-5})", R"({"path":"/p","totalSize":1125899906842624})",
        R"({"path":"/p","totalSize":18446744073709551615})", R"({"path":"/p","totalSize":1.5})",
        R"({"path":"/p","hotVer":{"a":1}})",
    };
    for (const char* r : replies) {
        SCOPED_TRACE(r);
        engine::Engine::Reset();
        NativeSdk::Reset();
        engine::Console::Clear();
        engine::Application::SetDataPath(dir_.string());
        Answers(NativeSdk::kGetHotUpdateInfo2, {{{1001, r, 1}}});
        LauncherLoading* w = Open();
        Frames(2);
        EXPECT_TRUE(HasError(std::string("热更新内容解析失败,") + r));
        ASSERT_NE(Alert(), nullptr);
        EXPECT_EQ(Alert()->content->GetText(), "获取热更文件失败，请重试");
        EXPECT_EQ(w->totalDownSize, 0);
        EXPECT_EQ(NativeSdk::CallCount(NativeSdk::kStartHotUpdate2), 0);
        EXPECT_FALSE(w->isDynamicUpdateOver);
    }
}

// ---- failures and retries ----

// The frames at which the window asked the SDK for the update information.
std::vector<int> InfoQueryFrames() {
    std::vector<int> out;
    for (const auto& c : NativeSdk::CallsOf(NativeSdk::kGetHotUpdateInfo2)) out.push_back(c.frame);
    return out;
}

// The SDK paces the update query (one a second): a retry pressed within a second of the query
// before it waits for the rest of that second; one pressed later goes at once.
TEST_F(LoadingTest, FailureAlertRetriesOrQuits) {
    constexpr int kSecond = 30;  // frames of kDt
    for (bool late : {false, true}) {
        for (int answer : {2, 1, 3}) {
            for (int code : {1002, 1003, 1103}) {
                SCOPED_TRACE("code " + std::to_string(code) + " answer " + std::to_string(answer) + (late ? " late" : ""));
                engine::Engine::Reset();
                NativeSdk::Reset();
                engine::Application::SetDataPath(dir_.string());
                if (code == 1103) {
                    Answers(NativeSdk::kGetHotUpdateInfo2, {{{1001, Info(100), 1}}});
                    Answers(NativeSdk::kStartHotUpdate2, {{{1103, "disk full", 1}}});
                } else {
                    Answers(NativeSdk::kGetHotUpdateInfo2, {{{code, "offline", 1}}});
                }
                LauncherLoading* w = Open();
                Frames(late ? 2 * kSecond : 3);
                LauncherAlert* a = Alert();
                ASSERT_NE(a, nullptr);
                EXPECT_TRUE(w->isShowUpdateConfirm);
                ASSERT_EQ(InfoQueryFrames().size(), 1u);
                const int first = InfoQueryFrames()[0];
                engine::Ref<LauncherAlert> old(a);
                engine::Button* b = answer == 1 ? a->btn1.Get() : answer == 2 ? a->btn2.Get() : a->btnClose.Get();
                ASSERT_TRUE(b->Press());
                EXPECT_FALSE(w->isShowUpdateConfirm);
                EXPECT_EQ(engine::Application::IsQuitRequested(), answer != 2);
                EXPECT_EQ(InfoQueryFrames().size(), answer == 2 && late ? 2u : 1u) << "at once only a second on";
                Frames(1);
                EXPECT_FALSE(old) << "the alert removed itself";
                Frames(kSecond);
                const std::vector<int> asked = InfoQueryFrames();
                ASSERT_EQ(asked.size(), answer == 2 ? 2u : 1u);
                if (answer == 2 && !late) {
                    EXPECT_GE(asked[1] - first, kSecond - 1) << "the retry waited for the pacing";
                    EXPECT_LE(asked[1] - first, kSecond + 1);
                }
                if (code == 1103) {
                    EXPECT_TRUE(HasLine("game hot update fail msg:disk full"));
                }
            }
        }
    }
}

TEST_F(LoadingTest, RetriesHaveNoLimit) {
    Answers(NativeSdk::kGetHotUpdateInfo2, {{{1002, "x", 1}}});
    Open();
    for (int i = 0; i < 5; ++i) {
        ASSERT_LT(RunUntil([] { return Alert() != nullptr; }, 60), 60) << i;
        Alert()->btn2->Press();
        Frames(1);
    }
    RunUntil([] { return InfoQueryFrames().size() == 6; }, 60);
    const std::vector<int> asked = InfoQueryFrames();
    ASSERT_EQ(asked.size(), 6u);
    for (std::size_t i = 1; i < asked.size(); ++i) EXPECT_GE(asked[i] - asked[i - 1], 29) << "one query a second";
    EXPECT_FALSE(engine::Application::IsQuitRequested());
}

// ---- the download ----

TEST_F(LoadingTest, ProgressReportsGiveSizesAndASampledSpeed) {
    const std::int64_t total = 4 * 1048576;
    Answers(NativeSdk::kGetHotUpdateInfo2, {{{1001, Info(total), 1}}});
    std::vector<Answer> rows;
    for (int i = 1; i <= 12; ++i)
        rows.push_back({1102, R"({"downloadSize":)" + std::to_string(i * 262144) + R"(,"totalSize":4194304,"downloadCount":1,"totalCount":3,"speed":9,"hotVer":"7"})", i == 1 ? 2 : 1});
    Answers(NativeSdk::kStartHotUpdate2, {rows});
    LauncherLoading* w = Open();
    Frames(2);  // information, then the download starts at once (below 5 MiB); its first report comes next
    ASSERT_EQ(NativeSdk::CallCount(NativeSdk::kStartHotUpdate2), 1);
    w->InitHotView();
    Frames(1);  // first report: 256 KB
    EXPECT_EQ(Text("content2/downBg/@_obj_resUp/@_veltext_resNum"), "<color=#41ea91>256KB</color>/4MB");
    EXPECT_EQ(Text("content2/downBg/@_obj_speed/@_veltext_speedNum"), "<color=#95e7ff>0b/s</color>")
        << "the first report starts the speed sample instead of measuring from start-up";
    EXPECT_EQ(NativeSdk::CallsOf(NativeSdk::kSendBiStep).back().args[0], "-1999");
    const float first = engine::Time::RealtimeSinceStartup();
    std::string speed = Text("content2/downBg/@_obj_speed/@_veltext_speedNum");
    int frames = 0;
    while (speed == "<color=#95e7ff>0b/s</color>" && frames < 20) {
        Frames(1);
        ++frames;
        speed = Text("content2/downBg/@_obj_speed/@_veltext_speedNum");
    }
    const float elapsed = engine::Time::RealtimeSinceStartup() - first;
    EXPECT_GT(elapsed, 0.2f);
    EXPECT_LT(elapsed, 0.2f + 1.0f / 30 + 1e-4f);
    // 262144 bytes per frame of 1/30 s: 7.5 MB/s.
    EXPECT_EQ(speed, "<color=#95e7ff>7.5MB/s</color>");
    EXPECT_NEAR(Window()->GetTransform()->Find("Canvas/Root/content2/process/@_slider_process")->GetGameObject()
                    ->GetComponent<engine::Slider>()->Value(),
                static_cast<float>(frames + 1) * 262144 / total, 1e-5f);
}

TEST_F(LoadingTest, ScaledTotalsScaleEveryReport) {
    const std::int64_t total = 40 * 1048576;
    Answers(NativeSdk::kGetHotUpdateInfo2, {{{1001, Info(total), 1}}});
    Answers(NativeSdk::kStartHotUpdate2, {{{1102, R"({"downloadSize":20971520,"totalSize":41943040,"speed":1})", 1}}});
    LauncherLoading* w = Open();
    Frames(2);
    ASSERT_NE(Alert(), nullptr);
    Alert()->btn2->Press();
    Frames(2);
    EXPECT_NEAR(Window()->GetTransform()->Find("Canvas/Root/content2/process/@_slider_process")->GetGameObject()
                    ->GetComponent<engine::Slider>()->Value(),
                0.5f, 1e-4f)
        << "half the real download shows as half the shown total";
    EXPECT_LT(w->totalDownSize, 20 * 1048576);
}

struct FinishCase {
    bool remote;
    const char* extra;  // the init extra data
    const char* url;    // the resource address afterwards
};

TEST_F(LoadingTest, SuccessRestoresThePanelsAndReachesTheResourceAddress) {
    const FinishCase cases[] = {
        {true, R"({"remoteUrl":"https://cdn.test/res/"})", "https://cdn.test/res/"},
        {true, R"({})", ""},
        {false, R"({"remoteUrl":"https://cdn.test/res/"})", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.extra);
        engine::Engine::Reset();
        NativeSdk::Reset();
        mains_ = 0;
        engine::Application::SetDataPath(dir_.string());
        std::string error;
        ASSERT_TRUE(NativeSdk::LoadScript(std::string(R"({"extraData":)") + c.extra + "}", error));
        Answers(NativeSdk::kGetHotUpdateInfo2, {{{1001, Info(6 * 1048576), 1}}});
        Answers(NativeSdk::kStartHotUpdate2, {{{1102, R"({"downloadSize":100})", 1}, {1101, R"({"path":"/p","hotVer":"7"})", 1}}});
        SceneOptions o;
        o.isRemotePackage = c.remote;
        LauncherLoading* w = Open(o);
        Frames(2);
        Alert()->btn2->Press();
        const int clears = engine::Caching::ClearCount();
        Frames(2);
        EXPECT_EQ(engine::Caching::ClearCount(), clears + 1);
        EXPECT_TRUE(Window()->GetTransform()->Find("Canvas/Root/content")->GetGameObject()->ActiveSelf());
        EXPECT_FALSE(Window()->GetTransform()->Find("Canvas/Root/content2")->GetGameObject()->ActiveSelf());
        EXPECT_EQ(SDKManager::Inst()->SDK_GAME_RES_URL, c.url);
        EXPECT_EQ(Text("content/Tips/TipsText"), "资源加载中，请稍后...");
        EXPECT_EQ(NativeSdk::CallsOf(NativeSdk::kSendBiStep).back().args[0], "-2000");
        EXPECT_TRUE(w->isDynamicUpdateOver);
        Frames(1);
        EXPECT_EQ(mains_, 1);
    }
}

TEST_F(LoadingTest, ASecondSuccessIsIgnored) {
    Answers(NativeSdk::kGetHotUpdateInfo2, {{{1001, Info(100), 1}}});
    Answers(NativeSdk::kStartHotUpdate2, {{{1101, "{}", 1}, {1101, "{}", 2}}});
    Open();
    const int clears = engine::Caching::ClearCount();
    Frames(8);
    EXPECT_EQ(engine::Caching::ClearCount(), clears + 1);
    EXPECT_EQ(mains_, 1);
    EXPECT_EQ(StartupSteps(), (std::vector<std::string>{"-1996", "-1997", "-2000"}));  // -2000 once
    EXPECT_TRUE(HasWarning("a second hot-update success was ignored"));
}

// ---- forced update ----

// The update service demands a newer application: the real flow's force check raises 1111, the
// window shows its alert and calls ForceUpdate at once and again on "download"; the handler follows
// only https addresses, of the listed hosts when forceUpdateHosts is not empty.
TEST_F(LoadingTest, ForcedUpdateFollowsOnlyAllowedHttpsAddresses) {
    struct ForceCase {
        const char* url;
        const char* type;
        std::vector<std::string> hosts;
        bool followed;
    };
    const std::vector<std::string> allowed = {"127.0.0.1", "localhost"};
    const ForceCase cases[] = {
        {"https://127.0.0.1/app.apk", "web", allowed, true},
        {"https://LOCALHOST:8443/app", "web", allowed, true},
        {"https://127.0.0.1/app.apk", "download", allowed, true},
        {"https://shop.example/app.apk", "web", {}, true},  // no list: any https address
        {"http://127.0.0.1/app.apk", "web", allowed, false},
        {"http://127.0.0.1/app.apk", "download", {}, false},
        {"https://evil.test/app.apk", "web", allowed, false},
        {"https://127.0.0.1@evil.test/", "web", allowed, false},
        {"https://127.0.0.1.evil.test/", "download", allowed, false},
        {"", "web", allowed, false},
    };
    kest_test::KestTestServer peer;
    std::string reply;
    peer.On("/hot", [&reply](const httplib::Request&, httplib::Response& res) { res.set_content(reply, "application/json"); });
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + c.url);
        engine::Engine::Reset();
        NativeSdk::Reset();
        engine::Console::Clear();
        engine::Application::SetDataPath(dir_.string());
        engine::Application::SetPersistentDataPath((dir_ / "data").string());
        engine::Application::SetVersion("1.0.0");
        AssetsUpdateHandler::forceUpdateHosts = c.hosts;
        reply = nlohmann::json{{"status", 1},
                               {"msg", "ok"},
                               {"data",
                                {{"force_update_version", "2.0"},
                                 {"force_update_url", c.url},
                                 {"force_update_type", c.type},
                                 {"hot_update_url", {"http://127.0.0.1:9/"}},
                                 {"hot_update_list", nlohmann::json::array()}}}}
                    .dump();
        SceneOptions o;
        o.usedAssetBundle = true;
        o.isOnlyDynamicUpdate = true;
        Load(o);
        RunUntil([] { return Win() != nullptr; });
        KestSpace::KestSDKUrls::Get_Hotupdate_Info_Url = peer.Url("/hot");
        KestSpace::KestSDKImpl::GetInstance().GetHandlers().assetsUpdate = AssetsUpdateHandler::Shared();
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (Alert() == nullptr && std::chrono::steady_clock::now() < until) {
            Frames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        ASSERT_NE(Alert(), nullptr) << "no alert: the update information never reached the window";
        EXPECT_EQ(Alert()->content->GetText(), "新的游戏版本已发布，是否下载？");
        const bool download = std::string(c.type) == "download";
        EXPECT_EQ(engine::Application::OpenedURLs().size(), c.followed && !download ? 1u : 0u);
        EXPECT_EQ(NativeSdk::CallCount("downloadAndInstallApk"), c.followed && download ? 1 : 0);
        EXPECT_EQ(engine::Application::IsQuitRequested(), c.followed && !download);
        EXPECT_EQ(HasError("ForceUpdate: "), !c.followed);
        if (!c.followed || download) {
            Alert()->btn2->Press();  // "download": the handler is asked again, with the same outcome
            EXPECT_EQ(NativeSdk::CallCount("downloadAndInstallApk"), c.followed ? 2 : 0);
            EXPECT_TRUE(engine::Application::OpenedURLs().empty());
        }
    }
    AssetsUpdateHandler::forceUpdateHosts.clear();
    AssetsUpdateHandler::force_update_type.clear();
}

TEST_F(LoadingTest, ForceUpdateEndClearsTheCache) {
    Answers(NativeSdk::kGetHotUpdateInfo2, {{{1112, "", 1}, {1001, R"({"path":"/p"})", 1}}});
    Open();
    // What the patch flow left from the app's last version.
    const std::string patch = KestSpace::KestSDK::GetHotCacheDir();
    ASSERT_FALSE(patch.empty());
    std::ofstream(patch + "old.txt") << "old";
    KestHotUpdateDBUtl::Instance().Insert("old.txt", "m", 3, "");
    Frames(3);
    EXPECT_TRUE(HasLine("强更结束"));
    // The SDK's ClearCache: the patch flow's folder and records go.
    EXPECT_FALSE(std::filesystem::exists(patch + "old.txt"));
    EXPECT_TRUE(KestHotUpdateDBUtl::Instance().QueryAllOnlyName().empty());
}

// ---- sizes, colours, progress bar ----

struct FormatCase {
    std::int64_t bytes;
    float value;
    const char* unit;
};

TEST_F(LoadingTest, FormatDataSizeTable) {
    const FormatCase cases[] = {
        {1023, 1023, "B"}, {1024, 1, "KB"}, {1048576, 1, "MB"}, {0, 0, "B"}, {1536, 1.5f, "KB"},
        {1, 1, "B"}, {5, 5, "B"}, {1048575, 1024, "KB"}, {1073741824, 1024, "MB"}, {-3, 0, "B"},
        {1126, 1.1f, "KB"},  // 1.0996… rounds to 1.1
        {1075, 1.0f, "KB"},  // 1.0498… rounds to 1.0
        {2662, 2.6f, "KB"},  // 2.5996…
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        float v = -1;
        EXPECT_EQ(LauncherLoading::FormatDataSize(c.bytes, v), c.unit);
        EXPECT_FLOAT_EQ(v, c.value);
    }
    float v = 0;
    LauncherLoading::FormatDataSize(1, v);
    EXPECT_EQ(QuarnCore::NumberFormat::FormatFloat(v), "1");
    // The 0.01 floor, rounded to one decimal (half to even) gives 0.
    LauncherLoading::FormatDataSize(0, v);
    EXPECT_EQ(v, 0.0f);
}

TEST_F(LoadingTest, ColourTags) {
    EXPECT_EQ(LauncherLoading::fTon(0.6f), 153);
    EXPECT_EQ(LauncherLoading::fTon(0), 0);
    EXPECT_EQ(LauncherLoading::fTon(1), 255);
    EXPECT_EQ(LauncherLoading::fTon(0.02f), 6);
    EXPECT_EQ(LauncherLoading::GetColorStr({0.5019608f, 0.5058824f, 0.6f}), "808199");
    EXPECT_EQ(LauncherLoading::GetColorStr({0.69803923f, 0.22352941f, 0.22352941f}), "b23939");
    EXPECT_EQ(LauncherLoading::GetColorStr({0.02f, 0, 1, 0.3f}), "0600ff");
    EXPECT_EQ(LauncherLoading::HandlerTextAddColor({1, 0, 0}, "x"), "<color=#ff0000>x</color>");
}

TEST_F(LoadingTest, ProgressCreepRule) {
    for (bool download : {true, false}) {
        SCOPED_TRACE(download ? "with a download" : "without one");
        engine::Engine::Reset();
        NativeSdk::Reset();
        engine::Application::SetDataPath(dir_.string());
        NativeSdk::SetAnswers(NativeSdk::kGetHotUpdateInfo2, {});  // stay on the first panel
        LauncherLoading* w = Open();
        w->totalDownSize = download ? 1000 : 0;
        w->SetProgress(0.85f);
        Frames(1);
        EXPECT_FLOAT_EQ(w->currentProgress, 0.85f);
        Frames(1);
        EXPECT_FLOAT_EQ(w->currentProgress, 0.8505f);
        w->SetProgress(0.5f);
        Frames(1);
        EXPECT_FLOAT_EQ(w->currentProgress, download ? 0.5f : 0.851f);
        auto* pct = Window()->GetTransform()->Find("Canvas/Root/content/downBg/fx_c_loading01_effect/progressNum");
        EXPECT_EQ(pct->GetGameObject()->GetComponent<engine::Text>()->GetText(), download ? "50" : "85");
        auto* glow = Window()->GetTransform()->Find("Canvas/Root/content/Bar/BarShow/image");
        EXPECT_NEAR(glow->LocalPosition().x, w->currentProgress * 800, 1e-3f);
    }
}

// ---- creation and destruction ----

TEST_F(LoadingTest, CreationTextsAndOverseasTexts) {
    for (bool tw : {false, true}) {
        engine::Engine::Reset();
        NativeSdk::Reset();
        engine::Application::SetDataPath(dir_.string());
        NativeSdk::SetAnswers(NativeSdk::kGetHotUpdateInfo2, {});
        SceneOptions o;
        o.isOverseas = tw;
        Open(o);
        EXPECT_EQ(Text("content/Tips/TipsText"), tw ? "資源加載中,請稍後..." : "资源加载中,请稍后...");
        EXPECT_EQ(Text("content2/downBg/@_obj_speed"), tw ? "下載速度：" : "下载速度：");
        EXPECT_EQ(Text("content2/downBg/@_obj_unZip"), tw ? "正在解壓文件：" : "正在解压文件：");
        EXPECT_EQ(Text("content2/downBg/@_obj_resUp"), tw ? "資源更新：" : "资源更新：");
        EXPECT_EQ(Text("content2/downBg/tip"), tw ? "更新過程中請不要關閉界面" : "更新过程中请不要关闭界面");
        EXPECT_TRUE(Window()->GetTransform()->Find("Canvas/Root/content/downBg")->GetGameObject()->ActiveSelf());
        EXPECT_FLOAT_EQ(Win()->length, 800);
    }
}

TEST_F(LoadingTest, DestructionUnloadsItsAssets) {
    NativeSdk::SetAnswers(NativeSdk::kGetHotUpdateInfo2, {});
    LauncherLoading* w = Open();
    const int bg = w->rawImgBg->texture->GetInstanceID();
    const int font = w->progressTxt->font->GetInstanceID();
    const int calls = engine::Resources::UnloadUnusedAssetsCalls();
    engine::DestroyImmediate(Window());
    const auto& unloaded = engine::Resources::UnloadedAssets();
    EXPECT_NE(std::find(unloaded.begin(), unloaded.end(), bg), unloaded.end());
    EXPECT_NE(std::find(unloaded.begin(), unloaded.end(), font), unloaded.end());
    EXPECT_EQ(engine::Resources::UnloadUnusedAssetsCalls(), calls + 1);
}

// ---- alert and bridge ----

TEST_F(LoadingTest, AlertWithoutCallbackOnlyCloses) {
    NativeSdk::SetAnswers(NativeSdk::kGetHotUpdateInfo2, {});
    LauncherLoading* w = Open();
    w->ShowAlert("t", "m", "a", "b", nullptr);
    LauncherAlert* a = Alert();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->title->GetText(), "t");
    EXPECT_EQ(a->btn2Txt->GetText(), "b");
    EXPECT_TRUE(a->btnClose->Press());
    Frames(1);
    EXPECT_EQ(Alert(), nullptr);
    EXPECT_FALSE(engine::Application::IsQuitRequested());
}

TEST_F(LoadingTest, AlertReportsOneAnswer) {
    NativeSdk::SetAnswers(NativeSdk::kGetHotUpdateInfo2, {});
    LauncherLoading* w = Open();
    std::vector<std::int64_t> got;
    w->ShowAlert("t", "m", "a", "b", LauncherAlertCallBack([&](const core::Args& a) { got.push_back(a->at(0).AsInt64()); }));
    LauncherAlert* a = Alert();
    a->btn1->Press();
    a->btn2->Press();  // same frame: the alert is on its way out
    Frames(1);
    EXPECT_EQ(got, std::vector<std::int64_t>{1});
}

TEST_F(LoadingTest, LauncherCompleteThroughTheBridge) {
    LauncherReflection::LauncherComplete();  // no window yet: nothing
    LauncherReflection::SetLauncherProgress(0.3f);
    SceneOptions o;
    o.showSplash = true;  // the splash is still showing when the removal is asked for
    NativeSdk::SetAnswers(NativeSdk::kGetHotUpdateInfo2, {});
    Load(o);
    RunUntil([] { return Window() != nullptr; });
    engine::GameObject* win = Window();
    ASSERT_NE(win, nullptr);
    // The window's component comes with the splash's end; the bridge finds nothing before.
    LauncherReflection::LauncherComplete();
    RunUntil([] { return Win() != nullptr; });
    ASSERT_NE(Win(), nullptr);
    LauncherReflection::SetLauncherProgress(0.4f);
    EXPECT_FLOAT_EQ(Win()->targetProgress, 0.4f);
    LauncherReflection::LauncherComplete();
    LauncherReflection::LauncherComplete();
    Frames(14);
    EXPECT_NE(Window(), nullptr) << "0.5 s first";
    Frames(2);
    EXPECT_EQ(Window(), nullptr);
    Frames(30);  // the second routine went with the window
    LauncherReflection::LauncherComplete();
}

TEST_F(LoadingTest, RemovalWaitsForTheSplash) {
    NativeSdk::SetAnswers(NativeSdk::kGetHotUpdateInfo2, {});
    LauncherLoading* w = Open();
    Launcher::Inst->IsShowSplashOver = false;
    w->LauncherComplete();
    Frames(60);
    EXPECT_NE(Window(), nullptr);
    Launcher::Inst->IsShowSplashOver = true;
    Frames(1);
    EXPECT_EQ(Window(), nullptr);
    EXPECT_EQ(Launcher::Inst->loadingWin.Raw(), w) << "keeps its last value";
}

}  // namespace
}  // namespace launcher_test
