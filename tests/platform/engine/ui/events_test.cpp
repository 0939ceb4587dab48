// The event system: scripted pointers in the engine's order, several touches, the wheel, keys,
// and the sorting of hits across raycasters and cameras.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/engine/canvas.h"
#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"
#include "platform/engine/ui.h"
#include "platform/engine/ui_controls.h"
#include "platform/engine/ui_events.h"
#include "tests/platform/engine/engine_fixture.h"

namespace {

using namespace engine;

// Points at the running test's log; it must be set before a Recorder receives its first event.
std::vector<std::string>* g_log = nullptr;

// Records every pointer event it receives as "<object>.<event>".
class Recorder final : public Behaviour,
                       public IPointerEnterHandler,
                       public IPointerExitHandler,
                       public IPointerDownHandler,
                       public IPointerUpHandler,
                       public IPointerClickHandler,
                       public IBeginDragHandler,
                       public IDragHandler,
                       public IEndDragHandler,
                       public IDropHandler,
                       public IScrollHandler,
                       public ISubmitHandler,
                       public ISelectHandler {
public:
    void Log(const char* what) { g_log->push_back(GetGameObject()->Name() + "." + what); }
    void OnPointerEnter(PointerEventData&) override { Log("enter"); }
    void OnPointerExit(PointerEventData&) override { Log("exit"); }
    void OnPointerDown(PointerEventData& d) override {
        Log("down");
        lastPointer = d.pointerId;
    }
    void OnPointerUp(PointerEventData&) override { Log("up"); }
    void OnPointerClick(PointerEventData&) override { Log("click"); }
    void OnBeginDrag(PointerEventData&) override { Log("beginDrag"); }
    void OnDrag(PointerEventData&) override { Log("drag"); }
    void OnEndDrag(PointerEventData&) override { Log("endDrag"); }
    void OnDrop(PointerEventData& d) override {
        Log("drop");
        // pointerDrag is the object being dragged, not the one that receives the drop.
        dropped = d.pointerDrag.Get();
    }
    void OnScroll(PointerEventData& d) override {
        Log("scroll");
        scroll = d.scrollDelta;
    }
    // Shift is read while the event is delivered, which shows whether a scripted modifier is still
    // held at that moment.
    void OnSubmit(BaseEventData&) override { Log(Input::ShiftHeld() ? "submit+shift" : "submit"); }
    void OnSelect(BaseEventData&) override { Log("select"); }
    // A value that none of the tests uses as a pointer id, so a recorder that was never pressed
    // stands out.
    int lastPointer = -99;
    GameObject* dropped = nullptr;
    Vector2 scroll;
};

class EventsTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Set before the scene is built, so a Recorder has a log from its first event on.
        g_log = &log;
        GameObject* es = GameObject::Create("EventSystem");
        system = es->AddComponent<EventSystem>();
        es->AddComponent<StandaloneInputModule>();
        canvas = GameObject::Create("Canvas");
        canvas->AddComponent<RectTransform>();
        canvas->AddComponent<Canvas>();
        canvas->AddComponent<GraphicRaycaster>();
    }
    void TearDown() override {
        // The base tears down first, while g_log still points at the log, so an event raised
        // during that step can be recorded.
        EngineTest::TearDown();
        g_log = nullptr;
    }
    // An image at screen point `at` (the overlay canvas covers the 1280 × 720 screen).
    Recorder* Target(const char* name, Vector2 at, Vector2 size = {100, 100}) {
        GameObject* go = GameObject::Create(name);
        go->GetTransform()->SetParent(canvas->GetTransform(), false);
        auto* r = go->AddComponent<RectTransform>();
        r->SetSizeDelta(size);
        // With both anchors at the canvas's lower left corner the anchored position is a screen
        // point. The pivot stays in the middle, so the default size at (200, 200) covers 150 to
        // 250 both ways.
        r->SetAnchorMin({0, 0});
        r->SetAnchorMax({0, 0});
        r->SetAnchoredPosition(at);
        // The Image is what the raycaster can hit.
        go->AddComponent<Image>();
        return go->AddComponent<Recorder>();
    }
    std::vector<std::string> log;
    EventSystem* system = nullptr;
    GameObject* canvas = nullptr;
    ScriptedInput input;
};

TEST_F(EventsTest, DragPastTheThresholdAndDropOnAnotherObject) {
    Target("A", {200, 200});
    Recorder* b = Target("B", {600, 200});
    Frames(1);  // the canvas covers the screen
    // The script is queued and played one step per frame: 1 for the press, 1 and 2 for the moves
    // and 1 for the release, so Frames(5) plays all of it. The second move passes (402.5, 200),
    // between the two images, before it reaches B.
    input.Press({200, 200});
    input.MoveTo({205, 200}, 1);  // within the threshold of 10: no drag yet
    input.MoveTo({600, 200}, 2);  // past it, then over B
    // A was pressed, so A gets the up event even though the pointer is over B; B gets the drop,
    // and the drag ends without a click.
    input.Release();
    Frames(5);
    // The pointer leaves A before the drag starts (half way to B, over nothing).
    EXPECT_EQ(log, (std::vector<std::string>{"A.enter", "A.down", "A.exit", "A.beginDrag", "A.drag", "B.enter", "A.drag",
                                             "A.up", "B.drop", "A.endDrag", "B.exit"}));
    EXPECT_EQ(b->dropped, GameObject::Find("Canvas/A"));
    EXPECT_EQ(input.HeldCount(), 0);
}

TEST_F(EventsTest, PressAndReleaseInPlaceClicks) {
    Target("A", {200, 200});
    Frames(1);
    input.Press({190, 210});
    input.Release();
    input.Press({900, 600});  // empty screen: nothing
    input.Release();
    Frames(5);
    EXPECT_EQ(log, (std::vector<std::string>{"A.enter", "A.down", "A.up", "A.click", "A.exit"}));
}

TEST_F(EventsTest, TwoTouchesAreTwoPointers) {
    Recorder* a = Target("A", {200, 200});
    Recorder* b = Target("B", {600, 200});
    Frames(1);
    input.Press({200, 200}, 0);
    input.Press({600, 200}, 1);
    Frames(2);
    EXPECT_EQ(Input::TouchCount(), 2);
    EXPECT_EQ(a->lastPointer, 0);
    EXPECT_EQ(b->lastPointer, 1);
    auto* module = system->GetComponent<StandaloneInputModule>();
    EXPECT_EQ(module->PointerCount(), 2);
    input.Release(0);
    input.Release(1);
    Frames(2);
    // The module must forget a pointer after its release; here the count falls from 2 to 0.
    EXPECT_EQ(module->PointerCount(), 0);
    EXPECT_EQ(std::count(log.begin(), log.end(), "A.click") + std::count(log.begin(), log.end(), "B.click"), 2);
}

TEST_F(EventsTest, WheelGoesToThePointedObjectAndKeysToTheSelection) {
    Recorder* a = Target("A", {200, 200});
    Frames(1);
    input.Scroll({200, 200}, {0, -3});
    Frames(1);
    EXPECT_EQ(a->scroll, (Vector2{0, -3}));
    system->SetSelectedGameObject(a->GetGameObject());
    input.Key(KeyCode::Return, {KeyCode::LeftShift});
    // The second Return has no modifier and must log a plain submit, so shift may not stay held
    // after the first.
    input.Key(KeyCode::Return);
    Frames(4);
    EXPECT_EQ(log, (std::vector<std::string>{"A.enter", "A.scroll", "A.select", "A.submit+shift", "A.submit"}));
    EXPECT_FALSE(Input::GetKey(KeyCode::LeftShift));
}

TEST_F(EventsTest, HitsSortTopFirstAcrossCanvasesAndCameras) {
    Target("Low", {200, 200});
    GameObject* top = GameObject::Create("Top");
    top->AddComponent<RectTransform>();
    top->AddComponent<Canvas>()->SetSortingOrder(5);
    top->AddComponent<GraphicRaycaster>();
    GameObject* img = GameObject::Create("High");
    img->GetTransform()->SetParent(top->GetTransform(), false);
    img->AddComponent<RectTransform>()->SetSizeDelta({2000, 2000});
    img->AddComponent<Image>();
    // No frame runs in this test, so the canvases are brought up to date by hand before the
    // raycast.
    Canvas::ForceUpdateCanvases();
    PointerEventData data(system);
    data.position = {200, 200};
    std::vector<RaycastResult> hits;
    system->RaycastAll(data, hits);
    // An ASSERT, because the next lines index hits.
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].gameObject, img);
    EXPECT_EQ(hits[0].sortingOrder, 5);
    EXPECT_EQ(hits[1].gameObject->Name(), "Low");
    // A pointer off the screen hits nothing.
    data.position = {-5, 200};
    // The vector still holds two hits here, so RaycastAll must replace its content. High spans x
    // from 640 - 1000 = -360, so x = -5 lies inside its rectangle and is turned down for being off
    // the screen.
    system->RaycastAll(data, hits);
    EXPECT_TRUE(hits.empty());
}

}  // namespace
