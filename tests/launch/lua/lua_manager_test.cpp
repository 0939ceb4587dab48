/*
 * Takes the host through its life with small script texts: loading modules, starting the game,
 * running frames, restarting, hotfixing and disposing. SetCache supplies the chunks, Startup runs
 * GameMain and binds its frame functions to a LuaUpdater, and Engine::RunFrame then drives them.
 * Scripts leave their traces in globals, while the host reports script errors to the console, so
 * the tests read both. Several tests clear the console midway so that later checks see only new
 * lines.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "core/failures.h"
#include "launch/lua/game_main.h"
#include "launch/lua/lua_updater.h"
#include "lua_fixture.h"
#include "platform/engine/game_object.h"
#include "platform/engine/time.h"

namespace fs = std::filesystem;
using engine::Console;
using engine::LogType;

namespace {

// A game whose per-frame functions record what they get.
const char* kGameMain = R"(
GameMain = {}
frames, lates, fixeds = 0, 0, 0
function GameMain:Start()
    started = (self == GameMain)
    function Update(dt, unscaled) frames = frames + 1 lastDt, lastUnscaled = dt, unscaled end
    function LateUpdate() lates = lates + 1 end
    function FixedUpdate(step) fixeds = fixeds + 1 lastStep = step end
end
-- The registry outlives the globals that a restart wipes.
function GameMain.Stop() debug.getregistry().gameStopped = true end
)";

using LuaManagerTest = LuaFixture;

// The loader turns dots into slashes for the module's path but looks the chunk up by the last part
// alone: 'ui.login.LoginView' has the path ui/login/LoginView and the key LoginView. Chunks in
// different folders therefore cannot share a file name.
TEST_F(LuaManagerTest, DottedRequireLooksUpTheLastPart) {
    SetCache({{"LoginView", "return {name = 'login', path = select(2, ...)}"}});
    // The two names differ, so `require` does not answer the second from its table of loaded
    // modules and the loader is asked again.
    host->SafeDoString("a = require('ui.login.LoginView').path b = require('other.LoginView').name");
    EXPECT_TRUE(GlobalIs("a", "ui/login/LoginView"));  // the loader's name for the module
    EXPECT_TRUE(GlobalIs("b", "login"));  // a different folder with the same last part: the same chunk
    EXPECT_EQ(host->assetsLuaCaching.count("LoginView"), 1u);
    EXPECT_EQ(ErrorCount(), 0);
}

TEST_F(LuaManagerTest, AMissingModuleIsLoggedWithItsPath) {
    SetCache({});
    host->SafeDoString("require('ui.Missing')");
    // One missing module leaves two errors: the loader's own line with the path, then the
    // exception that `require` raises and SafeDoString catches.
    EXPECT_TRUE(Console::Contains(LogType::Error, "ab包中不存在该脚本：ui/Missing"));
    EXPECT_TRUE(AnyLineContains("Lua exception : require('ui.Missing') >> "));  // then require fails
}

TEST_F(LuaManagerTest, TheDebuggeeIsNeverServedAndNeverLogged) {
    // The chunk really is in the cache, so only the check on the name can keep it from being
    // served.
    SetCache({{"LuaDebuggee", "served = true return {}"}});
    std::string name = "LuaDebuggee";
    EXPECT_FALSE(host->CustomLoader(name).has_value());
    host->SafeDoString("require('LuaDebuggee')");
    EXPECT_TRUE(Global("served").IsNil());
    // This rules out the loader's own line only; `require` itself still fails.
    EXPECT_FALSE(AnyLineContains("ab包中不存在该脚本"));
    std::string dotted = "tools.LuaDebuggeeX";
    EXPECT_FALSE(host->CustomLoader(dotted).has_value());  // only the exact key is skipped silently
    EXPECT_TRUE(Console::Contains(LogType::Error, "ab包中不存在该脚本：tools/LuaDebuggeeX"));
}

TEST_F(LuaManagerTest, SafeDoStringLogsErrorsAndRunsNothingWhileInactive) {
    host->SafeDoString("error('broken')");
    const auto lines = Console::Entries();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].type, LogType::Error);
    // `rfind(prefix, 0) == 0` tests whether the text starts with the prefix; the frames of the
    // stack trace after it are left open.
    EXPECT_EQ(lines[0].text.rfind("Lua exception : error('broken') >> [string \"chunk\"]:1: broken\n stack traceback:", 0), 0u)
        << lines[0].text;

    Console::Clear();
    // An inactive host returns before it touches the script, so neither the global nor the error
    // appears.
    host->isActive = false;
    host->SafeDoString("ran = true");
    host->SafeDoString("error('not logged')");
    EXPECT_TRUE(Global("ran").IsNil());
    EXPECT_TRUE(Console::Entries().empty());
}

TEST_F(LuaManagerTest, StoppingBeforeStartingRunsNothing) {
    // Both tables have a Stop function, so the nil globals below show that the host goes by
    // whether it has started them, not by whether the function exists.
    host->SafeDoString("GameMain = {Stop = function() stopped = true end} HotfixMain = {Stop = function() hstopped = true end}");
    host->StopGameMain();
    host->StopHotfix();
    EXPECT_TRUE(Global("stopped").IsNil());
    EXPECT_TRUE(Global("hstopped").IsNil());
}

TEST_F(LuaManagerTest, StartupStartsTheGameAndDrivesItsFrameFunctions) {
    SetCache({{"GameMain", kGameMain}});
    host->Startup();
    EXPECT_TRUE(host->HasGameStart());
    // True only if Start was called with GameMain as `self`, as `GameMain:Start()` does.
    EXPECT_TRUE(*Global("started").AsBool());
    ASSERT_TRUE(host->luaUpdater);
    EXPECT_EQ(host->luaUpdater->GetGameObject(), host->GetGameObject());

    // RunFrame takes unscaled time, so at half speed a frame of 0.1 s reaches Update as dt 0.05
    // and unscaled 0.1.
    engine::Time::SetTimeScale(0.5f);
    engine::Engine::RunFrame(0.1f);  // the updater starts in this frame and runs in it already
    engine::Engine::RunFrame(0.1f);
    EXPECT_EQ(GlobalInt("frames"), 2);
    EXPECT_EQ(GlobalInt("lates"), 2);
    // The engine's times are floats widened to Lua's doubles. The expected value must be the float
    // 0.05f as well, because the double 0.05 differs from it by more than EXPECT_DOUBLE_EQ allows.
    EXPECT_DOUBLE_EQ(*Global("lastDt").AsNumber(), 0.05f);
    EXPECT_DOUBLE_EQ(*Global("lastUnscaled").AsNumber(), 0.1f);
    EXPECT_EQ(GlobalInt("fixeds"), 5);  // 0.1 s of scaled time in two frames: steps at 0.02 ... 0.1
    EXPECT_DOUBLE_EQ(*Global("lastStep").AsNumber(), 0.02f);
    EXPECT_EQ(ErrorCount(), 0);
}

TEST_F(LuaManagerTest, MissingFrameFunctionsFailStartupAfterTheGameStarted) {
    // Start defines Update but neither LateUpdate nor FixedUpdate. Binding takes Update first and
    // then throws at LateUpdate, by which time the game already counts as started.
    SetCache({{"GameMain", "GameMain = {} function GameMain:Start() function Update() ticks = (ticks or 0) + 1 end end"}});
    try {
        host->Startup();
        // Reached only if Startup returns normally; without it a missing exception would go
        // unnoticed.
        FAIL() << "no failure";
    } catch (const core::ArgumentNullException& e) {
        EXPECT_NE(std::string(e.what()).find("LateUpdate"), std::string::npos);
    }
    EXPECT_TRUE(host->HasGameStart());
    engine::Engine::RunFrame(0.1f);
    engine::Engine::RunFrame(0.1f);
    EXPECT_EQ(GlobalInt("ticks"), 2);  // what was found stays bound
}

TEST_F(LuaManagerTest, AnUpdateThatRaisesIsLoggedEveryFrameAndCalledAgain) {
    SetCache({{"GameMain",
               "GameMain = {} function GameMain:Start()"
               " function Update() calls = (calls or 0) + 1 error('update failed ' .. calls) end"
               " function LateUpdate() end function FixedUpdate() end end"}});
    host->Startup();
    // The counter is raised before the error, so four calls and four log lines together show that
    // a failing Update is neither unbound nor silenced after its first error.
    for (int i = 0; i < 4; ++i) engine::Engine::RunFrame(0.01f);
    EXPECT_EQ(GlobalInt("calls"), 4);
    int logged = 0;
    for (const auto& e : Console::Entries())
        if (e.type == LogType::Error && e.text.rfind("luaUpdate err : ", 0) == 0) {
            ++logged;
            EXPECT_NE(e.text.find("update failed"), std::string::npos);
            EXPECT_NE(e.text.find("\nstack traceback:"), std::string::npos);
        }
    EXPECT_EQ(logged, 4);
}

TEST_F(LuaManagerTest, RestartWipesTheScriptsButKeepsTheEnvironment) {
    SetCache({{"GameMain", kGameMain}, {"Util", "return {}"}});
    host->Startup();
    host->SafeDoString("require('Util') myGlobal = 1");
    luaComponent::luaAwake = [](int) {};
    luaComponent::GetViewTable = [](const std::string&) { return lua::LuaTable(); };
    // A second reference to the environment, to compare with the host's after the restart.
    auto env = host->luaEnv;
    host->Restart();

    // The globals are gone by now, so the mark that Stop left is read from the registry.
    const auto stopped = env->DoStringResults("return debug.getregistry().gameStopped");
    ASSERT_EQ(stopped.size(), 1u);
    EXPECT_TRUE(stopped[0].Truthy());  // GameMain.Stop() ran before the wipe
    EXPECT_EQ(host->luaEnv, env);
    EXPECT_TRUE(host->HasGameStart());
    // The updater is dropped both from the host's field and from its game object, so no frame can
    // call into functions of the wiped scripts.
    EXPECT_FALSE(host->luaUpdater);
    EXPECT_EQ(host->GetGameObject()->GetComponent<LuaUpdater>(), nullptr);
    EXPECT_TRUE(host->assetsLuaCaching.empty());
    EXPECT_FALSE(luaComponent::luaAwake);
    EXPECT_TRUE(static_cast<bool>(luaComponent::GetViewTable));  // the look-up hooks stay
    for (const char* gone : {"GameMain", "myGlobal", "Update", "frames", "warn"}) EXPECT_TRUE(Global(gone).IsNil()) << gone;
    for (const char* kept : {"print", "string", "require", "pairs", "table", "collectgarbage"})
        EXPECT_FALSE(Global(kept).IsNil()) << kept;
    // `require` answers from this table before it asks any loader, so an entry left here would
    // bring the old module back after a restart.
    lua::LuaTable loaded = env->Loaded();
    EXPECT_TRUE(loaded.Get("GameMain").IsNil());
    EXPECT_TRUE(loaded.Get("Util").IsNil());
    EXPECT_FALSE(loaded.Get("string").IsNil());

    Console::Clear();
    // This reaches the loader and fails there, which shows that both the loaded module and its
    // cached chunk are gone.
    host->SafeDoString("require('Util')");
    EXPECT_TRUE(Console::Contains(LogType::Error, "ab包中不存在该脚本：Util"));

    // A new cache starts the game again in the same environment.
    SetCache({{"GameMain", kGameMain}});
    // The failed `require` above logged errors, which would otherwise count in the check at the
    // end.
    Console::Clear();
    host->Startup();
    EXPECT_TRUE(*Global("started").AsBool());
    // HasGameStart() stayed true through the restart, yet that does not stop Startup from running
    // the game and binding an updater again.
    EXPECT_TRUE(host->luaUpdater);
    EXPECT_EQ(ErrorCount(), 0);
}

TEST_F(LuaManagerTest, ReplacingAChunkLogsNewThenOverwrite) {
    const fs::path dir = fs::temp_directory_path() / ("lua_reload_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const fs::path file = dir / "Hero.lua";
    // The temporary stream is closed at the end of the statement, so the text is on disk before
    // the host reads it.
    std::ofstream(file) << "return 1";
    std::vector<std::string> reimported;
    LuaManager::LuaReimport = [&](std::string name) { reimported.push_back(name); };

    // The key is the file name without folder or extension, here Hero. The first load logs it as
    // new; the second finds the key and logs an overwrite.
    host->ReLoadLuaFileCaching(file.string());
    EXPECT_TRUE(Console::Contains(LogType::Log, "<color=gold><size=15>新增LuaCaching:    Hero</size></color>"));
    std::ofstream(file) << "return 2";
    host->ReLoadLuaFileCaching(file.string());
    EXPECT_TRUE(Console::Contains(LogType::Log, "<color=gold><size=15>强制重写LuaCaching:    Hero</size></color>"));
    // The hook runs on both loads, the first included, and gets the cache key, not the path.
    EXPECT_EQ(reimported, (std::vector<std::string>{"Hero", "Hero"}));
    const core::Bytes& chunk = host->assetsLuaCaching.at("Hero");
    EXPECT_EQ(std::string(chunk.begin(), chunk.end()), "return 2");

    // A file that cannot be read throws and leaves no empty entry under its name.
    EXPECT_THROW(host->ReLoadLuaFileCaching((dir / "None.lua").string()), core::IOException);
    EXPECT_EQ(host->assetsLuaCaching.count("None"), 0u);

    // Unlike the reload above, this reader answers an empty path or a missing file with no value
    // instead of an exception.
    EXPECT_FALSE(LuaManager::SafeReadAllBytes("").has_value());
    EXPECT_FALSE(LuaManager::SafeReadAllBytes((dir / "None.lua").string()).has_value());
    auto bytes = LuaManager::SafeReadAllBytes(file.string());
    ASSERT_TRUE(bytes.has_value());
    EXPECT_EQ(std::string(bytes->begin(), bytes->end()), "return 2");
    fs::remove_all(dir);
}

TEST_F(LuaManagerTest, HotfixStartsAndStops) {
    SetCache({{"HotfixMain", "HotfixMain = {Start = function() hot = 'on' end, Stop = function() hot = 'off' end}"}});
    // The hotfix needs no Startup before it: its chunk is loaded and its Start called on their
    // own.
    host->StartHotfix();
    EXPECT_TRUE(host->HasHotfix());
    EXPECT_TRUE(GlobalIs("hot", "on"));
    host->StopHotfix();
    EXPECT_TRUE(GlobalIs("hot", "off"));
}

TEST_F(LuaManagerTest, TheFrameStepGivesBackDroppedHandlesWhileActive) {
    {
        // The handle dies at the end of this block, but that only queues its release; the table is
        // given back later by the host's frame step.
        lua::LuaTable dropped = host->CreateNewTable();
    }
    EXPECT_EQ(host->luaEnv->PendingReleases(), 1u);
    // While the host is inactive its frame step skips the queue, so the count stays at 1 through
    // two frames; the first active frame empties it.
    host->isActive = false;
    engine::Engine::RunFrame(0.1f);
    engine::Engine::RunFrame(0.1f);
    EXPECT_EQ(host->luaEnv->PendingReleases(), 1u);
    host->isActive = true;
    engine::Engine::RunFrame(0.1f);
    EXPECT_EQ(host->luaEnv->PendingReleases(), 0u);
}

TEST_F(LuaManagerTest, DisposeEndsTheEnvironmentOnce) {
    SetCache({{"GameMain", kGameMain}});
    host->Startup();
    LuaManager::LuaReimport = [](std::string) {};
    luaComponent::luaStart = [](int) {};
    // Held across Dispose to show that the handle turns invalid with its environment.
    lua::LuaTable kept = host->CreateNewTable();
    host->Dispose();
    EXPECT_EQ(host->luaEnv, nullptr);
    EXPECT_FALSE(kept.Valid());
    EXPECT_FALSE(LuaManager::LuaReimport);
    EXPECT_FALSE(luaComponent::luaStart);
    // The updater object still exists, so its function must be emptied; otherwise the next frame
    // would call into an environment that is gone.
    EXPECT_FALSE(host->luaUpdater->luaUpdate);
    // From here on the host has no environment. Disposing again, running a script, starting and
    // stepping a frame must pass quietly; only CreateNewTable throws, as it has no table to
    // return.
    host->Dispose();
    host->SafeDoString("x = 1");
    host->Startup();
    host->StartGame();
    engine::Engine::RunFrame(0.1f);
    EXPECT_THROW(host->CreateNewTable(), core::InvalidOperationException);
    EXPECT_EQ(ErrorCount(), 0);
}

TEST_F(LuaManagerTest, GameMainStartsTheHostOnItsFirstFrame) {
    SetCache({{"GameMain", kGameMain}});
    // Adding the component starts nothing yet; the host starts once the engine runs the component
    // in its first frame.
    engine::GameObject::Create("Entry")->AddComponent<GameMain>();
    EXPECT_FALSE(host->HasGameStart());
    engine::Engine::RunFrame(0.1f);
    EXPECT_TRUE(host->HasGameStart());
    EXPECT_TRUE(*Global("started").AsBool());
}

}  // namespace

TEST_F(LuaFixture, TheProtocolBufferModuleIsBuiltIn) {
    // Joining the three types into one string lets a single comparison cover all three functions.
    host->SafeDoString("local pb = require('pb'); pbKinds = type(pb.load) .. ',' .. type(pb.encode) .. ',' .. type(pb.decode)");
    EXPECT_TRUE(GlobalIs("pbKinds", "function,function,function"));
    EXPECT_EQ(ErrorCount(), 0);  // served as a built-in, never asked of the chunk loader
}
