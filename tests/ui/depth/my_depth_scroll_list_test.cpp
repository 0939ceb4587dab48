// The Lua-facing depth list: a screen's script fills the cells it shows, hears which cells enter
// the middle band and the end bands, makes room for a side panel and selects a cell; the node type
// key "depthlist" selects the list.
#include <gtest/gtest.h>

#include <lua.hpp>

#include <string>

#include "launch/lua_bindings.h"
#include "platform/lua/lua_bind.h"
#include "platform/lua/lua_env.h"
#include "tests/ui/depth/depth_scene.h"
#include "ui/binding/ui_node_singleton.h"
#include "ui/depth/my_depth_scroll_list.h"
#include "ui/scroll/item_on_drag.h"

namespace depth_scene {

// Drives the depth list from Lua and checks what the scripts hear back. SetUp builds a scroll with
// room for four cells, the list with its template and a 220-wide panel, then publishes list and
// panel as Lua globals. In the first test the script callbacks append words to the global table
// calls, and Calls() joins them, so a string comparison also checks their order. That test is one
// sequence: each step starts from the state the previous one left.
class DepthListTest : public DepthTest {
protected:
    void SetUp() override {
        DepthTest::SetUp();
        RegisterFrameworkLua();
        lua::bind::Install(env);
        scroll = MakeScroll({560, 200});  // V = 4
        GameObject* owner = GameObject::Create("@_depthlist_heroes");
        owner->GetTransform()->SetParent(canvas->GetTransform(), false);
        owner->AddComponent<RectTransform>()->SetSizeDelta({560, 200});
        list = owner->AddComponent<MyDepthScrollList>();
        list->UI_Scroll = scroll;
        // The base fixture leaves the template inactive; switching it on lets the later ActiveSelf
        // check prove that starting the list turns it off.
        prefab->SetActive(true);
        GameObject* holder = GameObject::Create("@_obj_ItemParent");
        holder->GetTransform()->SetParent(prefab->GetTransform(), false);
        list->template_ = prefab->GetComponent<RectTransform>();
        GameObject* panel = GameObject::Create("Panel");
        panelRect = panel->AddComponent<RectTransform>();
        panelRect->SetSizeDelta({220, 200});
        lua::bind::Conv<MyDepthScrollList*>::Push(env.L(), list);
        lua_setglobal(env.L(), "list");
        lua::bind::Conv<RectTransform*>::Push(env.L(), panelRect);
        lua_setglobal(env.L(), "panel");
    }
    void TearDown() override {
        // A static member outlives the fixture, so its contents would carry over into the next
        // test.
        MyDepthScrollList::InitItemEvent = {};
        DepthTest::TearDown();
    }
    std::string Calls() { return *env.DoStringResults("return table.concat(calls, ' ')").at(0).AsString(); }
    // The script functions look up the global calls on each run, so they write to the new table.
    void ClearCalls() { env.DoString("calls = {}"); }

    lua::LuaEnv env;
    HorizontalDepthScroll* scroll = nullptr;
    MyDepthScrollList* list = nullptr;
    RectTransform* panelRect = nullptr;
};

TEST_F(DepthListTest, ScriptsFillCellsHearBandsAndMakeRoom) {
    // fill adds a '?' when its transform is nil, so the expected string also proves that each cell
    // passed one.
    env.DoString(
        "calls = {} "
        "local function fill(tr, i) calls[#calls + 1] = 'fill' .. i .. (tr and '' or '?') end "
        "local function effect(i, on) calls[#calls + 1] = (on and 'in' or 'out') .. i end "
        "list:StartUpdateDragInfo(10, fill, effect, 3, 'ui/hero') ");
    // window [−3u, 6u]: cells 0 … 6 shown; 0 … 3 in the middle
    EXPECT_EQ(Calls(), "fill0 in0 fill1 in1 fill2 in2 fill3 in3 fill4 out4 fill5 out5 fill6 out6");
    EXPECT_FALSE(prefab->ActiveSelf()) << "the template is put away";
    EXPECT_EQ(list->jumpIndex, 3);
    EXPECT_EQ(list->prefPath, "ui/hero");
    EXPECT_EQ(list->dataCount, 10);
    auto* view = scroll->Cells()[2]->GetCellView<NormalDepthCellView>();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->GetIndex(), 2);
    ASSERT_NE(view->itemParent.Get(), nullptr);
    EXPECT_EQ(view->itemParent->Name(), "@_obj_ItemParent");
    ASSERT_FALSE(ItemOnDrag::GetDepthCellIndex.IsNone()) << "item drags read the cell's data index";
    EXPECT_EQ(ItemOnDrag::GetDepthCellIndex(view->GetGameObject()), 2);
    EXPECT_EQ(ItemOnDrag::GetDepthCellIndex(list->GetGameObject()), -1);

    env.DoString("list:InitLoopList(panel) return list.leftCount, list.rightCount");
    EXPECT_EQ(list->leftCount, 2) << "⌊(340 − 120) / 110⌋ beside a 220-wide panel";
    // Without the panel the full width counts: (560 − 120) / 110 = 4.
    EXPECT_EQ(list->rightCount, 4);

    ClearCalls();
    env.DoString("list:ActiveTheChildPanel(true, function(v) calls[#calls + 1] = 'room' .. v end)");
    // 80 frames are about 1.33 s, longer than the 1.1 s change.
    Frames(80);
    const std::string after = Calls();
    EXPECT_NE(after.find("room2"), std::string::npos) << after;
    EXPECT_NE(after.find("in0 in1 out2"), std::string::npos) << "every visible cell reports again: " << after;
    EXPECT_EQ(scroll->VisibleCellNumber(), 2);

    ClearCalls();
    // The immediate form needs no frames before the check. Cell 0 lands four steps left of the
    // first slot, outside the window, so it reports nothing; cell 4 was already filled.
    env.DoString("list:MoveToIndex(4, true)");
    // cells 1 to 3 leave the middle (2 and 3 pass it), 4 and 5 enter it, 5 to 8 are shown
    EXPECT_EQ(Calls(), "out1 out2 out3 in4 fill5 in5 fill6 fill7 fill8");
    ClearCalls();
    env.DoString("list:ActiveTheChildPanel(false, function(v) calls[#calls + 1] = 'full' .. v end)");
    // With four visible, 10 cells allow positions 0 to 6, so the list can stay at 4.
    Frames(80);
    EXPECT_NE(Calls().find("full4"), std::string::npos) << Calls();
}

TEST_F(DepthListTest, NoDataAndTheNodeKey) {
    env.DoString("list:StartUpdateDragInfo(0, function() end, nil, 0, '')");
    EXPECT_TRUE(scroll->Cells().empty());
    EXPECT_FALSE(scroll->IsAvalibleScroll());
    EXPECT_EQ(scroll->Content()->GetTransform()->ChildCount(), 0);
    // The key is the object's name without its leading "@_".
    EXPECT_EQ(UINodeSingleton::instance().GetUINodeType(list->GetTransform(), "depthlist_heroes"), list);
}

}  // namespace depth_scene
