/*
 * Owns the scripts' Lua environment and takes it from creation through start, restart and
 * disposal. Init builds the environment and its loader, Startup then runs the main script and
 * attaches a LuaUpdater, and Update ticks the environment. Modules are served from
 * assetsLuaCaching, so their bytes must be there before a script requires them. Host calls into
 * scripts go through SafeCallGlobal and SafeDoString, which log errors instead of throwing and do
 * nothing while the host is inactive or has no live environment.
 */
#include "launch/lua/lua_manager.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "core/failures.h"
#include "launch/lua/lua_behaviour.h"
#include "launch/lua/lua_updater.h"
#include "launch/lua_bindings.h"
#include "platform/engine/console.h"
#include "platform/engine/game_object.h"
#include "platform/lua/lua_bind.h"
#include "platform/lua/pb/lua_pb.h"

namespace fs = std::filesystem;

namespace {

// What the clean-up of Restart keeps of package.loaded and of the global table.
constexpr const char* kKeptModules[] = {"math", "io", "coroutine", "debug", "utf8",
                                        "package", "string", "os", "_G", "table"};
// "_G" and "collectgarbage" must stay listed: the clean-up chunk still looks both up while or
// after it empties the global table.
constexpr const char* kKeptGlobals[] = {
    "realRequire", "rawlen", "setfenv", "tostring", "table", "typeof", "type", "assert", "getmetatable",
    "tonumber", "print", "require", "rawset", "next", "package", "collectgarbage", "_VERSION", "select",
    "utf8", "_G", "xpcall", "error", "debug", "dofile", "rawequal", "string", "cast", "pairs", "io",
    "template", "uint64", "getfenv", "ipairs", "rawget", "os", "setmetatable", "loadfile", "math", "pcall",
    "load", "base", "coroutine"};

// Turns a and b into {["a"]=true,["b"]=true,}, a table that can be tested by key; Lua accepts the
// trailing comma. Names are inserted unescaped, so they must hold no quotes or backslashes.
std::string LuaSet(const std::vector<std::string>& names) {
    std::string out = "{";
    for (const std::string& n : names) out += "[\"" + n + "\"]=true,";
    return out + "}";
}

// The keep sets are locals of the chunk, so wiping the globals does not touch them. Setting
// existing fields to nil during pairs is allowed in Lua; adding fields would not be.
std::string CleanUpChunk() {
    std::vector<std::string> modules(std::begin(kKeptModules), std::end(kKeptModules));
    std::vector<std::string> globals(std::begin(kKeptGlobals), std::end(kKeptGlobals));
    for (const std::string& g : lua::LuaEnv::BindingGlobals()) globals.push_back(g);
    return "local keepModules = " + LuaSet(modules) +
           "\nlocal keepGlobals = " + LuaSet(globals) +
           "\nfor name in pairs(package.loaded) do"
           " if not keepModules[name] then package.loaded[name] = nil end end"
           "\nfor name in pairs(_G) do if not keepGlobals[name] then _G[name] = nil end end"
           "\ncollectgarbage('collect')\n";
}

}  // namespace

void LuaManager::Init() { InitLuaEnv(); }

void LuaManager::InitLuaEnv() {
    try {
        luaEnv = std::make_shared<lua::LuaEnv>();
    } catch (const std::exception&) {
        // A failed construction leaves a null luaEnv, which the other methods test for, so the
        // host stays usable without scripts.
        luaEnv.reset();
    }
    hasGameStart_ = false;
    hasHotfix_ = false;
    if (!luaEnv) {
        engine::Console::LogError("InitLuaEnv null!!!");
        return;
    }
    // The framework's classes, reached by their full names.
    RegisterFrameworkLua();
    lua::bind::Install(*luaEnv);
    // The protocol-buffer module, for the scripts and the descriptors that Main keeps.
    luaEnv->AddBuiltin("pb", luaopen_pb);
    // The loader must not outlive the host: a kept environment asks a destroyed host for nothing.
    engine::Ref<LuaManager> self(this);
    luaEnv->AddLoader([self](std::string& name) -> std::optional<core::Bytes> {
        LuaManager* host = self.Get();
        if (!host) return std::nullopt;
        return host->CustomLoader(name);
    });
}

std::optional<core::Bytes> LuaManager::CustomLoader(std::string& filepath) {
    // Changes the caller's string as well. For "Game.UI.Main" the path becomes "Game/UI/Main" and
    // the key "Main", so modules with the same last part share one cache entry.
    std::replace(filepath.begin(), filepath.end(), '.', '/');
    const std::size_t slash = filepath.rfind('/');
    const std::string key = slash == std::string::npos ? filepath : filepath.substr(slash + 1);
    // Refused before the look-up, so a request for this module logs no error.
    if (key == "LuaDebuggee") return std::nullopt;
    auto it = assetsLuaCaching.find(key);
    if (it != assetsLuaCaching.end()) return it->second;
    engine::Console::LogError("ab包中不存在该脚本：" + filepath);
    return std::nullopt;
}

void LuaManager::Startup() {
    if (luaEnv) OnInit();
}

void LuaManager::OnInit() {
    // The main script runs before the updater is looked up or added, so it cannot count on
    // luaUpdater being set by this call.
    StartGame();
    LuaUpdater* updater = GetGameObject() ? GetGameObject()->GetComponent<LuaUpdater>() : nullptr;
    if (!updater && GetGameObject()) updater = GetGameObject()->AddComponent<LuaUpdater>();
    luaUpdater = engine::Ref<LuaUpdater>(updater);
    if (updater) updater->OnInit(luaEnv);
}

void LuaManager::StartGame() {
    if (!luaEnv) return;
    LoadScript(gameMainScriptName);
    SafeDoString("GameMain:Start()");
    // Reached even when the script failed, since errors are logged and swallowed above;
    // StopGameMain will then still call GameMain.Stop.
    hasGameStart_ = true;
}

void LuaManager::StartHotfix() {
    if (!luaEnv) return;
    // Set before the script runs, so a StopHotfix issued from inside it already takes effect.
    hasHotfix_ = true;
    LoadScript(hotfixMainScriptName);
    SafeDoString("HotfixMain.Start()");
}

void LuaManager::StopHotfix() {
    if (luaEnv && hasHotfix_) SafeDoString("HotfixMain.Stop()");
}

void LuaManager::StopGameMain() {
    if (luaEnv && hasGameStart_) SafeDoString("GameMain.Stop()");
}

void LuaManager::LoadScript(const std::string& scriptName) {
    // The name travels as an argument of require; the third text serves only the error line.
    SafeCallGlobal("require", scriptName, "require('" + scriptName + "')");
}

// With shown text "GameMain:Start()" and error "boom" the line reads "Lua exception :
// GameMain:Start() >> boom", then a line break and, for a LuaException, the stack trace.
void LuaManager::LogScriptError(std::string_view shownText, const std::exception& e) {
    std::string line = "Lua exception : ";
    if (!shownText.empty()) line.append(shownText).append(" >> ");
    line.append(e.what()).append("\n ");
    if (const auto* lua = dynamic_cast<const lua::LuaException*>(&e)) line += lua->StackTrace();
    engine::Console::LogError(line);
}

void LuaManager::SafeCallGlobal(const std::string& function, const std::string& argument, const std::string& shownText) {
    const std::shared_ptr<lua::LuaEnv> env = luaEnv;  // the script may dispose the host
    if (!isActive || !env || env->Disposed()) return;
    // The exception for a missing function is thrown inside this block on purpose of control flow:
    // it is logged like an error raised by the script itself.
    try {
        const lua::LuaValue fn = env->Global().Get(function);
        if (!fn.AsFunction())
            throw lua::LuaException("attempt to call a " + std::string(fn.IsNil() ? "nil" : "non-function") +
                                    " value (global '" + function + "')");
        fn.AsFunction()->Call({lua::LuaValue(argument)});
    } catch (const std::exception& e) {
        LogScriptError(shownText, e);
    }
}

void LuaManager::SafeDoString(const std::string& scriptContent) {
    const std::shared_ptr<lua::LuaEnv> env = luaEnv;  // the script may dispose the host
    if (!isActive || !env || env->Disposed()) return;
    try {
        env->DoString(scriptContent, "chunk");
    } catch (const std::exception& e) {
        LogScriptError(scriptContent, e);
    }
}

void LuaManager::ReimportScript(const std::string& scriptName) {
    if (LuaReimport) {
        // Called through a copy, because the hook may clear or replace LuaReimport while it runs.
        const auto hook = LuaReimport;
        hook(scriptName);
    }
}

void LuaManager::ReLoadLuaFileCaching(const std::string& file) {
    // The stem of "UI/Main.lua" is "Main", the same form of key that CustomLoader looks up.
    const std::string name = fs::path(file).stem().string();
    std::ifstream in(file, std::ios::binary);
    if (!in) throw core::IOException("Could not read the file '" + file + "'.");
    core::Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) throw core::IOException("Could not read the file '" + file + "'.");
    // Must be read before the assignment below, which creates the entry and would make each file
    // look already cached.
    const bool had = assetsLuaCaching.count(name) != 0;
    assetsLuaCaching[name] = std::move(bytes);
    // Follows the cache update, so a hook that requires the module again is served the new bytes.
    ReimportScript(name);
    engine::Console::Log(std::string(had ? "<color=gold><size=15>强制重写LuaCaching:    "
                                         : "<color=gold><size=15>新增LuaCaching:    ") +
                         name + "</size></color>");
}

void LuaManager::StopLuaEnv() {
    // The hooks go first, so destroying the updater cannot set off a life-cycle call into the
    // scripts.
    DeleteDelegate();
    if (LuaUpdater* updater = luaUpdater.Get()) engine::DestroyImmediate(updater);
    luaUpdater.Reset();
}

// With these empty, LuaBehaviour::Forward returns early and new luaComponents bind without calling
// a script.
void LuaManager::DeleteDelegate() {
    luaComponent::luaAwake = nullptr;
    luaComponent::luaOnEnable = nullptr;
    luaComponent::luaStart = nullptr;
    luaComponent::luaDisable = nullptr;
    luaComponent::luaOnDestory = nullptr;
}

// Keeps the same environment and empties it. The order matters: listeners and the Stop functions
// need the scripts' globals, which the clean-up chunk removes. The script cache is emptied too and
// has to be filled again before modules can be loaded.
void LuaManager::Restart() {
    if (!OnEnvironmentEnding.IsNone()) OnEnvironmentEnding();
    StopHotfix();
    StopGameMain();
    StopLuaEnv();
    assetsLuaCaching.clear();
    SafeDoString(CleanUpChunk());
    // the namespace globals come back; the root and utility tables were kept
    if (isActive && luaEnv && !luaEnv->Disposed()) lua::bind::Install(*luaEnv);
}

// Listeners are told first, while the environment still exists. A repeated call notifies them
// again but ends at the luaEnv test.
void LuaManager::Dispose() {
    if (!OnEnvironmentEnding.IsNone()) OnEnvironmentEnding();
    LuaReimport = nullptr;
    DeleteDelegate();
    if (LuaUpdater* updater = luaUpdater.Get()) updater->OnDispose();
    if (!luaEnv) return;
    // Taken out of the member before disposal, so calls that come back to the host meanwhile find
    // no environment and return or throw instead of using a half-closed one.
    const std::shared_ptr<lua::LuaEnv> env = std::move(luaEnv);
    luaEnv.reset();
    try {
        env->Dispose();
    } catch (const std::exception& e) {
        // The empty text drops the " >> " part, as no script call is to be shown.
        LogScriptError("", e);
    }
}

lua::LuaTable LuaManager::CreateNewTable() {
    if (!luaEnv || luaEnv->Disposed()) throw core::InvalidOperationException("The Lua environment has not been started");
    return luaEnv->NewTable();
}

void LuaManager::Update() {
    if (isActive && luaEnv) luaEnv->Tick();
}

// No value means an empty path, something other than a regular file, or a logged failure; an empty
// file gives an empty byte array instead.
std::optional<core::Bytes> LuaManager::SafeReadAllBytes(const std::string& inFile) {
    if (inFile.empty()) return std::nullopt;
    std::error_code ec;
    if (!fs::is_regular_file(inFile, ec)) return std::nullopt;
    try {
        // Adds owner access and leaves the other permission bits alone. A failure here throws and
        // ends in the handler below, so the file is then not read.
        fs::permissions(inFile, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::add);
        std::ifstream in(inFile, std::ios::binary);
        if (!in) throw core::IOException("Could not open the file.");
        core::Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (in.bad()) throw core::IOException("Could not read the file.");
        return bytes;
    } catch (const std::exception& e) {
        engine::Console::LogError("SafeReadAllBytes failed! path = " + inFile + " with err = " + e.what());
        return std::nullopt;
    }
}
