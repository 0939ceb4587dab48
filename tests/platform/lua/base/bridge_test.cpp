// Interface bridges over real Lua tables: method calls (steps, results, failures, stack height),
// property reads and writes, conversions of bridges of bridges, registration, release.
#include <gtest/gtest.h>

#include <lua.hpp>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "core/failures.h"
#include "core/lua_bridge.h"
#include "core/lua_conv.h"
#include "launch/lua/gm.h"
#include "launch/lua/pb_utilities.h"
#include "platform/engine/value_types.h"
#include "platform/lua/lua_base.h"
#include "platform/lua/lua_bind.h"
#include "story/story_script_views.h"
#include "ui/lists/base_cell.h"

namespace bridge_test {

// An interface with no creation function.
class Unbridged {
public:
    virtual ~Unbridged() = default;
    virtual int Value() = 0;
};

// Framework code that scripts call: throws the exception held here.
struct Thrower {
    // Must be non-null before Fail() runs, since std::rethrow_exception requires a real exception.
    // It is static because the script reaches Fail() as a static method, with no Thrower object to
    // carry it.
    static inline std::exception_ptr error;
    static void Fail() { std::rethrow_exception(error); }
};

}  // namespace bridge_test

// Gives the interface a script name but no creation function. ConversionsToAnInterface relies on
// that: converting a plain table to it has to fail with a cast exception.
QN_LUA_SCRIPT_INTERFACE(bridge_test::Unbridged, "Unbridged")

QN_LUA_CLASS(BridgeTestThrower, bridge_test::Thrower, "BridgeTest.Thrower") {
    // Bound as a static, so chunks call it with a dot and no self: BridgeTest.Thrower.Fail().
    b.Static().StaticMethod("Fail", &bridge_test::Thrower::Fail);
}

namespace bridge_test {

// Fixture that owns one Lua environment per test. GoogleTest builds a new fixture object each
// time, so globals such as gmt or seen do not carry over, while the class description and the
// bridge registrations are made through static calls and outlive a single test.
class BridgeTest : public ::testing::Test {
protected:
    // Runs before each test, so the Register() calls repeat within one process. They have to
    // tolerate that: RegistrationFollowsTheOrderWhateverOrderFoldersRegisterIn expects each name
    // once in the list.
    void SetUp() override {
        // A function-local static is initialised once per process, so the class is described once
        // however many tests run. The comma expression supplies the bool that the initialiser
        // needs.
        static const bool described = (QN_LUA_USE(BridgeTestThrower), true);
        (void)described;
        GMBridge::Register();
        PBUtilitiesBridge::Register();
        RegisterStoryBridges();
        GeneralModuleCellBaseCellLuaBaseCellBridge::Register();
        lua::bind::Install(env);
    }

    // The first result of `chunk` converted to interface I, as framework code asks for it.
    template <class I>
    std::shared_ptr<I> As(const std::string& chunk) {
        // A chunk must return at least one value: at(0) below throws std::out_of_range on an empty
        // result list. "return nil" does count as a value, so nil reaches the conversion.
        auto results = env.DoStringResults(chunk);
        lua_State* L = env.L();
        // Leaves the value on top of the stack at index -1. Get reads it there without popping it,
        // so both the normal path and the failing one have to pop one slot.
        lua::detail::PushValue(L, results.at(0));
        std::shared_ptr<I> out;
        try {
            out = lua::bind::Conv<std::shared_ptr<I>>::Get(L, -1);
        } catch (...) {
            // Without this pop a refused conversion would leave its value behind, and tests that
            // carry on after an expected cast failure would run on a stack one slot too high.
            lua_pop(L, 1);
            throw;
        }
        lua_pop(L, 1);
        return out;
    }
    // Stack height, compared before and after a bridge call to show that the call leaves nothing
    // behind, whether it returns or throws.
    int Top() { return lua_gettop(env.L()); }
    lua::LuaValue Global(const char* name) { return env.Global().Get(name); }

    // Destroyed after the test body's locals, so bridges made in a test normally let go of their
    // tables while the environment still exists. ABridgeOutlivingItsEnvironmentDoesNothing
    // disposes of it early to get the opposite order.
    lua::LuaEnv env;
};

// ---- method calls ----------------------------------------------------------------------------------

TEST_F(BridgeTest, MethodsOnTheTableAndOnItsClassAreCalledWithTheTableFirst) {
    // The chunks differ in where the method is found. In the first two the extra 1 is added just
    // when self is the right table, so uid 20 gives 20 * 2 + 1 = 41, and a wrong self would give
    // 40. The third always adds 1 and checks the lookup alone.
    struct Case {
        const char* name;
        const char* chunk;
    } cases[] = {
        {"on the table", "local t = {} function t.GetWorldItemSidWithUID(self, uid) return uid * 2 + (self == t and 1 or 0) end return t"},
        {"through the class's metatable",
         "local Class = {} Class.__index = Class "
         "function Class:GetWorldItemSidWithUID(uid) return uid * 2 + (getmetatable(self) == Class and 1 or 0) end "
         "return setmetatable({}, Class)"},
        {"through an __index function",
         "return setmetatable({}, {__index = function(t, k) return function(self, uid) return uid * 2 + 1 end end})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto gm = As<GM>(c.chunk);
        ASSERT_TRUE(gm);
        // Taken after the conversion, so the comparison below measures the method call and nothing
        // else.
        const int top = Top();
        EXPECT_EQ(gm->GetWorldItemSidWithUID(20), 41);
        EXPECT_EQ(Top(), top);
    }
}

// These functions end without a return statement, so they produce no values at all rather than an
// explicit nil. The caller still needs a defined result for each return type: 0, false, an empty
// optional, an invalid table or a nil value.
TEST_F(BridgeTest, AFunctionReturningNothingGivesZeroFalseOrNull) {
    auto gm = As<GM>("local t = {} function t:GetPlayerPositionUID() end return t");
    EXPECT_EQ(gm->GetPlayerPositionUID(), 0);
    auto pb = As<PBUtilities>(
        "local t = {} function t:InsertPBTable() end function t:GetTypeInfo() end "
        "function t:GetTypeFieldsInfo() end function t:GetTableIndexValue() end return t");
    EXPECT_FALSE(pb->InsertPBTable(env.NewTable(), "x"));
    EXPECT_FALSE(pb->GetTypeInfo("x").has_value());
    EXPECT_FALSE(pb->GetTypeFieldsInfo("x").Valid());
    EXPECT_TRUE(pb->GetTableIndexValue(env.NewTable(), 1).IsNil());
}

TEST_F(BridgeTest, ResultsAreConvertedByTheirType) {
    auto pb = As<PBUtilities>(
        "local t = {} "
        "function t:GetTypeInfo(name) return 12 end "                    // a number reads as its text
        "function t:GetTypeBaseName(name) return {} end "                // another kind reads as null
        "function t:GetFieldType(a, b) return a .. '.' .. tostring(b) end "
        "function t:InsertPBTable(parent, name) return 0 end "           // Lua's truth
        "function t:GetPBDefaultTable(name) return {name = name} end "
        "function t:GetTableIndexValue(tab, i) return tab[i] end "
        "return t");
    EXPECT_EQ(pb->GetTypeInfo("a"), std::optional<std::string>("12"));
    EXPECT_FALSE(pb->GetTypeBaseName("a").has_value());
    EXPECT_EQ(pb->GetFieldType("msg", std::nullopt), std::optional<std::string>("msg.nil"));  // null text passed as nil
    // The script returns 0, which is true in Lua, where nil and false are the sole false values.
    // Reading it as a C++ number would give false here.
    EXPECT_TRUE(pb->InsertPBTable(env.NewTable(), "x"));
    // The name goes in as an argument and comes back inside the returned table, so non-ASCII text
    // is checked in both directions.
    lua::LuaTable def = pb->GetPBDefaultTable("中文😀");
    ASSERT_TRUE(def.Valid());
    EXPECT_EQ(*def.Get("name").AsString(), "中文😀");
    lua::LuaTable tab = env.NewTable();
    tab.Set(1, "one");
    EXPECT_EQ(*pb->GetTableIndexValue(tab, 1).AsString(), "one");

    auto gm = As<GM>(
        "local t = {} function t:GetPlayerPositionUID() return 7.0 end "
        "function t:GetWorldItemSidWithUID(uid) if uid == 1 then return 'x' elseif uid == 2 then return 2^32 + 5 end return 3.5 end "
        "return t");
    EXPECT_EQ(gm->GetPlayerPositionUID(), 7);      // an integral float
    EXPECT_EQ(gm->GetWorldItemSidWithUID(1), 0);   // a non-number
    // In Lua 2^32 is a float power, so the script returns 4294967301.0. It is integral and fits 64
    // bits, and its low 32 bits are 5.
    EXPECT_EQ(gm->GetWorldItemSidWithUID(2), 5);   // wraps to 32 bits
    EXPECT_EQ(gm->GetWorldItemSidWithUID(3), 0);   // not integral: Lua's conversion gives none
}

// The global gmt and the bridge refer to the same table, so redefining the method from a second
// chunk is visible to the bridge. A function remembered from the first call would still answer 1.
TEST_F(BridgeTest, ReplacingTheFunctionBetweenCallsUsesTheNewOne) {
    auto gm = As<GM>("gmt = {} function gmt:GetPlayerPositionUID() return 1 end return gmt");
    EXPECT_EQ(gm->GetPlayerPositionUID(), 1);
    env.DoString("function gmt:GetPlayerPositionUID() return 2 end");
    EXPECT_EQ(gm->GetPlayerPositionUID(), 2);
}

TEST_F(BridgeTest, ChangeSceneReceivesTheTableTheSceneAndTheVector) {
    // The script takes varargs and records select('#', ...), which counts trailing nils too. A
    // count of 3 therefore proves that self, id and vector arrive with nothing extra after them.
    auto gm = As<GM>(
        "gmt = {} function gmt.ChangeScene(...) "
        "  local self, id, v = ... seen = {n = select('#', ...), self = self == gmt, id = id, "
        "    x = v.x, y = v.y, z = v.z, isint = math.type(id)} end "
        "return gmt");
    gm->ChangeScene(5, engine::Vector3(1.5f, 2, -3));
    const auto seen = env.Global().Get("seen");
    ASSERT_TRUE(seen.AsTable());
    const lua::LuaTable& t = *seen.AsTable();
    EXPECT_EQ(*t.Get("n").AsInteger(), 3);
    EXPECT_TRUE(*t.Get("self").AsBool());
    EXPECT_EQ(*t.Get("id").AsInteger(), 5);
    // Lua numbers are either integers or floats, and 5 == 5.0 holds, so the value check above
    // cannot tell them apart. math.type shows that the int was pushed as an integer.
    EXPECT_EQ(*t.Get("isint").AsString(), "integer");
    // 1.5, 2 and -3 are exact in a 32-bit float, so widening them to Lua's double changes nothing
    // and the comparison needs no tolerance.
    EXPECT_DOUBLE_EQ(*t.Get("x").AsNumber(), 1.5);
    EXPECT_DOUBLE_EQ(*t.Get("y").AsNumber(), 2.0);
    EXPECT_DOUBLE_EQ(*t.Get("z").AsNumber(), -3.0);
}

TEST_F(BridgeTest, EveryArgumentKindReachesTheScript) {
    auto gm = As<GM>(
        "gmt = {} function gmt:PlayTips(des, icon, extra, n) seen = {des = des, icon = icon, extra = extra, n = n} end "
        "function gmt:ShowBubbleWith3DPos(text, pos, tr, follow, d) bubble = {text = text, follow = follow, d = d, "
        "  tr = tr == nil} end "
        "return gmt");
    // Passes an absent text and an empty text side by side. The absent one has to arrive as nil
    // and the empty one as "", so a script can tell them apart.
    gm->PlayTips("提示😀", std::nullopt, "", 3);
    // Held as a table of its own rather than a reference, so it does not depend on the lifetime of
    // the value it was read from.
    const lua::LuaTable seen = *env.Global().Get("seen").AsTable();
    EXPECT_EQ(*seen.Get("des").AsString(), "提示😀");
    EXPECT_TRUE(seen.Get("icon").IsNil());
    EXPECT_EQ(*seen.Get("extra").AsString(), "");
    EXPECT_EQ(*seen.Get("n").AsInteger(), 3);
    // The script stores tr == nil as a boolean instead of storing tr. A nil field would look the
    // same as one that was never written, while true shows that the null transform arrived as nil.
    gm->ShowBubbleWith3DPos("hi", engine::Vector3(), nullptr, true, 0.25f);
    const lua::LuaTable bubble = *env.Global().Get("bubble").AsTable();
    EXPECT_TRUE(*bubble.Get("follow").AsBool());
    EXPECT_DOUBLE_EQ(*bubble.Get("d").AsNumber(), 0.25);
    EXPECT_TRUE(*bubble.Get("tr").AsBool());
}

TEST_F(BridgeTest, FailuresComeOutAsExceptionsWithTheStackBackAtItsHeight) {
    // The first two chunks fail in finding a function, the next three inside it, and the last
    // during the lookup itself. The scripts that raise text pass level 0 to error(), which leaves
    // out the chunk position, so the message begins with the text given.
    struct Case {
        const char* name;
        const char* chunk;
        const char* message;  // what() starts with it
    } cases[] = {
        {"no field", "return {}", "no such function ChangeScene"},
        {"a field of another kind", "return {ChangeScene = 5}", "no such function ChangeScene"},
        {"a nil error value", "return {ChangeScene = function() error(nil) end}", "Unknown Lua Error"},
        {"a text error value", "return {ChangeScene = function() error('scene lost', 0) end}", "scene lost"},
        {"a table error value", "return {ChangeScene = function() error({}) end}", "(error object is a table value)"},
        {"an __index that raises",
         "return setmetatable({}, {__index = function() error('index broke', 0) end})", "index broke"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto gm = As<GM>(c.chunk);
        const int top = Top();
        try {
            // The failure line after this call is reached just when nothing was thrown. It is
            // non-fatal, so the remaining cases still run.
            gm->ChangeScene(1, engine::Vector3());
            ADD_FAILURE() << "no exception";
        } catch (const lua::LuaException& e) {
            // rfind with position 0 can match at the very start alone, so it returns 0 for a
            // message that begins with the expected text and npos otherwise. Text after that
            // prefix is accepted.
            EXPECT_EQ(std::string(e.what()).rfind(c.message, 0), 0u) << e.what();
        }
        // The lookup, the pushed arguments and the error value all use the stack, so a failing
        // call has more to clean up than a successful one.
        EXPECT_EQ(Top(), top);
    }
}

// The exception crosses a Lua frame: the test calls the bridge, the script's function runs, and
// that calls back into C++, where Fail() throws.
TEST_F(BridgeTest, AFrameworkExceptionUnderTheMethodReachesTheCallerAsItself) {
    // Made as an exception_ptr up front so that the object caught at the end can be compared with
    // the one thrown.
    Thrower::error = std::make_exception_ptr(core::InvalidOperationException("the task list is closed"));
    auto gm = As<GM>("return {CompleteCurrentMainTask = function(self) BridgeTest.Thrower.Fail() end}");
    const int top = Top();
    try {
        gm->CompleteCurrentMainTask();
        ADD_FAILURE() << "no exception";
    } catch (const core::InvalidOperationException& e) {
        EXPECT_STREQ(e.what(), "the task list is closed");
        // Equal exception_ptrs refer to the same exception object. Comparing the text alone would
        // also accept a new exception rebuilt from the message.
        EXPECT_EQ(std::current_exception(), Thrower::error);
    }
    EXPECT_EQ(Top(), top);
    // Drops the static's hold on the exception object so that it does not last into later tests.
    Thrower::error = nullptr;
}

// ---- properties ------------------------------------------------------------------------------------

TEST_F(BridgeTest, MissingFieldsReadAsZeroFalseOrNullAndWritesCreateThem) {
    // The table is also kept in the global data, so the chunks below can look at the raw fields
    // that the setters write.
    auto data = As<BaseActionData>("data = {} return data");
    EXPECT_EQ(data->DelayTime(), 0.0f);
    EXPECT_FALSE(data->WaitExecuteComplete());
    EXPECT_FALSE(data->ActionParams().has_value());
    auto action = As<BaseStoryAction>("return {}");
    EXPECT_EQ(action->ActionID(), 0);
    EXPECT_FALSE(action->ActionData());
    auto step = As<StoryStep>("return {}");
    EXPECT_FALSE(step->AllStoryActions().has_value());
    EXPECT_FALSE(step->AllCompletedActionMap().has_value());

    data->SetDelayTime(0.1f);  // 32-bit
    data->SetWaitExecuteComplete(true);
    data->SetActionParams("参数");
    // Exact equality holds because a float survives the trip to Lua's double and back unchanged.
    // Comparing with the double 0.1 would fail.
    EXPECT_EQ(data->DelayTime(), 0.1f);
    EXPECT_TRUE(data->WaitExecuteComplete());
    EXPECT_EQ(data->ActionParams(), std::optional<std::string>("参数"));
    env.DoString("assert(data.WaitExecuteComplete == true and data.ActionParams == '参数')");
    // Assigning nil to a field removes it in Lua, so an empty optional returns the table to the
    // state it had before the write.
    data->SetActionParams(std::nullopt);
    env.DoString("assert(data.ActionParams == nil)");

    // The accessor Cname() reads the field __cname, so the key is not simply the accessor's name.
    action = As<BaseStoryAction>("return {__cname = 'MoveAction'}");
    EXPECT_EQ(action->Cname(), std::optional<std::string>("MoveAction"));
}

TEST_F(BridgeTest, FieldReadsAndWritesGoThroughMetatablesUnderProtection) {
    // The returned table is empty, so its first reads and writes all reach the metamethods.
    // __index answers 2.5 for any key but ActionParams, and __newindex raises for DelayTime before
    // it logs anything.
    auto data = As<BaseActionData>(
        "log = {} "
        "return setmetatable({}, {__index = function(t, k) if k == 'ActionParams' then error('no params', 0) end return 2.5 end, "
        "  __newindex = function(t, k, v) if k == 'DelayTime' then error('read only', 0) end log[#log + 1] = k rawset(t, k, v) end})");
    const int top = Top();
    EXPECT_EQ(data->DurationTime(), 2.5f);
    try {
        data->ActionParams();
        ADD_FAILURE();
    } catch (const lua::LuaException& e) {
        EXPECT_EQ(std::string(e.what()), "no params");
    }
    EXPECT_EQ(Top(), top);
    EXPECT_THROW(data->SetDelayTime(1), lua::LuaException);
    EXPECT_EQ(Top(), top);
    data->SetWaitExecuteComplete(true);
    // The refused DelayTime write raised before the log line ran, so the first entry is
    // WaitExecuteComplete.
    env.DoString("assert(log[1] == 'WaitExecuteComplete')");
}

TEST_F(BridgeTest, WritingCurrentStoryStoresTheBridgesOwnTableAndReadsBackAnEqualBridge) {
    auto story = As<Story>("storyTable = {StoryID = 9} return storyTable");
    auto autoStory = As<AutoStory>("autoTable = {} return autoTable");
    autoStory->SetCurrentStory(story);
    // rawequal compares identity and skips metamethods, so a copy of the table or a wrapper around
    // it would fail.
    env.DoString("assert(rawequal(autoTable.CurrentStory, storyTable))");
    std::shared_ptr<Story> back = autoStory->CurrentStory();
    ASSERT_TRUE(back);
    EXPECT_NE(back.get(), story.get());  // a new bridge
    // The interface does not expose the handle, so it is reached with a dynamic_cast. The
    // reference form throws std::bad_cast if the object behind it is not a LuaBase.
    const auto& a = dynamic_cast<const lua::LuaBase&>(*back);
    const auto& b = dynamic_cast<const lua::LuaBase&>(*story);
    EXPECT_TRUE(a.Equals(b));
    // Equal bridges must hash alike, or a hashed lookup with a second bridge over the same table
    // would miss the entry.
    EXPECT_EQ(a.GetHashCode(), b.GetHashCode());
    EXPECT_EQ(back->StoryID(), 9);
    autoStory->SetCurrentStory(nullptr);
    env.DoString("assert(autoTable.CurrentStory == nil)");
    EXPECT_FALSE(autoStory->CurrentStory());
    // a bridge of another interface over the same table is not equal
    auto other = As<StoryStep>("return storyTable");
    EXPECT_FALSE(dynamic_cast<const lua::LuaBase&>(*other).Equals(b));
}

TEST_F(BridgeTest, ArraysAndMapsOfBridges) {
    // Lua's element 1 becomes index 0 of the vector, so StepID 1 is at [0]. The second step holds
    // a nested array, which is converted when its own accessor is called.
    auto story = As<Story>("return {Steps = {{StepID = 1}, {StepID = 2, AllStoryActions = {{ActionID = 7}}}}}");
    auto steps = story->Steps();
    ASSERT_TRUE(steps.has_value());
    ASSERT_EQ(steps->size(), 2u);
    EXPECT_EQ((*steps)[0]->StepID(), 1);
    auto actions = (*steps)[1]->AllStoryActions();
    ASSERT_TRUE(actions && actions->size() == 1);
    EXPECT_EQ((*actions)[0]->ActionID(), 7);

    // The key 3 stands alone with no 1 or 2 before it, so this is a map and not an array with
    // gaps.
    auto step = As<StoryStep>("return {AllCompletedActionMap = {[3] = {ActionID = 30}}}");
    auto done = step->AllCompletedActionMap();
    ASSERT_TRUE(done && done->count(3));
    EXPECT_EQ(done->at(3)->ActionID(), 30);

    // The map's key is itself a table. Lua finds it by identity, and the C++ map has to do the
    // same through bridges, although a conversion can produce a new bridge object.
    auto debugger = As<StoryDebugger>("play = {IsStoryPlaying = true} return {AllRegisteredStoryMap = {[play] = true}}");
    auto map = debugger->AllRegisteredStoryMap();
    ASSERT_TRUE(map && map->size() == 1);
    auto again = As<IStoryPlay>("return play");  // another bridge over the same table finds the entry
    ASSERT_TRUE(map->count(again));
    EXPECT_TRUE(map->at(again));
    EXPECT_TRUE(map->begin()->first->IsStoryPlaying());

    // written back: the steps cross as a reference whose elements are the steps' own tables
    story->SetSteps(steps);
    auto stored = story->Steps();
    ASSERT_TRUE(stored && stored->size() == 2);
    // Equals looks at the table behind the bridge, so this holds whether or not the read gave new
    // bridge objects.
    EXPECT_TRUE(dynamic_cast<const lua::LuaBase&>(*(*stored)[1]).Equals(dynamic_cast<const lua::LuaBase&>(*(*steps)[1])));
}

// ---- conversions ------------------------------------------------------------------------------------

TEST_F(BridgeTest, ConversionsToAnInterface) {
    EXPECT_FALSE(As<GM>("return nil"));
    // An empty table is acceptable for other interfaces, as the AutoStory and StoryStep tests
    // show, so the failure here comes from the interface and not from the value.
    EXPECT_THROW(As<Unbridged>("return {}"), core::InvalidCastException);  // no creation function
    EXPECT_THROW(As<GM>("return 5"), core::InvalidCastException);
    EXPECT_THROW(As<GM>("return function() end"), core::InvalidCastException);
    // a bridge passed to Lua is its own table
    auto gm = As<GM>("gmt = {} return gmt");
    lua_State* L = env.L();
    lua::bind::Conv<std::shared_ptr<GM>>::Push(L, gm);
    lua_getglobal(L, "gmt");
    // The pushed bridge is at -2 and the global at -1. The raw comparison ignores any __eq, and
    // both values are popped afterwards.
    EXPECT_TRUE(lua_rawequal(L, -1, -2));
    lua_pop(L, 2);
}

TEST_F(BridgeTest, RegistrationFollowsTheOrderWhateverOrderFoldersRegisterIn) {
    // Runs in the reverse of SetUp's order and on top of its registrations. The whole list is
    // compared, so a changed order, a duplicate or an extra name would fail.
    GeneralModuleCellBaseCellLuaBaseCellBridge::Register();
    RegisterStoryBridges();
    PBUtilitiesBridge::Register();
    GMBridge::Register();
    const std::vector<std::string> expected{"GM", "PBUtilities", "BaseActionData", "BaseStoryAction", "StoryStep",
                                            "Story", "AutoStory", "IStoryPlay", "StoryDebugger", "IEnumerator",
                                            "GeneralModule.Cell.BaseCell.LuaBaseCell"};
    EXPECT_EQ(lua::RegisteredBridges(), expected);
}

TEST_F(BridgeTest, TheEnumeratorBridgeFollowsTheSameProtocol) {
    // With two items, MoveNext sets i to 1 and 2 and returns true, then to 3, where Current
    // becomes nil and 3 <= 2 ends the loop. Reset puts i back to 0, so the next MoveNext succeeds
    // again.
    auto it = As<lua::IEnumerator>(
        "local items = {'a', 'b'} local e = {i = 0} "
        "function e:MoveNext() self.i = self.i + 1 self.Current = items[self.i] return self.i <= #items end "
        "function e:Reset() self.i = 0 self.Current = nil end return e");
    std::vector<std::string> seen;
    while (it->MoveNext()) seen.push_back(*it->Current().AsString());
    // The extra parentheses keep the macro from splitting its arguments at the comma inside the
    // braces.
    EXPECT_EQ(seen, (std::vector<std::string>{"a", "b"}));
    it->Reset();
    EXPECT_TRUE(it->Current().IsNil());
    EXPECT_TRUE(it->MoveNext());
}

// ---- the handle ---------------------------------------------------------------------------------------

TEST_F(BridgeTest, ReleaseGivesTheReferenceBackAtOnceOnTheMainThreadAndQueuedElsewhere) {
    auto a = As<GM>("return {}");
    auto b = As<GM>("return {}");
    // Borrowed pointers to the handles inside a and b, valid as long as those two shared pointers
    // live.
    auto* ha = dynamic_cast<lua::LuaBase*>(a.get());
    auto* hb = dynamic_cast<lua::LuaBase*>(b.get());
    // Drains the releases queued by the chunks' own result handles, so the counts below start from
    // zero.
    env.Tick();
    // Read before Dispose, because the slot number is needed afterwards to look into the registry
    // directly.
    const int ref = ha->Reference();
    ha->Dispose();
    EXPECT_EQ(env.PendingReleases(), 0u);
    lua_rawgeti(env.L(), LUA_REGISTRYINDEX, ref);  // the slot no longer holds the table
    // Asks for "not a table" rather than nil, because a slot given back through luaL_unref can
    // hold an integer of the registry's free list.
    EXPECT_FALSE(lua_istable(env.L(), -1));
    lua_pop(env.L(), 1);
    EXPECT_TRUE(ha->Released());
    EXPECT_EQ(ha->ToString(), "");
    EXPECT_THROW(a->PrintAllTaskInfo(), lua::LuaException);
    ha->Dispose();  // again: nothing
    // A lua_State must not be used from two threads at once, so a release from another thread has
    // to wait in the queue until Tick. The join makes sure Dispose has finished before the count
    // is read.
    std::thread([&] { hb->Dispose(); }).join();
    EXPECT_EQ(env.PendingReleases(), 1u);
    env.Tick();
    EXPECT_EQ(env.PendingReleases(), 0u);
    // the destructor queues
    auto c = As<GM>("return {}");
    env.Tick();  // the chunk's own result handle
    // c is the last owner, so the destructor runs here. It queues even on the main thread, unlike
    // the explicit Dispose above.
    c.reset();
    EXPECT_EQ(env.PendingReleases(), 1u);
    env.Tick();
    EXPECT_EQ(env.PendingReleases(), 0u);
}

TEST_F(BridgeTest, ABridgeOutlivingItsEnvironmentDoesNothing) {
    auto gm = As<GM>("return {GetPlayerPositionUID = function() return 1 end}");
    auto data = As<BaseActionData>("return {DelayTime = 1}");
    // Taken while the environment is alive, to show that the empty text after disposal is a
    // change. The address after "table: " varies, so just the prefix is checked.
    const std::string text = dynamic_cast<lua::LuaBase&>(*gm).ToString();
    EXPECT_EQ(text.rfind("table: ", 0), 0u);
    // From here on the Lua state is gone while both bridges still exist. Calls and property reads
    // have to throw before they touch it.
    env.Dispose();
    EXPECT_THROW(gm->GetPlayerPositionUID(), lua::LuaException);
    EXPECT_THROW(data->DelayTime(), lua::LuaException);
    EXPECT_EQ(dynamic_cast<lua::LuaBase&>(*gm).ToString(), "");
    dynamic_cast<lua::LuaBase&>(*gm).Dispose();
    // The destructors run with no environment to release into, so they must neither fail nor add
    // to the queue.
    gm.reset();
    data.reset();
    EXPECT_EQ(env.PendingReleases(), 0u);
}

}  // namespace bridge_test
