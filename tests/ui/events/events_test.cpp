// Event delivery to Lua: the listener's click rule, long presses, double clicks and pass-through,
// played through scripted input at 60 frames a second, and the registry that binds events for
// scripts, against the Lua host's real environment.
#include <gtest/gtest.h>

#include <lua.hpp>

#include <string>
#include <vector>

#include "launch/lua/lua_manager.h"
#include "platform/engine/canvas.h"
#include "platform/engine/console.h"
#include "platform/engine/engine.h"
#include "platform/engine/event_trigger.h"
#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"
#include "platform/engine/ui.h"
#include "platform/engine/ui_events.h"
#include "platform/lua/lua_bind.h"
#include "ui/events/event_trigger_cs_listener.h"
#include "ui/events/event_trigger_listener.h"
#include "tests/platform/engine/ui_scene_fixture.h"

namespace events_test {

using namespace engine;

// The tests queue press, move, hold and release steps on a scripted input, then run frames that
// play them, and compare what the listener's slots wrote with what the gesture should produce.
// Listener slots append names such as "A.click" to a log on the fixture, so both counts and order
// can be checked. The last test sends events through static slots into Lua functions and reads
// back a Lua table instead. Because those slots and the Lua manager are shared by the whole
// process, the fixture resets them around each test. Enough frames must run to play all queued
// steps, or the later steps have not happened when the checks run.
constexpr float kFrame = 1.0f / 60;

// Owns the log that the slot lambdas write to through a captured this, so the listeners must not
// be used after the fixture is gone.
class EventsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Reset();
        Console::Reset();
        Console::SetEcho(false);
        // Static state, cleared before Instance() is called so that a value left by an earlier
        // test does not carry over.
        LuaManager::mApplicationIsQuitting = false;
        host = LuaManager::Instance();
        // Env() dereferences both pointers without a check, so a missing host has to stop the test
        // here.
        ASSERT_TRUE(host && host->luaEnv);
        canvas = CreateEventSystemAndCanvas();
    }
    void TearDown() override {
        // These static slots may hold lambdas or Lua functions from the finished test. They are
        // emptied before Engine::Reset, so nothing the reset triggers can reach them.
        EventTriggerCsListener::_pointerEventDataEvent = {};
        EventTriggerCsListener::_baseEventDataEvent = {};
        EventTriggerCsListener::_objectDestroyEvent = {};
        EventTriggerListener::destroyingEvent = {};
        EventTriggerCsListener::_initEventTriggerListener = false;
        Engine::Reset();
        Console::Reset();
    }
    static void Frames(int n) {
        for (int i = 0; i < n; ++i) Engine::RunFrame(kFrame);
    }
    // A 200 × 200 image at screen point `at` with a listener that records its slots' calls.
    EventTriggerListener* Target(const char* name, Vector2 at) {
        GameObject* go = GameObject::Create(name);
        go->GetTransform()->SetParent(canvas->GetTransform(), false);
        auto* r = go->AddComponent<RectTransform>();
        r->SetSizeDelta({200, 200});
        r->SetAnchorMin({0, 0});
        r->SetAnchorMax({0, 0});
        r->SetAnchoredPosition(at);
        go->AddComponent<Image>()->SetRaycastTarget(false);  // the listener makes it a target
        EventTriggerListener* l = EventTriggerListener::Get(go);
        // The name is copied into the lambdas because they outlive this call.
        const std::string who = name;
        auto note = [this, who](const char* what) { log.push_back(who + "." + what); };
        // The log tells a click with pointer data from one a script makes with null.
        l->onClick = [note](GameObject*, PointerEventData* d) { note(d ? "click" : "click(nil)"); };
        l->onUp = [note](GameObject*, PointerEventData*) { note("up"); };
        l->onDrop = [note](GameObject*, PointerEventData*) { note("drop"); };
        l->onDragEnd = [note](GameObject*, PointerEventData*) { note("endDrag"); };
        // The frame number is kept as well, so that the spacing of the repeats can be measured.
        l->onLongPress = [this, note](GameObject*) {
            note("long");
            longFrames.push_back(Time::FrameCount());
        };
        l->onDoubleClick = [note](GameObject*, PointerEventData*) { note("double"); };
        return l;
    }
    int Count(const std::string& entry) const { return static_cast<int>(std::count(log.begin(), log.end(), entry)); }
    lua::LuaEnv& Env() { return *host->luaEnv; }
    // The chunk must return a string as its first value.
    std::string Run(const std::string& chunk) { return *Env().DoStringResults(chunk).at(0).AsString(); }

    LuaManager* host = nullptr;
    GameObject* canvas = nullptr;
    ScriptedInput input;
    std::vector<std::string> log;
    std::vector<int> longFrames;
};

TEST_F(EventsTest, AClickCountsOnlyWithinFiftyPixelsOfThePressAndWithOneTouch) {
    EventTriggerListener* a = Target("A", {300, 300});
    Frames(1);
    EXPECT_TRUE(a->GetComponent<Image>()->RaycastTarget());
    struct Row {
        float dx;
        bool clicks;
    };
    // The limit is strict: 49.9 pixels still clicks, exactly 50 does not. Even the longest move
    // ends at x = 300, well inside the image, so only the distance decides.
    for (const Row& r : {Row{49.9f, true}, Row{50, false}, Row{0, true}}) {
        SCOPED_TRACE(r.dx);
        log.clear();
        input.Press({250, 300});
        input.MoveTo({250 + r.dx, 300}, 3);
        input.Release();
        // One press, three moves and one release take five frames; the sixth is spare.
        Frames(6);
        EXPECT_EQ(Count("A.click"), r.clicks ? 1 : 0);
        EXPECT_EQ(Count("A.up"), 1);
    }
    // On release the order is up, click, drop, end drag.
    Frames(30);  // no double click with the presses above
    log.clear();
    input.Press({250, 300});
    input.MoveTo({270, 300}, 2);  // past the drag threshold, within the click distance
    input.Release();
    Frames(5);
    EXPECT_EQ(log, (std::vector<std::string>{"A.up", "A.click", "A.drop", "A.endDrag"}));

    // A second finger down: no click; a script's own call still clicks, without data.
    log.clear();
    input.Press({250, 300}, 0);
    // The second finger lands outside the image, so its mere presence is what suppresses the
    // click.
    input.Press({900, 100}, 1);
    input.Release(0);
    input.Release(1);
    Frames(5);
    EXPECT_EQ(Count("A.click"), 0);
    // A long press flag left set does not block a call that carries no pointer data.
    a->bLongPress = true;
    a->OnPointerClick(nullptr);
    EXPECT_EQ(log.back(), "A.click(nil)");
}

TEST_F(EventsTest, AHeldPressRepeatsItsLongPressAndStillClicksWhenReleasedInPlace) {
    Target("A", {300, 300});
    Frames(1);
    input.Press({300, 300});
    input.Hold(32);  // 0.55 s with the press frame
    Frames(33);
    EXPECT_EQ(Count("A.long"), 1);
    input.Hold(40);
    Frames(40);
    // Four entries guarantee that the loop below compares at least two gaps.
    ASSERT_GE(longFrames.size(), 4u);
    // Starts at 2, so the gap between the first call and the first repeat is not checked. Later
    // repeats are 7 frames apart, about 0.117 s.
    for (std::size_t i = 2; i < longFrames.size(); ++i) EXPECT_EQ(longFrames[i] - longFrames[i - 1], 7) << i;
    input.Release();
    Frames(2);
    EXPECT_EQ(Count("A.click"), 1);  // up cleared the long press before the click
    const int calls = Count("A.long");
    // Twenty frames would hold at least two more repeats if the release had not ended them.
    Frames(20);
    EXPECT_EQ(Count("A.long"), calls);
}

TEST_F(EventsTest, TwoPressesWithinThreeTenthsOfASecondAreADoubleClick) {
    Target("A", {300, 300});
    Frames(1);
    auto presses = [&](int gapFrames, int count) {
        log.clear();
        for (int i = 0; i < count; ++i) {
            input.Press({300, 300});
            input.Release();
            // Press and release take one frame each, so the hold fills up the rest and presses
            // start exactly gapFrames apart.
            input.Hold(gapFrames - 2);
        }
        Frames(gapFrames * count);
        Frames(40);  // well apart from the next series
    };
    presses(15, 2);  // 0.25 s apart
    EXPECT_EQ(Count("A.double"), 1);
    presses(21, 2);  // 0.35 s apart
    EXPECT_EQ(Count("A.double"), 0);
    // Each press is compared with the one before it, even if that one already completed a double
    // click: three presses make two pairs.
    presses(10, 3);
    EXPECT_EQ(Count("A.double"), 2);
}

TEST_F(EventsTest, APassedClickReachesOneObjectUnderneathOnce) {
    EventTriggerListener* below = Target("B", {300, 300});
    EventTriggerListener* top = Target("A", {300, 300});  // drawn after B: on top
    top->clickPenetrate = true;
    below->clickPenetrate = true;  // would pass it back: it does not while the first passes
    Frames(1);
    input.Press({300, 300});
    input.Release();
    Frames(3);
    EXPECT_EQ(Count("A.click"), 1);
    EXPECT_EQ(Count("B.click"), 1);
}

TEST_F(EventsTest, EmptySlotsDropTheirEventsAndAListenerMayDestroyItselfInItsCallback) {
    EventTriggerListener* quiet = Target("Q", {300, 300});
    // The long press and double click slots stay filled, so the empty log also shows that this
    // short drag triggers neither.
    quiet->onClick = {};
    quiet->onUp = {};
    quiet->onDrop = {};
    quiet->onDragEnd = {};
    Frames(1);
    input.Press({300, 300});
    input.MoveTo({320, 300}, 2);
    input.Release();
    Frames(5);
    EXPECT_TRUE(log.empty());
    for (const auto& e : Console::Entries()) EXPECT_NE(e.type, LogType::Error) << e.text;

    // The listener is destroyed while its own slot is running. The rest of the gesture must then
    // find no target, which the logging onUp would reveal.
    quiet->onDown = [](GameObject* go, PointerEventData*) { DestroyImmediate(go); };
    quiet->onUp = [this](GameObject*, PointerEventData*) { log.push_back("up after destruction"); };
    // Half a second of rest keeps the next press from pairing with the previous one as a double
    // click.
    Frames(30);
    input.Press({300, 300});
    input.MoveTo({320, 300}, 2);
    input.Release();
    Frames(5);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(GameObject::Find("Canvas/Q"), nullptr);
}

TEST_F(EventsTest, ScriptsBindEventsByIdAndHearDestructions) {
    // The handler for id 1 fails only while the table is empty. It stores 'boom' before raising
    // the error, so the second press is recorded normally.
    Env().DoString(
        "heard = {} "
        "EventTriggerCsListener._baseEventDataEvent = function(goId, id, data) "
        "  if id == 1 and #heard == 0 then heard[1] = 'boom' error('down failed') end "
        "  heard[#heard + 1] = goId .. ':' .. id .. ':' .. (data and qnbind.typeof(data) or 'nil') end "
        "EventTriggerCsListener._pointerEventDataEvent = function(goId, id, data) "
        "  heard[#heard + 1] = 'engine ' .. goId .. ':' .. id .. ':' .. (data and 'data' or 'nil') end "
        "EventTriggerCsListener._objectDestroyEvent = function(id) heard[#heard + 1] = 'gone ' .. id end");
    GameObject* go = GameObject::Create("Button");
    go->GetTransform()->SetParent(canvas->GetTransform(), false);
    auto* r = go->AddComponent<RectTransform>();
    r->SetSizeDelta({200, 200});
    r->SetAnchorMin({0, 0});
    r->SetAnchorMax({0, 0});
    r->SetAnchoredPosition({300, 300});
    go->AddComponent<Image>();
    EventTriggerCsListener::SetEventTriggerListenerEvent(7, go, 0, false);
    EventTriggerCsListener::SetEventTriggerListenerEvent(7, go, 1, false);
    EventTriggerCsListener::SetEventTriggerListenerEvent(8, go, 1, false);  // the second binding replaces the first
    // An id that binds nothing still creates or finds the listener and applies the last argument,
    // as the penetrate checks show.
    EventTriggerCsListener::SetEventTriggerListenerEvent(9, go, 15, true);  // binds nothing
    EventTriggerListener* l = EventTriggerCsListener::GetEventTriggerListenerEvent(go);
    ASSERT_NE(l, nullptr);
    EXPECT_TRUE(l->penetrate);
    // A transform is accepted in place of its game object and leads to the same listener.
    EventTriggerCsListener::SetEventTriggerListenerEvent(9, go->GetTransform(), 17, false);
    EXPECT_FALSE(l->penetrate);
    EventTriggerCsListener::AddEngineEvent(5, go, 4);
    EventTriggerCsListener::AddEngineEvent(5, go->GetTransform(), 4);  // twice: heard twice
    EXPECT_EQ(EventTriggerCsListener::GetEventTriggerId(13), 13);
    Frames(1);
    for (int i = 0; i < 2; ++i) {
        input.Press({300, 300});
        input.Release();
        // With press and release this spaces the presses 32 frames apart, about 0.53 s. Both
        // rounds take 64 of the 70 frames run below.
        input.Hold(30);
    }
    Frames(70);
    // The failed handler costs only its own entry: the click and both engine events of the same
    // press still arrive after 'boom'. No entry starts with 7:1, since 8 took over that binding.
    EXPECT_EQ(Run("return table.concat(heard, ' ')"),
              "boom 7:0:Engine.EventSystems.PointerEventData engine 5:4:data engine 5:4:data "
              "8:1:Engine.EventSystems.PointerEventData 7:0:Engine.EventSystems.PointerEventData "
              "engine 5:4:data engine 5:4:data");
    int errors = 0;
    for (const auto& e : Console::Entries())
        if (e.type == LogType::Error) {
            ++errors;
            EXPECT_EQ(e.text.rfind("Lua exception : EventTriggerCsListener._baseEventDataEvent >> ", 0), 0u) << e.text;
        }
    EXPECT_EQ(errors, 1);

    // Read before the destruction, as the pointer must not be used afterwards. The destroy event
    // reports this instance id, not the 7 or 8 given when binding.
    const int id = go->GetInstanceID();
    DestroyImmediate(go);
    EXPECT_EQ(Run("return heard[#heard]"), "gone " + std::to_string(id));
}

}  // namespace events_test
