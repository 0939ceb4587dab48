#include <gtest/gtest.h>

#include <lua.hpp>

#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/lua/lua_env.h"

using lua::LuaEnv;
using lua::LuaException;
using lua::LuaFunction;
using lua::LuaResults;
using lua::LuaTable;
using lua::LuaValue;

namespace {

std::vector<std::uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

TEST(LuaEnvTest, ErrorsCarryTheMessageAndATraceback) {
    LuaEnv env;
    try {
        env.DoString("local function inner() error('boom') end\nfunction outer() inner() end\nouter()", "chunk");
        FAIL() << "no error";
    } catch (const LuaException& e) {
        EXPECT_EQ(std::string(e.what()), "[string \"chunk\"]:1: boom");
        EXPECT_NE(e.StackTrace().find("stack traceback:"), std::string::npos);
        EXPECT_NE(e.StackTrace().find("inner"), std::string::npos);
        EXPECT_NE(e.StackTrace().find("outer"), std::string::npos);
    }
    try {
        env.DoString("error(setmetatable({}, {__tostring = function() return 'custom' end}))");
        FAIL();
    } catch (const LuaException& e) {
        EXPECT_EQ(std::string(e.what()), "custom");
    }
    try {
        env.DoString("error({})");
        FAIL();
    } catch (const LuaException& e) {
        EXPECT_EQ(std::string(e.what()), "(error object is a table value)");
    }
    try {
        env.DoString("x = = 1");
        FAIL();
    } catch (const LuaException& e) {
        EXPECT_NE(std::string(e.what()).find("unexpected symbol"), std::string::npos);
        EXPECT_TRUE(e.StackTrace().empty());
    }
    EXPECT_EQ(lua_gettop(env.L()), 0);
    // Precompiled chunks are refused.
    EXPECT_THROW(env.DoString(std::string("\x1bLua\x54", 5)), LuaException);
}

TEST(LuaEnvTest, ResultsComeBackTyped) {
    LuaEnv env;
    auto r = env.DoStringResults("return nil, true, 7, 2.5, 'a\\0b', {}, print, coroutine.create(print)");
    ASSERT_EQ(r.size(), 8u);
    EXPECT_TRUE(r[0].IsNil());
    EXPECT_TRUE(*r[1].AsBool());
    EXPECT_EQ(*r[2].AsInteger(), 7);
    EXPECT_DOUBLE_EQ(*r[3].AsNumber(), 2.5);
    EXPECT_EQ(*r[4].AsString(), std::string("a\0b", 3));
    EXPECT_TRUE(r[5].AsTable() && r[5].AsTable()->Valid());
    EXPECT_TRUE(r[6].AsFunction() && r[6].AsFunction()->Valid());
    EXPECT_EQ(r[7].GetType(), LuaValue::Type::Other);
    EXPECT_TRUE(env.DoStringResults("x = 1").empty());
    EXPECT_EQ(lua_gettop(env.L()), 0);
}

TEST(LuaEnvTest, FunctionsAreCalledWithValuesAndSequences) {
    LuaEnv env;
    auto r = env.DoStringResults(
        "return function(a, b, c, t) return a + b, c .. '!', #t, t[1], t[3], type(t[2]) end");
    LuaFunction f = *r[0].AsFunction();
    auto out = f.Call({3, 0.5, "hi", LuaValue::Sequence({"x", nullptr, 9})});
    ASSERT_EQ(out.size(), 6u);
    EXPECT_DOUBLE_EQ(*out[0].AsNumber(), 3.5);
    EXPECT_EQ(*out[1].AsString(), "hi!");
    EXPECT_EQ(*out[3].AsString(), "x");
    EXPECT_EQ(*out[4].AsInteger(), 9);
    EXPECT_EQ(*out[5].AsString(), "nil");

    auto thrower = *env.DoStringResults("return function(x) error('bad ' .. x) end")[0].AsFunction();
    try {
        thrower.Call({"input"});
        FAIL();
    } catch (const LuaException& e) {
        EXPECT_NE(std::string(e.what()).find("bad input"), std::string::npos);
        EXPECT_FALSE(e.StackTrace().empty());
    }
    EXPECT_EQ(lua_gettop(env.L()), 0);

    // Handles of another environment are refused before anything runs.
    LuaEnv other;
    EXPECT_THROW(f.Call({1, 2, "c", other.NewTable()}), LuaException);
}

TEST(LuaEnvTest, TablesReadAndWriteThroughMetamethods) {
    LuaEnv env;
    env.DoString("lazy = setmetatable({}, {__index = function(t, k) rawset(t, 'filled', true) return k .. '?' end})"
                 " guarded = setmetatable({}, {__newindex = function() error('read only') end})");
    LuaTable g = env.Global();
    LuaTable lazy = *g.Get("lazy").AsTable();
    EXPECT_EQ(*lazy.Get("TriggerLazyLoad").AsString(), "TriggerLazyLoad?");
    EXPECT_TRUE(*lazy.Get("filled").AsBool());
    g.Set("answer", LuaValue(42));
    EXPECT_EQ(*env.DoStringResults("return answer")[0].AsInteger(), 42);
    LuaTable guarded = *g.Get("guarded").AsTable();
    EXPECT_THROW(guarded.Set("k", LuaValue(1)), LuaException);
    EXPECT_NE(lazy.ToString().find("table: "), std::string::npos);
    EXPECT_TRUE(lazy == *g.Get("lazy").AsTable());
    EXPECT_FALSE(lazy == g);
}

TEST(LuaEnvTest, LoaderServesRequireAfterBuiltinsAndBeforeFiles) {
    LuaEnv env;
    std::vector<std::string> asked;
    env.AddLoader([&](std::string& name) -> std::optional<std::vector<std::uint8_t>> {
        asked.push_back(name);
        if (name == "broken") return Bytes("return (");
        if (name != "mod.a") return std::nullopt;
        name = "mod/a";
        // require hands the chunk the asked name and the loader's name for it.
        return Bytes("local asked, n = ... return {name = n, asked = asked, where = debug.getinfo(1, 'S').source}");
    });
    env.AddBuiltin("native", [](lua_State* L) -> int {
        lua_pushstring(L, "built in");
        return 1;
    });
    auto r = env.DoStringResults("local m = require('mod.a') return m.name, m.where, require('mod.a') == m, require('native')");
    EXPECT_EQ(*r[0].AsString(), "mod/a");
    EXPECT_EQ(*r[1].AsString(), "@mod/a");
    EXPECT_TRUE(*r[2].AsBool());
    EXPECT_EQ(*r[3].AsString(), "built in");
    EXPECT_EQ(asked, (std::vector<std::string>{"mod.a"}));  // once; never for the built-in
    try {
        env.DoString("require('nothing.here')");
        FAIL();
    } catch (const LuaException& e) {
        EXPECT_NE(std::string(e.what()).find("no chunk 'nothing.here' in the module loader"), std::string::npos);
        EXPECT_NE(std::string(e.what()).find("no file"), std::string::npos);  // the file searchers ran too
    }
    try {
        env.DoString("require('broken')");
        FAIL();
    } catch (const LuaException& e) {
        EXPECT_NE(std::string(e.what()).find("error loading module 'broken'"), std::string::npos);
    }
    EXPECT_TRUE(env.Loaded().Get("mod.a").AsTable());
}

TEST(LuaEnvTest, ALoaderThatThrowsBecomesALuaError) {
    LuaEnv env;
    env.AddLoader([](std::string&) -> std::optional<std::vector<std::uint8_t>> { throw std::runtime_error("disk gone"); });
    try {
        env.DoString("require('x')");
        FAIL();
    } catch (const LuaException& e) {
        EXPECT_NE(std::string(e.what()).find("disk gone"), std::string::npos);
    }
}

TEST(LuaEnvTest, DroppedHandlesAreGivenBackInTheTickFromAnyThread) {
    LuaEnv env;
    env.DoString("collected = 0 function track() return setmetatable({}, {__gc = function() collected = collected + 1 end}) end");
    LuaFunction track = *env.Global().Get("track").AsFunction();
    LuaTable a = *track.Call()[0].AsTable();
    LuaTable b = *track.Call()[0].AsTable();
    env.FullGc();
    EXPECT_EQ(*env.Global().Get("collected").AsInteger(), 0);
    env.Tick();  // gives back the handles of the temporaries above
    a = LuaTable();
    std::thread([t = std::move(b)]() mutable { t = LuaTable(); }).join();
    EXPECT_EQ(env.PendingReleases(), 2u);
    env.FullGc();
    EXPECT_EQ(*env.Global().Get("collected").AsInteger(), 0);  // still held until the tick
    env.Tick();
    EXPECT_EQ(env.PendingReleases(), 0u);
    env.FullGc();
    EXPECT_EQ(*env.Global().Get("collected").AsInteger(), 2);
}

TEST(LuaEnvTest, ADisposedEnvironmentFailsCleanly) {
    auto env = std::make_unique<LuaEnv>();
    LuaFunction f = *env->DoStringResults("return function() return 1 end")[0].AsFunction();
    LuaTable t = env->NewTable();
    env->Dispose();
    env->Dispose();
    EXPECT_TRUE(env->Disposed());
    EXPECT_FALSE(f.Valid());
    EXPECT_THROW(f.Call(), LuaException);
    EXPECT_TRUE(t.Get("x").IsNil());
    EXPECT_THROW(t.Set("x", LuaValue(1)), LuaException);
    EXPECT_THROW(env->DoString("x = 1"), LuaException);
    EXPECT_THROW(env->NewTable(), LuaException);
    EXPECT_FALSE(env->Global().Valid());
    env->Tick();
    env->FullGc();
    env.reset();
    EXPECT_THROW(f.Call(), LuaException);  // the environment object is gone too
}

LuaEnv* g_env = nullptr;

TEST(LuaEnvTest, DisposingFromInsideACallClosesWhenTheCallReturns) {
    auto env = std::make_unique<LuaEnv>();
    g_env = env.get();
    lua_pushcfunction(env->L(), [](lua_State*) -> int {
        g_env->Dispose();
        return 0;
    });
    lua_setglobal(env->L(), "dispose");
    LuaFunction later = *env->DoStringResults("return function() return 2 end")[0].AsFunction();
    env->DoString("dispose() x = 1");  // the chunk finishes on a state that is still open
    EXPECT_TRUE(env->Disposed());
    EXPECT_FALSE(later.Valid());
    EXPECT_THROW(later.Call(), LuaException);
    g_env = nullptr;
}

std::unique_ptr<LuaEnv>* g_owner = nullptr;

// The environment object destroyed by a C function that the called Lua function runs: the call
// still ends normally with its results, and the state is closed once it has returned.
TEST(LuaEnvTest, DestroyingTheEnvironmentInsideACallEndsTheCallFirst) {
    auto env = std::make_unique<LuaEnv>();
    g_owner = &env;
    lua_pushcfunction(env->L(), [](lua_State*) -> int {
        g_owner->reset();
        return 0;
    });
    lua_setglobal(env->L(), "destroy");
    LuaFunction f = *env->DoStringResults("return function(a) destroy() return a, a + 1, 'three' end")[0].AsFunction();
    LuaResults out = f.Call({LuaValue(1)});
    EXPECT_EQ(env, nullptr);
    ASSERT_EQ(out.size(), 3u);  // more results than are held inline
    EXPECT_EQ(*out[0].AsInteger(), 1);
    EXPECT_EQ(*out.at(1).AsInteger(), 2);
    const std::vector<LuaValue> copy = out;
    EXPECT_EQ(*copy.back().AsString(), "three");
    EXPECT_THROW(out.at(3), std::out_of_range);
    EXPECT_FALSE(f.Valid());
    EXPECT_THROW(f.Call(), LuaException);
    g_owner = nullptr;
}

TEST(LuaEnvTest, GlobalAndLoadedTables) {
    LuaEnv env;
    env.DoString("package.loaded.mine = {v = 5}");
    EXPECT_EQ(*env.Loaded().Get("mine").AsTable()->Get("v").AsInteger(), 5);
    EXPECT_TRUE(env.Global().Get("string").AsTable());
    EXPECT_EQ(LuaEnv::BindingGlobals(), (std::vector<std::string>{"QN", "qnbind"}));
}

}  // namespace
