/*
 * Holds the process-wide application settings (platform, paths, version, focus, pause, quit
 * request) in one record that static accessors read and write without locking. Platform and the
 * persistent folder are worked out on first read unless a setter came before; the other values are
 * plain stored ones. Quit and OpenURL only record what was asked, for other code to read back.
 * Focus and pause changes are also handed on to the behaviours, and only outside a frame.
 */
#include "platform/engine/application.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

#include "platform/engine/console.h"

namespace engine {
namespace detail {
// focus.cpp: refuses a change inside a frame, then hands it to the behaviours.
void RequireOutsideFrame(const char* what);
void DeliverFocus(bool hasFocus);
void DeliverPause(bool paused);
}  // namespace detail
namespace {

// Indexed by the enum's numeric value, and ParsePlatform casts the index back, so the order here
// must follow RuntimePlatform: index 0 is Android.
constexpr std::string_view kNames[] = {"Android",       "IPhonePlayer", "WindowsPlayer",
                                       "OSXPlayer",     "LinuxPlayer",  "WindowsEditor",
                                       "OSXEditor",     "LinuxEditor",  "WebGLPlayer"};

// Reset assigns a fresh State, so the initialisers here are also the values that Reset restores.
struct State {
    bool platform_known = false;
    RuntimePlatform platform = RuntimePlatform::Android;
    std::string data, streaming, persistent;
    bool persistent_set = false;  // by SetPersistentDataPath (an empty path then means none)
    bool persistent_made = false;
    bool quit = false;
    std::vector<std::string> opened_urls;
    int exit_code = 0;
    bool focused = true;
    bool paused = false;
    bool run_in_background = false;
    std::string version = "1.0.0";
};

// Built on the first call, so static initialisers in other files can use it whatever order they
// run in.
State& S() {
    static State s;
    return s;
}

}  // namespace

std::string_view Application::PlatformName(RuntimePlatform p) { return kNames[static_cast<int>(p)]; }

// The match is exact, case included: "android" gives nullopt.
std::optional<RuntimePlatform> Application::ParsePlatform(std::string_view name) {
    for (int i = 0; i < static_cast<int>(std::size(kNames)); ++i)
        if (kNames[i] == name) return static_cast<RuntimePlatform>(i);
    return std::nullopt;
}

RuntimePlatform Application::Platform() {
    State& s = S();
    if (!s.platform_known) {
        // Set before the lookup, so the environment is read and a bad name logged once, until
        // Reset. An earlier SetPlatform skips the lookup altogether.
        s.platform_known = true;
        s.platform = RuntimePlatform::Android;
        if (const char* setting = std::getenv("QN_PLATFORM"); setting && *setting) {
            if (auto p = ParsePlatform(setting)) s.platform = *p;
            else Console::LogError(std::string("Unknown platform \"") + setting + "\" in QN_PLATFORM; running as Android");
        }
    }
    return s.platform;
}

void Application::SetPlatform(RuntimePlatform p) {
    S().platform_known = true;
    S().platform = p;
}

bool Application::IsEditor() {
    RuntimePlatform p = Platform();
    return p == RuntimePlatform::WindowsEditor || p == RuntimePlatform::OSXEditor || p == RuntimePlatform::LinuxEditor;
}

bool Application::IsMobilePlatform() {
    RuntimePlatform p = Platform();
    return p == RuntimePlatform::Android || p == RuntimePlatform::IPhonePlayer;
}

// The reference is to the stored string itself: a later SetDataPath or Reset changes what its
// holder reads.
const std::string& Application::DataPath() { return S().data; }
void Application::SetDataPath(std::string path) { S().data = std::move(path); }
const std::string& Application::StreamingAssetsPath() { return S().streaming; }
void Application::SetStreamingAssetsPath(std::string path) { S().streaming = std::move(path); }

namespace {

// The writable folder of a process that never set one: a folder of its own below the system's
// temporary folder, removed at exit (a device always has such a folder; composing paths on an
// empty one would reach the root of the file system).
const std::string& DefaultPersistentFolder() {
    // Worked out once per process, so the folder stays the same even after Reset; the process id
    // keeps processes running side by side apart.
    static const std::string folder = [] {
        std::error_code ec;
        const std::filesystem::path dir =
            std::filesystem::temp_directory_path(ec) / ("qn-persistent-" + std::to_string(::getpid()));
        // A plain array because the exit handler needs the path late: `folder` finishes
        // construction after atexit is called, so it is destroyed before the handler runs.
        static char name[4096];
        std::snprintf(name, sizeof name, "%s", dir.c_str());
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(name, ignored);
        });
        return dir.string();
    }();
    return folder;
}

}  // namespace

const std::string& Application::PersistentDataPath() {
    State& s = S();
    if (!s.persistent_set && s.persistent.empty()) s.persistent = DefaultPersistentFolder();
    // A failure leaves persistent_made false, so the next call tries again, and logs again if it
    // still fails. A folder that already exists counts as made.
    if (!s.persistent_made && !s.persistent.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(s.persistent, ec);
        if (ec || !std::filesystem::is_directory(s.persistent, ec))
            Console::LogError("Can't make the persistent folder \"" + s.persistent + "\": " + ec.message());
        else
            s.persistent_made = true;
    }
    return s.persistent;
}

void Application::SetPersistentDataPath(std::string path) {
    S().persistent = std::move(path);
    S().persistent_set = true;
    // The new folder is made by the next PersistentDataPath call, not here.
    S().persistent_made = false;
}

void Application::Quit(int exitCode) {
    State& s = S();
    // The first request wins: Quit(2) followed by Quit(0) leaves the exit code at 2.
    if (s.quit) return;
    s.quit = true;
    s.exit_code = exitCode;
}
bool Application::IsQuitRequested() { return S().quit; }
void Application::OpenURL(const std::string& url) { S().opened_urls.push_back(url); }
const std::vector<std::string>& Application::OpenedURLs() { return S().opened_urls; }
int Application::ExitCode() { return S().exit_code; }
bool Application::IsFocused() { return S().focused; }
bool Application::IsPaused() { return S().paused; }

void Application::SetFocus(bool hasFocus) {
    // Tested before the frame check, so repeating the present value is harmless even inside a
    // frame.
    if (S().focused == hasFocus) return;
    detail::RequireOutsideFrame("Application::SetFocus");
    // Stored before delivery, so a behaviour that asks IsFocused while being told sees the new
    // value.
    S().focused = hasFocus;
    detail::DeliverFocus(hasFocus);
}

void Application::SetPause(bool paused) {
    if (S().paused == paused) return;
    detail::RequireOutsideFrame("Application::SetPause");
    S().paused = paused;
    detail::DeliverPause(paused);
}
const std::string& Application::Version() { return S().version; }
void Application::SetVersion(std::string version) { S().version = std::move(version); }
bool Application::RunInBackground() { return S().run_in_background; }
void Application::SetRunInBackground(bool on) { S().run_in_background = on; }

// Delivers no focus or pause change to the behaviours, even when the flags go back to focused and
// not paused.
void Application::Reset() { S() = State{}; }

}  // namespace engine
