// The SDK support services: languages, localisation, the configuration handler's and the
// analytics' interceptors, the fallback channel's suggestion dialog, the device queries, the
// network monitor and the web view's way to the native side.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/engine/application.h"
#include "platform/engine/application_identity.h"
#include "platform/engine/console.h"
#include "platform/engine/device_facts.h"
#include "platform/engine/engine.h"
#include "platform/engine/system_info.h"
#include "platform/native_sdk/native_sdk.h"
#include "sdk/adapters/i_channel.h"
#include "sdk/adapters/kest_config_handler.h"
#include "sdk/adapters/kest_lang_code.h"
#include "sdk/adapters/kest_localization_manager.h"
#include "sdk/adapters/sdk_timer_library.h"
#include "sdk/adapters/kest_utils.h"
#include "sdk/adapters/kest_views.h"
#include "tests/sdk/kest_views_probe.h"
#include "sdk/adapters/shu_shu_const_configuration.h"
#include "sdk/adapters/shu_shu_sdk.h"
#include "sdk/adapters/tool_sdk.h"
#include "sdk/core/kest_sdk_bridge.h"
#include "sdk/core/kest_sdk_cache.h"
#include "sdk/core/kest_sdk.h"
#include "sdk/core/kest_sdk_code.h"
#include "tests/sdk/kest_builtin_resources.h"

namespace {

using namespace KestSpace;

// Keeps the results that arrive through the KestResult overload, in order of arrival; the overload
// with a plain code is left empty, so sizes and indexes of `got` count full results alone.
struct Listener : KestSDKListener {
    std::vector<KestResult> got;
    void OnResult(int, const std::string&) override {}
    void OnResult(const KestResult& r) override { got.push_back(r); }
};

// The services under test are singletons and static caches that outlive a test, so both ends of
// the fixture reset them. The listener belongs to the fixture object, which gtest builds anew for
// each test, so `got` starts empty.
class KestServicesTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Engine::Reset();
        engine::Console::Reset();
        engine::Console::SetEcho(false);
        KestListenerHandler::Instance().Clear();
        KestSDKCache::Reset();
        ShuShuSDK::GetInstance().Reset();
        // The fail code lists are static and last for the whole process. The guard collects them
        // for the first test and skips it later; one list stands for both, since they are filled
        // together.
        if (KestSDKCode::Fail_Code_List.empty()) {
            KestSDKCode::CollectFailCode();
            KestSDKInnerCode::CollectFailCode();
        }
        KestSDKBridge::GetInstance();
        KestListenerHandler::Instance().SetListener(&listener);
    }
    void TearDown() override {
        SdkTimerLibrary::StopAll();
        ShuShuSDK::GetInstance().Reset();
        KestLocalizationManager::ClearTables();
        KestSDKCache::Reset();
        engine::Engine::Reset();
        engine::Console::Reset();
    }
    // Runs one engine frame that claims to have lasted `dt` seconds. Tests raise their results
    // first, run a frame, and then look at what the listener got.
    static void Frame(float dt = 0.1f) { engine::Engine::RunFrame(dt); }
    Listener listener;
};

TEST_F(KestServicesTest, LanguagesAndLocalisation) {
    EXPECT_EQ(KestLangCode::GetLangCodeMap().size(), 16u);
    EXPECT_EQ(KestLangCode::GetLangCodeMap().at(KestLangEnum::zh_CN), "zh-CN");
    EXPECT_EQ(KestLangCode::GetLangCodeMap().at(KestLangEnum::id), "id");
    // The second argument asks for exact case: "ZH-tw" passes as zh-TW when case is ignored and
    // fails when it counts. An absent code is not valid either way.
    EXPECT_TRUE(KestLangCode::IsValid(std::string("ZH-tw"), false));
    EXPECT_FALSE(KestLangCode::IsValid(std::string("ZH-tw"), true));
    EXPECT_FALSE(KestLangCode::IsValid(std::nullopt, false));

    kest_test::BuiltinResources res;
    // Not used by name again: it does its work by staying alive until the test ends, as does `res`
    // once the assets are written.
    kest_test::MemoryPrefs prefs;
    std::vector<engine::PackAsset> assets = kest_test::BuiltinResources::ViewTemplates();
    assets.push_back(kest_test::BuiltinResources::Table(
        R"({"INIT_FAIL": {"en": "Start-up failed", "zh-CN": "初始化失败", "default": "Start-up failed"}})"));
    res.Write(assets);
    engine::SystemInfoValues device;
    device.systemLanguage = engine::SystemLanguage::ChineseSimplified;
    // Has to come before the first GetLanguage, which falls back to the device's language while no
    // choice is stored: ChineseSimplified becomes "zh-CN".
    engine::SystemInfo::Set(device);
    KestLocalizationManager* m = KestLocalizationManager::GetInstance();
    EXPECT_EQ(m, KestLocalizationManager::GetInstance());
    EXPECT_EQ(KestConfigHandler::Instance().GetLanguage(), "zh-CN") << "nothing stored: the device's language";
    EXPECT_EQ(m->GetLocalText(std::string("INIT_FAIL")), "初始化失败");
    // The manager obtained above follows the change without being fetched or loaded again: the
    // same key gives the Chinese text before this call and "Start-up failed" after it.
    KestConfigHandler::Instance().SetLanguage("en");
    EXPECT_EQ(KestConfigHandler::Instance().GetLanguage(), "en");
    EXPECT_EQ(KestSDK::GetLanguage(), "en");
    EXPECT_EQ(m->GetLocalText(std::string("INIT_FAIL")), "Start-up failed");
    // A key without an entry comes back as its own text, so callers may pass plain messages.
    // Absent stays absent and empty stays empty, and the two are not mixed up.
    EXPECT_EQ(m->GetLocalText(std::string("other")), "other");
    EXPECT_EQ(m->GetLocalText(std::nullopt), std::nullopt);
    EXPECT_EQ(m->GetLocalText(std::string("")), "");
    // The first argument is looked up as a key and the list is appended to the text found:
    // "Start-up failed" + "!" + "?".
    KestTips::ShowTips("INIT_FAIL", {"!", "?"});
    KestTips::ShowTips("", {});
    EXPECT_EQ(KestTips::Showing(), "Start-up failed!?") << "an empty tip changes nothing";
}

// Four results are raised and three reach the listener: the app information (1701), the refused
// deletion (2602) and the successful one (2601). The 101 raised between them is not among this
// handler's codes, and the order of the other three is kept.
TEST_F(KestServicesTest, ConfigHandlerDeliversOnlyItsCodes) {
    KestConfigHandler& c = KestConfigHandler::Instance();
    c.RegisterInterceptor();
    engine::DeviceFacts::SetDeviceUniqueIdentifier("dev-1");
    KestSDKCache::channel_id = "100";
    c.GetAppInfo();
    c.DeleteAccount();  // nobody logged in
    KestListenerHandler::Instance().OnResult(101, std::nullopt);
    KestSDKCache::kest_uid = "u";
    KestSDKCache::channel_uid = "c";
    // Replaces the request with a reply that succeeds at once, inside DeleteAccount. The hook is
    // static, so it is set back to null below; otherwise later tests would still call this lambda.
    KestConfigHandler::DeleteAccountRequest = [] { KestConfigHandler::Instance().OnDeleteAccountReply(true, ""); };
    c.DeleteAccount();
    KestConfigHandler::DeleteAccountRequest = nullptr;
    Frame();
    ASSERT_EQ(listener.got.size(), 3u);
    EXPECT_EQ(listener.got[0].code, 1701);
    auto info = nlohmann::json::parse(listener.got[0].DataText());
    EXPECT_EQ(info["device_id"], "dev-1");
    EXPECT_EQ(info["channel_id"], "100");
    // Flags travel as the texts "0" and "1", not as JSON booleans.
    EXPECT_EQ(info["is_root"], "0");
    EXPECT_EQ(info["network_type"], "wifi");
    EXPECT_EQ(listener.got[1].code, 2602);
    EXPECT_EQ(listener.got[1].errRes, Error(5000, std::string("NEED_LOGIN")));
    // A failure without data of its own carries the error's message as its data text.
    EXPECT_EQ(listener.got[1].DataText(), "NEED_LOGIN");
    EXPECT_EQ(listener.got[2].code, 2601);
    EXPECT_EQ(listener.got[2].DataText(), "DELETE_ACCOUNT_SUC");
    EXPECT_EQ(KestSDKCache::kest_uid, "") << "the user cache is cleared after the success";
    EXPECT_EQ(c.GetUserInfo().at("kest_uid"), "");
}

// The app information takes the device tools' facts: root, jailbreak and the version code; a
// version code the native side cannot give makes the request fail with 1702.
TEST_F(KestServicesTest, AppInfoTakesTheDeviceToolsFacts) {
    // The script must be loaded before ToolSDK's Init, which sets the device tools up on the
    // native side. The script's number 42 later appears as the text "42", and the native answer
    // "true" for root as "1".
    std::string error;
    native_sdk::NativeSdk::Reset();
    ASSERT_TRUE(native_sdk::NativeSdk::LoadScript(R"({"versionCode": 42, "results": {}})", error)) << error;
    ToolSDK::GetInstance().Init();
    native_sdk::NativeSdk::SetResult("isRoot", "true");
    native_sdk::NativeSdk::SetResult("getCarrierType", "中国移动");
    engine::ApplicationIdentity::SetIdentifier("com.example.game");
    engine::ApplicationIdentity::SetProductName("Example Game");
    engine::SystemInfoValues device;
    device.deviceModel = "Pixel 9";
    engine::SystemInfo::Set(device);
    KestConfigHandler& c = KestConfigHandler::Instance();
    c.RegisterInterceptor();
    c.GetAppInfo();
    // Takes the method away, so the version code can no longer be read. The first request has
    // already gathered its facts, which is why one frame later the results are 1701 followed by
    // 1702 with error code 5000.
    native_sdk::NativeSdk::SetMethod("getPackageManager", std::nullopt);
    c.GetAppInfo();
    Frame();
    ASSERT_EQ(listener.got.size(), 2u);
    EXPECT_EQ(listener.got[0].code, 1701);
    const auto info = nlohmann::json::parse(listener.got[0].DataText());
    EXPECT_EQ(info["is_root"], "1");
    EXPECT_EQ(info["is_jailbreak"], "0");
    EXPECT_EQ(info["app_versionCode"], "42");
    EXPECT_EQ(info["carrier_type"], "中国移动");
    EXPECT_EQ(info["package_name"], "com.example.game");
    EXPECT_EQ(info["app_name"], "Example Game");
    // Name and model are both filled from deviceModel, so the single value set above shows up
    // twice.
    EXPECT_EQ(info["device_name"], "Pixel 9");
    EXPECT_EQ(info["device_model"], "Pixel 9");
    EXPECT_EQ(info["device_id"], engine::DeviceFacts::deviceUniqueIdentifier());
    EXPECT_EQ(listener.got[1].code, 1702);
    EXPECT_EQ(listener.got[1].errRes.errCode, 5000);
    // The identity and the native side are process-wide and the fixture does not reset them. Init
    // runs once more after the reset so that ToolSDK does not keep the state of this test's
    // script.
    engine::ApplicationIdentity::Reset();
    native_sdk::NativeSdk::Reset();
    ToolSDK::GetInstance().Init();
}

TEST_F(KestServicesTest, AnalyticsInterceptorRecordsAndNeverDelivers) {
    ShuShuSDK& s = ShuShuSDK::GetInstance();
    s.RegisterInterceptor();
    auto& h = KestListenerHandler::Instance();
    // Raised before SetShushuConfig, so it is dropped rather than kept for later: the first
    // recorded event below comes from the 1001 in the loop.
    h.OnResult(1001, std::nullopt);
    EXPECT_TRUE(s.Recorded().empty()) << "nothing before the service is configured";
    ToolSDK::GetInstance().SetShushuConfig("app", "https://ta.example", false, {});
    EXPECT_TRUE(ShuShuSDK::mInited);
    // Traced: 1001 gives -40101, the first 1102 gives -40300, the second 1102 gives nothing, the
    // next 1001 gives -40101 and lets 1102 count again, so the last one gives -40300. With 1002
    // (-40102) and 113 that makes six events from seven results.
    for (int code : {1001, 1102, 1102, 1001, 1102}) h.OnResult(code, std::nullopt);
    h.OnFailResult(1002, Error(5000, std::string("X")), std::string("d"));
    // Must be set before 113 is raised, because the login event takes its platform_user_id from
    // the cache.
    KestSDKCache::kest_uid = "u7";
    h.OnResult(113, std::nullopt);
    Frame();
    EXPECT_TRUE(listener.got.empty()) << "never delivers";
    // Each result a step event of the table ("app_step" with "step"), 1102 once per hot update, 113
    // the login event without a step.
    std::vector<std::string> got;
    for (const auto& e : s.Recorded())
        got.push_back(e.name == "app_step" ? e.properties.at("step").get<std::string>() : e.name);
    EXPECT_EQ(got, (std::vector<std::string>{"-40101", "-40300", "-40101", "-40300", "-40102", "client_login_sdk_logs"}));
    ASSERT_EQ(s.Recorded().size(), 6u);
    // The failure sits at index 4, after the four step events of the loop. Its extend_data is the
    // text of the whole result, with code, data and error, not just the message.
    EXPECT_EQ(s.Recorded()[4].properties.at("extend_data"), KestResult(1002, std::string("d"), Error(5000, std::string("X"))).ToString());
    EXPECT_FALSE(s.Recorded()[0].properties.contains("extend_data")) << "only failure codes carry it";
    EXPECT_EQ(s.Recorded()[5].properties["platform_user_id"], "u7");
    EXPECT_EQ(s.Recorded()[5].properties["log_type"], 0);
    EXPECT_EQ(s.Recorded()[5].properties["phone_device"], engine::DeviceFacts::deviceUniqueIdentifier());
}

// The step table as data: a sequence of result codes and the events the analytics client records.
TEST_F(KestServicesTest, ResultCodesBecomeStepEventsThroughTheTable) {
    // The table is a compile-time constant, so adding or removing a row stops the build here until
    // the number is changed as well.
    static_assert(ShuShuConstConfiguration::TrackingEventMap.size() == 52);
    // Strictly ascending also means that no code has two rows. The index starts at 1 because each
    // row is compared with the one before it.
    for (std::size_t i = 1; i < ShuShuConstConfiguration::TrackingEventMap.size(); ++i)
        EXPECT_LT(ShuShuConstConfiguration::TrackingEventMap[i - 1].code, ShuShuConstConfiguration::TrackingEventMap[i].code);
    EXPECT_EQ(ShuShuConstConfiguration::GetTrackingStep(50104), "-51006");
    // An empty step marks a code that is not tracked. In the last case below, 2802 therefore
    // leaves no event, and the six codes give four.
    EXPECT_EQ(ShuShuConstConfiguration::GetTrackingStep(2802), "");
    ShuShuSDK& s = ShuShuSDK::GetInstance();
    s.RegisterInterceptor();
    ToolSDK::GetInstance().SetShushuConfig("app", "https://ta.example", false, {});
    struct Case {
        std::vector<int> codes;
        std::vector<std::string> events;  // the step, or the event's name when it is no step
    };
    // In the first case three 1102 follow one 1001 and count once; the second 1001 opens a new
    // update, in which 1102 counts again.
    const Case cases[] = {
        {{1001, 1102, 1102, 1102, 1001, 1102}, {"-40101", "-40300", "-40101", "-40300"}},
        {{113, 161}, {"client_login_sdk_logs", "client_login_sdk_logs"}},
        {{101, 2201, 1701, 2802, 5001, 50104}, {"-20201", "-20211", "-60501", "-51006"}},
    };
    auto& h = KestListenerHandler::Instance();
    for (const Case& c : cases) {
        // Empties the record so that each case is compared on its own. The configuration has to be
        // given again afterwards, while the interceptor registered before the loop keeps working.
        s.Reset();
        ToolSDK::GetInstance().SetShushuConfig("app", "https://ta.example", false, 0);
        for (int code : c.codes) h.OnResult(code, std::nullopt);
        std::vector<std::string> got;
        std::vector<int> logTypes;
        for (const auto& e : s.Recorded()) {
            got.push_back(e.name == "app_step" ? e.properties.at("step").get<std::string>() : e.name);
            if (e.name == "client_login_sdk_logs") logTypes.push_back(e.properties.at("log_type").get<int>());
        }
        EXPECT_EQ(got, c.events);
        // Picks out the login case by its first code: 113 is logged with type 0 and 161 with type
        // 1, which the shared event name alone would not tell apart.
        if (c.codes[0] == 113) {
            EXPECT_EQ(logTypes, (std::vector<int>{0, 1}));
        }
    }
}

TEST_F(KestServicesTest, FallbackChannelShowsTheSuggestionDialogForItsFailures) {
    kest_test::BuiltinResources res;
    kest_test::MemoryPrefs prefs;
    res.Write(kest_test::BuiltinResources::ViewTemplates());
    {
        // The block limits the channel's life: its destructor runs at the closing brace, and the
        // 102 raised after it must find nobody to show a dialog.
        KestSDKDefault channel(true);
        // No frame is run before the dialog is looked for, so it has to be shown within this call.
        KestListenerHandler::Instance().OnFailResult(112, Error(5000, std::string("LOGIN_CANCEL")), std::nullopt, true);
        KestDialog* d = kest_test::ShownDialog();
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(kest_test::TextOf(d->titleText), "提示");
        EXPECT_EQ(kest_test::TextOf(d->messageText), "LOGIN_CANCEL");
        EXPECT_EQ(kest_test::LabelOf(d->middleBtn), "确定") << "one middle button";
        EXPECT_FALSE(d->leftBtn.Get()->GetGameObject()->ActiveSelf());
        // The dialog must go first; otherwise the null check after 1202 would find this one still
        // on screen.
        d->DestroySelf();
        KestListenerHandler::Instance().OnFailResult(1202, Error(5000, std::string("X")), std::nullopt, true);
        EXPECT_EQ(kest_test::ShownDialog(), nullptr) << "only 102, 112 and 122";
    }
    KestListenerHandler::Instance().OnFailResult(102, Error(5000, std::string("X")), std::nullopt, true);
    EXPECT_EQ(kest_test::ShownDialog(), nullptr) << "gone with the channel";
    // Built with false, the channel stays silent even for 102, one of the codes that would open
    // the dialog.
    KestSDKDefault quiet(false);
    KestListenerHandler::Instance().OnFailResult(102, Error(5000, std::string("X")), std::nullopt, true);
    EXPECT_EQ(kest_test::ShownDialog(), nullptr);
}

TEST_F(KestServicesTest, NetworkMonitorRaisesEachChange) {
    // Lets each result through unchanged, so that what the monitor raises can reach the listener.
    KestListenerHandler::Instance().SetInterceptor(
        KestListenerHandler::Interceptor([](const KestResult& r) { return KestListenerHandler::Interception{true, r}; }));
    KestUtils::StartNetMonitor();
    // The first check raises nothing, as the state found at the start is no change. After the
    // switch two frames run but one result is expected: the second sees the same network again.
    Frame(1.5f);
    EXPECT_TRUE(listener.got.empty());
    engine::DeviceFacts::SetInternetReachability(engine::NetworkReachability::ReachableViaCarrierDataNetwork);
    Frame(1.5f);
    Frame(1.5f);
    ASSERT_EQ(listener.got.size(), 1u);
    EXPECT_EQ(listener.got[0].code, 5001);
    EXPECT_EQ(listener.got[0].DataText(), "{\"netType\":1}");
    EXPECT_EQ(ToolSDK::GetInstance().GetNetworkType(), "mobile");
}

TEST_F(KestServicesTest, WebViewHandsItsConfigurationToTheNativeSide) {
    using native_sdk::NativeSdk;
    NativeSdk::Reset();
    WebViewManager::Config::Builder b;
    b.SetUrl("https://help.example/").IsModal(true).SetSize(300, 200).ShowBar(false).SetTittle("Help");
    // Returns a view that holds the configuration without touching the native side yet; the
    // builder's result is dereferenced and passed as a value to show.
    WebViewManager view = ToolSDK::GetInstance().ShowWebview(*b.Build());
    EXPECT_EQ(NativeSdk::CallCount("createWebView"), 0) << "shown only by Create";
    view.Create();
    const auto calls = NativeSdk::CallsOf("setWebViewConfig");
    // The whole configuration crosses in one call, as a single JSON text argument.
    ASSERT_EQ(calls.size(), 1u);
    ASSERT_EQ(calls[0].args.size(), 1u);
    const auto config = nlohmann::json::parse(calls[0].args[0]);
    EXPECT_EQ(config["url"], "https://help.example/?channel_id=-1") << "nobody logged in: the channel id alone";
    // SetSize takes the width first, so 200 is the height.
    EXPECT_EQ(config["absoluteHeight"], 200);
    EXPECT_EQ(config["tittle"], "Help");
    EXPECT_EQ(config["isModal"], true);
    EXPECT_EQ(NativeSdk::CallCount("createWebView"), 1);
    NativeSdk::Reset();
}

}  // namespace

namespace {

TEST_F(KestServicesTest, AndroidChannelCallsTheNativeSideAndReadsItsParameters) {
    using native_sdk::NativeSdk;
    NativeSdk::Reset();
    std::string error;
    // The parameters have to be in place before the channel is built, as it connects to the native
    // side and reads them from there.
    ASSERT_TRUE(NativeSdk::LoadScript(R"({"params": {"Kest_App_Key": "from-build-settings"}})", error)) << error;
    KestSDKAndroid android;
    EXPECT_TRUE(NativeSdk::Connected());
    EXPECT_EQ(android.GetKestSDKParam("Kest_App_Key"), std::optional<std::string>("from-build-settings"));
    // An unknown parameter gives an empty text, not an absent value, so callers cannot tell the
    // two cases apart by has_value.
    EXPECT_EQ(android.GetKestSDKParam("other"), std::optional<std::string>(""));
    android.InitSDK();
    android.NotifyNative(101, "{}");
    EXPECT_TRUE(android.Logout());
    EXPECT_EQ(NativeSdk::CallCount("engineInitKest"), 1);
    ASSERT_EQ(NativeSdk::CallsOf("notifyNative").size(), 1u);
    EXPECT_EQ(NativeSdk::CallsOf("notifyNative")[0].args, (std::vector<std::string>{"101", "{}"}));
    // The JNI signature: an int and a String in, a String out. The recorded arguments are texts,
    // which is why the int shows as "101".
    EXPECT_EQ(NativeSdk::CallsOf("notifyNative")[0].descriptor, "(ILjava/lang/String;)Ljava/lang/String;");
    // Reading a parameter must not write its value to the console.
    for (const auto& e : engine::Console::Entries()) EXPECT_EQ(e.text.find("from-build-settings"), std::string::npos);

    // The process id in the name keeps test runs at the same time out of each other's folder.
    const auto dir = std::filesystem::temp_directory_path() / ("qn_kestcfg_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    engine::Application::SetPersistentDataPath(dir.string());
    EXPECT_EQ(android.GetDebugConfig("debug"), "") << "no file";
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // next line reads it. The earlier empty answer is not remembered: the file is looked for
    // again.
    std::ofstream(dir / "KestConfig.txt") << R"({"debug": "on", "n": 2})";
    EXPECT_EQ(android.GetDebugConfig("debug"), "on");
    // Values that are not texts are turned into text, here the number 2; a missing key gives the
    // same empty text as a missing file.
    EXPECT_EQ(android.GetDebugConfig("n"), "2");
    EXPECT_EQ(android.GetDebugConfig("missing"), "");
    std::filesystem::remove_all(dir);
    NativeSdk::Reset();
}

}  // namespace
