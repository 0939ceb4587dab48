// Cell records made by scripts: the Lua partner is wrapped once, gets the record as CSBaseCell and
// names the cell by its UID (read afresh) in the five callbacks, in the order of a cell's life;
// containers hand partners to their bind callbacks; the scroll list and node table hooks take
// Lua functions.
#include <gtest/gtest.h>

#include <lua.hpp>

#include <memory>
#include <string>

#include "core/lua_conv.h"
#include "launch/lua_bindings.h"
#include "platform/engine/console.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"
#include "platform/engine/ui.h"
#include "platform/lua/lua_bind.h"
#include "resource/pool/object_pool.h"
#include "ui/binding/ui_go_table.h"
#include "ui/lists/base_cell.h"
#include "ui/lists/cell_utilities.h"
#include "ui/depth/my_depth_scroll_list.h"
#include "ui/lists/my_scroll_list.h"
#include "ui/lists/vertical_container.h"

namespace cell_test {

using GeneralModule::Cell::BaseCell;
using GeneralModule::Cell::BaseContainer;
using GeneralModule::Cell::VerticalContainer;

// Runs cell containers against a real Lua state: scripts create the cell records and their
// partners, and every callback appends a line to the Lua table calls, which the tests compare as
// one string. SetUp builds the template and a vertical container, publishes both as Lua globals
// and installs the hooks; a test then drives the container from Lua or C++ and drains the log
// through Calls. The hooks are static while the Lua state belongs to the fixture, so each test has
// to leave them empty before its state goes away.
class CellTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Engine::Reset();
        engine::Console::Reset();
        engine::Console::SetEcho(false);
        RegisterFrameworkLua();  // the list bindings join through their hooks file
        lua::bind::Install(env);
        prefab = engine::GameObject::Create("CellTemplate");
        prefab->SetActive(false);
        prefab->AddComponent<engine::RectTransform>()->SetSizeDelta(engine::Vector2(120, 40));
        // a vertical container 120 × 100 whose content is its first child
        containerObject = engine::GameObject::Create("Container");
        containerObject->AddComponent<engine::RectTransform>()->SetSizeDelta({120, 100});
        engine::GameObject* content = engine::GameObject::Create("Content");
        content->GetTransform()->SetParent(containerObject->GetTransform(), false);
        content->AddComponent<engine::RectTransform>();
        container = containerObject->AddComponent<VerticalContainer>();
        SetGlobal("prefab", prefab);
        // The cast chooses the converter: SetGlobal deduces T from the pointer's static type, so
        // Lua receives the object as a BaseContainer rather than as a VerticalContainer.
        SetGlobal("container", static_cast<BaseContainer*>(container));
        // The closures look up the global calls each time they run, so Calls can swap in a new
        // table without installing the hooks again. The value is appended only when a hook gets
        // one, which is why init gives "init:11" and scroll gives "scroll:11,0.0".
        env.DoString(
            "calls = {} "
            "local function hook(name) return function(uid, v) calls[#calls + 1] = name .. ':' .. tostring(uid) "
            "  .. (v and (',' .. v) or '') end end "
            "local Cell = GeneralModule.Cell.BaseCell "
            "Cell.LuaInit = hook('init') Cell.LuaOnShow = hook('show') Cell.LuaOnHide = hook('hide') "
            "Cell.LuaOnDestroy = hook('destroy') Cell.LuaOnVisibleScroll = hook('scroll') "
            "local C = GeneralModule.Cell.BaseContainer "
            "C.LuaBindLuaCellCall = function(c) calls[#calls + 1] = 'bind:' .. c.UID end "
            "C.LuaUnbindLuaCellCall = function(c) calls[#calls + 1] = 'unbind:' .. c.UID end");
    }
    // The hooks go first, while env is still alive: env is a member and is destroyed only after
    // TearDown, and a static hook left set would refer to a closed Lua state. The pool is a
    // singleton that outlives the test, so it is emptied here to keep instances from reaching the
    // next one.
    void TearDown() override {
        BaseCell::LuaInit = {};
        BaseCell::LuaOnShow = {};
        BaseCell::LuaOnHide = {};
        BaseCell::LuaOnDestroy = {};
        BaseCell::LuaOnVisibleScroll = {};
        BaseContainer::LuaBindLuaCellCall = {};
        BaseContainer::LuaUnbindLuaCellCall = {};
        engine::Engine::Reset();
        GeneralModule::Pool::ObjectPool::Singleton().ClearAll();
        engine::Console::Reset();
    }
    template <class T>
    void SetGlobal(const char* name, T* obj) {
        lua::bind::Conv<T*>::Push(env.L(), obj);
        lua_setglobal(env.L(), name);
    }
    // Reading also empties the log, so each expectation covers just the events since the previous
    // call. The order within the string is the order in which the callbacks ran.
    std::string Calls() {
        std::string s = *env.DoStringResults("return table.concat(calls, ' ')").at(0).AsString();
        env.DoString("calls = {}");
        return s;
    }

    lua::LuaEnv env;
    engine::GameObject* prefab = nullptr;
    engine::GameObject* containerObject = nullptr;
    VerticalContainer* container = nullptr;
};

TEST_F(CellTest, ALuaPartnerFollowsItsCellThroughTheContainer) {
    // two cells 120 × 40 (height 0: the template's) with B = (10, 10), s = 10: the first shows
    // at 10..50, the second at 60..100; the viewport is 100 high, so both show, the third not
    env.DoString(
        "local U = GeneralModule.Cell.CellUtilities "
        "partners = {{UID = 11}, {UID = 12}, {UID = 13}} "
        "cells = {} for i, p in ipairs(partners) do cells[i] = U.CreateNormalCell(prefab, container, p, 0, 0) end "
        "assert(partners[1].CSBaseCell == cells[1], 'CSBaseCell is the record') "
        "assert(cells[1].UID == 11 and cells[1]:GetSize().y == 40) "
        "container:SetCellDatas(cells) container:ForceUpdateDisplay(false)");
    // All three partners are bound before any cell is shown, including the third. That one would
    // start at 10 + 2 * (40 + 10) = 110, below the 100 high viewport, so it gets no init, show or
    // scroll.
    EXPECT_EQ(Calls(), "bind:11 bind:12 bind:13 init:11 show:11 scroll:11,0.0 init:12 show:12 scroll:12,0.0");
    // Container indices start at 0 while the Lua arrays start at 1, so index 0 removes the cell of
    // partners[1]. The second cell moves up to 10..50 and keeps its instance, hence only a scroll
    // line for it; the third moves to 60..100 and is initialised.
    env.DoString("partners[1].UID = 21 container:RemoveCellWithIndex(0)");  // the UID is read afresh
    // removal: destroy (no hide) and unbind, then the relayout shows the third cell
    EXPECT_EQ(Calls(), "destroy:21 unbind:21 scroll:12,0.0 init:13 show:13 scroll:13,0.0");
    // The new cell becomes the third in the list and starts at 110 again. The two visible cells do
    // not move, but the relayout still reports their scroll values.
    env.DoString(
        "local c = GeneralModule.Cell.CellUtilities.CreateNormalCell(prefab, container, nil, 0, 0) "
        "container:AddCellDataToEnd(c)");
    EXPECT_EQ(Calls(), "scroll:12,0.0 scroll:13,0.0");  // no partner: no bind, and out of view
    // The missing partner is logged as an error, yet the cell stays in the list: the move below
    // goes to its index.
    EXPECT_TRUE(engine::Console::Contains(engine::LogType::Error, "不允许空Lua单元格绑定Lua单元格!"));
    env.DoString("container:MoveToIndex(2, 0)");
    engine::Engine::RunFrame(1.0f / 60);  // the tween ends; the next late update reports the scroll
    engine::Engine::RunFrame(1.0f / 60);
    // the cell without partner is named 0 in every callback
    const std::string moved = Calls();
    // Only fragments are searched for, because the scroll lines of the other cells and their
    // values depend on where the move ends.
    EXPECT_NE(moved.find("hide:12"), std::string::npos) << moved;
    EXPECT_NE(moved.find("init:0 show:0 scroll:0"), std::string::npos) << moved;
}

// Here the record crosses from Lua to C++ as a shared pointer. Its explicit size of 10 × 20 takes
// precedence over the template's 120 × 40, unlike the zeros in the test above, which fall back to
// the template.
TEST_F(CellTest, ACellWithoutPartnerCallsWithZeroAndAbsentHooksAreSkipped) {
    env.DoString("cell = GeneralModule.Cell.CellUtilities.CreateNormalCell(prefab, container, nil, 10, 20)");
    lua_getglobal(env.L(), "cell");
    std::shared_ptr<BaseCell> cell = lua::bind::Conv<std::shared_ptr<BaseCell>>::Get(env.L(), -1);
    lua_pop(env.L(), 1);
    // A fatal check, since the lines below dereference the pointer.
    ASSERT_TRUE(cell);
    EXPECT_FALSE(cell->LuaCell);
    EXPECT_EQ(cell->GetSize(), (engine::Vector2{10, 20}));
    EXPECT_EQ(cell->UID(), 0);
    // Only the show hook is removed. The expected log keeps the init before it and the scroll
    // after it, so an empty hook must not cut the sequence short.
    BaseCell::LuaOnShow = {};
    container->AddCellDataToEnd(cell);
    EXPECT_EQ(Calls(), "init:0 scroll:0,0.0");
}

// A nil partner is logged, with separate messages for binding and unbinding, and does not reach
// the hook: the log holds only the two lines of UID 7.
TEST_F(CellTest, ContainersHandPartnersToTheirHooksAndRefuseNull) {
    env.DoString(
        "luacell = {UID = 7} container:BindLuaCell(luacell) container:UnbindLuaCell(luacell) "
        "container:BindLuaCell(nil) container:UnbindLuaCell(nil)");
    EXPECT_EQ(Calls(), "bind:7 unbind:7");
    EXPECT_TRUE(engine::Console::Contains(engine::LogType::Error, "不允许空Lua单元格绑定Lua单元格!"));
    EXPECT_TRUE(engine::Console::Contains(engine::LogType::Error, "不允许空Lua单元格解除Lua单元格绑定!"));
    // the hook receives the partner's own table
    env.DoString(
        "GeneralModule.Cell.BaseContainer.LuaBindLuaCellCall = function(c) same = rawequal(c, luacell) end "
        "container:BindLuaCell(luacell) assert(same)");
}

// Each enumeration is sampled by name from Lua. Checking a later member beside the first one, such
// as None = 1 and ScrollDown = 5, also catches a change in the numbering between them.
TEST_F(CellTest, TheEnumerationsStartAtOne) {
    auto r = env.DoStringResults(
        "local B = GeneralModule.Cell.BaseContainer "
        "return B.EScrollDir.None, B.EScrollDir.ScrollDown, B.EDragDirection.None, B.EDragDirection.All, "
        "GeneralModule.Cell.HorizontalContainer.EHorizontalLayoutDirection.LeftToRight, "
        "GeneralModule.Cell.VerticalContainer.EVerticalLayoutDirection.BottomToTop");
    ASSERT_EQ(r.size(), 6u);
    // In the order of the return list above: two values for EScrollDir, two for EDragDirection,
    // then one for each layout direction.
    const int expected[] = {1, 5, 1, 4, 1, 2};
    for (std::size_t i = 0; i < 6; ++i) EXPECT_EQ(*r[i].AsInteger(), expected[i]) << i;
}

// The hooks are assigned in Lua and then called straight from C++, so no list has to be laid out.
// Each Lua function stores what it received in a global that is read back afterwards.
TEST_F(CellTest, ScrollListAndNodeTableHooksTakeLuaFunctions) {
    auto* node = containerObject->AddComponent<UIGoTable>();
    // The script compares this global with the hook's argument by rawequal, which ignores
    // metamethods. It holds only if the binding gives Lua the same value each time for the same
    // object.
    SetGlobal("node", static_cast<engine::Component*>(node));
    env.DoString(
        "MyScrollList.luaOnRefresh = function(tr, i) refreshed = i end "
        "MyScrollList.InitItemEvent = function(tr, i) inited = i end "
        "MyDepthScrollList.InitItemEvent = function(tr, i) depth = i end "
        "UIGoTable.luaOnBtnClick = function(t, g, on) clicked = t.name .. ':' .. on .. ':' .. tostring(rawequal(g, node)) end");
    MyScrollList::luaOnRefresh(containerObject->GetTransform(), 3);
    MyScrollList::InitItemEvent(containerObject->GetTransform(), 4);
    // A null transform is passed on purpose; the Lua function uses only the index.
    MyDepthScrollList::InitItemEvent(nullptr, 5);
    lua::LuaTable t = env.NewTable();
    t.Set("name", lua::LuaValue("btn"));
    UIGoTable::luaOnBtnClick(t, node, 1);
    auto g = env.Global();
    EXPECT_EQ(*g.Get("refreshed").AsInteger(), 3);
    EXPECT_EQ(*g.Get("inited").AsInteger(), 4);
    EXPECT_EQ(*g.Get("depth").AsInteger(), 5);
    EXPECT_EQ(*g.Get("clicked").AsString(), "btn:1:true");
    // TearDown resets just the cell and container hooks, so these four are cleared here, before
    // the Lua state they refer to is destroyed.
    MyScrollList::luaOnRefresh = {};
    MyScrollList::InitItemEvent = {};
    MyDepthScrollList::InitItemEvent = {};
    UIGoTable::luaOnBtnClick = {};
}

}  // namespace cell_test
