// qnclient: the headless game client. Runs a game folder on the engine's frame loop, in real time
// at the target frame rate: the launch scene's launcher starts the SDK, the loading window runs the
// hot update and loads the code modules, the launch makes "Main", which runs its start-up loads and
// starts the Lua game. The client stops when the game quits (Application.Quit(code)), at the frame
// limit or on a signal.
//
//   qnclient [--game DIR] [--data DIR] [--frames N] [--fps N] [--server HOST:PORT] [--screen WxH]
//
// --game: the game folder (data folder; its "StreamingAssets" is the streaming-assets folder, whose
// "ClientRes/Android/" holds the packed bundles); --data: the writable (persistent) folder, made when
// missing; --frames: stop after N frames (default: no limit); --fps: the target frame rate until the
// game sets its own; --server: the game server, given to the game as the SDK gives it: the entry
// "gameServer" of the SDK's init extra data (the game folder's SDK script names one already);
// --screen: the screen's size in pixels (default 1280x720); --sdk-server: the SDK's account
// services (https URL; the channel's center and role domains, and the SDK settings' domain, where
// the default channel finds its init server); --sdk-ca: a certificate the web requests trust
// besides the system's (the loopback SDK server's own); --no-native: the SDK script's "native"
// entry false, so that the SDK takes the default channel and its in-house account screens;
// --account PHONE:PASSWORD: plays the account screens with that account (account_player.h).
// The launch scene is the game folder's "Scenes/Launcher.json"; the native SDK stand-in follows the
// game folder's "native_sdk.json" (see platform/native_sdk/native_sdk.h).
// Signals: SIGUSR1 switches the application's focus (lost, then back), SIGUSR2 its pause (paused,
// then resumed), between two frames; SIGINT and SIGTERM stop the client.
// Lines of its own: "qnclient: GameMain:Start() ran after F frames, S s" once the Lua game started;
// the last line says why it stopped.
// Exit codes: the game's quit code; 1 the frame limit or a signal came first, or a frame failed;
// 2 bad argument; 3 missing or unusable folder.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <string_view>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include "apps/qnclient/account_player.h"
#include "graphics/camera/graphics_manager.h"
#include "graphics/camera/graphics_quality_manager.h"
#include "graphics/scene/scene_readers.h"
#include "graphics/scene/weather_readers.h"
#include "launch/hot_dll_loader.h"
#include "launch/global_config.h"  // the start-up tables' row classes register themselves
#include "launch/launcher.h"
#include "launch/launcher_loading.h"
#include "launch/lua/lua_manager.h"
#include "launch/main.h"
#include "platform/engine/screen.h"
#include "platform/native_sdk/native_sdk.h"
#include "sdk/adapters/kest_config_manager.h"
#include "sdk/adapters/launcher_sdk_services.h"
#include "launch/launcher_services.h"
#include "core/engine_logger_utility.h"
#include "core/log.h"
#include "platform/engine/application.h"
#include "platform/engine/console.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/player_prefs.h"
#include "platform/engine/time.h"
#include "platform/engine/web_request.h"
#include "resource/resource_manager.h"

namespace {

constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;
constexpr int kExitFolder = 3;

struct Options {
    std::string game = "demo";
    std::string data = "qnclient-data";
    long frames = 0;  // 0: no limit
    long fps = 30;
    std::string server;  // HOST:PORT; empty: the SDK script's own entry
    std::string sdkServer, sdkCa;
    bool noNative = false;
    std::string accountPhone, accountPassword;  // --account
    int screenWidth = engine::Screen::kDefaultWidth;
    int screenHeight = engine::Screen::kDefaultHeight;
};

std::atomic<bool> g_stop{false};
std::atomic<int> g_focusSwitches{0};
std::atomic<int> g_pauseSwitches{0};

void OnSignal(int) { g_stop = true; }
void OnFocusSignal(int) { ++g_focusSwitches; }
void OnPauseSignal(int) { ++g_pauseSwitches; }

const char* kUsage =
    "usage: qnclient [--game DIR] [--data DIR] [--frames N] [--fps N] [--server HOST:PORT] [--screen WxH]\n"
    "               [--sdk-server URL] [--sdk-ca FILE] [--no-native] [--account PHONE:PASSWORD]\n";

int Usage(const std::string& why) {
    std::fprintf(stderr, "qnclient: %s\n%s", why.c_str(), kUsage);
    return kExitUsage;
}

bool ParsePositive(const char* text, long max, long& out) {
    char* end = nullptr;
    errno = 0;
    long v = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || errno != 0 || v <= 0 || v > max) return false;
    out = v;
    return true;
}

// Fills `opt` from the command line; a non-negative result is the exit code to stop with.
int Parse(int argc, char** argv, Options& opt) {
    for (int i = 1; i < argc; ++i) {
        std::string_view a = argv[i];
        if (a == "--help" || a == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (a == "--no-native") {
            opt.noNative = true;
            continue;
        }
        if (a != "--game" && a != "--data" && a != "--frames" && a != "--fps" && a != "--server" && a != "--screen" &&
            a != "--sdk-server" && a != "--sdk-ca" && a != "--account")
            return Usage("unknown argument " + std::string(a));
        if (i + 1 >= argc) return Usage("missing value for " + std::string(a));
        const char* v = argv[++i];
        if (a == "--game") opt.game = v;
        else if (a == "--data") opt.data = v;
        else if (a == "--sdk-server") {
            opt.sdkServer = v;
            if (opt.sdkServer.rfind("https://", 0) != 0) return Usage("--sdk-server takes an https URL");
        } else if (a == "--sdk-ca") opt.sdkCa = v;
        else if (a == "--account") {
            const std::string pair = v;
            const auto colon = pair.find(':');
            if (colon == std::string::npos || colon == 0 || colon + 1 == pair.size())
                return Usage("--account takes PHONE:PASSWORD");
            opt.accountPhone = pair.substr(0, colon);
            opt.accountPassword = pair.substr(colon + 1);
        }
        else if (a == "--server") {
            const std::string hp = v;
            const auto colon = hp.rfind(':');
            long port = 0;
            if (colon == std::string::npos || colon == 0 || !ParsePositive(hp.c_str() + colon + 1, 65535, port))
                return Usage("--server takes HOST:PORT");
            opt.server = hp;
        }
        else if (a == "--screen") {
            const std::string wh = v;
            const auto x = wh.find('x');
            long w = 0, h = 0;
            if (x == std::string::npos || !ParsePositive(wh.substr(0, x).c_str(), 100000, w) ||
                !ParsePositive(wh.c_str() + x + 1, 100000, h))
                return Usage("--screen takes WIDTHxHEIGHT");
            opt.screenWidth = static_cast<int>(w);
            opt.screenHeight = static_cast<int>(h);
        }
        else if (a == "--frames") {
            if (!ParsePositive(v, 1L << 30, opt.frames)) return Usage("--frames takes a positive number");
        } else if (!ParsePositive(v, 1000, opt.fps)) {
            return Usage("--fps takes a number from 1 to 1000");
        }
    }
    if (opt.game.empty()) return Usage("--game takes a folder");
    if (opt.data.empty()) return Usage("--data takes a folder");
    return -1;
}

int FolderError(const std::string& why) {
    std::fprintf(stderr, "qnclient: %s\n", why.c_str());
    return kExitFolder;
}

// The game folder's SDK script, with the game server's entry of the init extra data replaced when
// `server` is given. False with `error` set when the script is unusable.
bool LoadSdkScript(const std::filesystem::path& file, const std::string& server, const std::string& sdkServer,
                   bool noNative, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        if (noNative) return native_sdk::NativeSdk::LoadScript(R"({"native": false})", error);
        if (server.empty()) return true;  // the stand-in's defaults
        error = "no " + file.string() + " to give the server to";
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    nlohmann::ordered_json script = nlohmann::ordered_json::parse(text.str(), nullptr, false);
    if (script.is_discarded() || !script.is_object()) {
        error = file.string() + " is not a JSON object";
        return false;
    }
    if (!server.empty()) script["extraData"]["gameServer"] = server;
    if (!sdkServer.empty()) script["params"]["centerDomain"] = script["params"]["roleDomain"] = sdkServer;
    if (noNative) script["native"] = false;
    return native_sdk::NativeSdk::LoadScript(script.dump(), error);
}

void SwitchFocusAndPause() {
    for (int n = g_focusSwitches.exchange(0); n > 0; --n) {
        engine::Console::Log(std::string("qnclient: focus ") + (engine::Application::IsFocused() ? "lost" : "back"));
        engine::Application::SetFocus(!engine::Application::IsFocused());
    }
    for (int n = g_pauseSwitches.exchange(0); n > 0; --n) {
        engine::Console::Log(std::string("qnclient: ") + (engine::Application::IsPaused() ? "resumed" : "paused"));
        engine::Application::SetPause(!engine::Application::IsPaused());
    }
}

}  // namespace

int main(int argc, char** argv) {
    Options opt;
    if (int code = Parse(argc, argv, opt); code >= 0) return code;

    namespace fs = std::filesystem;
    std::error_code ec;
    if (!fs::is_directory(opt.game, ec)) return FolderError("game folder not found: " + opt.game);
    fs::path game = fs::absolute(opt.game, ec);
    fs::path data = fs::absolute(opt.data, ec);
    if (fs::exists(data, ec) && !fs::is_directory(data, ec))
        return FolderError("data folder is not a folder: " + opt.data);

    engine::Engine::Reset(std::make_shared<engine::RealClock>());
    engine::Application::SetDataPath(game.string());
    engine::Application::SetStreamingAssetsPath((game / "StreamingAssets").string());
    engine::Application::SetPersistentDataPath(data.string());
    if (!fs::is_directory(engine::Application::PersistentDataPath(), ec))
        return FolderError("data folder can't be made: " + opt.data);
    engine::Time::SetTargetFrameRate(static_cast<int>(opt.fps));
    engine::Screen::SetResolution(opt.screenWidth, opt.screenHeight);

    const auto started = std::chrono::steady_clock::now();
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    std::signal(SIGUSR1, OnFocusSignal);
    std::signal(SIGUSR2, OnPauseSignal);

    engine::Console::Log("qnclient: game " + game.string() + ", data " + data.string() + ", platform " +
                         std::string(engine::Application::PlatformName(engine::Application::Platform())));
    // The framework's own warnings and errors go to the console.
    QuarnCore::Log::Init(std::make_shared<FrameWork::EngineLoggerUtility>(""));
    QuarnCore::Log::Level = QuarnCore::Log::LogLevel::Warning;
    // The launch scene's launcher reaches the SDK layer and the quality manager through these.
    Launcher::RegisterTemplateComponent();
    ResourceLoad::RegisterLoadConfigTemplate();
    FrameWork::Graphic::GraphicsManagerLuncher::RegisterTemplateComponents();
    // The world's templates carry the scene environment's components.
    FrameWork::Environment::RegisterSceneTemplateComponents();
    // ... and the weather's controls and marks, and the light maps of baked templates.
    FrameWork::Graphic::RegisterWeatherTemplateComponents();
    InstallLauncherSdkServices();
    // The SDK server is also the settings' domain the launcher copies from its configuration.
    if (!opt.sdkServer.empty()) {
        LauncherServices& services = Launcher::Services();
        services.copySdkSettings = [copy = services.copySdkSettings, domain = opt.sdkServer](const SDKConfigration& c) {
            if (copy) copy(c);
            KestConfigManager::Instance().ConfigScriptable->domain = domain;
        };
    }
    GraphicsQualityManager::InstallLauncherService();
    // The key that checks the manifest of the hot update's code modules: the game folder's own file,
    // which the hot update never writes.
    if (!HotDllLoader::Settings().ReadPublicKey((game / "module_key.pub").string()))
        engine::Console::LogWarning("qnclient: the game folder has no usable module_key.pub; code modules of the hot "
                                    "update are refused");
    native_sdk::NativeSdk::Reset();
    if (!opt.sdkCa.empty()) engine::WebRequest::SetTrustedCaFile(opt.sdkCa);
    if (std::string error; !LoadSdkScript(game / native_sdk::NativeSdk::kScriptFile, opt.server, opt.sdkServer, opt.noNative, error)) {
        if (!opt.server.empty()) return Usage("--server can't reach the game: " + error);
        engine::Console::LogError("qnclient: the native SDK script is unusable, its defaults are used: " + error);
    }
    // The launch makes the game's root on "Main".
    LauncherLoading::AddMainComponent = [](engine::GameObject* mainObj) -> FrameWork::QNApplication* {
        return mainObj->AddComponent<Main>();
    };
    if (!fs::is_regular_file(engine::SceneFilePath("Launcher"), ec))
        engine::Console::LogWarning("qnclient: the game folder has no launch scene " + engine::SceneFilePath("Launcher"));
    engine::LoadScene("Launcher");

    using Clock = std::chrono::steady_clock;
    auto last = Clock::now();
    auto next = last;
    long ran = 0;
    const char* why = "frame limit reached";
    bool gameStarted = false;
    std::optional<AccountPlayer> player;
    if (!opt.accountPhone.empty()) player.emplace(opt.accountPhone, opt.accountPassword);
    try {
        for (;;) {
            if (engine::Application::IsQuitRequested()) {
                why = "the game asked to quit";
                break;
            }
            if (opt.frames > 0 && ran >= opt.frames) break;
            if (g_stop) {
                why = "stopped by a signal";
                break;
            }
            SwitchFocusAndPause();
            int fps = engine::Time::TargetFrameRate();
            auto period = std::chrono::duration_cast<Clock::duration>(
                std::chrono::duration<double>(1.0 / (fps > 0 ? fps : opt.fps)));
            next += period;
            std::this_thread::sleep_until(next);
            auto now = Clock::now();
            if (now - next > period * 4) next = now;  // fell far behind: don't try to catch up
            float delta = std::chrono::duration<float>(now - last).count();
            last = now;
            engine::Engine::RunFrame(delta);
            ++ran;
            if (player) player->Frame();
            if (!gameStarted && LuaManager::mInstance && LuaManager::mInstance->HasGameStart()) {
                gameStarted = true;
                const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
                engine::Console::Log("qnclient: GameMain:Start() ran after " + std::to_string(ran) + " frames, " +
                                     std::to_string(s) + " s");
            }
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "qnclient: frame %ld failed: %s\n", ran + 1, e.what());
        return kExitFailure;
    }

    // The calls the SDK made through the native bridge (class, method and descriptor; arguments
    // may carry tokens and are left out), in the order of their first call.
    std::vector<std::pair<std::string, int>> bridgeCalls;
    for (const native_sdk::Call& c : native_sdk::NativeSdk::Calls()) {
        if (c.descriptor.empty()) continue;
        const std::string name = c.target + "." + c.method + c.descriptor;
        auto it = std::find_if(bridgeCalls.begin(), bridgeCalls.end(), [&](const auto& b) { return b.first == name; });
        if (it == bridgeCalls.end()) bridgeCalls.emplace_back(name, 1);
        else ++it->second;
    }
    for (const auto& [name, n] : bridgeCalls)
        engine::Console::Log("qnclient: native SDK call " + name + (n > 1 ? " x" + std::to_string(n) : ""));

    const bool quit = engine::Application::IsQuitRequested();
    const int code = quit ? engine::Application::ExitCode() : kExitFailure;
    engine::PlayerPrefs::Save();
    const std::string said = "qnclient: " + std::string(why) + (quit ? " (" + std::to_string(code) + ")" : "") + " after " +
                             std::to_string(ran) + " frames, " + std::to_string(engine::Time::RealtimeSinceStartup()) + " s";
    if (code == 0) engine::Console::Log(said);
    else engine::Console::LogError(said);
    ResourceLoad::ResourceManager::Shutdown();
    engine::Engine::Reset();
    QuarnCore::Log::Init(nullptr);
    return code;
}
