// The object binding against the raw Lua C API doing the same work, in one run: each Bind_* case
// has a Raw_* twin, and the ratios are printed after the table (goal: at least 0.5, the binding
// taking at most twice the raw time). Lua-side cases run a loop of kLoop calls inside one chunk
// call. Pushing a cached engine object reports the Lua heap bytes it added ("lua_bytes", 0 when it
// allocates nothing; the push path makes no C++ allocation); the host's per-frame globals report
// their time a frame against the 5 us budget ("us_per_frame", "within_budget" 1 or 0).
#include <benchmark/benchmark.h>

#include <lua.hpp>

#include <chrono>
#include <string>

#include "bench/pair_ratio.h"

#include "core/lua_conv.h"
#include "launch/lua/lua_callbacks.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/lua/lua_bind.h"

namespace {

// Goes into the text of the Lua loop and into the item count, so both follow when it is changed.
constexpr int kLoop = 1000;

struct BenchMath {
    static double Add(double a, double b) { return a + b; }
};

// Describes the class once per process; the flag makes further calls do nothing. Fixture calls it
// before Install, so the description exists when the environment is set up.
void Describe() {
    static bool done = false;
    if (done) return;
    done = true;
    lua::bind::ClassBuilder<BenchMath>("Bench.Math").Static().StaticMethod("Add", &BenchMath::Add);
}

// ---- raw twins ---------------------------------------------------------------------------------

int RawAdd(lua_State* L) {
    // luaL_checknumber raises a Lua error for an argument that cannot be read as a number, so the
    // raw twin checks its arguments too.
    lua_pushnumber(L, luaL_checknumber(L, 1) + luaL_checknumber(L, 2));
    return 1;
}

// The userdata holds a borrowed pointer. Its metatable has no __gc, so collecting the userdata
// leaves the GameObject alone.
struct RawObj {
    engine::GameObject* go;
};
// The registry key of the metatable. luaL_checkudata compares against it, so creation and checks
// must use the same name.
const char* kRawMeta = "bench.raw";

int RawGetId(lua_State* L) {
    auto* o = static_cast<RawObj*>(luaL_checkudata(L, 1, kRawMeta));
    lua_pushinteger(L, o->go->GetInstanceID());
    return 1;
}

int RawIndex(lua_State* L) {  // methods first, then the one property "layer"
    lua_pushvalue(L, 2);
    // Upvalue 1 is the method table. The lookup replaces the copied key with its value, so a
    // method found is already on top and is returned as it is.
    if (lua_rawget(L, lua_upvalueindex(1)) != LUA_TNIL) return 1;
    auto* o = static_cast<RawObj*>(luaL_checkudata(L, 1, kRawMeta));
    const char* k = lua_tostring(L, 2);
    // lua_tostring gives null for a key that is neither a string nor a number, hence the test
    // before comparing.
    if (k && std::string_view(k) == "layer") {
        lua_pushinteger(L, o->go->Layer());
        return 1;
    }
    lua_pushnil(L);
    return 1;
}

struct Fixture {
    Fixture() {
        engine::Engine::Reset();
        Describe();
        lua::bind::Install(env);
        L = env.L();
        go = engine::GameObject::Create("bench");
        lua::bind::Conv<engine::GameObject*>::Push(L, go);
        lua_setglobal(L, "go");
        // the raw object: a userdata with a method table and a property reader
        auto* o = static_cast<RawObj*>(lua_newuserdatauv(L, sizeof(RawObj), 0));
        o->go = go;
        // From here the stack holds the userdata, its metatable and then the method table.
        // lua_pushcclosure pops the method table and keeps it as the upvalue of RawIndex, which
        // leaves the metatable on top for setting __index, and lua_setmetatable then attaches it
        // to the userdata.
        luaL_newmetatable(L, kRawMeta);
        lua_newtable(L);
        lua_pushcfunction(L, RawGetId);
        lua_setfield(L, -2, "GetInstanceID");
        lua_pushcclosure(L, RawIndex, 1);
        lua_setfield(L, -2, "__index");
        lua_setmetatable(L, -2);
        lua_setglobal(L, "raw");
        // the raw function under a namespaced name, as the bound one is reached: RawBench.Math.Add
        lua_newtable(L);
        // The inner table becomes Math inside the outer one, so the Lua code makes the same number
        // of name lookups for both twins.
        lua_newtable(L);
        lua_pushcfunction(L, RawAdd);
        lua_setfield(L, -2, "Add");
        lua_setfield(L, -2, "Math");
        lua_setglobal(L, "RawBench");
        env.DoString("t = {x = 7} function add(a, b) return a + b end");
        // These handles are taken once, so the benchmarks do not pay for finding the globals.
        fnAdd = *env.Global().Get("add").AsFunction();
        table = *env.Global().Get("t").AsTable();
    }
    ~Fixture() { engine::Engine::Reset(); }
    lua::LuaFunction Chunk(const std::string& body) {
        // Runs a chunk that returns a function and takes that first result. The body is pasted
        // inside the loop, so it can use i, which runs from 1 to 1000.
        return *env.DoStringResults("return function() for i = 1, " + std::to_string(kLoop) + " do " + body +
                                    " end end")[0]
                    .AsFunction();
    }
    // Declared before fnAdd and table so that it is destroyed after them, since they refer to
    // values in its Lua state.
    lua::LuaEnv env;
    lua_State* L = nullptr;
    engine::GameObject* go = nullptr;
    lua::LuaFunction fnAdd;
    lua::LuaTable table;
};

// One fixture is built on first use and shared by the benchmarks. Globals set by one of them stay
// for the next, and each must leave the Lua stack as it found it.
Fixture& F() {
    static Fixture f;
    return f;
}

// ---- C++ -> Lua call with two numbers ----------------------------------------------------------

void Bind_CallLuaTwoNumbers(benchmark::State& state) {
    auto& f = F();
    double s = 0;
    for (auto _ : state) s += lua::bind::detail::CallLua<double>(f.fnAdd, 1.5, 2.5);
    benchmark::DoNotOptimize(s);
}
BENCHMARK(Bind_CallLuaTwoNumbers);

void Bind_CallLuaThroughDelegate(benchmark::State& state) {
    auto& f = F();
    // The function is on the stack just for the conversion; the pop restores the balance before
    // the delegate is called.
    f.fnAdd.Push();
    auto d = lua::bind::Conv<core::Delegate<double(double, double)>>::Get(f.L, -1);
    lua_pop(f.L, 1);
    double s = 0;
    for (auto _ : state) s += d(1.5, 2.5);
    benchmark::DoNotOptimize(s);
}
BENCHMARK(Bind_CallLuaThroughDelegate);

void Bind_LuaFunctionCallTwoNumbers(benchmark::State& state) {
    auto& f = F();
    double s = 0;
    // This path goes through a list of LuaValue and a list of results, unlike CallLua above, which
    // takes the numbers directly.
    for (auto _ : state) s += *f.fnAdd.Call({lua::LuaValue(1.5), lua::LuaValue(2.5)})[0].AsNumber();
    benchmark::DoNotOptimize(s);
}
BENCHMARK(Bind_LuaFunctionCallTwoNumbers);

void Raw_PcallTwoNumbers(benchmark::State& state) {
    auto& f = F();
    lua_State* L = f.L;
    f.fnAdd.Push();
    // luaL_ref pops the function and keeps it in the registry. It has to be pushed again for each
    // call, because lua_pcall consumes the function and its arguments.
    const int ref = luaL_ref(L, LUA_REGISTRYINDEX);
    double s = 0;
    for (auto _ : state) {
        lua_rawgeti(L, LUA_REGISTRYINDEX, ref);
        lua_pushnumber(L, 1.5);
        lua_pushnumber(L, 2.5);
        if (lua_pcall(L, 2, 1, 0) == LUA_OK) s += lua_tonumber(L, -1);
        // One pop fits both outcomes: lua_pcall leaves either the single result or an error
        // message.
        lua_pop(L, 1);
    }
    luaL_unref(L, LUA_REGISTRYINDEX, ref);
    benchmark::DoNotOptimize(s);
}
BENCHMARK(Raw_PcallTwoNumbers);

// ---- Lua -> C++ ----------------------------------------------------------------------------------

void RunLoop(benchmark::State& state, const std::string& body) {
    // The chunk is compiled before timing starts. One C++ call then covers 1000 runs of the body,
    // so the cost of entering Lua is spread thin.
    auto fn = F().Chunk(body);
    for (auto _ : state) fn.Call();
    // Counts runs of the body, not chunk calls: 50 iterations make 50,000 items.
    state.SetItemsProcessed(state.iterations() * kLoop);
}

void Bind_StaticMethodTwoNumbers(benchmark::State& state) { RunLoop(state, "local r = Bench.Math.Add(i, 1)"); }
BENCHMARK(Bind_StaticMethodTwoNumbers);
void Raw_StaticFunctionTwoNumbers(benchmark::State& state) { RunLoop(state, "local r = RawBench.Math.Add(i, 1)"); }
BENCHMARK(Raw_StaticFunctionTwoNumbers);

void Bind_EngineInstanceMethod(benchmark::State& state) { RunLoop(state, "local r = go:GetInstanceID()"); }
BENCHMARK(Bind_EngineInstanceMethod);
void Raw_EngineInstanceMethod(benchmark::State& state) { RunLoop(state, "local r = raw:GetInstanceID()"); }
BENCHMARK(Raw_EngineInstanceMethod);

void Bind_PropertyRead(benchmark::State& state) { RunLoop(state, "local r = go.layer"); }
BENCHMARK(Bind_PropertyRead);
void Raw_PropertyRead(benchmark::State& state) { RunLoop(state, "local r = raw.layer"); }
BENCHMARK(Raw_PropertyRead);

// ---- table field read from C++ -----------------------------------------------------------------

void Bind_TableFieldRead(benchmark::State& state) {
    auto& f = F();
    std::int64_t s = 0;
    for (auto _ : state) s += *f.table.Get("x").AsInteger();
    benchmark::DoNotOptimize(s);
}
BENCHMARK(Bind_TableFieldRead);

void Raw_TableFieldRead(benchmark::State& state) {
    auto& f = F();
    lua_State* L = f.L;
    f.table.Push();
    const int ref = luaL_ref(L, LUA_REGISTRYINDEX);
    std::int64_t s = 0;
    for (auto _ : state) {
        lua_rawgeti(L, LUA_REGISTRYINDEX, ref);
        lua_getfield(L, -1, "x");
        s += lua_tointeger(L, -1);
        // Removes the field's value and the table beneath it.
        lua_pop(L, 2);
    }
    luaL_unref(L, LUA_REGISTRYINDEX, ref);
    benchmark::DoNotOptimize(s);
}
BENCHMARK(Raw_TableFieldRead);

// ---- pushing a cached engine object --------------------------------------------------------------

void Bind_PushCachedEngineObject(benchmark::State& state) {
    auto& f = F();
    // Lua reports its heap as whole kilobytes plus a remainder: 25 and 300 make 25 * 1024 + 300 =
    // 25,900 bytes.
    const int gc0 = lua_gc(f.L, LUA_GCCOUNTB) + 1024 * lua_gc(f.L, LUA_GCCOUNT);
    // The collector is stopped so that it cannot free memory between the two readings and hide an
    // allocation. It must be restarted afterwards, because the Lua state is shared.
    lua_gc(f.L, LUA_GCSTOP);
    for (auto _ : state) {
        // The fixture has pushed this object before and keeps it in the global go, so the cached
        // value cannot be collected.
        lua::bind::Conv<engine::GameObject*>::Push(f.L, f.go);
        lua_pop(f.L, 1);
    }
    const int gc1 = lua_gc(f.L, LUA_GCCOUNTB) + 1024 * lua_gc(f.L, LUA_GCCOUNT);
    lua_gc(f.L, LUA_GCRESTART);
    // The growth over the whole run, not per push, so even a rare allocation shows.
    state.counters["lua_bytes"] = gc1 - gc0;
}
BENCHMARK(Bind_PushCachedEngineObject);

// ---- the host's per-frame globals ----------------------------------------------------------------

void Bind_PerFrameGlobals(benchmark::State& state) {
    auto& f = F();
    // Defines the globals in the shared environment, before they are fetched as delegates.
    f.env.DoString("frames = 0 function Update(dt, u) frames = frames + 1 end function LateUpdate() end");
    auto update = LuaCallbacks::ToDelegate<void(float, float)>(f.env.Global().Get("Update"));
    auto late = LuaCallbacks::ToDelegate<void()>(f.env.Global().Get("LateUpdate"));
    // A clock of its own, because the budget check needs the time per frame inside the function.
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        update(0.016f, 0.016f);
        late();
    }
    const double us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count() /
                      static_cast<double>(state.iterations());
    state.counters["us_per_frame"] = us;
    state.counters["within_budget"] = us < 5.0 ? 1 : 0;
}
BENCHMARK(Bind_PerFrameGlobals);

// The raw twin comes first. Three bound ways of calling the same Lua function are set against the
// one raw pcall, so a change to that benchmark shifts three ratios.
QN_PAIR("C++ -> Lua, two numbers (CallLua)", "Raw_PcallTwoNumbers", "Bind_CallLuaTwoNumbers", 0.5);
QN_PAIR("C++ -> Lua, two numbers (LuaFunction::Call)", "Raw_PcallTwoNumbers", "Bind_LuaFunctionCallTwoNumbers", 0.5);
QN_PAIR("C++ -> Lua through a delegate", "Raw_PcallTwoNumbers", "Bind_CallLuaThroughDelegate", 0.5);
QN_PAIR("Lua -> C++ static method, two numbers", "Raw_StaticFunctionTwoNumbers", "Bind_StaticMethodTwoNumbers", 0.5);
QN_PAIR("Lua -> C++ instance method on an engine object", "Raw_EngineInstanceMethod", "Bind_EngineInstanceMethod",
        0.5);
QN_PAIR("Lua property read on an engine object", "Raw_PropertyRead", "Bind_PropertyRead", 0.5);
QN_PAIR("table field read from C++ (LuaTable::Get)", "Raw_TableFieldRead", "Bind_TableFieldRead", 0.5);

}  // namespace

QN_PAIR_MAIN()
