// The device tools: the facade's choice of implementation and its conversions, every operation's
// native call in the Android tools (class, method, texts) against the codes the default tools post,
// the Android tools' answers and failures, and the default tools' simulations (recording and upload
// against a loopback peer, playback, permissions, the default notch plug-in, web pages).
#include <algorithm>
#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "core/failures.h"
#include "platform/analytics/analytics_client.h"
#include "platform/engine/application.h"
#include "platform/engine/device_facts.h"
#include "platform/engine/console.h"
#include "platform/engine/engine.h"
#include "platform/native_sdk/native_sdk.h"
#include "sdk/adapters/kest_config_manager.h"
#include "sdk/adapters/kest_log.h"
#include "sdk/adapters/kest_timmer.h"
#include "sdk/adapters/shu_shu_sdk.h"
#include "sdk/adapters/tool_sdk.h"
#include "sdk/adapters/tools_android.h"
#include "sdk/adapters/tools_default.h"
#include "sdk/core/kest_listener_handler.h"
#include "sdk/core/kest_pay_info.h"
#include "sdk/core/kest_sdk_bridge.h"
#include "sdk/core/kest_sdk_cache.h"
#include "sdk/core/kest_sdk_code.h"
#include "sdk/core/tool_sdk_handler.h"
#include "tests/sdk/kest_result_recorder.h"
#include "tests/support/wav_bytes.h"

namespace device_tools_test {

using namespace KestSpace;
using native_sdk::Call;
using native_sdk::NativeSdk;
using Json = nlohmann::ordered_json;

constexpr const char* kDispatch = "callPluginFunc";
constexpr const char* kDispatchReturn = "callPluginFuncWithReturn";

// A WAV clip of `seconds` seconds, 8 kHz mono 8-bit.
inline std::string ToolsWav(int seconds) { return test_support::MonoWav8k(seconds); }

// The voice service on loopback: POST /voice answers `reply` and keeps the bodies it got;
// GET /clip.wav is a 10 s clip.
struct VoicePeer {
    httplib::Server server;
    std::thread thread;
    int port = 0;
    std::mutex lock;
    std::string reply = "success~https://cdn.example/v/1.wav?";
    std::vector<std::string> uploads;
    VoicePeer() {
        server.Post("/voice", [this](const httplib::Request& req, httplib::Response& r) {
            std::lock_guard<std::mutex> g(lock);
            uploads.push_back(req.body);
            r.set_content(reply, "text/plain");
        });
        server.Get("/clip.wav", [](const httplib::Request&, httplib::Response& r) { r.set_content(ToolsWav(10), "audio/wav"); });
        port = server.bind_to_any_port("127.0.0.1");
        thread = std::thread([this] { server.listen_after_bind(); });
        while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~VoicePeer() {
        server.stop();
        thread.join();
    }
    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port) + path; }
    std::size_t Uploads() {
        std::lock_guard<std::mutex> g(lock);
        return uploads.size();
    }
};

class DeviceToolsTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Engine::Reset();
        engine::Console::Reset();
        engine::Console::SetEcho(false);
        Log::enable = true;
        NativeSdk::Reset();
        KestSDKCache::Reset();
        ShuShuSDK::GetInstance().Reset();
        KestListenerHandler::Instance().Clear();
        KestSDKBridge::GetInstance();
        ToolSDKHandler::Instance().RegisterInterceptor();
        KestListenerHandler::Instance().SetListener(&listener);
        data_ = std::filesystem::temp_directory_path() / ("qn_tools_" + std::to_string(::getpid()));
        std::filesystem::create_directories(data_);
        engine::Application::SetDataPath(data_.string());
    }
    void TearDown() override {
        KestListenerHandler::Instance().Clear();
        ShuShuSDK::GetInstance().Reset();
        NativeSdk::Reset();
        ToolSDK::GetInstance().Init();  // the Android tools again, for whatever runs next
        KestSDKCache::Reset();
        engine::Engine::Reset();
        engine::Console::Reset();
        std::error_code ec;
        std::filesystem::remove_all(data_, ec);
    }
    // Loads the native SDK's script and lets the facade choose again.
    static ToolSDK& Tools(const char* script = "{}") {
        std::string error;
        EXPECT_TRUE(NativeSdk::LoadScript(script, error)) << error;
        ToolSDK& t = ToolSDK::GetInstance();
        t.Init();
        return t;
    }
    void WriteSample(const std::string& bytes = "RIFF-sample") {
        const std::filesystem::path f = ToolsDefault::AudioFile();
        std::filesystem::create_directories(f.parent_path());
        std::ofstream(f, std::ios::binary) << bytes;
    }
    static void Frames(int n, float dt = 0.1f) {
        for (int i = 0; i < n; ++i) engine::Engine::RunFrame(dt);
    }
    // Frames of `dt` until done (real time passes too, for loopback replies).
    static bool RunUntil(const std::function<bool()>& done, float dt = 0.01f) {
        for (int i = 0; i < 3000; ++i) {
            if (done()) return true;
            engine::Engine::RunFrame(dt);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return done();
    }
    std::vector<int> Codes() const {
        std::vector<int> out;
        for (const auto& g : listener.got) out.push_back(g.code);
        return out;
    }
    static bool ConsoleHas(std::string_view part) {
        for (const auto& e : engine::Console::Entries())
            if (e.text.find(part) != std::string::npos) return true;
        return false;
    }
    kest_test::RecordingListener listener;
    std::filesystem::path data_;
};

// ---- the facade ----

TEST_F(DeviceToolsTest, TheFacadeChoosesByTheNativeSdkAndConstructsTheAndroidToolsFirst) {
    EXPECT_NE(dynamic_cast<ToolsAndroid*>(&Tools().Tools()), nullptr);
    // Without the native SDK and without an activity: the Android tools are made first (their
    // warning), then replaced by the default tools.
    engine::Console::Clear();
    EXPECT_NE(dynamic_cast<ToolsDefault*>(&Tools(R"({"native": false, "activity": false})").Tools()), nullptr);
    EXPECT_TRUE(ConsoleHas("ToolsAndroid: no current activity"));
}

TEST_F(DeviceToolsTest, TheFacadeConvertsQualityNullPropertiesAndAnalyticsCalls) {
    ToolSDK& t = Tools();
    struct Q {
        VoiceQuality quality;
        const char* text;
    };
    for (const Q q : {Q{VoiceQuality::Low, "1"}, Q{VoiceQuality::Middle, "2"}, Q{VoiceQuality::Hight, "3"},
                      Q{static_cast<VoiceQuality>(7), "3"}}) {
        t.StartRecord("https://voice.example/up", q.quality, 10);
        const Call c = NativeSdk::Calls().back();
        EXPECT_EQ(c.args, (std::vector<std::string>{"https://voice.example/up", q.text, "10"}));
    }
    t.Event("x");
    EXPECT_EQ(NativeSdk::Calls().back().args, (std::vector<std::string>{"x", "{}"})) << "a null set goes empty";
    t.Event("y", Json{{"k", 1}});
    EXPECT_EQ(NativeSdk::Calls().back().args, (std::vector<std::string>{"y", R"({"k":1})"}));

    t.SetShushuConfig("app", "https://ta.example", false, {});
    t.SdkTrack(12);
    t.GameStepInfo("-40303", Json{{"url", "u"}});
    const auto& ev = ShuShuSDK::GetInstance().Recorded();
    ASSERT_EQ(ev.size(), 2u);
    EXPECT_EQ(ev[0].name, "sdk_step");
    EXPECT_EQ(ev[0].properties.at("step"), "12") << "the step as text";
    EXPECT_EQ(ev[1].name, "app_step");
    EXPECT_EQ(ev[1].properties.at("step"), "-40303");
    EXPECT_EQ(ev[1].properties.at("url"), "u");
    t.ShushuDataSetID("acc-1");
    EXPECT_EQ(analytics::AnalyticsClient::Instance().AccountId(), "acc-1");
    EXPECT_EQ(t.ShushuDataGetDistinctId(), engine::DeviceFacts::deviceUniqueIdentifier()) << "the client's device id";
}

// ---- every operation: the Android tools' native call, the default tools' results ----

struct OpRow {
    const char* name;
    std::function<void(ToolSDK&)> call;
    const char* target;  // the class of the journal's last entry
    const char* method;
    std::vector<std::string> texts;
    const char* via;                       // the dispatch method, "" for a direct activity call
    std::optional<std::vector<int>> posts;  // what the default tools post (none: not checked here)
};

KestRoleInfo ToolsRole() {
    KestRoleInfo r;
    r.ReportType = 2;
    r.RoleId = "r1";
    r.RoleName = "名字";
    r.ServerName = "s-name";
    r.ServerId = "s1";
    r.Extra = "ex";
    return r;
}

std::vector<OpRow> OpRows() {
    using T = ToolSDK;
    const char* notch = ToolsAndroid::kNotchClass;
    const char* audio = ToolsAndroid::kAudioClass;
    const char* push = ToolsAndroid::kPushClass;
    const char* tools = ToolsAndroid::kToolsClass;
    const char* bugly = ToolsAndroid::kBuglyClass;
    const char* crash = ToolsAndroid::kCrashlyticsClass;
    const char* ad = ToolsAndroid::kADClass;
    const char* act = NativeSdk::kActivityClass;
    const std::vector<int> none;
    return {
        {"AddNotify", [](T& t) { t.AddNotify("hello", 3600, "1"); }, push, "addNotify", {"hello", "3600", "1"}, kDispatch, none},
        {"CleanAllNotify", [](T& t) { t.CleanAllNotify(); }, push, "cleanAllNotify", {}, kDispatch, none},
        {"RemoveNotify", [](T& t) { t.RemoveNotify("7"); }, push, "removeNotify", {"7"}, kDispatch, none},
        {"UDPPush", [](T& t) { t.UDPPush("h", "9", "u"); }, push, "UDPPush", {"h", "9", "u"}, kDispatch, none},
        {"StartRecord", [](T& t) { t.StartRecord("", VoiceQuality::Middle, 30); }, audio, "startRecordVideo", {"", "2", "30"}, kDispatch,
         std::vector<int>{505}},
        {"StopRecord", [](T& t) { t.StopRecord(); }, audio, "stopRecordVideo", {}, kDispatch, std::vector<int>{501}},
        {"CancelRecord", [](T& t) { t.CancelRecord(); }, audio, "cancelRecordVideo", {}, kDispatch, std::vector<int>{502}},
        {"PlayVideo", [](T& t) { t.PlayVideo("https://v/1.wav"); }, audio, "startPlayVideo", {"https://v/1.wav"}, kDispatch, std::nullopt},
        {"StopPlayingVideo", [](T& t) { t.StopPlayingVideo(); }, audio, "stopPlayVideo", {}, kDispatch, none},
        {"SetCenterUrl", [](T& t) { t.SetCenterUrl("https://c"); }, notch, "setCenterURl", {"https://c"}, kDispatch, none},
        {"GetNotchScreen", [](T& t) { t.GetNotchScreen(); }, notch, "getNotchScreen", {}, kDispatch, std::vector<int>{700}},
        {"OpenNotchScreen", [](T& t) { t.OpenNotchScreen(); }, notch, "openNotchScreen", {}, kDispatch, none},
        {"GetDeviceInfo", [](T& t) { t.GetDeviceInfo(); }, notch, "getDeviceInfo", {}, kDispatch, std::vector<int>{701}},
        {"GetCarrierType", [](T& t) { t.GetCarrierType(); }, tools, "getCarrierType", {}, kDispatchReturn, none},
        {"GetNetworkType", [](T& t) { t.GetNetworkType(); }, tools, "getNetworkType", {}, kDispatchReturn, none},
        {"GetMemory", [](T& t) { t.GetMemory(); }, tools, "getMemory", {}, kDispatchReturn, none},
        {"GetUSS", [](T& t) { t.GetUSS(); }, tools, "getUSS", {}, kDispatchReturn, none},
        {"GetOSVersion", [](T& t) { t.GetOSVersion(); }, tools, "getOSVersion", {}, kDispatchReturn, none},
        {"IsRoot", [](T& t) { t.IsRoot(); }, tools, "isRoot", {}, kDispatchReturn, none},
        {"GetBatteryInfo", [](T& t) { t.GetBatteryInfo(); }, tools, "getBatteryInfo", {}, kDispatch, std::vector<int>{800}},
        {"DownloadAndInstallApk", [](T& t) { t.DownloadAndInstallApk("2.0", "https://d/a.apk"); }, tools, "downloadAndInstallApk",
         {"2.0", "https://d/a.apk"}, kDispatch, none},
        {"LaunchSettings", [](T& t) { t.LaunchSettings(); }, tools, "launchSettings", {}, kDispatch, none},
        {"CheckPermission", [](T& t) { t.CheckPermission("cam"); }, act, "checkPermission", {"cam"}, "", std::vector<int>{803}},
        {"RequestPermissions", [](T& t) { t.RequestPermissions(std::vector<std::string>{"a"}, std::vector<std::string>{"b"}); }, act,
         "requestPermissions",
         {R"({"mustPermissions":["b"],"otherPermissions":["a"],"reasonMsg":"我们需要这些权限才能正常执行","positiveMsg":"我已明白","negativeMsg":"取消","settingsMsg":"您需要去应用程序设置当中手动开启权限"})"},
         "", std::vector<int>{801}},
        {"Bugly_SetDeviceId", [](T& t) { t.Bugly_SetDeviceId("d"); }, bugly, "buglySetDeviceId", {"d"}, kDispatch, none},
        {"Bugly_SetDeviceModel", [](T& t) { t.Bugly_SetDeviceModel("m"); }, bugly, "buglySetDeviceModel", {"m"}, kDispatch, none},
        {"Bugly_SetUserSceneTag", [](T& t) { t.Bugly_SetUserSceneTag("s"); }, bugly, "buglySetUserSceneTag", {"s"}, kDispatch, none},
        {"Bugly_SetUserData", [](T& t) { t.Bugly_SetUserData("u"); }, bugly, "buglySetUserData", {"u"}, kDispatch, none},
        {"Bugly_SetUid", [](T& t) { t.Bugly_SetUid("uid"); }, bugly, "buglySetUid", {"uid"}, kDispatch, none},
        {"Bugly_ReportException", [](T& t) { t.Bugly_ReportException("E", "d"); }, bugly, "buglyReportException", {"E", "d"}, kDispatch, none},
        {"Bugly_ReportLog", [](T& t) { t.Bugly_ReportLog("t", "2", "d"); }, bugly, "buglyReportLog", {"t", "2", "d"}, kDispatch, none},
        {"Crashlytics_SetUId", [](T& t) { t.Crashlytics_SetUId("u"); }, crash, "crashlyticsSetUid", {"u"}, kDispatch, none},
        {"Crashlytics_ReportLog", [](T& t) { t.Crashlytics_ReportLog("l"); }, crash, "crashlyticsReportLog", {"l"}, kDispatch, none},
        {"Crashlytics_ReportException", [](T& t) { t.Crashlytics_ReportException("E", "d"); }, crash, "crashlyticsReportException",
         {"E", "d"}, kDispatch, none},
        {"HTP_Report", [](T& t) { t.HTP_Report(ToolsRole()); }, ToolsAndroid::kHtpClass, "htpReport",
         {"2", "r1", "名字", "", "s-name", "s1", "ex"}, kDispatch, none},
        {"HTP_Logout", [](T& t) { t.HTP_Logout(); }, ToolsAndroid::kHtpClass, "htpLogout", {}, kDispatch, none},
        {"PreloadRewardedAD", [](T& t) { t.PreloadRewardedAD("a1"); }, ad, "preloadRewardedAD", {"a1"}, kDispatch, none},
        {"ShowRewardedAD", [](T& t) { t.ShowRewardedAD("a1"); }, ad, "showRewardedAD", {"a1"}, kDispatch, none},
        {"PreloadInterstitialAD", [](T& t) { t.PreloadInterstitialAD("a2"); }, ad, "preloadInterstitialAD", {"a2"}, kDispatch, none},
        {"ShowInterstitialAD", [](T& t) { t.ShowInterstitialAD("a2"); }, ad, "showInterstitialAD", {"a2"}, kDispatch, none},
        {"GetADStatus", [](T& t) { t.GetADStatus("a3"); }, ad, "_getAdStatus", {"a3"}, kDispatchReturn, none},
        {"Event", [](T& t) { t.Event("e1", Json{{"n", "v"}}); }, ToolsAndroid::kEventClass, "event", {"e1", R"({"n":"v"})"}, kDispatch, none},
        {"GetVersionCode", [](T& t) { t.GetVersionCode(); }, NativeSdk::kPackageManagerClass, "getPackageInfo", {"com.kest.game", "0"}, "", none},
    };
}

TEST_F(DeviceToolsTest, EveryOperationIsOneNativeCallOrTheDefaultToolsResults) {
    for (const OpRow& row : OpRows()) {
        SCOPED_TRACE(row.name);
        ToolSDK& android = Tools();
        const std::size_t before = NativeSdk::Calls().size();
        row.call(android);
        ASSERT_GT(NativeSdk::Calls().size(), before);
        const Call c = NativeSdk::Calls().back();
        EXPECT_EQ(c.target, row.target);
        EXPECT_EQ(c.method, row.method);
        EXPECT_EQ(c.args, row.texts);
        EXPECT_EQ(c.via, row.via);
        EXPECT_FALSE(ConsoleHas("ToolsAndroid:")) << "no bridge failure";
        Frames(3);
        listener.got.clear();

        if (!row.posts) continue;
        ToolSDK& fallback = Tools(R"({"native": false})");
        const std::size_t journal = NativeSdk::Calls().size();
        row.call(fallback);
        Frames(3);
        EXPECT_EQ(Codes(), *row.posts);
        // The default tools never reach the native SDK's plug-ins.
        for (std::size_t i = journal; i < NativeSdk::Calls().size(); ++i) {
            const native_sdk::Call& c = NativeSdk::Calls()[i];
            EXPECT_EQ(c.via, "") << c.target << "." << c.method;
            for (const char* plugin : NativeSdk::kPluginClasses) EXPECT_NE(c.target, plugin) << c.method;
        }
        listener.got.clear();
        engine::Console::Clear();
    }
}

// ---- the Android tools ----

TEST_F(DeviceToolsTest, AndroidBuglyUidSendsTheDeviceFirstAndHtpKeepsItsOrder) {
    ToolSDK& t = Tools();
    const std::size_t before = NativeSdk::Calls().size();
    t.Bugly_SetUid("u9");
    ASSERT_EQ(NativeSdk::Calls().size(), before + 3);
    EXPECT_EQ(NativeSdk::Calls()[before].method, "buglySetDeviceId");
    EXPECT_EQ(NativeSdk::Calls()[before].args, std::vector<std::string>{"qn-headless-device-id"});
    EXPECT_EQ(NativeSdk::Calls()[before + 1].method, "buglySetDeviceModel");
    EXPECT_EQ(NativeSdk::Calls()[before + 1].args, std::vector<std::string>{"QN Headless Device"});
    EXPECT_EQ(NativeSdk::Calls()[before + 2].args, std::vector<std::string>{"u9"});
    // A role without a name or an extra: empty texts in their places.
    KestRoleInfo r = ToolsRole();
    r.ReportType = KestRoleInfo::LEVEL_UP;
    r.RoleName.reset();
    r.Extra.reset();
    t.HTP_Report(r);
    EXPECT_EQ(NativeSdk::Calls().back().args, (std::vector<std::string>{"4", "r1", "", "", "s-name", "s1", ""}));
}

TEST_F(DeviceToolsTest, AndroidPermissionDefaultsReplaceOnlyNullTexts) {
    ToolSDK& t = Tools();
    t.RequestPermissions(std::nullopt, std::nullopt, std::nullopt, std::string("OK"));
    const Json j = Json::parse(NativeSdk::Calls().back().args.at(0));
    EXPECT_EQ(j, Json::parse(R"({"mustPermissions": [], "otherPermissions": null, "reasonMsg": "我们需要这些权限才能正常执行",
        "positiveMsg": "OK", "negativeMsg": "取消", "settingsMsg": "您需要去应用程序设置当中手动开启权限"})"));
    t.RequestPermissions(std::vector<std::string>{}, std::vector<std::string>{"m"}, std::string(""), std::nullopt);
    const Json k = Json::parse(NativeSdk::Calls().back().args.at(0));
    EXPECT_EQ(k["otherPermissions"], Json::array());
    EXPECT_EQ(k["reasonMsg"], "") << "an empty text is no null";
    EXPECT_TRUE(t.CheckPermission("cam"));
    NativeSdk::SetResult("checkPermission", false);
    EXPECT_FALSE(t.CheckPermission("cam"));
}

TEST_F(DeviceToolsTest, AndroidAnswersAreReadExactly) {
    ToolSDK& t = Tools();
    struct Root {
        nlohmann::json answer;
        bool root;
    };
    for (const Root& r : {Root{"true", true}, Root{"True", false}, Root{"1", false}, Root{nullptr, false}}) {
        NativeSdk::SetResult("isRoot", r.answer);
        EXPECT_EQ(t.IsRoot(), r.root) << r.answer.dump();
    }
    EXPECT_FALSE(t.IsJailbreak());
    EXPECT_EQ(t.GetCarrierType(), std::string("unknown"));
    EXPECT_EQ(t.GetOSVersion(), std::string("Linux (headless)"));
    NativeSdk::SetResult("getCarrierType", "中国移动");
    EXPECT_EQ(t.GetCarrierType(), std::string("中国移动"));

    struct Ad {
        nlohmann::json answer;
        std::optional<KestADStatus> status;  // none: refused
    };
    for (const Ad& a : {Ad{"3", KestADStatus::LOADED}, Ad{" 0 ", KestADStatus::UNLOAD}, Ad{"x", std::nullopt},
                        Ad{"", std::nullopt}, Ad{"99999999999", std::nullopt}, Ad{nullptr, std::nullopt}}) {
        SCOPED_TRACE(a.answer.dump());
        NativeSdk::SetResult("_getAdStatus", a.answer);
        if (a.status) EXPECT_EQ(t.GetADStatus("ad"), *a.status);
        else EXPECT_THROW(t.GetADStatus("ad"), core::FormatException);
    }

    std::string error;
    ASSERT_TRUE(NativeSdk::LoadScript(R"({"versionCode": 42, "packageName": "com.q.app"})", error)) << error;
    EXPECT_EQ(t.GetVersionCode(), 42);
    // No package manager: the next call fails and the failure reaches the caller.
    NativeSdk::SetMethod("getPackageManager", std::nullopt);
    EXPECT_THROW(t.GetVersionCode(), core::InvalidOperationException);
    EXPECT_TRUE(ConsoleHas("ToolsAndroid: getPackageManager failed"));
}

TEST_F(DeviceToolsTest, AndroidBridgeFailuresAreOneConsoleErrorAndTheDefaultAnswer) {
    ToolSDK& t = Tools(R"({"failures": {"addNotify": "boom", "getNetworkType": "gone"}})");
    t.AddNotify("hi", 5, "1");
    EXPECT_TRUE(engine::Console::Contains(engine::LogType::Error, "ToolsAndroid: addNotify failed: java.lang.RuntimeException: boom"));
    EXPECT_EQ(t.GetNetworkType(), std::nullopt);
    // No activity: every call fails with a line, the answers are the defaults.
    ToolSDK& none = Tools(R"({"activity": false})");
    engine::Console::Clear();
    EXPECT_FALSE(none.IsRoot());
    EXPECT_FALSE(none.CheckPermission("cam"));
    EXPECT_EQ(none.GetCarrierType(), std::nullopt);
    none.GetNotchScreen();
    int failures = 0;
    for (const auto& e : engine::Console::Entries())
        failures += e.type == engine::LogType::Error && e.text.rfind("ToolsAndroid: ", 0) == 0;
    EXPECT_EQ(failures, 4);
}

// ---- the default tools ----

TEST_F(DeviceToolsTest, DefaultFixedAnswersAndPostedJson) {
    ToolSDK& t = Tools(R"({"native": false})");
    EXPECT_EQ(t.GetCarrierType(), std::string("宽带"));
    EXPECT_EQ(t.GetNetworkType(), std::string("LAN"));
    EXPECT_EQ(t.GetUSS(), std::string("0"));
    EXPECT_EQ(t.GetMemory(), std::string(R"({"freeMemory":4294967296,"maxMemory":4294967296})"));
    EXPECT_EQ(t.GetOSVersion(), std::string("Linux (headless)"));
    EXPECT_FALSE(t.IsRoot());
    EXPECT_EQ(t.GetVersionCode(), 0);
    EXPECT_EQ(t.GetADStatus("a"), KestADStatus::UNLOAD);
    EXPECT_TRUE(t.CheckPermission("android.permission.RECORD_AUDIO"));
    t.RequestPermissions(std::vector<std::string>{"a"}, std::vector<std::string>{"b"}, std::string("ignored"));
    t.GetBatteryInfo();
    Frames(2);
    ASSERT_EQ(listener.got.size(), 3u);
    EXPECT_EQ(listener.got[0].data, R"({"granted":true,"permission":"android.permission.RECORD_AUDIO"})");
    EXPECT_EQ(listener.got[1].data, R"({"allGranted":true,"grantedList":["a","b"],"deniedList":[]})");
    EXPECT_EQ(listener.got[2].data, R"({"level":100,"scale":100,"isCharging":1})");
    // A null other list is refused before anything is posted; a null must list adds nothing.
    EXPECT_THROW(t.RequestPermissions(std::nullopt, std::vector<std::string>{"b"}), core::ArgumentNullException);
    t.RequestPermissions(std::vector<std::string>{}, std::nullopt);
    Frames(2);
    ASSERT_EQ(listener.got.size(), 4u);
    EXPECT_EQ(listener.got[3].data, R"({"allGranted":true,"grantedList":[],"deniedList":[]})");
    // What the native SDK would do elsewhere: nothing here but one information line each.
    t.AddNotify("x", 1, "1");
    t.Bugly_ReportLog("t", "1", "d");
    t.ShowRewardedAD("a");
    EXPECT_TRUE(ConsoleHas("ToolsDefault: AddNotify does nothing without the native SDK"));
    EXPECT_TRUE(ConsoleHas("ToolsDefault: Bugly_ReportLog does nothing"));
    EXPECT_TRUE(ConsoleHas("ToolsDefault: ShowRewardedAD does nothing"));
    EXPECT_TRUE(NativeSdk::Notifications().empty());
}

TEST_F(DeviceToolsTest, UploadRepliesBecome500WithTheAddressOr501) {
    struct R {
        const char* reply;
        int code;
        const char* data;
    };
    for (const R& r : {R{"success~https://cdn/v.wav?", 500, R"({"url":"https://cdn/v.wav","time":7})"},
                       R{"success~https://cdn/a~b.wav\n", 500, R"({"url":"https://cdn/a~b.wav","time":7})"},
                       R{"success~u中", 500, R"({"url":"u","time":7})"},
                       R{"successX", 500, R"({"url":"success","time":7})"},  // no "~": from the start
                       R{"success~?", 500, R"({"url":"","time":7})"},
                       R{"success~", 501, "success~"},  // no character left for the address
                       R{"fail~https://cdn/v.wav?", 501, "fail~https://cdn/v.wav?"},
                       R{"", 501, ""}}) {
        SCOPED_TRACE(r.reply);
        const auto got = ToolsDefault::UploadResult(r.reply, 7);
        EXPECT_EQ(got.first, r.code);
        EXPECT_EQ(got.second, r.data);
    }
}

TEST_F(DeviceToolsTest, RecordThenStopUploadsOnceAndTheTimerAddsNone) {
    VoicePeer peer;
    WriteSample("sample-bytes");
    ToolSDK& t = Tools(R"({"native": false})");
    t.StartRecord(peer.Url("/voice"), VoiceQuality::Low, 2);
    t.StopRecord();
    ASSERT_TRUE(RunUntil([&] { return listener.got.size() >= 2; }));
    EXPECT_EQ(Codes(), (std::vector<int>{505, 500}));
    EXPECT_EQ(listener.got[0].data, "Recording....");
    EXPECT_EQ(listener.got[1].data, R"({"url":"https://cdn.example/v/1.wav","time":2})");
    EXPECT_EQ(peer.uploads, std::vector<std::string>{"sample-bytes"});
    EXPECT_TRUE(ConsoleHas(ToolsDefault::AudioFile()));
    Frames(40);  // 4 s of game time: the timer fired and found the flag set
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    Frames(3);
    EXPECT_EQ(peer.Uploads(), 1u);
    EXPECT_EQ(listener.got.size(), 2u);
}

TEST_F(DeviceToolsTest, RecordThenCancelPostsStartAndCancelAndNeverUploads) {
    VoicePeer peer;
    WriteSample();
    ToolSDK& t = Tools(R"({"native": false})");
    t.StartRecord(peer.Url("/voice"), VoiceQuality::Middle, 1);
    t.CancelRecord();
    Frames(30);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    Frames(3);
    EXPECT_EQ(Codes(), (std::vector<int>{505, 502}));
    EXPECT_EQ(listener.got[1].data, "cancel record audio");
    EXPECT_EQ(peer.Uploads(), 0u);
}

TEST_F(DeviceToolsTest, AnEarlierTimerUploadsTooWhenTheFlagIsFalseAgain) {
    VoicePeer peer;
    WriteSample();
    ToolSDK& t = Tools(R"({"native": false})");
    t.StartRecord(peer.Url("/voice"), VoiceQuality::Middle, 1);   // its timer is due after 1 s
    t.StopRecord();                                                // upload 1
    t.StartRecord(peer.Url("/voice"), VoiceQuality::Middle, 3);   // the flag is false again
    ASSERT_TRUE(RunUntil([&] { return peer.Uploads() >= 2; }, 0.05f)) << "the first timer uploads";
    EXPECT_EQ(Codes().front(), 505);
    ASSERT_TRUE(RunUntil([&] { return peer.Uploads() >= 3; }, 0.05f)) << "then the second one";
    ASSERT_TRUE(RunUntil([&] { return listener.got.size() >= 5; }));
    // The first upload's reply may come before the second start's result on a loaded machine
    // (the loopback exchange can end before the upload waits for it), so only counts are fixed.
    std::vector<int> codes = Codes();
    std::sort(codes.begin(), codes.end());
    EXPECT_EQ(codes, (std::vector<int>{500, 500, 500, 505, 505}));
    EXPECT_EQ(listener.got.back().data, R"({"url":"https://cdn.example/v/1.wav","time":3})") << "the last duration is reported";
}

TEST_F(DeviceToolsTest, UploadFailuresPost501WithTheReason) {
    VoicePeer peer;
    ToolSDK& t = Tools(R"({"native": false})");
    t.StartRecord(peer.Url("/voice"), VoiceQuality::Middle, 60);
    t.StopRecord();  // no sample file
    Frames(2);
    ASSERT_EQ(Codes(), (std::vector<int>{505, 501}));
    EXPECT_EQ(listener.got[1].data, "file not exists");
    WriteSample();
    peer.reply = "success~";
    listener.got.clear();
    t.StopRecord();
    ASSERT_TRUE(RunUntil([&] { return !listener.got.empty(); }));
    EXPECT_EQ(Codes(), std::vector<int>{501});
    EXPECT_EQ(listener.got[0].data, "success~") << "the reply, never an index failure";
}

TEST_F(DeviceToolsTest, PlaybackStoppedWithinFiveSecondsHasNoCompletion) {
    VoicePeer peer;
    ToolSDK& t = Tools(R"({"native": false})");
    t.PlayVideo(peer.Url("/clip.wav"));
    EXPECT_TRUE(ConsoleHas("默认渠道，播放默认测试音频: " + peer.Url("/clip.wav")));
    ASSERT_TRUE(RunUntil([&] { return !listener.got.empty(); }));
    EXPECT_EQ(Codes(), std::vector<int>{503});
    EXPECT_EQ(listener.got[0].data, "Start Play");
    Frames(20);  // 2 s
    t.StopPlayingVideo();
    Frames(50);  // past the 5 s mark
    EXPECT_EQ(Codes(), (std::vector<int>{503, 504}));
    EXPECT_EQ(listener.got[1].data, "Stop Play");
    // Played again and left alone: the completion after 5 s.
    listener.got.clear();
    t.PlayVideo(peer.Url("/clip.wav"));
    Frames(45);
    EXPECT_EQ(Codes(), std::vector<int>{503}) << "not before 5 s";
    Frames(10);
    EXPECT_EQ(Codes(), (std::vector<int>{503, 506}));
    EXPECT_EQ(listener.got[1].data, "Complete!");
}

TEST_F(DeviceToolsTest, DefaultNotchIsSetUpOnceThroughTheDefaultPlugin) {
    ToolSDK& t = Tools(R"({"native": false, "notch": {"hasNotchScreen": "false"}})");
    const std::size_t before = NativeSdk::Calls().size();
    t.GetNotchScreen();
    t.GetDeviceInfo();
    std::vector<std::string> seen;
    for (std::size_t i = before; i < NativeSdk::Calls().size(); ++i) {
        const Call& c = NativeSdk::Calls()[i];
        EXPECT_EQ(c.target, NativeSdk::kDefaultNotchClass);
        seen.push_back(c.method);
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"getInstance", "activity", "hasNotch", "setCenterURl", "getNotchScreen", "getDeviceInfo"}));
    const std::string domain = KestConfigManager::Instance().GetConfig()->domain;
    EXPECT_EQ(NativeSdk::Calls()[before + 3].args, std::vector<std::string>{domain + "/phone/phone_model/get_by_code"});
    EXPECT_TRUE(NativeSdk::DefaultNotchActivity()) << "the plug-in holds the activity";
    Frames(2);
    EXPECT_EQ(Codes(), (std::vector<int>{700, 701}));
    EXPECT_EQ(listener.got[0].data, R"({"hasNotchScreen":"false"})");
    // Without the plug-in the failure reaches the caller.
    ToolSDK& missing = Tools(R"({"native": false, "defaultNotch": false})");
    EXPECT_THROW(missing.OpenNotchScreen(), core::InvalidOperationException);
    ToolSDK& noActivity = Tools(R"({"native": false, "activity": false})");
    EXPECT_THROW(noActivity.GetNotchScreen(), core::InvalidOperationException);
}

TEST_F(DeviceToolsTest, DefaultWebPagesOpenInTheBrowserWithTheirIdentity) {
    KestSDKCache::kest_uid = "u1";
    KestSDKCache::kest_token = "tok-secret";
    ToolSDK& t = Tools(R"({"native": false})");
    WebViewManager view = t.ShowWebview(*WebViewManager::Config::Builder().SetUrl("https://p.example/n").Build());
    EXPECT_TRUE(engine::Application::OpenedURLs().empty()) << "shown only by Create";
    view.Create();
    ASSERT_EQ(engine::Application::OpenedURLs().size(), 1u);
    EXPECT_EQ(engine::Application::OpenedURLs()[0], "https://p.example/n?kest_uid=u1&kest_token=tok-secret&channel_id=-1");
    for (const auto& e : engine::Console::Entries()) EXPECT_EQ(e.text.find("tok-secret"), std::string::npos) << e.text;
    // A configuration without a page opens nothing.
    WebViewManager::Config blank;
    blank.Url.reset();
    t.ShowWebview(blank).Create();
    EXPECT_EQ(engine::Application::OpenedURLs().size(), 1u);
}

}  // namespace device_tools_test
