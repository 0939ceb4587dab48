// A launch scene on the engine stand-in: the launcher with its UI roots, layers and camera, the
// built-in templates packed from demo/Resources, the real SDK layers over the native SDK stand-in,
// a manual frame clock and a manual local clock.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "core/halm_log/log.h"
#include "core/log.h"
#include "graphics/camera/graphics_quality_manager.h"
#include "launch/launcher.h"
#include "launch/launcher_loading.h"
#include "platform/engine/application.h"
#include "platform/engine/bundle_packer.h"
#include "platform/engine/console.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/local_clock.h"
#include "platform/engine/player_prefs.h"
#include "platform/engine/screen.h"
#include "platform/engine/time.h"
#include "platform/engine/transform.h"
#include "platform/native_sdk/native_sdk.h"
#include "sdk/adapters/kest_config_manager.h"
#include "sdk/adapters/launcher_sdk_services.h"
#include "sdk/core/kest_sdk.h"
#include "sdk/core/sdk_manager.h"

namespace launcher_test {

using json = nlohmann::json;

// What a test changes of the launch scene.
struct SceneOptions {
    // Load passes this to the engine's screen. By default it equals the design size, so one screen
    // pixel is one UI unit and notch widths need no conversion.
    int screenW = 1280, screenH = 720;
    // Written as the reference resolution of both scalers, against which the launcher compares the
    // screen's aspect ratio.
    float designW = 1280, designH = 720;
    bool showSplash = false, showHASplash = false;
    bool usedAssetBundle = false;
    bool isSDK = true;
    bool debug = false;
    bool allowRemoteDebug = false;
    // Has its own switch, apart from dropLayers, because the launcher treats this layer as
    // optional and reports no error without it.
    bool withThreeDLayer = true;
    bool withCamera = true;
    std::vector<std::string> dropLayers;  // required layers left out
    std::string releaseDate = "2026-12-30";
    std::string logLevel = "Warning";
    bool isOnlyDynamicUpdate = false;
    bool isRemotePackage = false;
    bool isOverseas = false;
    bool allowBinary = false;
};

// The names become children of UIRoot in this order. Tests also loop over the list to check each
// layer, so a layer added here is created and checked together.
inline const char* const kAllLayers[] = {"NormalLayer", "SceneLayer", "InfoLayer", "VideoLayer", "GMEUIRoot",
                                         "TopLayer", "MaskTipsLayer", "LoadingLayer", "ThreeDLayer"};

// Anchors at the parent's corners with no size difference make the rectangle fill its parent with
// all offsets at 0. An inset written by the launcher can then be read straight from OffsetMin and
// OffsetMax.
inline json Stretch() {
    return {{"type", "RectTransform"}, {"anchorMin", {0, 0}}, {"anchorMax", {1, 1}}, {"sizeDelta", {0, 0}}};
}

// Builds the whole scene as text. The launcher component refers to its roots by path, such as
// "Launcher/UIRoot", so the object names further down must agree with those paths.
inline std::string SceneJson(const SceneOptions& o) {
    json layers = json::array();
    for (const char* n : kAllLayers) {
        if (std::string(n) == "ThreeDLayer" && !o.withThreeDLayer) continue;
        // The list holds std::string, so each comparison with the plain pointer is by content, not
        // by address.
        if (std::find(o.dropLayers.begin(), o.dropLayers.end(), n) != o.dropLayers.end()) continue;
        layers.push_back({{"name", n}, {"components", {Stretch()}}});
    }
    // Shared by both canvases. Tests read a match value of 0.5 afterwards as "the launcher left
    // the scaler alone".
    json scaler = {{"type", "CanvasScaler"}, {"uiScaleMode", 1}, {"referenceResolution", {o.designW, o.designH}},
                   {"matchWidthOrHeight", 0.5}};
    json launcher = {{"type", "Launcher"},
                     {"UIRoot", "Launcher/UIRoot"},
                     {"UIScaler", "Launcher/UIRoot"},
                     {"TopUIRoot", "Launcher/TopUIRoot"},
                     {"TopUIScaler", "Launcher/TopUIRoot"},
                     {"UsedAssetBundle", o.usedAssetBundle},
                     {"IsSDK", o.isSDK},
                     {"ShowSplash", o.showSplash},
                     {"ShowHASplash", o.showHASplash},
                     {"LogLevel", o.logLevel},
                     {"AppSetting_DEBUG", o.debug},
                     {"allowRemoteDebug", o.allowRemoteDebug},
                     {"releaseDate", o.releaseDate},
                     {"IsOnlyDynamicUpdate", o.isOnlyDynamicUpdate},
                     {"IsRemotePackage", o.isRemotePackage},
                     {"IsOverseas", o.isOverseas},
                     {"allowBinary", o.allowBinary},
                     {"configPackage",
                      {{"configrations",
                        {{{"type", "SDKConfigration"},
                          {"name", "kest_sdk"},
                          {"value", {{"domain", "https://sdk.test"}, {"channelId", "ch7"}, {"isLandscape", true},
                                     {"inHouse", true}, {"logEnable", true}}}}}}}}};
    // The two black bars start inactive. Tests look them up with GameObject::Find and take a hit
    // as a sign that the launcher switched them on.
    json children = {
        {{"name", "UIRoot"}, {"components", {Stretch(), {{"type", "Canvas"}}, scaler}}, {"children", layers}},
        {{"name", "TopUIRoot"},
         {"components", {Stretch(), {{"type", "Canvas"}}, scaler}},
         {"children",
          {{{"name", "MatchBlack"},
            {"children",
             {{{"name", "top"}, {"active", false}}, {{"name", "bottom"}, {"active", false}}}}}}}}};
    // The extra pair of braces matters: it makes "components" an array with one object. With one
    // pair less, nlohmann::json would read {"type", "Camera"} as a member and build a plain
    // object.
    if (o.withCamera) children.push_back({{"name", "3DUICamera"}, {"components", {{{"type", "Camera"}}}}});
    json scene = {{"objects", {{{"name", "Launcher"}, {"components", {launcher}}, {"children", children}}}}};
    return scene.dump();
}

class LauncherFixture : public ::testing::Test {
protected:
    // Thirty frames make one second of game time; the frame counts expected in the tests, such as
    // 150 for 5 s, rest on this step.
    static constexpr float kDt = 1.0f / 30;

    // Resets come first, because the engine, the console, the native SDK and the switches are
    // static and keep what the last test left. Then the services are installed, the templates are
    // packed, and the paths and clock are set, so that a scene can be loaded as soon as a test
    // begins.
    void SetUp() override {
        engine::Engine::Reset();
        engine::Console::Reset();
        engine::Console::SetEcho(false);
        native_sdk::NativeSdk::Reset();
        // Emptied before the two install calls below, so that nothing they set is wiped.
        Launcher::Services() = LauncherServices{};
        Launcher::RegisterTemplateComponent();
        InstallLauncherSdkServices();
        GraphicsQualityManager::InstallLauncherService();
        GraphicsQualityManager::mApplicationIsQuitting = false;
        KestSpace::KestSDK::IsDebug = false;
        KestSpace::Log::enable = false;
        Halm::Log::Log::LEVEL = Halm::Log::Log::LogLevel::All;
        // The test's own name in the path keeps tests apart when several processes run at once.
        dir_ = std::filesystem::temp_directory_path() /
               ("qn_launcher_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // Removes what an aborted earlier run of the same test may have left.
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_ / "data");
        std::string error;
        ASSERT_TRUE(engine::BundlePacker::PackResources(std::string(QN_SOURCE_DIR) + "/demo/Resources", dir_.string(), error))
            << error;
        engine::Application::SetDataPath(dir_.string());
        engine::Application::SetPersistentDataPath((dir_ / "data").string());
        local_ = std::make_shared<engine::ManualLocalClock>();
        // Nine in the morning lies before both daily notifications, so by default a launch
        // schedules two of them.
        local_->SetTimeOfDay(9, 0, 0);
        engine::LocalTime::SetClock(local_);
    }

    // The engine goes first, while the services and packed files that its objects may use still
    // exist; the directory is deleted last.
    void TearDown() override {
        engine::Engine::Reset();
        engine::LocalTime::Reset();
        native_sdk::NativeSdk::Reset();
        Launcher::Services() = LauncherServices{};
        QuarnCore::Log::Init(nullptr);
        engine::Console::Reset();
        std::filesystem::remove_all(dir_);
    }

    // Makes the launch scene (the launcher wakes) with the screen of `o`.
    Launcher* Load(const SceneOptions& o) {
        // The screen size must be set before the scene is loaded, because the launcher measures it
        // when it wakes.
        engine::Screen::SetResolution(o.screenW, o.screenH);
        // Table tests reset the engine between loads; setting the clock again here keeps the local
        // time under the test's control each time.
        engine::LocalTime::SetClock(local_);
        // EXPECT rather than ASSERT, as an ASSERT cannot be used in a function that returns a
        // value. A failed load may give null, so callers check the result before they use it.
        EXPECT_TRUE(engine::LoadSceneObjects(SceneJson(o), "Launcher"));
        return Launcher::Inst;
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine::Engine::RunFrame(kDt);
    }
    // Runs frames until `done` holds (at most `limit`); the number of frames run. Past the first
    // hundred frames each frame also waits a millisecond, so that work on other threads (the
    // loopback peers' replies, file loads) gets real time on a loaded machine.
    int RunUntil(const std::function<bool()>& done, int limit = 600) {
        // The condition is tested before each frame, so one that already holds runs no frame and
        // gives 0. Reaching the limit is not a failure here: callers have to check the condition
        // themselves afterwards.
        int n = 0;
        while (!done() && n < limit) {
            engine::Engine::RunFrame(kDt);
            // The wait costs real time only; game time still moves by kDt per frame, so timings
            // measured in frames are unaffected.
            if (++n > 100) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return n;
    }

    // Finds the window's object, which appears before its LauncherLoading component does while a
    // splash is still running. A non-null result therefore does not mean that the component is
    // there.
    static engine::GameObject* Window() {
        engine::GameObject* l = engine::GameObject::Find("Launcher");
        if (!l) return nullptr;
        engine::Transform* t = l->GetTransform()->Find("LauncherLoading");
        return t ? t->GetGameObject() : nullptr;
    }
    // Window() gives one match at most, so a second window opened by mistake shows up only in this
    // count.
    static int WindowCount() {
        engine::GameObject* l = engine::GameObject::Find("Launcher");
        int n = 0;
        if (!l) return 0;
        for (int i = 0; i < l->GetTransform()->ChildCount(); ++i)
            n += l->GetTransform()->GetChild(i)->GetGameObject()->Name() == "LauncherLoading";
        return n;
    }
    // Null when the layer is missing; tests that use the result directly must have the layer in
    // their scene.
    static engine::RectTransform* Layer(const char* name) {
        engine::GameObject* go = engine::GameObject::Find(std::string("Launcher/UIRoot/") + name);
        return go ? go->GetComponent<engine::RectTransform>() : nullptr;
    }
    // Looks through what the console has gathered since its last reset or clear, so a table test
    // clears it between cases to keep an earlier message from matching.
    static bool HasError(const std::string& part) {
        for (const auto& e : engine::Console::Entries())
            if (e.type == engine::LogType::Error && e.text.find(part) != std::string::npos) return true;
        return false;
    }
    static bool HasWarning(const std::string& part) {
        for (const auto& e : engine::Console::Entries())
            if (e.type == engine::LogType::Warning && e.text.find(part) != std::string::npos) return true;
        return false;
    }
    // Accepts a line of whatever type, unlike the two above.
    static bool HasLine(const std::string& part) {
        for (const auto& e : engine::Console::Entries())
            if (e.text.find(part) != std::string::npos) return true;
        return false;
    }

    std::filesystem::path dir_;
    // Shared with the engine's local time: changing it through this pointer changes the hour the
    // launcher reads.
    std::shared_ptr<engine::ManualLocalClock> local_;
};

}  // namespace launcher_test
