// LuaManager: the script host. A scene-bound singleton that owns the one Lua environment in which
// the game's scripts run, serves `require` from an in-memory cache of script chunks, starts the
// game ("GameMain:Start()"), drives the per-frame Lua functions through LuaUpdater, runs script text
// with every error caught and logged, and stops, wipes and disposes the scripts' state.
#pragma once

#include <memory>
#include <optional>
#include <exception>
#include <string>
#include <string_view>
#include <unordered_map>

#include "core/call_back.h"
#include "core/scene_singleton.h"
#include "core/value.h"
#include "platform/engine/object.h"
#include "platform/lua/lua_env.h"

class LuaUpdater;

class LuaManager : public SceneSingleton<LuaManager> {
public:
    // Script chunks by script name (the module's last name part).
    using LuaChunkCache = std::unordered_map<std::string, core::Bytes>;

    static inline const std::string luaScriptsFolder = "LuaScripts";
    static inline const std::string gameMainScriptName = "GameMain";
    static inline const std::string hotfixMainScriptName = "HotfixMain";

    // The environment; none after Dispose (and when it could not be made).
    std::shared_ptr<lua::LuaEnv> luaEnv;
    // The per-frame relay on the host's own object, once the game has started.
    engine::Ref<LuaUpdater> luaUpdater;
    LuaChunkCache assetsLuaCaching;
    // Installed by the scripts: hears the name of a script whose chunk was replaced.
    static inline QuarnCore::CallBack<std::string> LuaReimport;
    // Runs first in Restart and Dispose: holders of Lua functions drop them before the state goes.
    static inline core::MulticastDelegate<void()> OnEnvironmentEnding;
    // Gates script text and the per-frame maintenance.
    bool isActive = true;

    bool HasGameStart() const { return hasGameStart_; }
    bool HasHotfix() const { return hasHotfix_; }

    // Makes a new environment with the built-in modules and the chunk loader, and clears the start
    // flags; "InitLuaEnv null!!!" as an error when no environment could be made.
    void InitLuaEnv();
    const std::shared_ptr<lua::LuaEnv>& GetLuaEnv() const { return luaEnv; }
    void SetLuaBytesCache(LuaChunkCache map) { assetsLuaCaching = std::move(map); }
    // The module loader: dots of the name become slashes (the caller's name is replaced), the last
    // part is the cache key. "LuaDebuggee" is never served; a missing key is logged
    // "ab包中不存在该脚本：<name>" as an error. The entry stays in the cache.
    std::optional<core::Bytes> CustomLoader(std::string& filepath);

    // With an environment: OnInit. Fails (ArgumentNullException) when "GameMain:Start()" leaves one
    // of the globals Update, LateUpdate, FixedUpdate missing.
    void Startup();
    // StartGame, then binds the per-frame functions through the LuaUpdater of the host's object
    // (added when there is none).
    void OnInit();
    // With an environment: require "GameMain", run "GameMain:Start()", set HasGameStart.
    void StartGame();
    // With an environment: set HasHotfix, require "HotfixMain", run "HotfixMain.Start()".
    void StartHotfix();
    // With an environment and HasHotfix: "HotfixMain.Stop()".
    void StopHotfix();
    // With an environment and HasGameStart: "GameMain.Stop()".
    void StopGameMain();
    // Requires the module `scriptName`: Lua's `require` called with the name as its argument (the
    // name is never read as code), gated and logged like SafeDoString under the text
    // "require('<name>')".
    void LoadScript(const std::string& scriptName);
    // Calls the Lua global function `function` with the one text argument `argument`; nothing while
    // inactive or without an environment. An error (a missing function included) is logged
    // "Lua exception : <shownText> >> <message>\n <traceback>" and not passed on.
    void SafeCallGlobal(const std::string& function, const std::string& argument, const std::string& shownText);
    // Runs script text as the chunk "chunk"; nothing while inactive or without an environment. An
    // error is logged "Lua exception : <text> >> <message>\n <traceback>" and not passed on.
    void SafeDoString(const std::string& scriptContent);
    // Logs a failure of script code as an error: "Lua exception : <shownText> >> <message>\n <traceback>"
    // (without "<shownText> >> " when shownText is empty; the traceback of a Lua error only).
    static void LogScriptError(std::string_view shownText, const std::exception& e);
    // LuaReimport(name) when installed.
    void ReimportScript(const std::string& scriptName);
    // Replaces the cached chunk of the file's script (its name without folder and extension) with
    // the file's bytes, calls ReimportScript and logs the change. core::IOException when the file
    // cannot be read (the cache is left as it was).
    void ReLoadLuaFileCaching(const std::string& file);
    // DeleteDelegate, then destroys the LuaUpdater at once.
    void StopLuaEnv();
    // Clears the five life-cycle hooks of luaComponent.
    void DeleteDelegate();
    // Stops the scripts and wipes their modules and globals; the environment stays (see the .cpp).
    void Restart();
    // Ends the environment; the host forgets it. Repeating only clears the hooks again.
    void Dispose() override;
    // A new empty table of the environment. InvalidOperationException without an environment.
    lua::LuaTable CreateNewTable();

    // The file's bytes; none for an empty path or a missing file. The file is made readable and
    // writable for its owner first; a failure is logged "SafeReadAllBytes failed! path = <path> with
    // err = <message>" and gives none. (Not used by the host itself.)
    static std::optional<core::Bytes> SafeReadAllBytes(const std::string& inFile);

protected:
    // Creation step (from the base): InitLuaEnv.
    void Init() override;
    // The environment's per-frame maintenance, while active.
    void Update() override;

private:
    bool hasGameStart_ = false;
    bool hasHotfix_ = false;
};
