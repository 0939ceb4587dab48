// The script facade's hot paths: a position read with three out results called from Lua (goal
// under 300 ns a call), a call on a destroyed target (under 100 ns), and SortChildByZ of 100
// children (under 20 us, no allocation after the first call: "allocs" counts operator new calls
// per sort). Lua cases run kLoop calls inside one chunk call; "per_call" is the time a call.
// Floor_* cases are the Lua interpreter's own cost of the same script form, measured in the same
// run: a plain userdata whose metatable's __index is a C closure answering from a method table
// (as the binding's does), its method a bare C function pushing three zeros or doing nothing.
#include <benchmark/benchmark.h>

#include <lua.hpp>

#include <atomic>
#include <cstdlib>
#include <new>

#include "bench/alloc_count.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"
#include "platform/lua/lua_bind.h"
#include "script_helpers/engine_object_extends.h"
#include "script_helpers/lua_bindings.h"

namespace {

constexpr int kLoop = 1000;

// The raw floor: r:GetPosition() gives three zeros, r:Nop() nothing; __index as the binding's.
int RawThreeZeros(lua_State* L) {
    lua_pushnumber(L, 0);
    lua_pushnumber(L, 0);
    lua_pushnumber(L, 0);
    return 3;
}
int RawNop(lua_State*) { return 0; }
int RawIndex(lua_State* L) {
    if (lua_gettop(L) != 2) lua_settop(L, 2);
    lua_rawget(L, lua_upvalueindex(1));
    return 1;
}
void PushRawObject(lua_State* L) {
    lua_newuserdatauv(L, 16, 0);
    lua_createtable(L, 0, 1);
    lua_createtable(L, 0, 2);
    lua_pushcfunction(L, RawThreeZeros);
    lua_setfield(L, -2, "GetPosition");
    lua_pushcfunction(L, RawNop);
    lua_setfield(L, -2, "Nop");
    lua_pushcclosure(L, RawIndex, 1);
    lua_setfield(L, -2, "__index");
    lua_setmetatable(L, -2);
}

struct Fixture {
    Fixture() {
        engine::Engine::Reset();
        RegisterScriptHelpersLua();
        lua::bind::Install(env);
        L = env.L();
        live = engine::GameObject::Create("live");
        live->GetTransform()->SetPosition({1, 2, 3});
        gone = engine::GameObject::Create("gone");
        lua::bind::Conv<engine::Transform*>::Push(L, live->GetTransform());
        lua_setglobal(L, "t");
        lua::bind::Conv<engine::GameObject*>::Push(L, gone);
        lua_setglobal(L, "d");
        engine::DestroyImmediate(gone);
        PushRawObject(L);
        lua_setglobal(L, "r");
    }
    ~Fixture() { engine::Engine::Reset(); }
    lua::LuaEnv env;
    lua_State* L = nullptr;
    engine::GameObject* live = nullptr;
    engine::GameObject* gone = nullptr;
};

void RunLoop(benchmark::State& state, const char* body) {
    Fixture f;
    const std::string chunk = std::string("return function() local x, y, z for i = 1, ") + std::to_string(kLoop) +
                              " do " + body + " end return x end";
    luaL_loadstring(f.L, chunk.c_str());
    lua_call(f.L, 0, 1);
    const int fn = luaL_ref(f.L, LUA_REGISTRYINDEX);
    for (auto _ : state) {
        lua_rawgeti(f.L, LUA_REGISTRYINDEX, fn);
        lua_call(f.L, 0, 1);
        lua_pop(f.L, 1);
    }
    state.SetItemsProcessed(state.iterations() * kLoop);
    // seconds a call, printed with an SI prefix ("120n" is 120 ns)
    state.counters["per_call"] =
        benchmark::Counter(kLoop, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void Facade_GetPositionFromLua(benchmark::State& state) { RunLoop(state, "x, y, z = t:GetPosition()"); }
void Facade_DestroyedTargetFromLua(benchmark::State& state) { RunLoop(state, "x, y, z = d:GetPosition()"); }
// The binding's own floor for comparison: the engine's null test, one result, no facade code.
void Binding_IsNullFromLua(benchmark::State& state) { RunLoop(state, "x = d:IsNull()"); }
void Floor_RawMethodThreeResultsFromLua(benchmark::State& state) { RunLoop(state, "x, y, z = r:GetPosition()"); }
void Floor_RawMethodNothingFromLua(benchmark::State& state) { RunLoop(state, "x = r:Nop()"); }

void Facade_SortChildByZ100(benchmark::State& state) {
    engine::Engine::Reset();
    engine::GameObject* p = engine::GameObject::Create("p");
    for (int i = 0; i < 100; ++i) {
        engine::GameObject* c = engine::GameObject::Create("c");
        c->GetTransform()->SetParent(p->GetTransform(), false);
        c->GetTransform()->SetLocalPosition({0, 0, static_cast<float>((i * 37) % 100)});
    }
    EngineObjectExtends::SortChildByZ(p);  // the first call makes the shared list
    long allocs = 0;
    for (auto _ : state) {
        // shuffle the z values so that every sort has work to do
        state.PauseTiming();
        for (int i = 0; i < 100; ++i)
            p->GetTransform()->GetChild(i)->SetLocalPosition({0, 0, static_cast<float>((i * 53 + state.iterations()) % 100)});
        const long before = g_allocs.load();
        state.ResumeTiming();
        EngineObjectExtends::SortChildByZ(p);
        state.PauseTiming();
        allocs += g_allocs.load() - before;
        state.ResumeTiming();
    }
    state.counters["allocs"] = benchmark::Counter(static_cast<double>(allocs), benchmark::Counter::kAvgIterations);
    engine::Engine::Reset();
}

}  // namespace

BENCHMARK(Facade_GetPositionFromLua);
BENCHMARK(Facade_DestroyedTargetFromLua);
BENCHMARK(Binding_IsNullFromLua);
BENCHMARK(Floor_RawMethodThreeResultsFromLua);
BENCHMARK(Floor_RawMethodNothingFromLua);
BENCHMARK(Facade_SortChildByZ100);
BENCHMARK_MAIN();
