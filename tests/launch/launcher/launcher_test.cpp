// The launcher on a launch scene: creation, first frame, SDK ready, notch, splash and the window.
#include <cmath>

#include "launch/launcher.h"
#include "sdk/adapters/tool_sdk.h"
#include "sdk/adapters/tools_android.h"
#include "tests/launch/launcher/launcher_fixture.h"

namespace launcher_test {
namespace {

using native_sdk::NativeSdk;

// ---- daily notifications ----

struct NotifyCase {
    // Local time at launch; the milliseconds are there for the rows that check how the delay is
    // rounded.
    int h, m, s, ms;
    std::vector<std::pair<std::string, std::string>> expected;  // job id, delay
};

TEST_F(LauncherFixture, NotificationsFollowTheTimeOfDay) {
    // Delays are whole seconds until 12:00 (job 1) and 18:00 (job 2). From 11:59:30 they are 30
    // and 6 * 3600 + 30 = 21630. At 12:30 nothing is scheduled although 18:00 is still ahead; from
    // 13:00 on only job 2 is, with 5 * 3600 = 18000. At 11:59:29.250 the rest is 30.75 s, which is
    // sent as "30".
    const NotifyCase cases[] = {
        {11, 59, 30, 0, {{"1", "30"}, {"2", "21630"}}},
        {12, 30, 0, 0, {}},
        {13, 0, 0, 0, {{"2", "18000"}}},
        {18, 0, 0, 0, {}},
        {23, 59, 59, 0, {}},
        {0, 0, 0, 0, {{"1", "43200"}, {"2", "64800"}}},
        {12, 0, 0, 0, {}},                       // 12 is in neither range
        {17, 59, 59, 500, {{"2", "0"}}},         // the fraction is cut off
        {11, 59, 29, 250, {{"1", "30"}, {"2", "21630"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.h) + ":" + std::to_string(c.m) + ":" + std::to_string(c.s));
        engine::Engine::Reset();
        NativeSdk::Reset();
        local_->SetTimeOfDay(c.h, c.m, c.s, c.ms);
        Load({});
        // The notch request serves as the marker that the notification step is over, so an empty
        // list then means "none scheduled" and not "not yet".
        RunUntil([] { return NativeSdk::CallCount(NativeSdk::kGetNotchScreen) > 0; });
        const auto got = NativeSdk::Notifications();
        // Stops on a wrong count, since the loop indexes both lists.
        ASSERT_EQ(got.size(), c.expected.size());
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].jobId, c.expected[i].first);
            EXPECT_EQ(got[i].delay, c.expected[i].second);
            EXPECT_EQ(got[i].content, got[i].jobId == "1" ? Launcher::kNotifications[0].text : Launcher::kNotifications[1].text);
        }
    }
}

// The two notifications and the notch requests go to the device tools the facade chose: the
// native SDK's plug-ins, or (without the native SDK) nothing for the notifications and the default
// notch plug-in for the notch.
TEST_F(LauncherFixture, NotificationsAndNotchReachTheChosenTools) {
    // At midnight both notifications are due, so both calls can be checked.
    local_->SetTimeOfDay(0, 0, 0, 0);
    // The facade picks its device tools in Init, so this runs before the launch; the second half
    // calls it again once the script has switched the native SDK off.
    ToolSDK::GetInstance().Init();
    Load({});
    RunUntil([] { return NativeSdk::CallCount(NativeSdk::kGetNotchScreen) > 0; });
    ASSERT_EQ(NativeSdk::Notifications().size(), 2u);
    for (const auto& c : NativeSdk::CallsOf(NativeSdk::kAddNotify)) {
        EXPECT_EQ(c.target, ToolsAndroid::kPushClass);
        EXPECT_EQ(c.via, NativeSdk::kCallPluginFunc);
    }
    for (const char* m : {NativeSdk::kOpenNotchScreen, NativeSdk::kGetNotchScreen}) {
        ASSERT_EQ(NativeSdk::CallCount(m), 1) << m;
        EXPECT_EQ(NativeSdk::CallsOf(m)[0].target, ToolsAndroid::kNotchClass);
    }

    // The second half needs a new launcher, because the first has already run its steps for an SDK
    // that is ready.
    engine::Engine::Reset();
    NativeSdk::Reset();
    std::string error;
    ASSERT_TRUE(NativeSdk::LoadScript(R"({"native": false})", error)) << error;
    ToolSDK::GetInstance().Init();
    // The default channel's init has no server here and fails; the SDK's ready event is raised
    // by hand, as the relay raises it after an init.
    Launcher* launcher = Load({});
    ASSERT_NE(launcher, nullptr);
    Frames(1);
    // Called directly in place of the event, so no callback from the SDK is needed for the
    // launcher to go on.
    launcher->IsInitFinish({});
    EXPECT_TRUE(NativeSdk::Notifications().empty());
    for (const char* m : {NativeSdk::kOpenNotchScreen, NativeSdk::kGetNotchScreen}) {
        ASSERT_EQ(NativeSdk::CallCount(m), 1) << m;
        EXPECT_EQ(NativeSdk::CallsOf(m)[0].target, NativeSdk::kDefaultNotchClass);
    }
    // The facade is a singleton that TearDown does not touch. Choosing again with the native SDK
    // restored keeps the default tools from leaking into later tests.
    NativeSdk::Reset();
    ToolSDK::GetInstance().Init();
}

// ---- debug levels ----

struct LevelCase {
    std::string word;
    Halm::Log::Log::LogLevel halm;
    // Expected to move together with the level above; the two logs have separate enums and
    // separate static levels.
    QuarnCore::Log::LogLevel core;
    engine::LogType filter;
    bool consoleOn;
    // One value for three switches: the launcher's AppSetting_DEBUG, KestSDK::IsDebug and
    // KestSpace::Log::enable.
    bool flags;
    // What InitLogLevel returns. It is not the same as the flags: "warning" gives true with the
    // flags off, while "error" gives false.
    bool result;
};

// Words match whatever their case. "off" disables the console but leaves its filter alone; "open"
// and "debug" keep both levels and turn the three flags on. An unknown or empty word changes
// nothing and logs a warning.
TEST_F(LauncherFixture, InitLogLevelTable) {
    using HL = Halm::Log::Log::LogLevel;
    using QL = QuarnCore::Log::LogLevel;
    using LT = engine::LogType;
    // Start of each case: both levels at Info, console filter at plain lines, flags off.
    const LevelCase cases[] = {
        {"all", HL::All, QL::All, LT::Log, true, true, true},
        {"ALL", HL::All, QL::All, LT::Log, true, true, true},
        {"error", HL::Error, QL::Error, LT::Error, true, false, false},
        {"Error", HL::Error, QL::Error, LT::Error, true, false, false},
        {"warning", HL::Warning, QL::Warning, LT::Warning, true, false, true},
        {"WARNING", HL::Warning, QL::Warning, LT::Warning, true, false, true},
        {"off", HL::Off, QL::Off, LT::Log, false, false, false},
        {"open", HL::Info, QL::Info, LT::Log, true, true, true},
        {"Debug", HL::Info, QL::Info, LT::Log, true, true, true},
        {"verbose", HL::Info, QL::Info, LT::Log, true, false, false},
        {"", HL::Info, QL::Info, LT::Log, true, false, false},
    };
    SceneOptions o;
    // With this off, the words that raise the output would be refused and most rows could not be
    // seen to work.
    o.allowRemoteDebug = true;
    Launcher* l = Load(o);
    ASSERT_NE(l, nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE("word \"" + c.word + "\"");
        // InitLogLevel writes static state, so each row goes back to the same start; otherwise a
        // word that changes nothing would show the values of the row before.
        Halm::Log::Log::LEVEL = HL::Info;
        QuarnCore::Log::Level = QL::Info;
        engine::Console::SetEnabled(true);
        engine::Console::SetFilter(LT::Log);
        l->AppSetting_DEBUG = false;
        KestSpace::KestSDK::IsDebug = false;
        KestSpace::Log::enable = false;
        engine::Console::Clear();
        EXPECT_EQ(l->InitLogLevel(c.word), c.result);
        EXPECT_EQ(Halm::Log::Log::LEVEL.load(), c.halm);
        EXPECT_EQ(QuarnCore::Log::Level.load(), c.core);
        EXPECT_EQ(engine::Console::Filter(), c.filter);
        EXPECT_EQ(engine::Console::Enabled(), c.consoleOn);
        EXPECT_EQ(l->AppSetting_DEBUG, c.flags);
        EXPECT_EQ(KestSpace::KestSDK::IsDebug, c.flags);
        EXPECT_EQ(KestSpace::Log::enable, c.flags);
        const bool outside = c.word == "verbose" || c.word.empty();
        // The line break is part of the match on purpose: for the empty word the text would
        // otherwise also match a warning that names some other word.
        EXPECT_EQ(HasWarning("挂接后台配置了无效的debug级别:" + c.word + "\n"), outside);
    }
}

// Without remote debugging allowed, only the words that lower the levels are honoured.
TEST_F(LauncherFixture, RemoteDebugLevelNeedsTheBuildSetting) {
    using HL = Halm::Log::Log::LogLevel;
    Launcher* l = Load({});
    ASSERT_FALSE(l->allowRemoteDebug);
    for (const char* word : {"all", "Warning", "open", "DEBUG"}) {
        SCOPED_TRACE(word);
        // Starting from Error makes a refusal visible: "all" and "Warning" would raise the levels,
        // while "open" and "DEBUG" would turn the flags on.
        Halm::Log::Log::LEVEL = HL::Error;
        QuarnCore::Log::Level = QuarnCore::Log::LogLevel::Error;
        engine::Console::SetFilter(engine::LogType::Log);
        engine::Console::Clear();
        l->AppSetting_DEBUG = false;
        EXPECT_FALSE(l->InitLogLevel(word));
        EXPECT_EQ(Halm::Log::Log::LEVEL.load(), HL::Error);
        EXPECT_EQ(QuarnCore::Log::Level.load(), QuarnCore::Log::LogLevel::Error);
        EXPECT_EQ(engine::Console::Filter(), engine::LogType::Log);
        EXPECT_FALSE(l->AppSetting_DEBUG);
        EXPECT_FALSE(KestSpace::KestSDK::IsDebug);
        EXPECT_TRUE(HasLine("does not allow remote debugging"));
    }
    // The filter is put back to plain lines so that the change to Error below can be credited to
    // the accepted word.
    engine::Console::SetFilter(engine::LogType::Log);
    EXPECT_FALSE(l->InitLogLevel("error"));
    EXPECT_EQ(Halm::Log::Log::LEVEL.load(), HL::Error);
    EXPECT_EQ(engine::Console::Filter(), engine::LogType::Error);
}

// The SDK's extra data drives InitLogLevel; the debug console opens only when it returns true.
TEST_F(LauncherFixture, ExtraDataDebugLevelReachesTheLauncher) {
    std::string error;
    // The script is loaded before the scene, so the SDK has this answer ready when the launcher
    // asks for it.
    ASSERT_TRUE(NativeSdk::LoadScript(R"({"extraData": {"debugLevel": "ALL", "isTiShen": true}})", error)) << error;
    Load({});
    // The manager is checked for null first, because the condition is already evaluated before the
    // first frame.
    RunUntil([] { return SDKManager::Inst() && SDKManager::Inst()->extraData.has_value(); });
    ASSERT_TRUE(SDKManager::Inst()->extraData.has_value());
    EXPECT_EQ(SDKManager::Inst()->extraData->at("debugLevel").AsString(), "ALL");
    EXPECT_FALSE(Launcher::Inst->AppSetting_DEBUG);  // refused: remote debugging is off
    // The refusal line can only come from the level check, so it also proves that the word
    // travelled from the extra data to the launcher.
    EXPECT_TRUE(HasLine("does not allow remote debugging"));
}

// ---- release check ----

struct ReleaseCase {
    const char* name;
    engine::RuntimePlatform platform;
    bool usedAssetBundle;
    const char* stored;  // null: no stored value
    const char* build;
    // Expected number of cache clears after several frames, counted from zero for each row.
    int clears;
    const char* storedAfter;  // null: still none
};

TEST_F(LauncherFixture, ReleaseCheckClearsTheBundleCacheOnce) {
    using P = engine::RuntimePlatform;
    // With bundles in use, a stored value that differs from the build's clears the cache and is
    // replaced: "r0" against "r1" gives one clear and "r1" stored. A missing value counts as
    // empty, so it equals an empty build value and nothing is written. Without bundles even a
    // different value stays as it is. The Windows editor clears although the values are equal.
    const ReleaseCase cases[] = {
        {"equal", P::Android, true, "r1", "r1", 0, "r1"},
        {"different", P::Android, true, "r0", "r1", 1, "r1"},
        {"missing", P::Android, true, nullptr, "r1", 1, "r1"},
        {"missing and empty build value", P::Android, true, nullptr, "", 0, nullptr},
        {"no bundles", P::Android, false, "r0", "r1", 0, "r0"},
        {"desktop editor clears every time", P::WindowsEditor, true, "r1", "r1", 1, "r1"},
        {"linux editor counts as a device", P::LinuxEditor, true, "r1", "r1", 0, "r1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Engine::Reset();
        NativeSdk::Reset();
        // The paths are set again after the engine reset so that the templates and the preferences
        // file are found in every row.
        engine::Application::SetDataPath(dir_.string());
        engine::Application::SetPersistentDataPath((dir_ / "data").string());
        // Set before the load, so the launcher sees the row's platform from its first moment.
        engine::Application::SetPlatform(c.platform);
        engine::PlayerPrefs::DeleteAll();
        if (c.stored) engine::PlayerPrefs::SetString("releaseDate", c.stored);
        // Written to the file as well, so the file does not still hold the previous row's value
        // when it is read back below.
        engine::PlayerPrefs::Save();
        SceneOptions o;
        o.usedAssetBundle = c.usedAssetBundle;
        o.releaseDate = c.build;
        Load(o);
        // Three frames rather than one: a check that ran on each of them would give a count of 3
        // in the Windows editor row.
        Frames(3);  // the check runs on the first frame only
        EXPECT_EQ(engine::Caching::ClearCount(), c.clears);
        EXPECT_EQ(engine::PlayerPrefs::HasKey("releaseDate"), c.storedAfter != nullptr);
        if (c.storedAfter) {
            EXPECT_EQ(engine::PlayerPrefs::GetString("releaseDate"), c.storedAfter);
            engine::PlayerPrefs::Reload();  // what was saved to the file
            EXPECT_EQ(engine::PlayerPrefs::GetString("releaseDate"), c.storedAfter);
        }
    }
}

// The first frame copies the SDK settings and starts the SDK with the configured debug switch.
TEST_F(LauncherFixture, FirstFrameCopiesSdkSettingsAndStartsTheSdk) {
    Load({});
    // Load only wakes the launcher. The SDK start waits for the first frame, so no init call may
    // be there yet.
    EXPECT_EQ(NativeSdk::CallCount(NativeSdk::kInit), 0);
    Frames(1);
    const auto& cfg = *KestConfigManager::Instance().ConfigScriptable;
    EXPECT_EQ(cfg.domain, "https://sdk.test");
    EXPECT_EQ(cfg.channelId, "ch7");
    EXPECT_TRUE(cfg.isLandscape);
    EXPECT_TRUE(cfg.inHouse);
    EXPECT_TRUE(Launcher::Inst->IsTuoGuan);
    ASSERT_EQ(NativeSdk::CallCount(NativeSdk::kInit), 1);
    EXPECT_TRUE(NativeSdk::CallsOf(NativeSdk::kInit)[0].args.empty());
    EXPECT_EQ(NativeSdk::CallsOf(NativeSdk::kInit)[0].descriptor, "()V");
    // SetUp switched this off and the scene's own debug option is off too, so the value has to
    // come from the SDK settings copied in that frame.
    EXPECT_TRUE(KestSpace::KestSDK::IsDebug) << "the configured debug switch";
    EXPECT_EQ(SDKManager::Inst()->CountEvent(0), 1);
}

// ---- creation ----

TEST_F(LauncherFixture, CreationSetsTheDeviceAndMakesTheRelayObjects) {
    // Made before the load so that the launcher finds an old UI system object to remove while it
    // wakes.
    engine::GameObject::Create("__VelUISystem");
    SceneOptions o;
    o.logLevel = "Error";
    Launcher* l = Load(o);
    ASSERT_NE(l, nullptr);
    EXPECT_TRUE(engine::Application::RunInBackground());
    EXPECT_FALSE(engine::Input::MultiTouchEnabled());
    EXPECT_EQ(engine::Screen::SleepTimeout(), engine::SleepTimeout::NeverSleep);
    EXPECT_TRUE(l->IsAndriod);
    EXPECT_EQ(l->ShowLogLevel, 4);
    EXPECT_EQ(QuarnCore::Log::Level.load(), QuarnCore::Log::LogLevel::Error);
    // The launcher has to outlive scene changes, since the loading window is its child.
    EXPECT_TRUE(l->GetGameObject()->KeptAcrossLoads());
    ASSERT_NE(SDKManager::Inst(), nullptr);
    EXPECT_EQ(SDKManager::Inst()->GetGameObject()->Name(), "AndroidSDKManager");
    EXPECT_NE(engine::GameObject::Find("CommonWebRequest"), nullptr);
    Frames(1);  // destruction takes effect at the end of a frame
    EXPECT_EQ(engine::GameObject::Find("__VelUISystem"), nullptr);
}

// ---- screen measurement ----

struct ScreenCase {
    const char* name;
    int w, h;
    float match;  // both scalers' match value afterwards (0.5: unchanged)
    // The expected canvas size in design units, not in pixels.
    float sx, sy;
    float fovScale;
    // The camera's field of view in degrees; 45 is the value for the design's aspect ratio.
    float fov;
    bool bars;
};

TEST_F(LauncherFixture, RefreshUIRealSizeByAspectRatio) {
    // For 2560 x 1080 the aspect ratio is 4/3 of the design's, so height is matched (1) and the
    // width grows to 1280 * 4/3 = 1706.67. For 1280 x 1440 it is half the design's: width is
    // matched (0), the height becomes 1440, and the view widens to 2 * atan(2 * tan 22.5°) =
    // 79.28°, which is 1.7618 times 45. That row also shows the bars. An equal ratio changes
    // nothing, whatever the pixel size.
    const ScreenCase cases[] = {
        {"equal", 1280, 720, 0.5f, 1280, 720, 1, 45, false},
        {"equal, other size", 1920, 1080, 0.5f, 1280, 720, 1, 45, false},
        {"wider", 2560, 1080, 1, 1280 * (2560.0f / 1080) / (1280.0f / 720), 720, 1, 45, false},
        {"half the design's", 1280, 1440, 0, 1280, 1440, 1.7618f, 79.28f, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Engine::Reset();
        engine::Application::SetDataPath(dir_.string());
        SceneOptions o;
        o.screenW = c.w;
        o.screenH = c.h;
        Launcher* l = Load(o);
        ASSERT_NE(l, nullptr);
        EXPECT_FLOAT_EQ(l->UIScaler->MatchWidthOrHeight(), c.match);
        EXPECT_FLOAT_EQ(l->TopUIScaler->MatchWidthOrHeight(), c.match);
        EXPECT_NEAR(l->ScreenSize().x, c.sx, 0.01f);
        EXPECT_NEAR(l->ScreenSize().y, c.sy, 0.01f);
        // The design size must stay as configured even when the measured size differs.
        EXPECT_FLOAT_EQ(l->DefaultSize.x, 1280);
        EXPECT_NEAR(l->FovScale, c.fovScale, 0.0005f);
        auto* cam = engine::GameObject::Find("Launcher/3DUICamera")->GetComponent<engine::Camera>();
        EXPECT_NEAR(cam->FieldOfView(), c.fov, 0.02f);
        // Both bars exist in the scene from the start, so the look-up tells whether they are
        // active, not whether they were made.
        EXPECT_EQ(engine::GameObject::Find("Launcher/TopUIRoot/MatchBlack/top") != nullptr, c.bars);
        EXPECT_EQ(engine::GameObject::Find("Launcher/TopUIRoot/MatchBlack/bottom") != nullptr, c.bars);
    }
}

TEST_F(LauncherFixture, FovScaleIsOneForTheDesignAspectExactly) {
    Launcher* l = Load({});
    // Compared without a tolerance: the way through tan and atan must not leave a rounding error
    // that would alter the camera on a design-sized screen.
    EXPECT_EQ(l->FovScale, 1.0f) << "2·atan(tan 22.5°) in degrees over 45";
}

// A missing camera or layer is reported by name and skipped.
TEST_F(LauncherFixture, MissingCameraAndLayersAreReportedNotFatal) {
    SceneOptions o;
    o.withCamera = false;
    o.dropLayers = {"InfoLayer", "TopLayer"};
    o.withThreeDLayer = false;
    std::string error;
    // A notch is scripted so that the layers are really visited; the missing ones are reported at
    // that step.
    ASSERT_TRUE(NativeSdk::LoadScript(R"({"notch": {"hasNotchScreen": "true", "notchWight": 40}})", error));
    Load(o);
    EXPECT_TRUE(HasError("\"3DUICamera\" is missing"));
    RunUntil([] { return Window() != nullptr; });
    EXPECT_NE(Window(), nullptr);
    EXPECT_TRUE(HasError("the UI layer \"InfoLayer\" is missing"));
    EXPECT_TRUE(HasError("the UI layer \"TopLayer\" is missing"));
    // The 3D layer is left out as well, but being optional it must not be reported.
    EXPECT_FALSE(HasError("ThreeDLayer"));
    // Shows that the work goes on past a missing layer. The screen equals the design size, so 40
    // pixels stay 40 units.
    EXPECT_FLOAT_EQ(Layer("NormalLayer")->OffsetMin().x, 40);
}

// ---- notch ----

struct NotchCase {
    const char* name;
    std::string notch;  // the 700 answer's data
    int w, h;
    bool applied;   // the insets were written
    // woff moves the left and right edges inwards, v the top and bottom ones.
    float woff, v;  // the insets when written
};

TEST_F(LauncherFixture, NotchAnswerSetsTheNineLayers) {
    // Pixels are turned into UI units: on 2560 x 1080 the canvas is 1706.67 wide, 2560 / 1706.67 =
    // 1.5, and 100 / 1.5 = 66.67. The flag may be a boolean or a string with spaces and in either
    // case; a false or missing flag still writes insets, with a width of 0. On the tall screen v
    // is (1440 - 720) / 2 = 360. "-1", an empty answer and broken JSON write nothing.
    const NotchCase cases[] = {
        {"no description", "-1", 2560, 1080, false, 0, 0},
        {"empty", "", 2560, 1080, false, 0, 0},
        {"notch", R"({"hasNotchScreen":"true","notchWight":"100","notchLocation":"left"})", 2560, 1080, true,
         100 / (2560 / (1280 * (2560.0f / 1080) / (1280.0f / 720))), 0},
        {"notch, boolean and number", R"({"hasNotchScreen":true,"notchWight":64})", 1280, 720, true, 64, 0},
        {"no notch", R"({"hasNotchScreen":"False","notchWight":"100"})", 1280, 720, true, 0, 0},
        {"no flag", R"({"notchWight":"100"})", 1280, 720, true, 0, 0},
        {"tall screen", R"({"hasNotchScreen":" TRUE ","notchWight":"50"})", 1280, 1440, true, 50, 360},
        {"not JSON", "garbage", 1280, 720, false, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Engine::Reset();
        GraphicsQualityManager::mApplicationIsQuitting = false;  // the reset destroyed the last one
        engine::Console::Clear();
        engine::Application::SetDataPath(dir_.string());
        NativeSdk::Reset();
        // Set after the reset, which would drop it, and before the load, so the launcher's request
        // gets this row's answer.
        NativeSdk::SetAnswers(NativeSdk::kGetNotchScreen, {{{NativeSdk::kNotchSuccess, c.notch, 1}}});
        SceneOptions o;
        o.screenW = c.w;
        o.screenH = c.h;
        o.withThreeDLayer = false;
        Load(o);
        // Load runs no frame, so these are the offsets from before the notch answer, to compare
        // with when nothing is applied.
        const engine::Vector2 before = Layer("NormalLayer")->OffsetMin();
        RunUntil([] { return Window() != nullptr; });
        ASSERT_NE(Window(), nullptr) << "the loading window is shown in every case";
        for (const char* name : kAllLayers) {
            if (std::string(name) == "ThreeDLayer") continue;
            SCOPED_TRACE(name);
            engine::RectTransform* r = Layer(name);
            ASSERT_NE(r, nullptr);
            if (!c.applied) {
                EXPECT_FLOAT_EQ(r->OffsetMin().x, before.x);
                EXPECT_FLOAT_EQ(r->OffsetMin().y, before.y);
                continue;
            }
            EXPECT_NEAR(r->OffsetMin().x, c.woff, 0.001f);
            EXPECT_NEAR(r->OffsetMin().y, c.v, 0.001f);
            // OffsetMax is measured from the parent's upper right corner, so a negative value
            // moves that edge inwards. Both sides get the same inset, wherever the notch is.
            EXPECT_NEAR(r->OffsetMax().x, -c.woff, 0.001f);
            EXPECT_NEAR(r->OffsetMax().y, -c.v, 0.001f);
        }
        EXPECT_NEAR(Launcher::Inst->Woff, c.applied ? c.woff : 0, 0.001f);
        EXPECT_FALSE(HasError("ThreeDLayer"));
        EXPECT_EQ(SDKManager::Inst()->CountEvent(10), 0) << "the notch handler unregisters itself";
        // The quality manager gets the screen width in the same step as the insets, so it must
        // hold that width in exactly the rows that were applied.
        EXPECT_EQ(GraphicsQualityManager::Existing() != nullptr && GraphicsQualityManager::Existing()->DefaultWidth() == c.w,
                  c.applied);
    }
}

// ---- splash pictures and the window ----

// Frame by frame on a manual clock: the frame (1-based, from the notch answer) at which each step happens.
struct SplashTrace {
    // -1 in these fields means that the step was not seen within the limit.
    int notchFrame = -1;
    int splash2Shown = -1;
    int over = -1;
    int windowAdded = -1;
    // Stays set once the component has been seen while the splash was still running, even if the
    // splash ends later.
    bool windowBeforeOver = false;
};

// Samples the scene once after each frame, so two steps in the same frame get the same number. It
// returns once the splash is over and the window component is there, or at the limit with the
// missing steps left at -1.
SplashTrace TraceSplash(int limit) {
    SplashTrace t;
    for (int f = 1; f <= limit; ++f) {
        engine::Engine::RunFrame(1.0f / 30);
        engine::GameObject* l = engine::GameObject::Find("Launcher");
        engine::Transform* w = l ? l->GetTransform()->Find("LauncherLoading") : nullptr;
        // The window's object first appears in the frame of the notch answer, so it serves as the
        // mark from which the other steps are counted.
        if (w && t.notchFrame < 0) t.notchFrame = f;
        if (!Launcher::Inst) continue;
        if (t.splash2Shown < 0 && Launcher::Inst->splash2 && Launcher::Inst->splash2->ActiveSelf()) t.splash2Shown = f;
        // The object alone is not enough: the LauncherLoading component is added to it only when
        // the splash is over.
        bool added = w && w->GetGameObject()->GetComponent<LauncherLoading>();
        if (added && t.windowAdded < 0) t.windowAdded = f;
        if (added && !Launcher::Inst->IsShowSplashOver) t.windowBeforeOver = true;
        if (t.over < 0 && Launcher::Inst->IsShowSplashOver) t.over = f;
        if (t.over > 0 && t.windowAdded > 0) break;
    }
    return t;
}

TEST_F(LauncherFixture, SecondSplashOnlyShowsForOneFramePlusFiveSeconds) {
    SceneOptions o;
    o.showSplash = false;
    o.showHASplash = true;
    Load(o);
    const SplashTrace t = TraceSplash(600);
    // Without this a trace that saw nothing would compare differences of -1 values.
    ASSERT_GT(t.notchFrame, 0);
    // First fade over 0.1 s on the hidden first picture: its first step in the notch frame, then
    // alpha 1 → 1 − 1/3 → 1/3 → −1/3 written one frame at a time, done at the fourth check.
    EXPECT_EQ(t.splash2Shown - t.notchFrame, 4);
    // The second fade ends at its first check one frame later, then 5 s of game time (150 frames).
    EXPECT_EQ(t.over - t.splash2Shown, 1 + 150);
    // The window's component has to arrive in the very frame in which the splash ends, leaving no
    // empty frame between them.
    EXPECT_EQ(t.windowAdded, t.over);
    EXPECT_FALSE(t.windowBeforeOver);
    engine::GameObject* w = Window();
    EXPECT_FALSE(Launcher::Inst->splash->ActiveSelf());
    EXPECT_FALSE(Launcher::Inst->splash2->ActiveSelf());
    EXPECT_TRUE(w->GetTransform()->Find("Canvas/Root")->GetGameObject()->ActiveSelf());
    // The launcher's own reference must point at the component on this window, as later steps
    // reach the window through it.
    EXPECT_EQ(Launcher::Inst->loadingWin.Get(), w->GetComponent<LauncherLoading>());
}

TEST_F(LauncherFixture, FirstSplashFadesOverTwoSeconds) {
    SceneOptions o;
    o.showSplash = true;
    Load(o);
    const SplashTrace t = TraceSplash(600);
    // The second picture is off by default in the scene options, so it must not appear at all.
    EXPECT_EQ(t.splash2Shown, -1);
    // 60 frames of 1/30 s bring the alpha to about 0 (the float sum may stop a hair above), one more
    // frame's check ends it.
    EXPECT_GE(t.over - t.notchFrame, 60);
    // The two extra frames allow for the rounding described above; a wider range would hide a
    // change of the two-second duration.
    EXPECT_LE(t.over - t.notchFrame, 62);
    EXPECT_EQ(t.windowAdded, t.over);
    EXPECT_FALSE(t.windowBeforeOver);
}

TEST_F(LauncherFixture, WithoutSplashTheWindowComesAtOnce) {
    Load({});
    RunUntil([] { return Window() != nullptr; });
    engine::GameObject* w = Window();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(Launcher::Inst->IsShowSplashOver);
    EXPECT_NE(w->GetComponent<LauncherLoading>(), nullptr);
    // Active because the scene has isSDK on by default.
    EXPECT_TRUE(w->GetTransform()->Find("Canvas/Root/content")->GetGameObject()->ActiveSelf());  // IsSDK
    auto* bg = w->GetTransform()->Find("Canvas/Root/bg")->GetGameObject()->GetComponent<engine::RawImage>();
    EXPECT_EQ(bg->GetColor(), engine::Color::White());
    EXPECT_FALSE(Launcher::Inst->splash->ActiveSelf());
    EXPECT_EQ(w->GetTransform()->Parent(), Launcher::Inst->GetTransform());
}

TEST_F(LauncherFixture, ContentPanelFollowsIsSdkAndHotUpdate) {
    SceneOptions o;
    // Bundles are off by default too, so neither setting asks for the content panel and it stays
    // hidden.
    o.isSDK = false;
    Load(o);
    RunUntil([] { return Window() != nullptr; });
    EXPECT_FALSE(Window()->GetTransform()->Find("Canvas/Root/content")->GetGameObject()->ActiveSelf());
}

// An SDK that never sends its init extra data leaves the launcher waiting, without a window.
TEST_F(LauncherFixture, NoInitExtraDataMeansNoWindow) {
    // An empty answer list still records the call but sends nothing back, unlike a failure, which
    // does answer and lets the launch go on.
    NativeSdk::SetAnswers(NativeSdk::kGetInitExtraData, {});
    Load({});
    // Ten seconds of game time, long enough to show that no timeout opens the window.
    Frames(300);
    EXPECT_EQ(NativeSdk::CallCount(NativeSdk::kGetInitExtraData), 1);
    EXPECT_EQ(Window(), nullptr);
    EXPECT_FALSE(Launcher::Inst->IsShowSplashOver);
    EXPECT_TRUE(NativeSdk::Notifications().empty());
    EXPECT_EQ(NativeSdk::CallCount(NativeSdk::kGetNotchScreen), 0);
}

// A failed extra-data request still lets the launch go on.
TEST_F(LauncherFixture, FailedInitExtraDataStillLaunches) {
    std::string error;
    ASSERT_TRUE(NativeSdk::LoadScript(R"({"extraDataError": "no network"})", error));
    Load({});
    RunUntil([] { return Window() != nullptr; });
    EXPECT_NE(Window(), nullptr);
    // The failure must leave the data unset rather than empty, so that other code can tell the two
    // apart.
    EXPECT_FALSE(SDKManager::Inst()->extraData.has_value());
    EXPECT_TRUE(HasError("获取初始化扩展数据失败:no network"));
}

// A second InitExtraDataFinish must not open a second loading window.
TEST_F(LauncherFixture, SdkReadyStepsRunOncePerLaunch) {
    Load({});
    RunUntil([] { return Window() != nullptr; });
    ASSERT_EQ(WindowCount(), 1);
    // Raises the event by hand as a second answer from the SDK would; the frames after it give a
    // wrongly started routine time to show.
    SDKManager::Inst()->DispatchEvent(eSDKMngEvent::InitExtraDataFinish, core::MakeArgs(false, false));
    Frames(10);
    EXPECT_EQ(WindowCount(), 1);
    EXPECT_EQ(NativeSdk::CallCount(NativeSdk::kGetNotchScreen), 1);
    // Two because the fixture's clock stands at 09:00; a repeated run of the steps would have made
    // it four.
    EXPECT_EQ(NativeSdk::Notifications().size(), 2u);

    // A restart makes a new window, and a later SDK ready runs the steps again.
    int released = 0;
    Launcher::Services().releaseGame = [&] { ++released; };
    Launcher::Inst->ResetGame();
    EXPECT_EQ(released, 1);
    // ResetGame adds its window at once, before a frame has run, and the earlier one is still
    // counted.
    EXPECT_EQ(WindowCount(), 2);
    SDKManager::Inst()->DispatchEvent(eSDKMngEvent::InitExtraDataFinish, core::MakeArgs(false, false));
    Frames(5);
    EXPECT_EQ(NativeSdk::CallCount(NativeSdk::kGetNotchScreen), 2);
    // ResetGame lifts the once-per-launch guard, so the same event that was ignored before now
    // asks for the notch again and opens one more window.
    EXPECT_EQ(WindowCount(), 3);
}

// ---- routines ----

TEST_F(LauncherFixture, FadeWritesClampedAlphaWithUnchangedTiming) {
    Launcher* l = Load({});
    engine::GameObject* go = engine::GameObject::Create("pic");
    auto* img = go->AddComponent<engine::Image>();
    // Three different colour parts make it visible if the fade touches more than the alpha.
    img->SetColor({0.2f, 0.4f, 0.6f, 1});
    bool done = false;
    std::vector<float> written;
    // Fades to alpha 0 within 0.1 s. At 1/30 s per frame each step is a third of the range.
    l->StartRoutine(l->_fade(engine::Ref<engine::Graphic>(img), 0, 0.1f, [&] { done = true; }));
    int frames = 0;
    // The limit of 20 frames ends the loop if the callback never comes.
    while (!done && frames < 20) {
        engine::Engine::RunFrame(kDt);
        ++frames;
        written.push_back(img->GetColor().a);
    }
    EXPECT_TRUE(done);
    EXPECT_EQ(frames, 4);  // 1 → 2/3 → 1/3 → −1/3 (written as 0), then the check ends it
    for (float a : written) {
        EXPECT_GE(a, 0.0f);
        EXPECT_LE(a, 1.0f);
    }
    // Exact, as the last step overshoots below zero and is written as a clean 0.
    EXPECT_EQ(img->GetColor().a, 0.0f);
    EXPECT_FLOAT_EQ(img->GetColor().r, 0.2f);

    // Upwards past 1, and a zero duration.
    img->SetColor({1, 1, 1, 0.5f});
    done = false;
    l->StartRoutine(l->_fade(engine::Ref<engine::Graphic>(img), 1, 0, [&] { done = true; }));
    Frames(1);
    // With no duration the target is reached in the first frame, clamped to 1; the callback still
    // waits for the next frame's check.
    EXPECT_EQ(img->GetColor().a, 1.0f);
    Frames(1);
    EXPECT_TRUE(done);
}

TEST_F(LauncherFixture, DelayWaitsGameTime) {
    Launcher* l = Load({});
    int calls = 0;
    l->StartRoutine(l->_delay(1, [&] { ++calls; }));
    // A null callback has to be accepted. This delay ends at about frame 15, inside the frames run
    // below.
    l->StartRoutine(l->_delay(0.5f, nullptr));
    // 29 frames are 0.967 s, just short of the second; two more make 1.033 s, which leaves room
    // for float rounding at frame 30.
    Frames(29);
    EXPECT_EQ(calls, 0);
    Frames(2);
    EXPECT_EQ(calls, 1);
}

// ---- debug output ----

TEST_F(LauncherFixture, DebugLinesWhenAppSettingDebug) {
    SceneOptions o;
    o.debug = true;
    // The log level has to let debug lines through as well, otherwise the switch alone would show
    // nothing.
    o.logLevel = "Debug";
    // Gives the hour expected in the "11" line and lies before noon, so the notification line is
    // printed too.
    local_->SetTimeOfDay(11, 0, 0);
    std::string error;
    ASSERT_TRUE(NativeSdk::LoadScript(R"({"notch": {"hasNotchScreen": "true", "notchWight": 30, "notchLocation": "top"}})", error));
    Load(o);
    RunUntil([] { return Window() != nullptr; });
    EXPECT_TRUE(HasLine("sdk获取刘海信息前>>>>>>>>>Screen.width1280Screen.height720"));
    EXPECT_TRUE(HasLine("当前小时数>>>11"));
    EXPECT_TRUE(HasLine("添加准时推送>>>>>>>>>>>>>>>"));
    EXPECT_TRUE(HasLine("适配信息>{"));
    EXPECT_TRUE(HasLine("hasNotchScreen width 30 notchLocation top"));
    EXPECT_TRUE(HasLine("sdk获取刘海信息后>>>>>>>>>Screen.width1280Screen.height720"));
    // 30 pixels on a screen of the design's size are 30 units, so the value is printed unchanged.
    EXPECT_TRUE(HasLine("当前刘海占比值>>>>>>>>>30"));
    EXPECT_TRUE(HasLine("屏幕转换比例宽高(1280.0, 720.0)"));
    EXPECT_TRUE(HasLine("镜头距离上幅值>>>>>>1"));
}

TEST_F(LauncherFixture, NoDebugLinesWithoutAppSettingDebug) {
    SceneOptions o;
    // The level lets debug lines through, so their absence below is due to the launcher's switch
    // and not to log filtering.
    o.logLevel = "Debug";
    Load(o);
    RunUntil([] { return Window() != nullptr; });
    EXPECT_FALSE(HasLine("当前小时数>>>"));
    EXPECT_FALSE(HasLine("适配信息>"));
}

}  // namespace
}  // namespace launcher_test
