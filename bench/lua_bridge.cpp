// Interface bridges: a method call with two arguments and one result (goal: under 1 µs, no
// allocation beyond the converted values) and a property read (goal: under 300 ns), each beside the
// raw Lua C API doing the same reads and calls. "allocs" counts C++ heap allocations per call.
#include <benchmark/benchmark.h>

#include <lua.hpp>

#include <atomic>
#include <cstdlib>
#include <new>

#include "bench/alloc_count.h"
#include "core/lua_bridge.h"
#include "launch/lua/pb_utilities.h"
#include "platform/lua/lua_base.h"
#include "platform/lua/lua_env.h"
#include "story/story_script_views.h"

namespace {

// Two integers in, one out: the call shape of the goal.
class Adder {
public:
    virtual ~Adder() = default;
    virtual int Add(int a, int b) = 0;
};

}  // namespace

// Stands at global scope, so the unnamed namespace is closed before it and reopened after it. The
// name is the one the benchmark later passes to RegisterBridge.
QN_LUA_SCRIPT_INTERFACE(Adder, "Adder")

namespace {

// The C++ face of a Lua table: a caller holding an Adder reaches the script through the virtual
// call.
class AdderBridge final : public lua::LuaBase, public Adder {
public:
    using LuaBase::LuaBase;
    // The method is found by its text name, so it must match the script's spelling. The script
    // declares Add with a colon, so the table has to arrive as a hidden first argument before a
    // and b.
    int Add(int a, int b) override { return lua::bridge::Call<int>(*this, "Add", a, b); }
};

// The chunk must return the table as its first result. That value is pushed so that the conversion
// can read it at the top of the stack, and the pop then undoes the push.
template <class I>
std::shared_ptr<I> Make(lua::LuaEnv& env, const char* chunk) {
    auto r = env.DoStringResults(chunk);
    lua::detail::PushValue(env.L(), r.at(0));
    auto out = lua::bind::Conv<std::shared_ptr<I>>::Get(env.L(), -1);
    lua_pop(env.L(), 1);
    return out;
}

// Call it after the loop, with a difference taken just around the loop: 3000 allocations over 1000
// iterations report 3.
void Report(benchmark::State& state, long allocs) {
    state.counters["allocs"] = benchmark::Counter(static_cast<double>(allocs) / static_cast<double>(state.iterations()));
}

void BM_Bridge_MethodTwoArgsOneResult(benchmark::State& state) {
    lua::RegisterBridge(typeid(Adder), "Adder", 100, &lua::CreateBridge<AdderBridge>);
    lua::LuaEnv env;
    // Declared after env, so it is released before the Lua state closes.
    auto adder = Make<Adder>(env, "local t = {} function t:Add(a, b) return a + b end return t");
    int sum = 0;
    // Read after the setup, so registration and script loading stay out of the count.
    const long before = g_allocs.load();
    for (auto _ : state) {
        // Each call depends on the last result, and the mask keeps the sum small: 255 gives 258,
        // then 258 & 0xff is 2 and gives 5.
        sum = adder->Add(sum & 0xff, 3);
        benchmark::DoNotOptimize(sum);
    }
    Report(state, g_allocs.load() - before);
}
BENCHMARK(BM_Bridge_MethodTwoArgsOneResult);

void BM_Bridge_MethodTextResult(benchmark::State& state) {
    PBUtilitiesBridge::Register();
    lua::LuaEnv env;
    auto pb = Make<PBUtilities>(env, "local t = {} function t:GetFieldType(a, b) return 'int32' end return t");
    // Built before the count starts, so the reported allocations come from the call and its
    // converted result.
    const core::NullableString type("Msg"), field("id");
    const long before = g_allocs.load();
    for (auto _ : state) benchmark::DoNotOptimize(pb->GetFieldType(type, field));
    Report(state, g_allocs.load() - before);
}
BENCHMARK(BM_Bridge_MethodTextResult);

void BM_Raw_MethodTwoArgsOneResult(benchmark::State& state) {
    lua::LuaEnv env;
    lua_State* L = env.L();
    luaL_dostring(L, "return (function() local t = {} function t:Add(a, b) return a + b end return t end)()");
    // Takes the table off the stack and keeps it alive in the registry, as the bridge's
    // counterpart.
    const int ref = luaL_ref(L, LUA_REGISTRYINDEX);
    lua_Integer sum = 0;
    for (auto _ : state) {
        // The handler goes in first because lua_pcall needs it below the function and its
        // arguments.
        lua_pushcfunction(L, lua::detail::MessageHandler);
        lua_rawgeti(L, LUA_REGISTRYINDEX, ref);
        lua_getfield(L, -1, "Add");
        // Moves the function below the table, which turns the table into the self argument.
        lua_insert(L, -2);
        lua_pushinteger(L, sum & 0xff);
        lua_pushinteger(L, 3);
        // Counting down from the top are 3, the sum, the table, the function and the handler,
        // hence three arguments and index -5.
        lua_pcall(L, 3, 1, -5);
        sum = lua_tointeger(L, -1);
        // Drops the result and the handler, so the stack does not grow between iterations.
        lua_pop(L, 2);
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_Raw_MethodTwoArgsOneResult);

void BM_Bridge_PropertyRead(benchmark::State& state) {
    RegisterStoryBridges();
    lua::LuaEnv env;
    auto data = Make<BaseActionData>(env, "return {DelayTime = 1.5}");
    const long before = g_allocs.load();
    for (auto _ : state) benchmark::DoNotOptimize(data->DelayTime());
    Report(state, g_allocs.load() - before);
}
BENCHMARK(BM_Bridge_PropertyRead);

void BM_Bridge_PropertyReadThroughClass(benchmark::State& state) {
    RegisterStoryBridges();
    lua::LuaEnv env;
    // The object itself is empty, so the read misses there and goes on through __index to Class,
    // adding a metatable step to the plain read above.
    auto data = Make<BaseActionData>(
        env, "local Class = {DelayTime = 1.5} Class.__index = Class return setmetatable({}, Class)");
    for (auto _ : state) benchmark::DoNotOptimize(data->DelayTime());
}
BENCHMARK(BM_Bridge_PropertyReadThroughClass);

void BM_Raw_PropertyRead(benchmark::State& state) {
    lua::LuaEnv env;
    lua_State* L = env.L();
    luaL_dostring(L, "return {DelayTime = 1.5}");
    const int ref = luaL_ref(L, LUA_REGISTRYINDEX);
    for (auto _ : state) {
        // The table is fetched from the registry in each iteration, so the raw side pays for that
        // lookup too.
        lua_rawgeti(L, LUA_REGISTRYINDEX, ref);
        lua_getfield(L, -1, "DelayTime");
        benchmark::DoNotOptimize(static_cast<float>(lua_tonumber(L, -1)));
        lua_pop(L, 2);
    }
}
BENCHMARK(BM_Raw_PropertyRead);

}  // namespace

BENCHMARK_MAIN();
