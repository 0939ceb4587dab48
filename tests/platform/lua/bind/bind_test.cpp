// The object binding against real Lua chunks: identity of engine objects, IsNull, overloads, out
// parameters, conversions, callbacks and the error discipline.
#include <gtest/gtest.h>

#include <lua.hpp>

#include <cstdint>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/failures.h"
#include "core/lua_conv.h"
#include "platform/engine/console.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"
#include "platform/lua/lua_bind.h"

namespace bind_test {

// A type of its own, so that catching it in C++ proves the original exception came through Lua and
// was not turned into a LuaException.
struct Oops : std::runtime_error {
    explicit Oops(const std::string& m) : std::runtime_error(m) {}
};

// The bound sample class. Its methods return or store values that show which form ran and what
// arrived, and its static members are shared by the whole process, not by one Lua environment.
class Counter {
public:
    Counter() = default;
    explicit Counter(int start) : value(start) {}
    // The value becomes the text's length in bytes: Counter("four") has value 4 and label "four".
    Counter(const std::string& text) : value(static_cast<int>(text.size())), label(text) {}
    virtual ~Counter() = default;

    int value = 0;
    std::string label;
    // A plain static that the constructors do not touch. It changes when a script assigns it.
    static inline int created = 0;
    // Can hold a Lua function, which belongs to one environment, while this static outlives them
    // all. TearDown therefore clears it.
    static inline core::Delegate<int(int, const std::string&)> Hook;

    // Each form of Put returns the name of its own signature and leaves a different trace in the
    // object, so a test can see both which form was chosen and what it received.
    std::string Put(int v) { value += v; return "int"; }
    std::string Put(bool b) { value += b ? 100 : 0; return "bool"; }
    std::string Put(const std::string& s) { label = s; return "string"; }
    std::string Put(int a, int b) { value += a * b; return "int,int"; }
    // two out-parameters after the result
    bool Split(int at, int& low, std::string& high) const {
        // With value 17 and at 5, low becomes 17 % 5 = 2, high becomes the text "3", and the
        // result is true.
        low = value % at;
        high = std::to_string(value / at);
        return at > 0;
    }
    // This is 2^53 + 1, which a double cannot represent. If the value passed through a Lua float,
    // it would arrive changed.
    std::int64_t Big() const { return 9007199254740993LL; }
    static std::int64_t Twice(std::int64_t v) { return v * 2; }
    static double Add(double a, double b) { return a + b; }
    // Returns the input with one zero byte added, so both an embedded zero and a trailing one have
    // to survive the conversion to a Lua string.
    std::vector<std::uint8_t> Bytes(const std::vector<std::uint8_t>& in) const {
        auto out = in;
        out.push_back(0);
        return out;
    }
    // For n = 4 this gives 0, 1, 4, 9. Zero or a negative n gives an empty vector.
    std::vector<int> Squares(int n) const {
        std::vector<int> v;
        for (int i = 0; i < n; ++i) v.push_back(i * i);
        return v;
    }
    static int Sum(const std::vector<int>& v) {
        int s = 0;
        for (int x : v) s += x;
        return s;
    }
    static std::map<std::string, int> Map() { return {{"a", 1}, {"b", 2}}; }
    static int MapSum(const std::map<std::string, int>& m) {
        int s = 0;
        for (const auto& [k, v] : m) s += v;
        return s;
    }
    void Fail(const std::string& why) { throw Oops(why); }
    // Returns -1 when no hook is set. Otherwise the hook receives v and the one-character text
    // "x", which a script can measure with #s.
    static int CallHook(int v) { return Hook ? Hook(v, "x") : -1; }
};

enum class Mode { Off = 0, On = 1 };

// Functions on scene objects: one that needs its object, one that gives a missing object a meaning.
struct Objects {
    // Reads through the pointer without a check, so it depends on the binding to refuse a missing
    // object before the call is made.
    static std::string NameOf(engine::GameObject* go) { return go->Name(); }
    static bool Missing(const engine::GameObject* go) { return go == nullptr; }
    // A borrowed pointer that a script can set. The test that uses it leaves it null, so nothing
    // later sees an object of a scene that is gone.
    static inline engine::GameObject* kept = nullptr;
};

}  // namespace bind_test

using bind_test::Counter;

QN_LUA_CLASS(BindTestCounter, Counter, "Test.Space.Counter") {
    // The casts pick one overload each, because &Counter::Put alone is ambiguous. Registering
    // several forms under one name is what lets the binding choose by the arguments of the call.
    b.Shared()
        .Ctor<>()
        .Ctor<int>()
        .Ctor<const std::string&>()
        .Method("Put", static_cast<std::string (Counter::*)(int)>(&Counter::Put))
        .Method("Put", static_cast<std::string (Counter::*)(bool)>(&Counter::Put))
        .Method("Put", static_cast<std::string (Counter::*)(const std::string&)>(&Counter::Put))
        .Method("Put", static_cast<std::string (Counter::*)(int, int)>(&Counter::Put))
        .Method("Split", &Counter::Split)
        .Method("Big", &Counter::Big)
        .Method("Bytes", &Counter::Bytes)
        .Method("Squares", &Counter::Squares)
        .Method("Fail", &Counter::Fail)
        .Field("value", &Counter::value)
        .Field("label", &Counter::label)
        .StaticMethod("Twice", &Counter::Twice)
        .StaticMethod("Add", &Counter::Add)
        .StaticMethod("Sum", &Counter::Sum)
        .StaticMethod("Map", &Counter::Map)
        .StaticMethod("MapSum", &Counter::MapSum)
        .StaticMethod("CallHook", &Counter::CallHook)
        .StaticField("created", &Counter::created)
        .StaticField("Hook", &Counter::Hook);
}

QN_LUA_CLASS(BindTestObjects, bind_test::Objects, "Test.Space.Objects") {
    using bind_test::Objects;
    // Missing is wrapped in AcceptsMissing and so is called with a null pointer. NameOf is
    // registered plainly, and the binding refuses a missing object on its behalf.
    b.Static()
        .StaticMethod("NameOf", &Objects::NameOf)
        .StaticMethod("Missing", lua::bind::AcceptsMissing(&Objects::Missing))
        .StaticField("kept", &Objects::kept);
}

QN_LUA_DECLARE(BindTestCounter)
QN_LUA_DECLARE(BindTestObjects)

namespace {

void Describe() {
    // The descriptions are static and shared by all environments, while SetUp calls this before
    // each test, so the flag limits it to one run per process.
    static bool done = false;
    if (done) return;
    done = true;
    QN_LUA_USE(BindTestCounter);
    QN_LUA_USE(BindTestObjects);
    // Placed under the class's own path, so scripts read it as a member of the class:
    // Test.Space.Counter.Mode.On is 1.
    lua::bind::Enum<bind_test::Mode>("Test.Space.Counter.Mode", {{"Off", bind_test::Mode::Off}, {"On", bind_test::Mode::On}});
}

// Fixture with a new Lua environment per test. The engine scene, the console and Counter's statics
// are global, so they are put back by hand around each test.
class BindTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Engine::Reset();
        engine::Console::Reset();
        engine::Console::SetEcho(false);
        Describe();
        lua::bind::Install(env);
    }
    void TearDown() override {
        // Cleared here because TearDown runs before the env member is destroyed. A delegate that
        // wraps a Lua function would otherwise outlive the state it belongs to.
        Counter::Hook = nullptr;
        engine::Engine::Reset();
    }
    lua::LuaValue Run(const std::string& chunk) {
        auto r = env.DoStringResults(chunk);
        // A chunk without results reads as nil, so callers need not tell "returned nothing" from
        // "returned nil".
        return r.empty() ? lua::LuaValue() : r.front();
    }
    std::string Text(const std::string& chunk) {
        auto v = Run(chunk);
        // A result that is not text becomes a visible placeholder, so the comparison fails with a
        // readable message instead of reading through an empty value.
        return v.AsString() ? *v.AsString() : "<not a string>";
    }
    lua::LuaEnv env;
};

TEST_F(BindTest, ClassesByFullNameWithConstructorsFieldsAndStatics) {
    // Calling the class and calling C.New both construct. The values are 0, 5 and the length of
    // "four", and created is written through the full path and read through the local C. The last
    // item shows that the path under QN leads to the same class table.
    EXPECT_EQ(Text(R"(
        local C = Test.Space.Counter
        local a, b, c = C(), C(5), C.New("four")
        Test.Space.Counter.created = 3
        return table.concat({a.value, b.value, c.value, c.label, C.created, tostring(QN.Test.Space.Counter == C)}, ",")
    )"), "0,5,4,four,3,true");
    EXPECT_EQ(Counter::created, 3);
    EXPECT_EQ(*Run("return Test.Space.Counter.Mode.On").AsInteger(), 1);
}

TEST_F(BindTest, OverloadsArePickedByArityAndLuaType) {
    // From 0, Put(2) gives 2, Put(true) adds 100 for 102, Put("name") sets the label alone, and
    // Put(3, 4) adds 12 for 114. The last form's name contains a comma itself, so the joined text
    // seems to have five items.
    EXPECT_EQ(Text(R"(
        local c = Test.Space.Counter(0)
        local r = {c:Put(2), c:Put(true), c:Put("name"), c:Put(3, 4)}
        return table.concat(r, ",") .. "|" .. c.value .. "|" .. c.label
    )"), "int,bool,string,int,int|114|name");
}

TEST_F(BindTest, WrongCallsRaiseLuaErrorsNamingTheMember) {
    // A wrong argument count, or an overloaded name with no match, is reported as "no form takes".
    // A single form called with the right count names the bad argument instead. In a field write
    // the object counts as argument 1, so the assigned value is number 2.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"Test.Space.Counter(1):Put({})", "Test.Space.Counter.Put: no form takes (Test.Space.Counter, table)"},
        {"Test.Space.Counter.Twice('x')", "Test.Space.Counter.Twice: bad argument #1 (integer expected, got string)"},
        {"Test.Space.Counter.Twice(1.5)", "Test.Space.Counter.Twice: bad argument #1 (integer expected, got number)"},
        {"Test.Space.Counter(1).value = 'x'", "Test.Space.Counter.value: bad argument #2 (integer expected, got string)"},
        {"Test.Space.Counter.Add(1)", "Test.Space.Counter.Add: no form takes (number)"},
        {"Test.Space.Counter.nothing = 1", "Test.Space.Counter has no member 'nothing'"},
    };
    for (const auto& [chunk, message] : cases) {
        // tostring(e) is applied inside the chunk because an error value need not be a string.
        auto r = env.DoStringResults("local ok, e = pcall(function() " + chunk + " end) return ok, tostring(e)");
        EXPECT_FALSE(*r[0].AsBool()) << chunk;
        // Searches for the message instead of comparing it whole, so a position placed before it
        // by Lua does not matter.
        EXPECT_NE(r[1].AsString()->find(message), std::string::npos) << chunk << " -> " << *r[1].AsString();
    }
}

TEST_F(BindTest, OutParametersArriveAsExtraResults) {
    // The script passes just the input argument. The return value comes first, then low and high
    // in declaration order, which makes three results.
    auto r = env.DoStringResults("local c = Test.Space.Counter(17) return c:Split(5)");
    ASSERT_EQ(r.size(), 3u);
    EXPECT_TRUE(*r[0].AsBool());
    EXPECT_EQ(*r[1].AsInteger(), 2);
    EXPECT_EQ(*r[2].AsString(), "3");
}

TEST_F(BindTest, IntegersBytesArraysAndMaps) {
    EXPECT_EQ(*Run("return Test.Space.Counter(0):Big()").AsInteger(), 9007199254740993LL);
    // Integer division keeps the integer subtype, so the argument is 2^61 and the result 2^62,
    // which a 32-bit path could not carry.
    EXPECT_EQ(*Run("return Test.Space.Counter.Twice(0x4000000000000000 // 2)").AsInteger(), 0x4000000000000000LL);
    // The script's string has three bytes with a zero in the middle, and Bytes adds a fourth. The
    // expected string is built with an explicit length, since a constructor without one would stop
    // at the first zero.
    EXPECT_EQ(*Run("return Test.Space.Counter(0):Bytes('a\\0b')").AsString(), std::string("a\0b\0", 4));
    // The returned array counts from 0, so sq[3] is 9 and sq[4] is past the end and reads nil.
    // After sq[1] = 10 the sum is 0 + 10 + 4 + 9 = 23. A plain Lua table passed to Sum counts from
    // 1 as usual and gives 6.
    EXPECT_EQ(Text(R"(
        local sq = Test.Space.Counter(0):Squares(4)
        local r = {sq.Length, #sq, sq[0], sq[3], tostring(sq[4])}
        sq[1] = 10
        r[#r + 1] = sq[1]
        r[#r + 1] = Test.Space.Counter.Sum(sq)
        r[#r + 1] = Test.Space.Counter.Sum({1, 2, 3})
        local m = Test.Space.Counter.Map()
        r[#r + 1] = m.a + m.b
        r[#r + 1] = Test.Space.Counter.MapSum({x = 5, y = 6})
        return table.concat(r, ",")
    )"), "4,4,0,9,nil,10,23,6,3,11");
}

// fake is a plain table wearing the real metatable, and foreign is a Lua file handle. Calling __gc
// on them by hand must do nothing: the handle still reads "file", not "closed file", and value is
// still 7, since no refused Put changed it. The extra parentheses around pcall keep its first
// result alone.
TEST_F(BindTest, OnlyTheBindingsOwnObjectsPassAsBoundObjects) {
    // A member table answers methods and properties; nothing else reads through it (not the
    // metatable's own slots), and values that merely look like a bound object are refused, also
    // by the metamethods a script can call itself.
    EXPECT_EQ(Text(R"(
        local c = Test.Space.Counter(7)
        local mt = getmetatable(c)
        local fake = setmetatable({}, mt)
        local foreign = io.stdout
        local r = {}
        r[#r + 1] = tostring(c.nothing)
        r[#r + 1] = tostring(c[1])
        r[#r + 1] = type(c.Put)
        r[#r + 1] = tostring((pcall(c.Put, foreign, 1)))
        r[#r + 1] = tostring((pcall(c.Put, fake, 1)))
        r[#r + 1] = tostring((pcall(c.Put, mt[1], 1)))
        mt.__gc(foreign)
        mt.__gc(fake)
        r[#r + 1] = tostring(io.type(foreign))
        r[#r + 1] = c.value
        return table.concat(r, ",")
    )"), "nil,nil,function,false,false,false,file,7");
}

TEST_F(BindTest, NoForeignUserdataPassesAsABoundObject) {
    // Userdata of every small size (a box's among them) filled with a pattern, and light userdata
    // holding pointers no one may read through: each is refused as self, reads as no bound object,
    // and no call reads memory through it.
    lua_State* L = env.L();
    // Collects the samples under consecutive keys from 1. ipairs and # in the chunk below need a
    // sequence without gaps.
    lua_newtable(L);
    int n = 0;
    // 161 sizes, 0 to 160, which with the three light userdata below makes 164 samples, so the
    // expected text is "164::1".
    for (std::size_t size = 0; size <= 160; ++size) {
        auto* bytes = static_cast<unsigned char*>(lua_newuserdatauv(L, size, 0));
        // The largest i is 159, below 0xA5 (165), so no byte is zero. A pointer misread from the
        // block would then not be null, and a null check alone could not turn it away.
        for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<unsigned char>(0xA5 ^ i);
        // Pops the userdata and stores it, so the table is on top again for the next round.
        lua_rawseti(L, -2, ++n);
    }
    // A very low address, a small aligned one and the highest possible one. None points to an
    // object, so following any of them would be invalid.
    for (std::uintptr_t p : {std::uintptr_t{1}, std::uintptr_t{0x10}, ~std::uintptr_t{0}}) {
        lua_pushlightuserdata(L, reinterpret_cast<void*>(p));
        lua_rawseti(L, -2, ++n);
    }
    lua_setglobal(L, "values");
    // A sample's index is recorded if any one of the four probes accepts it, so the empty middle
    // part means all were refused. The value 1 at the end shows that the real object was not
    // changed on the way.
    EXPECT_EQ(Text(R"(
        local c = Test.Space.Counter(1)
        local taken = {}
        for i, v in ipairs(values) do
            if pcall(c.Put, v, 1) or pcall(c.Split, v, 2) or qnbind.typeof(v) ~= nil or qnbind.IsNull(v) then
                taken[#taken + 1] = i
            end
        end
        return #values .. ":" .. table.concat(taken, ",") .. ":" .. c.value
    )"), std::to_string(n) + "::1");
}

TEST_F(BindTest, EngineObjectsKeepOneLuaValueAndReadNullOnceDestroyed) {
    engine::GameObject* go = engine::GameObject::Create("probe");
    lua::LuaTable g = env.Global();
    g.Set("a", lua::LuaValue());
    lua_State* L = env.L();
    lua::bind::Conv<engine::GameObject*>::Push(L, go);
    lua_setglobal(L, "first");
    lua::bind::Conv<engine::Object*>::Push(L, go);  // through another static type
    lua_setglobal(L, "second");
    // rawequal skips __eq, so this demands one and the same Lua value for both pushes. Scripts
    // depend on that when they use an engine object as a table key.
    auto r = env.DoStringResults("return rawequal(first, second), first:IsNull(), qnbind.IsNull(first), first.tag");
    EXPECT_TRUE(*r[0].AsBool());
    EXPECT_FALSE(*r[1].AsBool());
    EXPECT_FALSE(*r[2].AsBool());
    EXPECT_EQ(*r[3].AsString(), "Untagged");
    // The globals still hold the Lua value, so it outlives the engine object. The C++ pointer is
    // not used after this line.
    engine::DestroyImmediate(go);
    // Covers the method on the dead object, the free function on the dead object, and both
    // spellings for nil. All four must be true.
    r = env.DoStringResults("return first:IsNull(), qnbind.IsNull(second), qnbind.IsNull(nil), Engine.Object.IsNull(nil)");
    for (const auto& v : r) EXPECT_TRUE(*v.AsBool());
    // a method on the destroyed object fails with a Lua error, never a crash
    r = env.DoStringResults("return pcall(function() first.layer = 3 end)");
    EXPECT_FALSE(*r[0].AsBool());
}

TEST_F(BindTest, EnginePropertiesOnTheDynamicClass) {
    // The object is created by the script, and the C++ side finds it by name below, so the
    // properties set here can be checked on the real object.
    env.DoString(R"(
        made = Engine.GameObject("x")
        made.layer = 5
        made.tag = "Player"
    )");
    engine::GameObject* go = engine::GameObject::Find("x");
    ASSERT_NE(go, nullptr);
    // The static type given is the base class, yet typeof has to answer Engine.Transform, which
    // means the class is taken from the object itself.
    lua::bind::Conv<engine::Component*>::Push(env.L(), go->GetTransform());  // pushed as a component
    lua_setglobal(env.L(), "t");
    auto r = env.DoStringResults(R"(
        return qnbind.typeof(t), rawequal(t.gameObject, made), t.gameObject.transform, t:IsChildOf(t)
    )");
    EXPECT_EQ(*r[0].AsString(), "Engine.Transform");
    // The object reached through the component must be the very value the constructor gave the
    // script, not a second one for the same object.
    EXPECT_TRUE(*r[1].AsBool());
    EXPECT_TRUE(r[2].IsNil());  // a scene object's transform accessor is the facade's
    EXPECT_TRUE(*r[3].AsBool());
    ASSERT_NE(go, nullptr);
    EXPECT_EQ(go->Layer(), 5);
    EXPECT_EQ(go->Tag(), "Player");
}

TEST_F(BindTest, PushingACachedEngineObjectAddsNoGarbage) {
    engine::GameObject* go = engine::GameObject::Create("cached");
    lua_State* L = env.L();
    // The global keeps the Lua value reachable, so the full collection below cannot remove it and
    // the loop measures repeated pushes rather than a first one.
    lua::bind::Conv<engine::GameObject*>::Push(L, go);
    lua_setglobal(L, "keep");
    env.FullGc();
    // LUA_GCCOUNT gives whole kilobytes and LUA_GCCOUNTB the remaining bytes, so together they
    // give the exact number of bytes in use.
    const int before = lua_gc(L, LUA_GCCOUNTB) + 1024 * lua_gc(L, LUA_GCCOUNT);
    // With the collector stopped, nothing allocated in the loop can be freed before the second
    // reading. Even one byte per push would show up as a difference of 1000.
    lua_gc(L, LUA_GCSTOP);
    for (int i = 0; i < 1000; ++i) {
        lua::bind::Conv<engine::GameObject*>::Push(L, go);
        lua_pop(L, 1);
    }
    const int after = lua_gc(L, LUA_GCCOUNTB) + 1024 * lua_gc(L, LUA_GCCOUNT);
    lua_gc(L, LUA_GCRESTART);
    EXPECT_EQ(after, before);
}

TEST_F(BindTest, LuaFunctionsBecomeDelegatesInStaticFields) {
    // The result combines both arguments: v = 4 with "abc" gives 40 + 3 = 43, and CallHook(2),
    // which passes "x", gives 20 + 1 = 21.
    env.DoString("Test.Space.Counter.Hook = function(v, s) return v * 10 + #s end");
    ASSERT_FALSE(Counter::Hook.IsNone());
    EXPECT_EQ(Counter::Hook(4, "abc"), 43);
    EXPECT_EQ(*Run("return Test.Space.Counter.CallHook(2)").AsInteger(), 21);
    // read back, it is callable
    EXPECT_EQ(*Run("local h = Test.Space.Counter.Hook return h(1, 'zz')").AsInteger(), 12);
    // Assigning nil empties the delegate itself. It does not leave one that calls nil.
    env.DoString("Test.Space.Counter.Hook = nil");
    EXPECT_TRUE(Counter::Hook.IsNone());
}

TEST_F(BindTest, AFrameworkExceptionIsCaughtByPcallAndReachesTheCppCallerUnchanged) {
    auto r = env.DoStringResults("return pcall(function() Test.Space.Counter(1):Fail('deep') end)");
    EXPECT_FALSE(*r[0].AsBool());
    // The error value is not a string, so scripts that want the message have to use tostring, as
    // the next chunk does.
    EXPECT_EQ(r[1].GetType(), lua::LuaValue::Type::Other);  // the error object holding the exception
    r = env.DoStringResults("local ok, e = pcall(function() Test.Space.Counter(1):Fail('deep') end) return tostring(e)");
    EXPECT_EQ(*r[0].AsString(), "deep");
    try {
        env.DoString("Test.Space.Counter(1):Fail('through')");
        FAIL() << "no exception";
    } catch (const bind_test::Oops& e) {
        EXPECT_STREQ(e.what(), "through");
    }
    // the same through a Lua function called from C++, and a C++ -> Lua -> C++ -> Lua chain
    auto fn = *Run("return function(c) c:Fail('via call') end").AsFunction();
    // Held by a shared_ptr, the ownership that b.Shared() describes for this class, so C++ and the
    // script can both keep the object.
    auto c = std::make_shared<Counter>(1);
    lua_State* L = env.L();
    const int top = lua_gettop(L);
    // The call goes from C++ into the Lua function and back into Counter::Fail. The exception has
    // to unwind both layers with its type intact.
    EXPECT_THROW(lua::bind::detail::CallLua<void>(fn, c), bind_test::Oops);
    EXPECT_EQ(lua_gettop(L), top);
}

TEST_F(BindTest, ALuaErrorInsideABoundCallbackUnwindsAndKeepsTheStack) {
    // error() is used without a level here, so Lua puts the chunk position before the text. That
    // is why the checks below search for the message.
    env.DoString("Test.Space.Counter.Hook = function(v) error('hook failed ' .. v) end");
    lua_State* L = env.L();
    const int top = lua_gettop(L);
    try {
        Counter::CallHook(7);
        FAIL() << "no exception";
    } catch (const lua::LuaException& e) {
        EXPECT_NE(std::string(e.what()).find("hook failed 7"), std::string::npos);
        // The traceback has to be taken while the failed Lua frames are still there, and it is
        // kept apart from what().
        EXPECT_NE(e.StackTrace().find("stack traceback"), std::string::npos);
    }
    EXPECT_EQ(lua_gettop(L), top);
    // Lua -> C++ -> Lua error -> C++ locals unwound -> Lua error again, caught by pcall
    auto r = env.DoStringResults("return pcall(Test.Space.Counter.CallHook, 3)");
    EXPECT_FALSE(*r[0].AsBool());
    // Unlike the framework exception in the test above, this error started as a Lua string and
    // arrives at pcall as a string again.
    EXPECT_NE(r[1].AsString()->find("hook failed 3"), std::string::npos);
    EXPECT_EQ(lua_gettop(L), top);
}

TEST_F(BindTest, AMissingObjectIsRefusedUnlessTheFormTakesOne) {
    engine::GameObject* live = engine::GameObject::Create("live");
    engine::GameObject* gone = engine::GameObject::Create("gone");
    lua_State* L = env.L();
    lua::bind::Conv<engine::GameObject*>::Push(L, live);
    lua_setglobal(L, "live");
    lua::bind::Conv<engine::GameObject*>::Push(L, gone);
    lua_setglobal(L, "gone");
    // Destroyed after it was pushed, so the global gone holds a Lua value whose object no longer
    // exists. That is the third way to be missing, next to nil and an argument left out.
    engine::DestroyImmediate(gone);
    const std::string missing = lua::bind::kMissingObjectText;
    struct Case {
        const char* call;
        std::string result;  // pcall's two results, joined by a comma
    };
    // A missing object and a value of the wrong type are different failures: the first gives the
    // shared missing-object text, the second names the argument and both types. AcceptsMissing
    // lifts the first alone, so O.Missing('x') is still refused.
    const std::vector<Case> cases = {
        {"O.NameOf(live)", "true,live"},
        {"O.NameOf(nil)", "false," + missing},
        {"O.NameOf()", "false," + missing},
        {"O.NameOf(gone)", "false," + missing},
        {"O.NameOf(5)", "false,Test.Space.Objects.NameOf: bad argument #1 (Engine.GameObject expected, got number)"},
        {"O.NameOf(Test.Space.Counter(1))",
         "false,Test.Space.Objects.NameOf: bad argument #1 (Engine.GameObject expected, got Test.Space.Counter)"},
        {"O.Missing(live)", "true,false"},
        {"O.Missing(nil)", "true,true"},
        {"O.Missing(gone)", "true,true"},
        {"O.Missing('x')", "false,Test.Space.Objects.Missing: bad argument #1 (Engine.GameObject expected, got string)"},
        // a method of a destroyed object, and a field set to nil
        {"gone:CompareTag('x')", "false," + missing},
        {"(function() O.kept = live O.kept = nil return O.kept end)()", "true,nil"},
    };
    for (const Case& c : cases) {
        // Wrapping the call in a function lets pcall also catch errors raised while its arguments
        // are evaluated, and tostring turns error objects and booleans into comparable text.
        auto r = env.DoStringResults(std::string("local O = Test.Space.Objects local ok, v = pcall(function() return ") +
                                     c.call + " end) return tostring(ok) .. ',' .. tostring(v)");
        EXPECT_EQ(*r[0].AsString(), c.result) << c.call;
    }
    EXPECT_EQ(bind_test::Objects::kept, nullptr);
    // the description of the forms says which argument is an object and whether it may be missing
    const lua::bind::ClassInfo* cls = lua::bind::FindClass("Test.Space.Objects");
    ASSERT_NE(cls, nullptr);
    const auto& nameOf = *cls->Find("NameOf")->overloads.front();
    const auto& isMissing = *cls->Find("Missing")->overloads.front();
    ASSERT_EQ(nameOf.args.size(), 1u);
    // Compares addresses, so the argument must refer to the one shared description of GameObject
    // and not to a copy of it.
    EXPECT_EQ(nameOf.args[0].cls, &lua::bind::ClassOf<engine::GameObject>());
    EXPECT_TRUE(nameOf.args[0].refusesMissing);
    EXPECT_FALSE(isMissing.args[0].refusesMissing);
    // a C++ caller of the chunk gets the failure the framework registered for a null reference
    EXPECT_THROW(env.DoString("Test.Space.Objects.NameOf(nil)"), lua::LuaException);
    // Replaces what the binding throws for a missing object. The handler stays set beyond this
    // environment, so it has to be taken out again at the end of the test.
    lua::bind::SetMissingObjectFailure([] { throw core::NullReferenceException(lua::bind::kMissingObjectText); });
    EXPECT_THROW(env.DoString("Test.Space.Objects.NameOf(nil)"), core::NullReferenceException);
    // With the handler set, a script still sees the same text as before. What changes is the
    // exception type that a C++ caller catches.
    auto r = env.DoStringResults("local ok, e = pcall(Test.Space.Objects.NameOf, gone) return tostring(e)");
    EXPECT_EQ(*r[0].AsString(), missing);
    // Back to the default, so later tests get a LuaException for a missing object again.
    lua::bind::SetMissingObjectFailure(nullptr);
}

}  // namespace
