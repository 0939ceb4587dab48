// Item drag and drop against the Lua host's real environment (the view table found by the screen
// root's name, the info tables read back in Lua), and the scrollbar link with its dead zones, all
// through scripted touches at 60 frames a second.
#include <string>
#include <vector>

#include "launch/lua/lua_behaviour.h"
#include "launch/lua/lua_manager.h"
#include "platform/engine/scroll_rect.h"
#include "platform/engine/scrollbar.h"
#include "tests/ui/scroll/scroll_scene.h"
#include "ui/scroll/item_on_drag.h"
#include "ui/scroll/scroll_bar_extend.h"

namespace {

using namespace scroll_scene;

// Plays scripted presses on list items and on a scrollbar, then compares what the parts reported
// or moved with worked-out numbers. In the drag tests the items call functions of the Lua table
// below, which records each call. The tests read the records back as strings through Run, so
// nothing is mocked on the C++ side. Input steps are queued first and take effect as Frames plays
// them, so frame counts are part of each expectation. The scrollbar tests need no Lua: they move
// the content or the bar and check the other one.
constexpr const char* kView = R"(
View = { drags = {}, drops = {}, begins = 0 }
function View.OnItemDrag(self, info) self.drags[#self.drags + 1] = info end
function View.OnItemDrop(self, info) self.drops[#self.drops + 1] = info end
function View.OnListDrag(self) self.begins = self.begins + 1 end
function Drop(i)
  local d = View.drops[i]
  if d == nil then return 'none' end
  if next(d) == nil then return 'empty' end
  return d.From .. d.FromIndex .. '>' .. d.To .. d.ToIndex
end
)";

// A horizontal list 600 × 200 at the screen's middle (x 340..940) whose content holds three cells
// "0", "1", "2" (150 × 150, centres at x = 440, 640, 840, y = 360), each with a 100 × 100 item.
class ItemDragTest : public SceneTest {
protected:
    // The base set-up resets the engine, so it has to run before the Lua host and the view are
    // made. The quitting flag is static and could carry over from an earlier test, hence it is
    // cleared before Instance() is asked. A failed ASSERT here makes gtest skip the test body.
    void SetUp() override {
        SceneTest::SetUp();
        LuaManager::mApplicationIsQuitting = false;
        host = LuaManager::Instance();
        ASSERT_TRUE(host && host->luaEnv);
        Env().DoString(kView);
        // Stands in for the screen lookup by evaluating the name as a Lua global. "View" yields
        // the recording table, while a name with no global gives nil, AsTable gives null and the
        // caller receives an empty LuaTable.
        luaComponent::GetViewTable = [this](const std::string& name) {
            const auto r = Env().DoStringResults("return " + name);
            const lua::LuaTable* t = r.empty() ? nullptr : r[0].AsTable();
            return t ? *t : lua::LuaTable();
        };
        // Covers x 0..1280 and y 0..720, so children anchored at its lower left still use screen
        // pixels as their coordinates.
        view = Rect("View", {640, 360}, {1280, 720});
        LuaBehaviour::AddLuaBehaviour(view, "View");
    }
    void TearDown() override {
        // The hook is static and its lambda holds this fixture's pointer, so it must be dropped
        // before the fixture is destroyed.
        luaComponent::GetViewTable = {};
        SceneTest::TearDown();
    }
    // Builds the list under the view and overwrites scroll and content, but appends to items. A
    // test that builds twice has to clear items and destroy the old list itself.
    void Build(DargFromType from, const std::string& dragName = "OnItemDrag", const std::string& dropName = "OnItemDrop",
               const std::string& firstCell = "0", bool precision = true) {
        GameObject* list = Rect("List", {640, 360}, {600, 200}, view->GetTransform());
        list->AddComponent<Image>();
        scroll = list->AddComponent<ScrollRect>();
        scroll->vertical = false;
        // Unrestricted movement without inertia ties the content to the finger alone: it neither
        // springs back nor drifts on, so its position shows whether the list was dragged.
        scroll->movementType = ScrollRect::MovementType::Unrestricted;
        scroll->inertia = false;
        GameObject* c = GameObject::Create("Content");
        c->GetTransform()->SetParent(list->GetTransform(), false);
        content = c->AddComponent<RectTransform>();
        content->SetAnchorMin({0, 1});
        content->SetAnchorMax({0, 1});
        content->SetPivot({0, 1});
        content->SetSizeDelta({1200, 200});
        content->SetAnchoredPosition({0, 0});
        scroll->content = Ref<RectTransform>(content);
        for (int k = 0; k < 3; ++k) {
            // The cell's name carries its zero-based index, which the report turns into a
            // one-based one: cell "0" is reported as 1. Replacing just the first name lets a test
            // feed in text that is no number.
            GameObject* cell = GameObject::Create(k == 0 ? firstCell : std::to_string(k));
            cell->GetTransform()->SetParent(c->GetTransform(), false);
            auto* r = cell->AddComponent<RectTransform>();
            r->SetAnchorMin({0, 1});
            r->SetAnchorMax({0, 1});
            r->SetSizeDelta({150, 150});
            // Measured from the content's top left, which starts at (340, 460): for k = 1 the
            // centre is 340 + 300 = 640 across and 460 - 100 = 360 up.
            r->SetAnchoredPosition({100.0f + 200 * k, -100});
            GameObject* item = Centred("Item", {0, 0}, {100, 100}, cell->GetTransform());
            item->AddComponent<Image>();
            auto* d = item->AddComponent<ItemOnDrag>();
            d->mScrollRect = Ref<ScrollRect>(scroll);
            d->UIRoot = Ref<Transform>(view->GetTransform());
            d->DragFuncName = dragName;
            d->EndDragFuncName = dropName;
            d->ScrollBeginDragFuncName = "OnListDrag";
            d->FromFlag = from;
            d->IsPrecision = precision;
            d->CtrlRoot = Ref<Transform>(c->GetTransform());
            items.push_back(d);
        }
        // The items are active while their fields are being filled, so this frame is what lets
        // them start with the complete set of names and references.
        Frames(1);
    }
    lua::LuaEnv& Env() { return *host->luaEnv; }
    // Gives "?" when the chunk returns nothing or a value that is no string, so numbers and
    // booleans have to pass through tostring in the chunk.
    std::string Run(const std::string& chunk) {
        const auto r = Env().DoStringResults(chunk);
        return r.empty() || !r[0].AsString() ? "?" : *r[0].AsString();
    }
    // A "?" from Run makes stoi throw, which gtest reports as a failure instead of a wrong count.
    int Drags() { return std::stoi(Run("return tostring(#View.drags)")); }
    int Begins() { return std::stoi(Run("return tostring(View.begins)")); }
    // The index is one-based, as in Lua. The answer is "none" for no such call, "empty" for a call
    // with an empty table, otherwise source and target such as "List1>List2".
    std::string Drop(int i) { return Run("return Drop(" + std::to_string(i) + ")"); }
    // Press on item 0, hold still for `hold` frames, then move to `to` in 6 frames.
    void HoldAndDrag(int hold, Vector2 to) {
        // These calls fill the script and play nothing. The whole sequence lasts 1 + hold + 6
        // frames, to be run by the test.
        input.Press({440, 360});
        input.Hold(hold);
        input.MoveTo(to, 6);
    }

    LuaManager* host = nullptr;
    GameObject* view = nullptr;
    ScrollRect* scroll = nullptr;
    RectTransform* content = nullptr;
    // Raw pointers to components the scene owns; they dangle once the list is destroyed.
    std::vector<ItemOnDrag*> items;
};

TEST_F(ItemDragTest, AHeldPressBecomesAnItemDragAtHalfASecond) {
    Build(DargFromType::List);
    HoldAndDrag(40, {640, 360});
    // 28 frames are about 0.47 s, just short of the limit, and the next four bring the count to
    // 32, or 0.53 s.
    Frames(28);
    EXPECT_EQ(Drags(), 0);
    Frames(4);  // 0.5 s of holding has passed
    EXPECT_EQ(Drags(), 1);
    EXPECT_TRUE(items[0]->isDragItem);
    // The first report comes while the finger is still at rest, so it carries the position of the
    // press.
    EXPECT_EQ(Run("local d = View.drags[1] return d.From .. d.Index .. ':' .. d.Position.x .. ',' .. d.Position.y"),
              "List1:440.0,360.0");
    // Completes the 47 frames of the script (1 press, 40 held, 6 moves), so the last report must
    // show the end point.
    Frames(15);
    EXPECT_GE(Drags(), 6);  // and once on every drag step
    EXPECT_EQ(Run("local d = View.drags[#View.drags] return tostring(d.Position.x)"), "640.0");
    EXPECT_FLOAT_EQ(content->AnchoredPosition().x, 0);  // the list did not scroll
    input.Release();
    Frames(2);
    EXPECT_EQ(Drop(1), "List1>List2");
    EXPECT_FALSE(items[0]->isDragItem);
}

TEST_F(ItemDragTest, EveryPressWaitsTheWholeHoldTime) {
    Build(DargFromType::List);
    input.Press({440, 360});
    input.Hold(17);  // released after 0.3 s: no item drag
    input.Release();
    Frames(19);
    EXPECT_EQ(Drags(), 0);
    input.Press({440, 360});
    input.Hold(40);
    // Counted from the first press this is frame 44, about 0.73 s. A hold time that kept running
    // across the release would have fired by now, so zero reports prove it starts again.
    Frames(25);  // 0.4 s into the second press
    EXPECT_EQ(Drags(), 0);
    Frames(7);
    EXPECT_EQ(Drags(), 1);
}

TEST_F(ItemDragTest, ADragAtOnceScrollsTheListAndAPauseDoesNotTurnItIntoAnItemDrag) {
    Build(DargFromType::List);
    input.Press({440, 360});
    input.MoveTo({540, 360}, 5);
    // 45 frames are 0.75 s at rest, longer than the hold time, but the press has already become a
    // list drag.
    input.Hold(45);
    input.Release();
    Frames(55);
    EXPECT_EQ(Drags(), 0);
    EXPECT_EQ(Drop(1), "none");
    EXPECT_EQ(Begins(), 1);
    // The finger moved 100 pixels; the looser bound leaves room for the distance covered before
    // the drag began.
    EXPECT_GT(content->AnchoredPosition().x, 50);
}

TEST_F(ItemDragTest, DropsFindTheirSlotsByTheItemsPlace) {
    struct Row {
        DargFromType from;
        bool precision;
        Vector2 to;
        const char* drop;
    };
    // Cells span 75 pixels either side of their centres, so x = 470 still lies in the first one
    // (365..515). Items span 50, so x = 540 falls in the gap between 490 and 590.
    const Row rows[] = {
        {DargFromType::List, true, {840, 360}, "List1>List3"},
        {DargFromType::List, true, {640, 600}, "empty"},        // outside every slot
        {DargFromType::List, true, {470, 360}, "List1>List1"},  // its own slot is a target in a list
        {DargFromType::Point, true, {470, 360}, "empty"},       // but not in a slot set
        {DargFromType::Point, true, {640, 360}, "Point1>Point2"},
        // By the UI objects under the pointer (the dragged item stays where it was).
        {DargFromType::List, false, {640, 360}, "List1>List2"},
        {DargFromType::List, false, {440, 360}, "empty"},       // only itself under the pointer
        {DargFromType::List, false, {540, 360}, "empty"},       // between the items
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.drop);
        // The previous row's list is gone, so its pointers must go before Build adds three new
        // ones; otherwise items[0] would be a destroyed component.
        items.clear();
        // The Lua functions look up self.drags and self.drops on each call, so fresh tables take
        // effect at once and Drop(1) is this row's own result.
        Env().DoString("View.drags = {} View.drops = {}");
        Build(r.from, "OnItemDrag", "OnItemDrop", "0", r.precision);
        HoldAndDrag(35, r.to);
        input.Release();
        // The script takes 1 + 35 + 6 + 1 = 43 frames, which leaves two for the drop to be
        // reported.
        Frames(45);
        EXPECT_EQ(Drop(1), r.drop);
        EXPECT_EQ(Drop(2), "none");
        // Destroyed at once, so that the next list, built at the same place, is alone under the
        // pointer.
        DestroyImmediate(scroll->GetGameObject());
    }
}

TEST_F(ItemDragTest, AMissingFunctionIsLoggedOnceAndTheRestStillReports) {
    Build(DargFromType::List, "OnItemDrag", "NoSuchFunction");
    EXPECT_EQ(Errors("OnEndDragLuaFunc == null"), 3);  // once for each of the three items
    HoldAndDrag(35, {640, 360});
    input.Release();
    Frames(45);
    EXPECT_GE(Drags(), 1);
    EXPECT_EQ(Begins(), 1);  // the names after the missing one were fetched
    EXPECT_EQ(Drop(1), "none");
    // The count is unchanged after a whole drag and drop: the missing function is reported at
    // start-up and not again when the drop would have called it.
    EXPECT_EQ(Errors("OnEndDragLuaFunc == null"), 3);
}

TEST_F(ItemDragTest, ACellNameThatIsNoNumberFailsTheReport) {
    Build(DargFromType::List, "OnItemDrag", "OnItemDrop", "first");
    HoldAndDrag(35, {640, 360});
    // At 40 frames the hold time has long passed, so the missing reports are due to the failed
    // number and not to a press that was too short.
    Frames(40);
    EXPECT_EQ(Drags(), 0);
    bool logged = false;
    for (const auto& e : Console::Entries())
        logged |= e.type == LogType::Error && e.text.find("'first' was not in a correct format") != std::string::npos;
    EXPECT_TRUE(logged);
}

TEST_F(ItemDragTest, AScreenWithoutItsRootOrViewTableStaysInert) {
    GameObject* lone = Rect("Lone", {100, 100}, {50, 50});
    lone->AddComponent<ItemOnDrag>();
    GameObject* other = Rect("NoView", {300, 100}, {50, 50});
    auto* d = other->AddComponent<ItemOnDrag>();
    // Set after AddComponent on an active object, yet "UIRoot == null" is expected once, for the
    // other object. The root is therefore read during the frame that follows. No global is called
    // NoView, so the lookup then yields an empty table.
    d->UIRoot = Ref<Transform>(other->GetTransform());
    Frames(1);
    EXPECT_EQ(Errors("UIRoot == null"), 1);
    EXPECT_EQ(Errors("ViewLuaTable == null"), 1);
}

// A scroll view 200 long along its axis with content 1000 long (a scroll length of 800) and a
// scrollbar.
class ScrollBarLinkTest : public SceneTest {
protected:
    // Makes the list inactive, sets both references of the link and then activates it, so the link
    // wakes with its bar and its scroll rect in place. The bar hangs under the canvas, not under
    // the list.
    void Build(bool vertical) {
        GameObject* go = Rect("List", {640, 360}, vertical ? Vector2{200, 200} : Vector2{200, 200}, nullptr, false);
        scroll = go->AddComponent<ScrollRect>();
        scroll->vertical = vertical;
        scroll->horizontal = !vertical;
        scroll->movementType = ScrollRect::MovementType::Unrestricted;
        scroll->inertia = false;
        GameObject* c = GameObject::Create("Content");
        c->GetTransform()->SetParent(go->GetTransform(), false);
        content = c->AddComponent<RectTransform>();
        content->SetAnchorMin({0, 1});
        content->SetAnchorMax({0, 1});
        content->SetPivot({0, 1});
        content->SetSizeDelta(vertical ? Vector2{200, 1000} : Vector2{1000, 200});
        scroll->content = Ref<RectTransform>(content);
        GameObject* bar = Rect("Bar", {640, 100}, {200, 20});
        scrollbar = bar->AddComponent<Scrollbar>();
        link = go->AddComponent<ScrollBarExtend>();
        link->scrollbar = Ref<Scrollbar>(scrollbar);
        link->scrollRect = Ref<ScrollRect>(scroll);
        go->SetActive(true);
        Frames(2);
    }
    // The content's coordinate along the axis for a scroll distance (−x when horizontal).
    Vector3 At(bool vertical, float distance) const { return vertical ? Vector3{0, distance, 0} : Vector3{-distance, 0, 0}; }
    // The inverse of At. Both use the transform's local position rather than the anchored one, and
    // the sign flip makes a distance grow from 0 to 800 on either axis.
    float Along(bool vertical) const {
        const Vector3 p = content->GetTransform()->LocalPosition();
        return vertical ? p.y : -p.x;
    }
    ScrollRect* scroll = nullptr;
    RectTransform* content = nullptr;
    Scrollbar* scrollbar = nullptr;
    ScrollBarExtend* link = nullptr;
};

TEST_F(ScrollBarLinkTest, TheContentMovesTheBarOnlyPastTwoPixels) {
    for (bool vertical : {true, false}) {
        SCOPED_TRACE(vertical);
        Build(vertical);
        EXPECT_FLOAT_EQ(scrollbar->value(), 0);
        struct Row {
            float distance;
            float value;  // the bar afterwards
        };
        // After each row the bar has set nothing, so the dead zone stays around 0 until the bar
        // itself moves the content (the last rows).
        for (const Row& r : {Row{1, 0}, Row{3, 3.0f / 800}, Row{1.5f, 3.0f / 800}}) {
            content->GetTransform()->SetLocalPosition(At(vertical, r.distance));
            Frames(1);
            EXPECT_FLOAT_EQ(scrollbar->value(), r.value) << r.distance;
        }
        // 0.5 of the scroll length of 800 puts the content at 400, which also becomes the new
        // centre of the dead zone.
        scrollbar->SetValue(0.5f);
        EXPECT_FLOAT_EQ(Along(vertical), 400);
        // 401 and 399 are one pixel from 400 and leave the bar alone; 403 is three away, so the
        // bar follows to 403 / 800.
        for (const Row& r : {Row{401, 0.5f}, Row{399, 0.5f}, Row{403, 403.0f / 800}}) {
            content->GetTransform()->SetLocalPosition(At(vertical, r.distance));
            Frames(1);
            EXPECT_FLOAT_EQ(scrollbar->value(), r.value) << r.distance;
        }
        // The bar is no child of the list, so each needs its own call before the other axis is
        // built.
        DestroyImmediate(scrollbar->GetGameObject());
        DestroyImmediate(scroll->GetGameObject());
    }
}

TEST_F(ScrollBarLinkTest, TheBarMovesTheContentOutsideItsDeadZone) {
    for (bool vertical : {true, false}) {
        SCOPED_TRACE(vertical);
        Build(vertical);
        struct Row {
            float value;
            float distance;  // the content afterwards
        };
        // The order matters, as each row starts from the one before. 0.52 is 0.02 past 0.5 and
        // moves nothing, 0.56 is 0.06 past it and gives 0.56 × 800 = 448, and 0.98 stays too close
        // to 1.
        for (const Row& r : {Row{0.5f, 400}, Row{0.52f, 400}, Row{0.56f, 448}, Row{1, 800}, Row{0.98f, 800}, Row{0, 0}}) {
            scrollbar->SetValue(r.value);
            EXPECT_FLOAT_EQ(Along(vertical), r.distance) << r.value;
            Frames(1);
            EXPECT_FLOAT_EQ(scrollbar->value(), r.value) << r.value;  // the content's move left the bar alone
        }
        DestroyImmediate(scrollbar->GetGameObject());
        DestroyImmediate(scroll->GetGameObject());
    }
}

}  // namespace
