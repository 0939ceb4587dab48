// The scroll view: inertia, the elastic return, clamping, normalized positions, scrollbars, and
// drags played through the event system.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/engine/canvas.h"
#include "platform/engine/game_object.h"
#include "platform/engine/scroll_rect.h"
#include "platform/engine/scrollbar.h"
#include "platform/engine/transform.h"
#include "platform/engine/ui.h"
#include "platform/engine/ui_events.h"
#include "tests/platform/engine/engine_fixture.h"
#include "tests/platform/engine/ui_scene_fixture.h"

namespace {

using namespace engine;

// A 400 × 500 view at screen (640, 600) (its top left) on an overlay canvas, showing a content
// 400 × 2000 anchored at the view's top: content y 0 shows the top, 1500 the bottom.
class ScrollRectTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        canvas = CreateEventSystemAndCanvas();
        GameObject* root = GameObject::Create("Scroll");
        root->GetTransform()->SetParent(canvas->GetTransform(), false);
        auto* r = root->AddComponent<RectTransform>();
        r->SetAnchorMin({0, 0});
        r->SetAnchorMax({0, 0});
        // The pivot is the top left corner, so the view covers x 640 to 1040 and y 100 to 600 on
        // the screen.
        r->SetPivot({0, 1});
        r->SetSizeDelta({400, 500});
        r->SetAnchoredPosition({640, 600});
        GameObject* view = GameObject::Create("Viewport");
        view->GetTransform()->SetParent(root->GetTransform(), false);
        viewport = view->AddComponent<RectTransform>();
        viewport->SetAnchorMin({0, 0});
        viewport->SetAnchorMax({1, 1});
        viewport->SetPivot({0, 1});
        viewport->SetSizeDelta({0, 0});
        viewport->SetAnchoredPosition({0, 0});
        // Gives the raycaster something to hit inside the view, so a press there can reach the
        // ScrollRect on the parent object.
        view->AddComponent<Image>();
        GameObject* c = GameObject::Create("Content");
        c->GetTransform()->SetParent(view->GetTransform(), false);
        content = c->AddComponent<RectTransform>();
        content->SetAnchorMin({0, 1});
        content->SetAnchorMax({0, 1});
        // Anchor and pivot both sit at the top left, so a positive y moves the content up and
        // brings later rows into view.
        content->SetPivot({0, 1});
        content->SetSizeDelta({400, 2000});
        content->SetAnchoredPosition({0, 0});
        scroll = root->AddComponent<ScrollRect>();
        scroll->content = content;
        scroll->viewport = viewport;
        scroll->horizontal = false;
        // The listener keeps the this pointer, so it may be called only while the fixture is
        // alive.
        scroll->onValueChanged.Add([this](Vector2 v) { changes.push_back(v); });
        Frames(1, kDt);
    }
    float Y() const { return content->AnchoredPosition().y; }
    static constexpr float kDt = 1.0f / 60;

    GameObject* canvas = nullptr;
    RectTransform* viewport = nullptr;
    RectTransform* content = nullptr;
    ScrollRect* scroll = nullptr;
    std::vector<Vector2> changes;
    ScriptedInput input;
};

TEST_F(ScrollRectTest, InertiaDeceleratesOverTheFrameDelta) {
    scroll->set_velocity({0, 1000});
    Frames(1, kDt);
    // The speed decays before it moves the content: 1000 × 0.135^(1/60) is about 967, and one
    // frame at that speed moves it about 16.1.
    const float v1 = 1000 * std::pow(0.135f, kDt);
    EXPECT_FLOAT_EQ(scroll->velocity().y, v1);
    EXPECT_FLOAT_EQ(Y(), v1 * kDt);
    ASSERT_FALSE(changes.empty());
    // 1500 is the hidden height, 2000 - 500. The position reads 1 at the top, so about 16.1
    // scrolled gives about 0.989.
    EXPECT_FLOAT_EQ(changes.back().y, 1 - Y() / 1500);  // raised from the late update
    // Ten seconds of frames; the speed falls below 1 after about 3.5 of them.
    Frames(600, kDt);
    EXPECT_EQ(scroll->velocity().y, 0) << "below 1 it stops";
    const float rest = Y();
    EXPECT_GT(rest, 0);
    // Steps taken after the decay add up to less than the integral, 1000 / 2.0025 or about 499, so
    // the edge at 1500 is never reached.
    EXPECT_LT(rest, 1000 / std::log(1 / 0.135f) + 1);  // the integral of the decay
    scroll->set_velocity({0, 500});
    scroll->StopMovement();
    Frames(1, kDt);
    EXPECT_FLOAT_EQ(Y(), rest);
}

TEST_F(ScrollRectTest, MovementTypesAtTheEdges) {
    struct Row {
        ScrollRect::MovementType type;
        float start;
        float after;  // after 120 frames
    } rows[] = {
        {ScrollRect::MovementType::Elastic, -100, 0},        // springs back to the top
        {ScrollRect::MovementType::Elastic, 1700, 1500},     // and to the bottom
        {ScrollRect::MovementType::Unrestricted, -100, -100},
    };
    for (const Row& r : rows) {
        scroll->movementType = r.type;
        content->SetAnchoredPosition({0, r.start});
        Frames(120, kDt);
        EXPECT_NEAR(Y(), r.after, 0.5f) << static_cast<int>(r.type) << " from " << r.start;
    }
    scroll->movementType = ScrollRect::MovementType::Clamped;
    content->SetAnchoredPosition({0, 1400});
    // One frame would carry it about 806 further, to about 2206, so the clamp must hold it at
    // 1500.
    scroll->set_velocity({0, 50000});
    Frames(1, kDt);
    EXPECT_FLOAT_EQ(Y(), 1500);
}

TEST_F(ScrollRectTest, NormalizedPositionAndScrollbar) {
    EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 1);
    // 0 is the bottom and 1 the top, so y is (1 - position) × 1500, and the change shows without a
    // frame running.
    scroll->SetVerticalNormalizedPosition(0);
    EXPECT_FLOAT_EQ(Y(), 1500);
    scroll->SetVerticalNormalizedPosition(0.5f);
    EXPECT_FLOAT_EQ(Y(), 750);
    // a content smaller than the view reads 0 at its place
    content->SetSizeDelta({400, 300});
    content->SetAnchoredPosition({0, 0});
    EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 0);
    content->SetSizeDelta({400, 2000});

    GameObject* barObject = GameObject::Create("Bar");
    auto* bar = barObject->AddComponent<Scrollbar>();
    bar->direction = Scrollbar::Direction::BottomToTop;
    scroll->verticalScrollbar = bar;
    // 1 - 375 / 1500 = 0.75 is the bar's value, and 500 / 2000 = 0.25, the share of the content in
    // view, its size.
    content->SetAnchoredPosition({0, 375});
    Frames(1, kDt);
    EXPECT_FLOAT_EQ(bar->value(), 0.75f);
    EXPECT_FLOAT_EQ(bar->size(), 0.25f);
    // The way back: (1 - 0.25) × 1500 = 1125, with no frame in between.
    bar->SetValue(0.25f);  // the bar moves the content
    EXPECT_FLOAT_EQ(Y(), 1125);
}

// A content right under the view is measured from its rectangle and local position; the same
// content one plain holder further down is measured through world space: both read alike.
TEST_F(ScrollRectTest, AContentUnderTheViewReadsAsThroughWorldSpace) {
    scroll->horizontal = true;
    struct Row {
        Vector2 size, offset;
    };
    // The rows cover the top, the bottom, a place between, a content wider than the view, one
    // smaller than the view, and one pulled 600 past the bottom.
    const Row rows[] = {{{400, 2000}, {0, 0}},      {{400, 2000}, {0, 1500}},  {{400, 2000}, {0, 437.3f}},
                        {{900, 2000}, {-250.5f, 80}}, {{300, 200}, {20, -40}}, {{400, 2000}, {0, 2100}}};
    auto* holder = GameObject::Create("Holder")->AddComponent<RectTransform>();
    holder->GetTransform()->SetParent(viewport->GetTransform(), false);
    // The holder fills the viewport with the same top left pivot, so one offset means the same
    // place under either parent.
    holder->SetAnchorMin({0, 0});
    holder->SetAnchorMax({1, 1});
    holder->SetPivot({0, 1});
    holder->SetSizeDelta({0, 0});
    holder->SetAnchoredPosition({0, 0});
    for (const Row& row : rows) {
        content->GetTransform()->SetParent(viewport->GetTransform(), false);
        content->SetSizeDelta(row.size);
        content->SetAnchoredPosition(row.offset);
        const Vector2 direct = scroll->normalizedPosition();
        content->GetTransform()->SetParent(holder->GetTransform(), false);
        content->SetAnchoredPosition(row.offset);
        const Vector2 world = scroll->normalizedPosition();
        EXPECT_NEAR(direct.x, world.x, 1e-5) << row.offset.x << "," << row.offset.y;
        EXPECT_NEAR(direct.y, world.y, 1e-5) << row.offset.x << "," << row.offset.y;
    }
}

TEST_F(ScrollRectTest, ADragThroughTheEventSystemFlings) {
    // The press and the two moves take 1 + 1 + 5 = 7 frames, so the release falls into the eighth.
    input.Press({800, 300});
    input.MoveTo({800, 320}, 1);  // past the drag threshold
    // The drag begins at y 320, so the content moves 620 - 320 = 300. The end lies above the
    // view's top edge at 600, and the drag still goes on.
    input.MoveTo({800, 620}, 5);  // upwards on the screen: the content moves up (later rows)
    input.Release();
    Frames(7, kDt);
    EXPECT_TRUE(scroll->dragging());
    EXPECT_NEAR(Y(), 300, 0.01f) << "the content follows the pointer from where the drag began";
    Frames(1, kDt);
    EXPECT_FALSE(scroll->dragging());
    const float released = Y();
    EXPECT_GT(scroll->velocity().y, 0);
    Frames(30, kDt);
    EXPECT_GT(Y(), released) << "inertia carries it on";
    EXPECT_FALSE(changes.empty());
}

}  // namespace
