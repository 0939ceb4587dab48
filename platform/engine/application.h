// Application facts: the platform the client runs as, the editor flag, the data, streaming-assets
// and persistent folders, and the request to quit.
#pragma once

#include <optional>
#include <string>
#include <vector>
#include <string_view>

namespace engine {

enum class RuntimePlatform {
    Android,
    IPhonePlayer,
    WindowsPlayer,
    OSXPlayer,
    LinuxPlayer,
    WindowsEditor,
    OSXEditor,
    LinuxEditor,
    WebGLPlayer,
};

class Application {
public:
    // The platform comes from the setting QN_PLATFORM (an environment variable naming one of the
    // RuntimePlatform members, e.g. "IPhonePlayer"); without it, Android. An unknown name is
    // reported as a console error and Android is used.
    static RuntimePlatform Platform();
    static void SetPlatform(RuntimePlatform p);
    static std::string_view PlatformName(RuntimePlatform p);
    static std::optional<RuntimePlatform> ParsePlatform(std::string_view name);
    static bool IsEditor();         // true only on an editor platform: never by default
    static bool IsMobilePlatform();  // Android or IPhonePlayer

    // Folders, set by the client or a test; empty until set.
    static const std::string& DataPath();
    static void SetDataPath(std::string path);
    static const std::string& StreamingAssetsPath();
    static void SetStreamingAssetsPath(std::string path);
    // The writable folder; made (with its parents) on the first read after it was set. A folder
    // that can't be made is reported as a console error. Never set: a folder of the process's own
    // below the system's temporary folder, removed at exit; set to "": none.
    static const std::string& PersistentDataPath();
    static void SetPersistentDataPath(std::string path);

    // The application's version ("1.0.0" unless set).
    static const std::string& Version();
    static void SetVersion(std::string version);

    // Whether the game keeps running while the application is in the background (off at start).
    static bool RunInBackground();
    static void SetRunInBackground(bool on);

    // Asks the client to stop after the current frame; `exitCode` becomes its exit status (the
    // first request's code stays).
    static void Quit(int exitCode = 0);
    static bool IsQuitRequested();
    // Opens an address in the system's browser: headless, the address is recorded (OpenedURLs).
    static void OpenURL(const std::string& url);
    static const std::vector<std::string>& OpenedURLs();
    static int ExitCode();  // the quit request's code; 0 without one

    // Focus and pause of the application (focused and running at start). A change is delivered at
    // once to every behaviour active and enabled, in attach order: OnApplicationFocus(hasFocus) or
    // OnApplicationPause(paused); setting the state it already has delivers nothing. Outside a frame
    // only (refused with std::logic_error inside one), as the device reports them between frames.
    static bool IsFocused();
    static void SetFocus(bool hasFocus);
    static bool IsPaused();
    static void SetPause(bool paused);

    // Everything back to its start: platform from the setting, no folders, no quit request, focused
    // and running.
    static void Reset();
};

}  // namespace engine
