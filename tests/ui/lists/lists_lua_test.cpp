// The recycling lists from Lua: fill callbacks are Lua functions (an error in one is logged with
// its index and the list goes on), and the node type keys select the lists.
#include <gtest/gtest.h>

#include <lua.hpp>

#include <string>

#include "core/lua_conv.h"
#include "launch/lua_bindings.h"
#include "platform/lua/lua_bind.h"
#include "tests/ui/lists/list_scene.h"
#include "ui/binding/ui_node_singleton.h"
#include "ui/lists/my_scroll_list.h"
#include "ui/lists/scroll_loop_horizontal.h"
#include "ui/lists/scroll_loop_vertical.h"

namespace {

using namespace list_scene;

// Drives the three recycling lists through their Lua bindings and checks the results partly in C++
// fields and partly in Lua globals. BuildList lays out a scene for the wanted list type, wakes it
// and publishes the list and its item template as globals; the test's chunk then sets the template
// and starts the filling. Cells of 100 with a spacing of 10 give a step of 110 along the scroll
// direction, on which the expected ranges and positions rest.
class ListsLuaTest : public ListTest {
protected:
    void SetUp() override {
        ListTest::SetUp();
        RegisterFrameworkLua();
        lua::bind::Install(env);
    }
    void TearDown() override {
        // The event is static and env is destroyed only after TearDown, so a Lua function left in
        // it would outlive its state.
        MyScrollList::InitItemEvent = {};
        ListTest::TearDown();
    }
    template <class T>
    void SetGlobal(const char* name, T* obj) {
        lua::bind::Conv<T*>::Push(env.L(), obj);
        lua_setglobal(env.L(), name);
    }
    // The grid settings and the list component are added while the list object is still inactive.
    // Activation and one frame follow, so the list starts up with its grid already configured.
    template <class L>
    L* BuildList(bool horizontal) {
        scene = Make(horizontal ? Vector2{1300, 100} : Vector2{100, 1300}, horizontal, {100, 100});
        auto* grid = scene.content->GetGameObject()->AddComponent<GridLayoutGroup>();
        grid->cellSize = {100, 100};
        grid->spacing = horizontal ? Vector2{10, 0} : Vector2{0, 10};
        grid->constraintCount = 1;
        auto* list = scene.list->AddComponent<L>();
        scene.list->SetActive(true);
        Frames(1);
        SetGlobal("list", list);
        SetGlobal("item", scene.item);
        return list;
    }
    // The chunk has to return a string as its first result, so callers wrap numbers and booleans
    // in tostring.
    std::string Str(const char* chunk) { return *env.DoStringResults(chunk).at(0).AsString(); }

    lua::LuaEnv env;
    Scene scene;
};

TEST_F(ListsLuaTest, VerticalListFilledFromLua) {
    auto* list = BuildList<ScrollLoopVertical>(false);
    env.DoString(
        "filled = {} list.itemObj = item "
        "list:InitItemData(30, function(i, go) if i == 2 then error('boom') end filled[#filled + 1] = i end, 0, 0)");
    // The end of the range is exclusive: 14 items were filled, indices 0 to 13. Index 2 is missing
    // from the Lua table because its callback raises the error before it records anything.
    EXPECT_EQ(list->showRange[1], 14);
    EXPECT_EQ(Str("return table.concat(filled, ',')"), "0,1,3,4,5,6,7,8,9,10,11,12,13");
    bool logged = false;
    for (const auto& e : Console::Entries())
        logged |= e.type == LogType::Error && e.text.find("ScrollLoopVertical fill callback failed at index 2") != std::string::npos;
    EXPECT_TRUE(logged);
    // The last index is stored before UpdateCount shrinks the list. With 14 items shown from index
    // 10, it is 10 + 14 - 1 = 23.
    env.DoString("list:ScrollToIndex(10, 0) last = list:GetMaxShowIndex() list:UpdateCount(5, 0, 0, 1)");
    EXPECT_EQ(Str("return tostring(last)"), "23");
    EXPECT_EQ(list->dataCount, 5);
    EXPECT_EQ(Str("return tostring(list.rawCount)"), "1");
}

TEST_F(ListsLuaTest, HorizontalListAndItsPositionCallback) {
    auto* list = BuildList<ScrollLoopHorizontal>(true);
    // The position callback is set before the list is filled, so the jump to the start index is
    // reported too.
    env.DoString(
        "xs = {} list.itemObj = item list.colCount = 1 "
        "list:SetContentPosChangeCall(function(x) xs[#xs + 1] = x end) "
        "list:InitItemData(50, function(i, go) end, 20, 0)");
    EXPECT_EQ(list->showRange[0], 20);
    // Starting at item 20 moves the content left by 20 * 110 = 2200. Only the last report is
    // compared, and it prints as a Lua float.
    EXPECT_EQ(Str("return tostring(xs[#xs])"), "-2200.0");
}

TEST_F(ListsLuaTest, GridListLaidOutFromLua) {
    auto* list = BuildList<MyScrollList>(false);
    // The template is an object set directly, so the fills happen within the call and no frame is
    // run before the checks.
    list->itemPref = scene.item;
    env.DoString(
        "names = {} "
        "list:StartUpdataDragInfo(40, function(tr, i) names[#names + 1] = i end, '', 0, function() sized = true end) "
        "count = list.loopcount");
    EXPECT_EQ(list->loopcount(), 13);  // ⌈1300 / 111⌉ + 1 lines of one
    EXPECT_EQ(Str("return table.concat(names, ',')"), "0,1,2,3,4,5,6,7,8,9,10,11,12");
    EXPECT_EQ(Str("return tostring(sized)"), "true");
    EXPECT_EQ(list->NowIndex(), 0);
}

TEST_F(ListsLuaTest, NodeTypeKeysSelectTheLists) {
    auto* vertical = BuildList<ScrollLoopVertical>(false);
    GameObject* other = GameObject::Create("Other");
    // Both components sit on one object, so the result has to follow from the key before the
    // underscore, not from what the object happens to carry.
    auto* horizontal = other->AddComponent<ScrollLoopHorizontal>();
    auto* grid = other->AddComponent<MyScrollList>();
    UINodeSingleton& scan = UINodeSingleton::instance();
    EXPECT_EQ(scan.GetUINodeType(scene.list->GetTransform(), "scrollloopvectical_a"), vertical);
    EXPECT_EQ(scan.GetUINodeType(other->GetTransform(), "scrollloophorizontal_b"), horizontal);
    EXPECT_EQ(scan.GetUINodeType(other->GetTransform(), "vellooplist_c"), grid);
    EXPECT_EQ(scan.GetUINodeType(scene.list->GetTransform(), "scrollloopvertical_a"), nullptr);  // spelt as keyed
}

}  // namespace
