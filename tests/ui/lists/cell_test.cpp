// List cells made by scripts: the script cell arrives as a bridge, the cell writes itself into it
// and hands its UID to the scripts' hooks; containers hand script cells to their bind hooks.
#include <gtest/gtest.h>

#include <lua.hpp>

#include <memory>
#include <string>

#include "core/lua_conv.h"
#include "launch/lua_bindings.h"
#include "platform/engine/console.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/ui.h"
#include "platform/lua/lua_bind.h"
#include "ui/lists/base_cell.h"
#include "ui/lists/base_container.h"
#include "ui/lists/cell_utilities.h"
#include "ui/depth/my_depth_scroll_list.h"
#include "ui/lists/my_scroll_list.h"
#include "ui/binding/ui_go_table.h"

namespace cell_test {

using GeneralModule::Cell::BaseCell;
using GeneralModule::Cell::BaseContainer;
using GeneralModule::Cell::CellPool;
using GeneralModule::Cell::CellUtilities;

class CellTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Engine::Reset();
        engine::Console::Reset();
        engine::Console::SetEcho(false);
        RegisterFrameworkLua();  // the list bindings join through their hooks file
        lua::bind::Install(env);
        prefab = engine::GameObject::Create("CellTemplate");
        prefab->AddComponent<engine::RectTransform>()->SetSizeDelta(engine::Vector2(120, 40));
        containerObject = engine::GameObject::Create("Container");
        container = containerObject->AddComponent<BaseContainer>();
        SetGlobal("prefab", prefab);
        SetGlobal("container", container);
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
    void TearDown() override {
        BaseCell::LuaInit = {};
        BaseCell::LuaOnShow = {};
        BaseCell::LuaOnHide = {};
        BaseCell::LuaOnDestroy = {};
        BaseCell::LuaOnVisibleScroll = {};
        BaseContainer::LuaBindLuaCellCall = {};
        BaseContainer::LuaUnbindLuaCellCall = {};
        CellPool::Clear();
        engine::Engine::Reset();
        engine::Console::Reset();
    }
    template <class T>
    void SetGlobal(const char* name, T* obj) {
        lua::bind::Conv<T*>::Push(env.L(), obj);
        lua_setglobal(env.L(), name);
    }
    std::string Calls() { return *env.DoStringResults("return table.concat(calls, ' ')").at(0).AsString(); }

    lua::LuaEnv env;
    engine::GameObject* prefab = nullptr;
    engine::GameObject* containerObject = nullptr;
    BaseContainer* container = nullptr;
};

TEST_F(CellTest, AScriptCellIsWrittenBackAndItsUidReachesTheHooks) {
    env.DoString(
        "luacell = {UID = 42} "
        "cell = GeneralModule.Cell.CellUtilities.CreateNormalCell(prefab, container, luacell, 0, 30)");
    env.DoString("assert(rawequal(luacell.CSBaseCell, cell), 'CSBaseCell written back')");
    auto* cell = lua::bind::Conv<BaseCell*>::Get(env.L(), (lua_getglobal(env.L(), "cell"), -1));
    lua_pop(env.L(), 1);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->GetTransform()->Parent(), container->GetTransform());
    ASSERT_TRUE(cell->LuaCell);
    EXPECT_EQ(cell->LuaCell->CSBaseCell(), cell);
    const auto size = cell->GetComponent<engine::RectTransform>()->SizeDelta();
    EXPECT_EQ(size.x, 120);  // 0: the template's width
    EXPECT_EQ(size.y, 30);
    cell->Init();
    cell->OnShow();
    cell->OnVisibleScroll(0.5f);
    env.DoString("luacell.UID = 43");  // read again on every call
    cell->OnHide();
    engine::DestroyImmediate(cell->GetGameObject());
    EXPECT_EQ(Calls(), "init:42 show:42 scroll:42,0.5 hide:43 destroy:43");
}

TEST_F(CellTest, ACellWithoutAScriptCellPassesZero) {
    env.DoString("cell = GeneralModule.Cell.CellUtilities.CreateNormalCell(prefab, container, nil, 10, 20)");
    lua_getglobal(env.L(), "cell");
    auto* cell = lua::bind::Conv<BaseCell*>::Get(env.L(), -1);
    lua_pop(env.L(), 1);
    ASSERT_NE(cell, nullptr);
    EXPECT_FALSE(cell->LuaCell);
    EXPECT_EQ(cell->GetComponent<engine::RectTransform>()->SizeDelta().x, 10);
    cell->Init();
    cell->OnVisibleScroll(2);
    EXPECT_EQ(Calls(), "init:0 scroll:0,2.0");
    // an absent hook is skipped
    BaseCell::LuaOnShow = {};
    cell->OnShow();
    EXPECT_EQ(Calls(), "init:0 scroll:0,2.0");
}

TEST_F(CellTest, APooledCellIsTakenAgainForItsTemplate) {
    BaseCell* first = CellUtilities::CreateNormalCell(prefab, container, nullptr, 1, 1);
    ASSERT_NE(first, nullptr);
    CellPool::Give(first);
    EXPECT_FALSE(first->GetGameObject()->ActiveSelf());
    BaseCell* second = CellUtilities::CreateNormalCell(prefab, container, nullptr, 2, 2);
    EXPECT_EQ(second, first);
    EXPECT_TRUE(second->GetGameObject()->ActiveSelf());
    EXPECT_EQ(CellUtilities::CreateNormalCell(nullptr, container, nullptr, 1, 1), nullptr);
}

TEST_F(CellTest, ContainersHandScriptCellsToTheirHooksAndRefuseNull) {
    env.DoString(
        "luacell = {UID = 7} container:BindLuaCell(luacell) container:UnbindLuaCell(luacell) "
        "container:BindLuaCell(nil) container:UnbindLuaCell(nil)");
    EXPECT_EQ(Calls(), "bind:7 unbind:7");
    EXPECT_TRUE(engine::Console::Contains(engine::LogType::Error, "不允许空Lua单元格绑定Lua单元格!"));
    EXPECT_TRUE(engine::Console::Contains(engine::LogType::Error, "不允许空Lua单元格解除Lua单元格绑定!"));
    // the hook receives the script cell's own table
    env.DoString(
        "GeneralModule.Cell.BaseContainer.LuaBindLuaCellCall = function(c) same = rawequal(c, luacell) end "
        "container:BindLuaCell(luacell) assert(same)");
}

TEST_F(CellTest, ScrollListAndNodeTableHooksTakeLuaFunctions) {
    auto* node = containerObject->AddComponent<UIGoTable>();
    SetGlobal("node", static_cast<engine::Component*>(node));
    env.DoString(
        "MyScrollList.luaOnRefresh = function(tr, i) refreshed = i end "
        "MyScrollList.InitItemEvent = function(tr, i) inited = i end "
        "MyDepthScrollList.InitItemEvent = function(tr, i) depth = i end "
        "UIGoTable.luaOnBtnClick = function(t, g, on) clicked = t.name .. ':' .. on .. ':' .. tostring(rawequal(g, node)) end");
    MyScrollList::luaOnRefresh(containerObject->GetTransform(), 3);
    MyScrollList::InitItemEvent(containerObject->GetTransform(), 4);
    MyDepthScrollList::InitItemEvent(nullptr, 5);
    lua::LuaTable t = env.NewTable();
    t.Set("name", lua::LuaValue("btn"));
    UIGoTable::luaOnBtnClick(t, node, 1);
    auto g = env.Global();
    EXPECT_EQ(*g.Get("refreshed").AsInteger(), 3);
    EXPECT_EQ(*g.Get("inited").AsInteger(), 4);
    EXPECT_EQ(*g.Get("depth").AsInteger(), 5);
    EXPECT_EQ(*g.Get("clicked").AsString(), "btn:1:true");
    MyScrollList::luaOnRefresh = {};
    MyScrollList::InitItemEvent = {};
    MyDepthScrollList::InitItemEvent = {};
    UIGoTable::luaOnBtnClick = {};
}

}  // namespace cell_test
