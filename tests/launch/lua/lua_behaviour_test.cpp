/*
 * Checks the bridge between engine components and Lua: life-cycle hooks, table lookups, event
 * forwarding, logging, hot reload, animation events and config import. Tests usually install a
 * small Lua function as a delegate, trigger the C++ side, then read back the Lua globals which
 * that function filled. The hooks are static members, so they must be in place before the object
 * or event that should reach them. The config tests add a temporary data folder and look at the
 * separate Lua environment that the import leaves behind.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "core/failures.h"
#include "core/type_of.h"
#include "launch/lua/animation_events_lua.h"
#include "launch/lua/lua_callbacks.h"
#include "launch/lua/lua_config_utils.h"
#include "launch/lua/lua_helper.h"
#include "launch/lua/lua_log_utils.h"
#include "lua_fixture.h"
#include "platform/engine/application.h"
#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"

namespace fs = std::filesystem;
using engine::Console;
using engine::GameObject;
using engine::LogType;

namespace lua_behaviour_test {
// Both enumerations have a member Open, with the values 1 and 7, so a match on the name can be
// told from a match on the value or type.
enum class PanelEvent { Open = 1, Close = 2 };
QN_ENUM(PanelEvent, Open, Close)
enum class SceneEvent { Load = 1, Open = 7 };
QN_ENUM(SceneEvent, Load, Open)
}  // namespace lua_behaviour_test

namespace {

using namespace lua_behaviour_test;
using LuaBehaviourTest = LuaFixture;

// Installs the life-cycle hooks from a Lua table of functions; each records "<hook>:<guide>" in the
// Lua list `calls`.
void InstallLifeCycleHooks(lua::LuaEnv& env) {
    // The chunk returns one table, the first result, whose functions are closures over their hook
    // name. Running it also replaces the global `calls` with an empty list.
    auto hooks = *env.DoStringResults(R"(
        calls = {}
        local function note(name) return function(guide) calls[#calls + 1] = name .. ':' .. guide end end
        return {awake = note('awake'), start = note('start'), enable = note('enable'),
                disable = note('disable'), destroy = note('destroy')}
    )")[0].AsTable();
    luaComponent::luaAwake = LuaCallbacks::ToDelegate<void(int)>(hooks.Get("awake"));
    luaComponent::luaStart = LuaCallbacks::ToDelegate<void(int)>(hooks.Get("start"));
    luaComponent::luaOnEnable = LuaCallbacks::ToDelegate<void(int)>(hooks.Get("enable"));
    luaComponent::luaDisable = LuaCallbacks::ToDelegate<void(int)>(hooks.Get("disable"));
    luaComponent::luaOnDestory = LuaCallbacks::ToDelegate<void(int)>(hooks.Get("destroy"));
}

// Returns an empty vector when the global is missing or is not a table, so an empty result alone
// does not prove the list exists. Lua lists count from 1, and an entry that cannot be read as a
// string becomes "?" to keep the positions of the others.
std::vector<std::string> LuaList(lua::LuaEnv& env, const std::string& name) {
    std::vector<std::string> out;
    auto t = env.Global().Get(name);
    if (!t.AsTable()) return out;
    for (std::int64_t k = 1; k <= t.AsTable()->Length(); ++k) out.push_back(t.AsTable()->GetString(k).value_or("?"));
    return out;
}

TEST_F(LuaBehaviourTest, TheLifeCycleIsForwardedToHooksInstalledFromLua) {
    InstallLifeCycleHooks(*host->luaEnv);
    GameObject* go = GameObject::Create("Hero");
    // Taken as text now because the expected list is still needed after the object has been
    // destroyed.
    const std::string id = std::to_string(go->GetInstanceID());
    LuaBehaviour* b = LuaBehaviour::AddLuaBehaviour(go->GetTransform(), "HeroView");
    EXPECT_EQ(b->className, "HeroView");
    EXPECT_EQ(b->guide, go->GetInstanceID());
    EXPECT_EQ(LuaBehaviour::GetLuaBehaviour(go), b);
    // No frame has run yet: awake and enable are forwarded during the binding itself, while start
    // waits for the first frame.
    EXPECT_EQ(LuaList(*host->luaEnv, "calls"), (std::vector<std::string>{"awake:" + id, "enable:" + id}));

    engine::Engine::RunFrame(0.1f);
    go->SetActive(false);
    go->SetActive(true);
    // Binding again reuses the component and changes its class name, but forwards awake and enable
    // a second time. That is why the list below has both again after the off-on pair, before
    // disable and destroy.
    LuaBehaviour* again = LuaBehaviour::AddLuaBehaviour(go, "HeroView2");
    EXPECT_EQ(again, b);
    EXPECT_EQ(b->className, "HeroView2");
    engine::DestroyImmediate(go);
    EXPECT_EQ(LuaList(*host->luaEnv, "calls"),
              (std::vector<std::string>{"awake:" + id, "enable:" + id, "start:" + id, "disable:" + id, "enable:" + id,
                                        "awake:" + id, "enable:" + id, "disable:" + id, "destroy:" + id}));
}

TEST_F(LuaBehaviourTest, BindingAnInactiveObjectFailsAndStoresNothing) {
    InstallLifeCycleHooks(*host->luaEnv);
    GameObject* go = GameObject::Create("Hidden");
    go->SetActive(false);
    try {
        LuaBehaviour::AddLuaBehaviour(go, "HiddenView");
        FAIL();
    } catch (const core::InvalidOperationException& e) {
        EXPECT_EQ(std::string(e.what()), "不能在没有唤醒的情况下, 绑定组件HiddenView");
    }
    // The component was added before the failure and stays on the object; what is absent is its
    // Lua part, so the later activation has nothing to forward to.
    LuaBehaviour* b = LuaBehaviour::GetLuaBehaviour(go);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->lua_component, nullptr);
    go->SetActive(true);  // no binding: nothing is forwarded
    EXPECT_TRUE(LuaList(*host->luaEnv, "calls").empty());
    // The cast picks an overload, since a bare nullptr would fit both the Transform and the
    // GameObject version.
    EXPECT_THROW(LuaBehaviour::AddLuaBehaviour(static_cast<GameObject*>(nullptr), "X"), core::ArgumentNullException);
}

TEST_F(LuaBehaviourTest, GetSelfTableAsksAgainUntilItGetsATable) {
    // The first call returns no value and later calls return a fresh table, with `asked` counting
    // them. An empty answer must not be remembered, but a table must be: three lookups of 5
    // therefore cost two calls, and the third yields the same table as the second.
    auto fn = *host->luaEnv->DoStringResults(
        "asked = 0 return function(guide) asked = asked + 1 if asked > 1 then return {id = guide} end end")[0].AsFunction();
    luaComponent::GetLuaTableById = LuaCallbacks::ToDelegate<lua::LuaTable(int)>(fn);
    GameObject* go = GameObject::Create("Cell");
    luaComponent* c = LuaBehaviour::AddLuaBehaviour(go, "Cell")->GetLuaComponent("ignored");
    EXPECT_FALSE(c->GetSelfTable(5).Valid());
    lua::LuaTable t = c->GetSelfTable(5);
    ASSERT_TRUE(t.Valid());
    EXPECT_EQ(*t.Get("id").AsInteger(), 5);
    EXPECT_TRUE(c->GetSelfTable(5) == t);
    EXPECT_EQ(GlobalInt("asked"), 2);
    EXPECT_FALSE(c->GetViewTableByName("Main").Valid());  // no hook
    // Installing the hook after a failed lookup is enough, as the same component asks it on the
    // next call.
    luaComponent::GetViewTable = LuaCallbacks::ToDelegate<lua::LuaTable(const std::string&)>(
        host->luaEnv->DoStringResults("return function(name) return {view = name} end")[0]);
    EXPECT_EQ(*c->GetViewTableByName("Main").Get("view").AsString(), "Main");
}

TEST_F(LuaBehaviourTest, ChosenEventsReachLuaByName) {
    QuarnCore::QNEvent hub;
    QNEventLuaHelper::AddLuaCallEvent("Open");
    // Adding the name twice keeps one entry, so the single removal further down is enough to stop
    // forwarding.
    QNEventLuaHelper::AddLuaCallEvent("Open");
    EXPECT_EQ(QNEventLuaHelper::EnumName, (std::vector<std::string>{"Open"}));
    QNEventLuaHelper::CSDispatchEventToLuaHandler = LuaCallbacks::ToDelegate<void(const std::string&, const QuarnCore::EventArgs&)>(
        host->luaEnv->DoStringResults(
            "heard = {} return function(name, args) heard[#heard + 1] = name .. '(' .. table.concat(args, ',') .. ')' end")[0]);

    hub.DispatchEvent(PanelEvent::Open, {1, "two", 2.5});
    // An empty argument list must still arrive as a table, because table.concat raises an error on
    // nil; the result is "Open()".
    hub.DispatchEvent(SceneEvent::Open, {});  // another enumeration, the same member name
    // Close was not registered, so it is filtered out before Lua and leaves no entry in `heard`.
    hub.DispatchEvent(PanelEvent::Close, {9});
    EXPECT_EQ(LuaList(*host->luaEnv, "heard"), (std::vector<std::string>{"Open(1,two,2.5)", "Open()"}));

    QNEventLuaHelper::RemoveLuaCallEvent("Open");
    hub.DispatchEvent(PanelEvent::Open, {3});
    EXPECT_EQ(LuaList(*host->luaEnv, "heard").size(), 2u);
    EXPECT_TRUE(static_cast<bool>(QuarnCore::QNEvent::CSDispatchEventHandler));  // the forwarder stays
}

TEST_F(LuaBehaviourTest, DoLuaCodeLetsErrorsThrough) {
    EXPECT_TRUE(LuaHelper::DoLuaCode("done = 'yes'"));
    EXPECT_TRUE(GlobalIs("done", "yes"));
    try {
        LuaHelper::DoLuaCode("error('direct')");
        FAIL();
    } catch (const lua::LuaException& e) {
        // Lua itself puts the chunk name and line number in front of the message given to error().
        EXPECT_EQ(std::string(e.what()), "[string \"chunk\"]:1: direct");
    }
    EXPECT_EQ(ErrorCount(), 0);  // nothing is logged on the way
}

TEST_F(LuaBehaviourTest, SafeGetGlobalLuaTableRequiresAndTriggersTheLazyTable) {
    // Reading an absent key runs __index, which stores that key's name under filledBy. The
    // helper's own probe for TriggerLazyLoad is thus recorded, and reading filledBy afterwards
    // finds a real field and does not run __index again.
    SetCache({{"Lazy", "return setmetatable({}, {__index = function(t, k) rawset(t, 'filledBy', k) return 'x' end})"},
              {"Number", "return 5"}});
    lua::LuaTable t = LuaHelper::SafeGetGlobalLuaTable("Lazy");
    EXPECT_TRUE(Console::Contains(LogType::Log, "SafeGetGlobalLuaTable(Lazy)"));
    EXPECT_EQ(*t.Get("filledBy").AsString(), "TriggerLazyLoad");
    // A module that loads but returns a non-table fails in the cast, whereas one that cannot be
    // found fails inside Lua's require.
    EXPECT_THROW(LuaHelper::SafeGetGlobalLuaTable("Number"), core::InvalidCastException);
    EXPECT_THROW(LuaHelper::SafeGetGlobalLuaTable("Absent"), lua::LuaException);
}

TEST_F(LuaBehaviourTest, HotLoadCallsTheScriptsReimport) {
    EXPECT_FALSE(LuaHelper::HotLoadLuaFile("a/b.lua"));
    EXPECT_TRUE(Console::Contains(LogType::Error, "找不到Lua测热重载脚本方法:reimport!"));
    // The script's boolean is passed back as the result. For c.lua it is false although the
    // function ran, which `last` confirms, unlike the first call where no function existed.
    host->SafeDoString("function reimport(path) last = path return path == 'a/b.lua' end");
    EXPECT_TRUE(LuaHelper::HotLoadLuaFile("a/b.lua"));
    EXPECT_FALSE(LuaHelper::HotLoadLuaFile("c.lua"));
    EXPECT_TRUE(GlobalIs("last", "c.lua"));
}

TEST_F(LuaBehaviourTest, LogMessagesArriveWholeThroughOneCall) {
    host->SafeDoString("logged = {} function Log(m) logged[#logged + 1] = 'log:' .. m end"
                       " function LogError(m) logged[#logged + 1] = 'error:' .. m end");
    // The zero byte is appended as a char because inside a literal it would cut the string short,
    // and "\01" would read as one octal escape. Quotes, backslash and line breaks would damage the
    // message if it were pasted into Lua source.
    const std::string nasty = std::string("say \"hi\"\\ \n\ttab\r") + '\0' + "1\x7f 中文 😀";
    LuaLogUtils::LogError(nasty);
    LuaLogUtils::Log("plain");
    auto logged = host->luaEnv->Global().Get("logged");
    ASSERT_TRUE(logged.AsTable());
    EXPECT_EQ(logged.AsTable()->Length(), 2);
    EXPECT_EQ(*logged.AsTable()->GetString(1), "error:" + nasty);
    EXPECT_EQ(*logged.AsTable()->GetString(2), "log:plain");
    // With the host inactive the message is dropped quietly. The table handle refers to the live
    // Lua table, so an extra entry would show in its length.
    host->isActive = false;
    LuaLogUtils::Log("dropped");
    EXPECT_EQ(logged.AsTable()->Length(), 2);
    EXPECT_EQ(ErrorCount(), 0);
}

TEST_F(LuaBehaviourTest, AnimationEventShowsTheEntry) {
    GameObject* view = GameObject::Create("prf_sp_GuildRankinfoView");
    std::vector<GameObject*> entries;
    for (int i = 0; i < 4; ++i) {
        GameObject* child = GameObject::Create("c" + std::to_string(i));
        child->GetTransform()->SetParent(view->GetTransform());
        // Only the fourth child, c3, gets entries, and they all start hidden so that a change is
        // visible.
        if (i == 3)
            for (int k = 0; k < 3; ++k) {
                GameObject* e = GameObject::Create("e" + std::to_string(k));
                e->GetTransform()->SetParent(child->GetTransform());
                e->SetActive(false);
                entries.push_back(e);
            }
    }
    auto* receiver = GameObject::Create("R")->AddComponent<AnimationEventsLua>();
    receiver->AnimationEventCall(2);
    // The event number counts from 1: call 2 shows e1, at index 1, and leaves e0 hidden. With
    // three entries, 9 is out of range.
    EXPECT_FALSE(entries[0]->ActiveSelf());
    EXPECT_TRUE(entries[1]->ActiveSelf());
    EXPECT_THROW(receiver->AnimationEventCall(9), core::ArgumentOutOfRangeException);
    engine::DestroyImmediate(view);
    // The number 1 was valid before, so this failure comes from the view being gone. The receiver
    // was never handed the view.
    EXPECT_THROW(receiver->AnimationEventCall(1), core::NullReferenceException);
}

class LuaConfigUtilsTest : public LuaFixture {
protected:
    static fs::path DataDir() {
        // The process id keeps test processes running side by side out of each other's folder.
        static const fs::path dir = fs::temp_directory_path() / ("lua_config_" + std::to_string(::getpid()));
        return dir;
    }
    void SetUp() override {
        LuaFixture::SetUp();
        // Clears what an earlier run with the same process id may have left if it ended before its
        // teardown.
        fs::remove_all(DataDir());
        fs::create_directories(DataDir());
        engine::Application::SetDataPath(DataDir().string());
        // lastEnv is static and outlives a test, so without this reset the nullptr check below
        // could see an environment from an earlier import.
        LuaConfigUtils::lastEnv.reset();
    }
    void TearDown() override {
        LuaConfigUtils::lastEnv.reset();
        fs::remove_all(DataDir());
        LuaFixture::TearDown();
    }
};

TEST_F(LuaConfigUtilsTest, WithoutTextFilesOnlyTheFoldersAreMirrored) {
    ASSERT_EQ(LuaConfigUtils::InputConfigPath(), DataDir().string() + "/TxtConfig");
    fs::create_directories(DataDir() / "TxtConfig" / "hero" / "skills");
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // import looks at it. Its extension is not .txt, so no script environment is created.
    std::ofstream(DataDir() / "TxtConfig" / "hero" / "notes.csv") << "x";
    LuaConfigUtils::ImportTxtToLuaConfig();
    const fs::path out = DataDir() / "Resources/LuaScripts/LuaConfig/AutoConfig";
    EXPECT_TRUE(fs::is_directory(out / "hero" / "skills"));
    EXPECT_EQ(LuaConfigUtils::lastEnv, nullptr);
}

TEST_F(LuaConfigUtilsTest, TheScriptGetsEveryTextFile) {
    fs::create_directories(DataDir() / "TxtConfig" / "hero");
    std::ofstream(DataDir() / "TxtConfig" / "item.txt") << "1";
    std::ofstream(DataDir() / "TxtConfig" / "hero" / "hero.txt") << "2";
    fs::create_directories(DataDir() / "Resources/LuaScripts/Editor");
    std::ofstream(DataDir() / "Resources/LuaScripts/Editor/OPStaticData.lua")
        << "OPStaticData = {} function OPStaticData.Start(files, flag)"
           " table.sort(files) got = table.concat(files, '|') gotFlag = flag end";
    LuaConfigUtils::ImportTxtToLuaConfig();
    ASSERT_NE(LuaConfigUtils::lastEnv, nullptr);
    // The import runs in its own environment, so `got` and `gotFlag` have to be read there and not
    // from the host's.
    EXPECT_NE(LuaConfigUtils::lastEnv, host->luaEnv);
    const std::string in = DataDir().string() + "/TxtConfig";
    auto got = LuaConfigUtils::lastEnv->Global().Get("got");
    ASSERT_TRUE(got.AsString());
    EXPECT_EQ(*got.AsString(), in + "/hero/hero.txt|" + in + "/item.txt");
    EXPECT_TRUE(*LuaConfigUtils::lastEnv->Global().Get("gotFlag").AsBool());

    // The loader takes the name by reference and rewrites it, turning the dot into a slash and
    // adding .lua, even when no such file is found.
    std::string name = "Editor.Missing";
    EXPECT_FALSE(LuaConfigUtils::CustomLoader(name).has_value());
    EXPECT_EQ(name, "Editor/Missing.lua");
}

}  // namespace
