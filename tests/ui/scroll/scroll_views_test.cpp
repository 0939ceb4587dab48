// The pull tips of VelScrollRect, the reach events of SimpleScrollRect and the zoom of ScrollView
// (pinch, wheel, toggle, the callbacks, the pointers that take part), through scripted touches
// and the wheel at 60 frames a second.
#include <cmath>
#include <string>
#include <vector>

#include "platform/engine/canvas_group.h"
#include "platform/engine/scroll_rect.h"
#include "tests/ui/scroll/scroll_scene.h"
#include "ui/scroll/scroll_view.h"
#include "ui/scroll/simple_scroll_rect.h"
#include "ui/scroll/vel_scroll_rect.h"

namespace {

using namespace scroll_scene;

// A 400 × 400 view at the screen's middle (its top left at (440, 560)) whose content is anchored
// and pivoted at the view's top left: anchored (0, 0) shows the content's start.
class ScrollViewsTest : public SceneTest {
protected:
    // Returns the part on an object that is still inactive, so that a test can finish its
    // settings; the caller has to activate it. Exactly one axis scrolls, and content is
    // overwritten on each call.
    template <class S>
    S* View(bool horizontal, Vector2 contentSize, ScrollRect::MovementType movement = ScrollRect::MovementType::Elastic,
            bool inertia = false) {
        GameObject* go = Rect("View", {640, 360}, {400, 400}, nullptr, false);
        go->AddComponent<Image>();
        GameObject* c = GameObject::Create("Content");
        c->GetTransform()->SetParent(go->GetTransform(), false);
        content = c->AddComponent<RectTransform>();
        content->SetAnchorMin({0, 1});
        content->SetAnchorMax({0, 1});
        content->SetPivot({0, 1});
        content->SetSizeDelta(contentSize);
        content->SetAnchoredPosition({0, 0});
        auto* s = go->AddComponent<S>();
        s->content = Ref<RectTransform>(content);
        s->horizontal = horizontal;
        s->vertical = !horizontal;
        s->movementType = movement;
        s->inertia = inertia;
        return s;
    }
    RectTransform* content = nullptr;
};

// Tallies of the six tip events. The handlers increment the fixture's copy through this, so
// assigning an empty value resets the counts without adding the handlers again.
struct Counts {
    int headStart = 0, footStart = 0, headArmed = 0, footArmed = 0, headUpdate = 0, footUpdate = 0;
};

class PullTipTest : public ScrollViewsTest {
protected:
    // The content is 1000 long in a view of 400, which leaves 600 to scroll. The view is activated
    // before the tips are handed over, and each call adds handlers to a new view, so they do not
    // pile up.
    VelScrollRect* Build(bool horizontal, ScrollRect::MovementType movement) {
        VelScrollRect* v = View<VelScrollRect>(horizontal, horizontal ? Vector2{1000, 400} : Vector2{400, 1000}, movement);
        // Both tips begin under the canvas; setUpdateTip is what moves them into the view.
        head = Rect("Head", {0, 0}, {400, 50})->GetComponent<RectTransform>();
        foot = Rect("Foot", {0, 0}, {400, 50})->GetComponent<RectTransform>();
        v->GetGameObject()->SetActive(true);
        v->setUpdateTip({100, 100}, head, foot);
        v->onHeadTipStartEvent.Add(core::Delegate<void(RectTransform*)>([this](RectTransform*) { ++n.headStart; }));
        v->onFootTipStartEvent.Add(core::Delegate<void(RectTransform*)>([this](RectTransform*) { ++n.footStart; }));
        v->onEnableHeadUpdateEvent.Add(core::Delegate<void(RectTransform*)>([this](RectTransform*) { ++n.headArmed; }));
        v->onEnableFootUpdateEvent.Add(core::Delegate<void(RectTransform*)>([this](RectTransform*) { ++n.footArmed; }));
        v->onUpdateHeadEvent.Add(core::Delegate<void()>([this] { ++n.headUpdate; }));
        v->onUpdateFootEvent.Add(core::Delegate<void()>([this] { ++n.footUpdate; }));
        Frames(1);
        return v;
    }
    // The tests add no CanvasGroup, so this relies on setUpdateTip having given the tip one; for
    // any other rect the pointer would be null.
    float Alpha(RectTransform* tip) const { return tip->GetGameObject()->GetComponent<CanvasGroup>()->Alpha(); }
    RectTransform* head = nullptr;
    RectTransform* foot = nullptr;
    Counts n;
};

TEST_F(PullTipTest, TipsAreMovedIntoTheViewAndHidden) {
    VelScrollRect* v = Build(false, ScrollRect::MovementType::Elastic);
    EXPECT_EQ(head->GetTransform()->Parent(), v->GetTransform());
    EXPECT_EQ(v->GetTransform()->GetChild(0), foot->GetTransform());  // the last set up is first
    EXPECT_FLOAT_EQ(Alpha(head), 0);
    EXPECT_FLOAT_EQ(Alpha(foot), 0);
    // The rect form without a head tip stores nothing.
    v->setUpdateTip({7, 7}, nullptr, head);
    EXPECT_EQ(v->_updateTipApplyThreshold, (Vector2{100, 100}));
    // The refused call named head as its foot tip, so finding the old foot here shows that no
    // argument was taken over, not just the threshold.
    EXPECT_EQ(v->_updateFootTipRT.Get(), foot);
    // The template form copies, keeps the names, and drops a copy without a rect.
    GameObject* plain = GameObject::Create("NoRect");
    GameObject* tmpl = Rect("HeadTemplate", {0, 0}, {400, 50});
    // The GameObject arguments pick the template form. Unlike the refused call above it takes
    // effect in part: the head is copied and the threshold stored although the foot has no rect.
    v->setUpdateTip({80, 80}, tmpl, plain);
    ASSERT_TRUE(v->_updateHeadTipRT);
    EXPECT_NE(v->_updateHeadTipRT.Get(), tmpl->GetComponent<RectTransform>());
    EXPECT_EQ(v->_updateHeadTipRT->Name(), "HeadTemplate");
    // The reference is empty rather than still pointing at the earlier foot tip.
    EXPECT_FALSE(v->_updateFootTipRT);
    EXPECT_EQ(v->_updateTipApplyThreshold, (Vector2{80, 80}));
}

TEST_F(PullTipTest, APullShowsTheTipInProportionAndArmsPastTheThreshold) {
    struct Row {
        bool horizontal;
        Vector2 pull;  // the finger's way
        bool headSide;
        bool armed;
    };
    const Row rows[] = {
        {false, {0, -60}, true, false},   // down past the top
        {false, {0, -160}, true, true},
        {false, {0, 860}, false, true},   // up past the bottom (600 to the end, and more)
        {true, {60, 0}, true, false},     // right past the start
        {true, {-860, 0}, false, true},   // left past the end
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.pull.x) + "," + std::to_string(r.pull.y));
        // Build does not touch the counts, so they are cleared here to make each row's
        // expectations absolute.
        n = {};
        VelScrollRect* v = Build(r.horizontal, ScrollRect::MovementType::Unrestricted);
        input.Press({640, 360});
        input.MoveTo(Vector2{640, 360} + r.pull, 10);
        // One frame for the press and ten for the moves; the finger is still down when the tip is
        // examined.
        Frames(11);
        const Vector2 at = content->AnchoredPosition();
        // How far the content has left its end, positive on either side. At the start this is x,
        // or -y when vertical. At the far end the limit is 600: an x of -850 gives 400 - 1000 +
        // 850 = 250, and a y of 850 gives 250 as well.
        const float beyond = r.horizontal ? (r.headSide ? at.x : 400 - 1000 - at.x) : (r.headSide ? -at.y : at.y - 600);
        ASSERT_GT(beyond, 0);
        RectTransform* tip = r.headSide ? head : foot;
        // The alpha is the distance over the threshold of 100, capped at 1. The distance is read
        // from the content rather than from the finger's way, as the two need not be equal.
        EXPECT_NEAR(Alpha(tip), std::min(beyond / 100, 1.0f), 1e-5f);
        EXPECT_EQ(r.headSide ? n.headStart : n.footStart, 1);
        EXPECT_EQ(r.headSide ? n.headArmed : n.footArmed, r.armed ? 1 : 0);
        const int end = r.horizontal ? v->_endTipX : v->_endTipY;
        // The sign tells the side, -1 for the head and 1 for the foot; a pull short of the
        // threshold leaves 0.
        EXPECT_EQ(end, r.armed ? (r.headSide ? -1 : 1) : 0);
        input.Release();
        Frames(2);  // no inertia: at rest at once
        EXPECT_EQ(r.headSide ? n.headUpdate : n.footUpdate, r.armed ? 1 : 0);
        EXPECT_EQ(r.headSide ? n.footUpdate : n.headUpdate, 0);
        Frames(40);  // the tip fades out within half a second
        // Accepts a value below zero too, so a last fade step that goes past the end still passes.
        EXPECT_LE(Alpha(tip), 0);
        // The tips have become children of the view and go with it, so the next Build can make new
        // ones.
        DestroyImmediate(v->GetGameObject());
    }
}

TEST_F(PullTipTest, AnElasticPullAnnouncesTheUpdateOnceTheContentSprangBack) {
    VelScrollRect* v = Build(false, ScrollRect::MovementType::Elastic);
    for (int drag = 0; drag < 2; ++drag) {  // two drags in a row: each raises its events once
        input.Press({640, 540});
        // The way is 440 pixels because the band shortens it: a third is about 147, still past the
        // threshold of 100, where a pull of 200 would show too little.
        input.MoveTo({640, 100}, 10);  // the rubber band shows about a third of it
        input.Hold(3);
        Frames(14);
        EXPECT_LT(content->AnchoredPosition().y, -100);
        EXPECT_EQ(n.headStart, drag + 1);
        EXPECT_EQ(n.headArmed, drag + 1);
        input.Release();
        Frames(1);
        // With elastic movement the release alone is not enough: the event waits until the content
        // has come to rest.
        EXPECT_EQ(n.headUpdate, drag);  // still springing back
        int frames = 0;
        // The cap of 120 frames, two seconds, turns an event that does not come into a failed
        // expectation instead of an endless loop.
        while (n.headUpdate == drag && frames < 120) {
            Frames(1);
            ++frames;
        }
        EXPECT_EQ(n.headUpdate, drag + 1);
        EXPECT_LE(v->velocity().Magnitude(), 0.15f);
        EXPECT_GT(content->AnchoredPosition().y, -1);
        Frames(10);
        // Ten more frames at rest must not raise the event a second time.
        EXPECT_EQ(n.headUpdate, drag + 1);
    }
}

class ReachTest : public ScrollViewsTest {};

TEST_F(ReachTest, TheEndsAreAnnouncedWhenReachedAndLeft) {
    SimpleScrollRect* s = View<SimpleScrollRect>(false, {400, 1000}, ScrollRect::MovementType::Unrestricted);
    s->GetGameObject()->SetActive(true);
    std::vector<std::string> events;
    s->RechTopEvent().Add(core::Delegate<void(bool)>([&](bool on) { events.push_back(on ? "top" : "-top"); }));
    s->RechDownEvent().Add(core::Delegate<void(bool)>([&](bool on) { events.push_back(on ? "down" : "-down"); }));
    Frames(1);
    // Reports both ends whatever they were before, which gives the rows below a known start: at
    // the top and not at the bottom.
    s->InitState();
    EXPECT_EQ(events, (std::vector<std::string>{"top", "-down"}));
    struct Row {
        float y;
        std::vector<std::string> events;
    };
    // Each row starts where the last one stopped, and an event is due just when a state changes.
    // 597 is 3 from the end and silent, 598 is 2 from it and reports, 650 lies beyond it and
    // changes nothing, and the jump to 0 flips both states.
    const Row rows[] = {
        {2, {}},           // within the threshold of the top
        {3, {"-top"}},
        {597, {}},
        {598, {"down"}},   // within 2 of the end (600)
        {650, {}},
        {0, {"top", "-down"}},
    };
    for (const Row& r : rows) {
        events.clear();
        // Moves the content directly, without a touch, so the reports must come from watching its
        // position and not from drag events.
        content->SetAnchoredPosition({0, r.y});
        Frames(1);
        EXPECT_EQ(events, r.events) << r.y;
    }
}

class ZoomTest : public ScrollViewsTest {
protected:
    // The two flags decide which callbacks are set, so the zoom can be run with either one left
    // empty.
    ScrollView* Build(bool begin = true, bool end = true) {
        ScrollView* z = View<ScrollView>(false, {400, 1000}, ScrollRect::MovementType::Unrestricted);
        z->GetGameObject()->SetActive(true);
        z->setScaleRange(0, 0, 0.1f, 2);
        // std::to_string writes six decimals, which is why a scale of 1.01 is expected as "begin
        // 1.010000".
        if (begin) z->OnScaleBegin = [this](float s) { log.push_back("begin " + std::to_string(s)); };
        if (end) z->OnScaleEnd = [this](float s) { log.push_back("end " + std::to_string(s)); };
        Frames(1);
        return z;
    }
    // The scale on screen, which approaches the target held in scaleZoom over several frames.
    float Shown() const { return content->GetTransform()->LocalScale().x; }
    std::vector<std::string> log;
};

TEST_F(ZoomTest, TheWheelAndToggleSetTheTarget) {
    ScrollView* z = Build();
    input.Scroll({640, 360}, {0, 1});  // one notch up
    Frames(1);
    // One notch adds 0.01 to the starting scale of 1.
    EXPECT_FLOAT_EQ(z->scaleZoom, 1.01f);
    EXPECT_FLOAT_EQ(content->AnchoredPosition().y, 0);  // the wheel does not scroll
    EXPECT_EQ(log, (std::vector<std::string>{"begin 1.010000", "end 1.010000"}));  // within 0.05 at once
    struct Row {
        float from, min, max;
        float to;
        bool answer;
    };
    // The toggle goes to the limit farther from the current target and answers true when that is
    // the maximum. 0.9 goes down to 0.1 and 0.3 up to 1; 0.55, the middle of the range, counts as
    // near the maximum and goes down.
    for (const Row& r : {Row{0.9f, 0.1f, 1, 0.1f, false}, Row{0.3f, 0.1f, 1, 1, true}, Row{0.55f, 0.1f, 1, 0.1f, false}}) {
        z->setScaleRange(0, 0, r.min, r.max);
        z->scaleZoom = r.from;
        EXPECT_EQ(z->toggleScale(), r.answer) << r.from;
        EXPECT_FLOAT_EQ(z->scaleZoom, r.to) << r.from;
    }
}

TEST_F(ZoomTest, ZoomRunsAndEndsWithOrWithoutItsCallbacks) {
    struct Row {
        bool begin, end;
    };
    for (const Row& r : {Row{true, true}, Row{false, true}, Row{true, false}, Row{false, false}}) {
        SCOPED_TRACE(std::to_string(r.begin) + std::to_string(r.end));
        log.clear();
        ScrollView* z = Build(r.begin, r.end);
        z->setScale(1.5f);
        // Checked before any frame has run: the begin callback is raised inside setScale itself.
        EXPECT_EQ(log.size(), r.begin ? 1u : 0u);
        Frames(120);
        EXPECT_NEAR(Shown(), 1.5f, 1e-3f);
        EXPECT_FALSE(z->isScrolling());
        // The end callback must come even when no begin callback was set, and the other way round,
        // so neither depends on its partner.
        EXPECT_EQ(log.size(), (r.begin ? 1u : 0u) + (r.end ? 1u : 0u));
        DestroyImmediate(z->GetGameObject());
    }
}

TEST_F(ZoomTest, APinchZoomsButNotFromOneSpot) {
    struct Row {
        Vector2 a, b;      // the presses
        Vector2 a2, b2;    // where the fingers go
        bool zooms;
    };
    const Row rows[] = {
        {{600, 360}, {680, 360}, {560, 360}, {720, 360}, true},   // spread by 80
        {{640, 360}, {640, 360}, {560, 360}, {720, 360}, false},  // both on one spot
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.zooms);
        ScrollView* z = Build();
        z->scaleZoom = 1;
        input.Press(r.a, 0);
        input.Press(r.b, 1);
        // The script plays its steps one after another, so finger 0 finishes its four frames
        // before finger 1 moves: 1 + 1 + 4 + 4 = 10 frames. The distance between them grows from
        // 80 to 160.
        input.MoveTo(r.a2, 4, 0);
        input.MoveTo(r.b2, 4, 1);
        Frames(10);
        if (r.zooms) {
            EXPECT_GT(z->scaleZoom, 1);
            EXPECT_EQ(z->touchType, TouchType::Scale);
            EXPECT_EQ(z->points.size(), 2u);
        } else {
            EXPECT_FLOAT_EQ(z->scaleZoom, 1);
            // Both fingers are still down here. A pair that starts at distance 0 offers no length
            // to compare later distances with, and its pointers are not kept.
            EXPECT_TRUE(z->points.empty());
        }
        input.Release(0);
        input.Release(1);
        Frames(3);
        EXPECT_TRUE(z->points.empty());
        EXPECT_FALSE(z->dragging());
        DestroyImmediate(z->GetGameObject());
    }
}

TEST_F(ZoomTest, AThirdFingerIsCountedAndAFourthIgnored) {
    ScrollView* z = Build();
    const Vector2 at[] = {{500, 300}, {560, 300}, {620, 300}, {680, 300}};
    for (int f = 0; f < 4; ++f) input.Press(at[f], f);
    // Each finger has to move as well as press, since the pointers are gathered from drags. Four
    // presses and four moves of two frames make up the 12 frames below.
    for (int f = 0; f < 4; ++f) input.MoveTo(at[f] + Vector2{0, 40}, 2, f);
    Frames(12);
    EXPECT_EQ(z->points.size(), 3u);
    // The pointers are kept in the order in which they joined, so the index equals the finger's
    // number and the one left out is finger 3.
    for (std::size_t i = 0; i < z->points.size(); ++i) EXPECT_EQ(z->points[i]->pointerId, static_cast<int>(i));
    for (int f = 0; f < 4; ++f) input.Release(f);
    Frames(5);
    EXPECT_TRUE(z->points.empty());
}

TEST_F(ZoomTest, ATapIsReportedWithItsPosition) {
    ScrollView* z = Build();
    std::vector<Vector2> taps;
    z->OnClickCallBack = [&](Vector2 p) { taps.push_back(p); };
    input.Press({600, 300});
    input.Release();
    input.Press({600, 300});
    // The second press travels 100 pixels before its release, which makes it a drag; the single
    // entry expected below is therefore the first press.
    input.MoveTo({600, 200}, 4);
    input.Release();
    Frames(10);
    EXPECT_EQ(taps, std::vector<Vector2>{(Vector2{600, 300})});
}

}  // namespace
