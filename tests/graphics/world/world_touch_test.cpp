// The world touch pad: taps picked by a ray and reported at the end of the frame, a drag begun in
// the tap's frame cancelling it, the knob held inside its distance and its box while the drag
// position runs on, a real pointer's drag through the pad's listener, the heading and angle
// tables and the UI ratio by the launcher's scaler.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "graphics/scene/world_touch.h"
#include "launch/launcher.h"
#include "platform/engine/camera.h"
#include "platform/engine/canvas.h"
#include "platform/engine/console.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/layer_mask.h"
#include "platform/engine/physics.h"
#include "platform/engine/screen.h"
#include "platform/engine/transform.h"
#include "platform/engine/ui.h"
#include "platform/engine/ui_events.h"
#include "tests/platform/engine/ui_scene_fixture.h"
#include "ui/events/event_trigger_listener.h"

namespace world_touch_test {

using engine::GameObject;
using engine::Vector2;
using engine::Vector3;

// Layer numbers that SetUp names. The pad reports a hit by layer name, so the expected strings
// start with these names, while a box on layer 0 stays unreported.
constexpr int kWorldObject = 10, kWalk = 14;

// The pad is driven in two ways: by input, which sends a scripted pointer through the event
// system, and by direct calls to OnClick, OnBeginDrag and OnDrag with events built by Event. After
// one frame the listeners are in place, so tests with a real pointer run that frame before
// pressing.
class WorldTouchTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Engine::Reset();
        engine::Console::Reset();
        engine::Console::SetEcho(false);
        // Screen points in the tests are pixels of this size, so (640, 360) is the centre and
        // gives a press point of (0, 0) in the UI.
        engine::Screen::SetResolution(1280, 720);
        engine::LayerMask::SetLayerName(kWorldObject, "WorldObject");
        engine::LayerMask::SetLayerName(kWalk, "Walk");
        canvas = CreateEventSystemAndCanvas();
        // Pad > Cover (a listener without handlers, away from the presses), Touch (the pad's handlers).
        GameObject* padGo = GameObject::Create("Pad");
        padGo->GetTransform()->SetParent(canvas->GetTransform(), false);
        Stretch(padGo->AddComponent<engine::RectTransform>());
        Rect("Cover", padGo, {1200, 700}, {20, 20});
        // The zero size is temporary: Stretch turns it into the full area of the pad, so a press
        // away from Cover lands here.
        touchArea = Rect("Touch", padGo, {0, 0}, {0, 0});
        Stretch(touchArea->GetComponent<engine::RectTransform>());
        GameObject* knobGo = GameObject::Create("Knob");
        knobGo->GetTransform()->SetParent(canvas->GetTransform(), false);
        knob = knobGo->AddComponent<engine::RectTransform>();
        pad = padGo->AddComponent<WorldTouch>();
        pad->MoveTarget = knob;
        GameObject* camGo = GameObject::Create("WorldCam");
        cam = camGo->AddComponent<engine::Camera>();
        pad->cam = cam;
        // The callback is static but captures this fixture, so TearDown has to clear it before the
        // fixture is destroyed. Layer and name are joined into one string, so a single comparison
        // checks both.
        WorldTouch::ConstLuaCallBack = [this](const std::string& layer, const std::string& name, float x, float y, float z) {
            heard.push_back(layer + " " + name);
            point = {x, y, z};
        };
    }
    // The static callbacks may hold references to a test body's locals, which are already gone
    // here; they are emptied before the engine is reset so that nothing can call them later.
    void TearDown() override {
        WorldTouch::ConstLuaCallBack = {};
        WorldTouch::OnDragBegin = WorldTouch::OnDragMove = WorldTouch::OnDragEnd = {};
        engine::Engine::Reset();
        engine::Console::Reset();
        Launcher::Inst = nullptr;
    }
    // With the anchors on opposite corners of the parent, a zero size delta means exactly the
    // parent's size.
    static void Stretch(engine::RectTransform* r) {
        r->SetAnchorMin({0, 0});
        r->SetAnchorMax({1, 1});
        r->SetSizeDelta({0, 0});
        r->SetAnchoredPosition({0, 0});
    }
    // Both anchors sit on the parent's lower-left corner, so the size delta is the size itself and
    // the position counts from that corner.
    static GameObject* Rect(const char* name, GameObject* parent, Vector2 at, Vector2 size) {
        GameObject* go = GameObject::Create(name);
        go->GetTransform()->SetParent(parent->GetTransform(), false);
        auto* r = go->AddComponent<engine::RectTransform>();
        r->SetSizeDelta(size);
        r->SetAnchorMin({0, 0});
        r->SetAnchorMax({0, 0});
        r->SetAnchoredPosition(at);
        go->AddComponent<engine::Image>()->SetRaycastTarget(false);
        return go;
    }
    // A box on `layer` where the ray through the screen point meets `distance`.
    GameObject* Under(Vector2 screen, float distance, const char* name, int layer) {
        const engine::Ray ray = cam->ScreenPointToRay(Vector3{screen.x, screen.y, 0});
        GameObject* go = GameObject::Create(name);
        go->SetLayer(layer);
        // The box reaches one unit from its centre, hence the extra 1: a ray along an axis enters
        // at exactly the distance, a slanted one slightly before it.
        go->GetTransform()->SetPosition(ray.GetPoint(distance + 1));
        go->AddComponent<engine::BoxCollider>()->SetSize({2, 2, 2});
        return go;
    }
    // The press position equals the current position, so a drag begun with this event starts where
    // it was pressed. The delta is independent of the position, and a test has to supply it for
    // OnDrag.
    engine::PointerEventData Event(Vector2 position, Vector2 delta = {}) {
        engine::PointerEventData e(engine::EventSystem::Current());
        e.position = position;
        e.pressPosition = position;
        e.delta = delta;
        return e;
    }
    // A fixed step of 1/60 s keeps the runs independent of the real clock.
    static void Frames(int n) {
        for (int i = 0; i < n; ++i) engine::Engine::RunFrame(1.0f / 60);
    }

    GameObject* canvas = nullptr;
    GameObject* touchArea = nullptr;
    engine::RectTransform* knob = nullptr;
    WorldTouch* pad = nullptr;
    engine::Camera* cam = nullptr;
    engine::ScriptedInput input;
    std::vector<std::string> heard;
    // Holds the last reported hit point alone, while heard collects the reports until a test
    // clears it.
    Vector3 point;
};

TEST_F(WorldTouchTest, ATapOnARealPointerIsReportedAtTheEndOfItsFrame) {
    Frames(1);
    ASSERT_NE(EventTriggerListener::GetOnly(touchArea), nullptr);
    ASSERT_NE(EventTriggerListener::GetOnly(pad->GetTransform()->GetChild(0)->GetGameObject()), nullptr);
    GameObject* chest = Under({300, 300}, 10, "Chest", kWorldObject);
    input.Press({300, 300});
    input.Release();
    // Four frames leave room for the press, the release and the click, and for the report that
    // follows at the end of a frame.
    Frames(4);
    ASSERT_EQ(heard, (std::vector<std::string>{"WorldObject Chest"}));
    // The hit point lies on the box's surface, on the ray through the tap.
    const Vector3 d = point - chest->GetTransform()->Position();
    // The largest coordinate offset from the centre is 1 exactly on the faces of a box with
    // half-size 1; inside it is smaller, outside larger.
    EXPECT_NEAR(std::max({std::fabs(d.x), std::fabs(d.y), std::fabs(d.z)}), 1, 1e-3f);
    const engine::Ray ray = cam->ScreenPointToRay(Vector3{300, 300, 0});
    const Vector3 along = point - ray.origin;
    // The cross product with a unit direction has the length of the point's distance from the ray,
    // so zero means the point is on it.
    EXPECT_NEAR(Vector3::Cross(along, ray.direction).Magnitude(), 0, 1e-3f);

    // Called between frames: pending until the next frame ends.
    heard.clear();
    engine::PointerEventData tap = Event({300, 300});
    pad->OnClick(tap);
    EXPECT_TRUE(heard.empty());
    EXPECT_TRUE(pad->TapPending());
    // The object is already picked during OnClick; what waits for the end of the frame is the
    // report.
    EXPECT_EQ(pad->nowclickDic.ObjName, "Chest");
    Frames(1);
    EXPECT_EQ(heard.size(), 1u);

    // Beyond 50 units, on another layer, or without a camera: silent.
    heard.clear();
    // The camera stands at the origin, so scaling the position slides the box along the same ray:
    // from about 11 units to about 66, past the reach of 50.
    chest->GetTransform()->SetPosition(chest->GetTransform()->Position() * 6);
    Under({600, 200}, 10, "Rock", 0);
    Under({900, 500}, 20, "Path", kWalk);
    // Both clicks fall between the same two frames, and the one frame after them would report
    // either.
    for (Vector2 p : {Vector2{300, 300}, Vector2{600, 200}}) {
        engine::PointerEventData e = Event(p);
        pad->OnClick(e);
    }
    Frames(1);
    EXPECT_TRUE(heard.empty());
    engine::PointerEventData walk = Event({900, 500});
    pad->OnClick(walk);
    Frames(1);
    EXPECT_EQ(heard, (std::vector<std::string>{"Walk Path"}));
    pad->cam = nullptr;
    pad->OnClick(walk);
    Frames(1);
    // The one entry is still the Walk report from before the camera was removed.
    EXPECT_EQ(heard.size(), 1u);
}

TEST_F(WorldTouchTest, ADragBegunInTheTapsFrameCancelsTheTap) {
    Frames(1);
    Under({300, 300}, 10, "Chest", kWorldObject);
    engine::PointerEventData e = Event({300, 300});
    pad->OnClick(e);
    ASSERT_TRUE(pad->TapPending());
    pad->OnBeginDrag(e);
    EXPECT_FALSE(pad->TapPending());
    // The second frame would also catch a report that was merely delayed by the drag instead of
    // dropped.
    Frames(2);
    EXPECT_TRUE(heard.empty());
    // While dragging, taps are ignored.
    pad->OnClick(e);
    EXPECT_FALSE(pad->TapPending());
}

TEST_F(WorldTouchTest, TheKnobStaysInsideItsLimitsWhileTheDragPositionRunsOn) {
    Frames(1);
    std::vector<Vector2> moves;
    // Keeps the last two of the four arguments. At the second move the knob and the drag position
    // are both at (50, 50), so the expected x is 50.
    pad->OnDragMoveEx = [&moves](float, float, float x, float y) { moves.push_back({x, y}); };
    pad->LimitDistance = 100;
    engine::PointerEventData begin = Event({640, 360});
    pad->OnBeginDrag(begin);
    EXPECT_TRUE(pad->IsTouching());
    EXPECT_EQ(pad->RectBgPos, (Vector2{0, 0}));
    // The delta is 500 long against a limit of 100, so the knob is scaled to a fifth, (60, 80),
    // and keeps its direction. DragPos takes the whole delta.
    engine::PointerEventData out = Event({940, 760}, {300, 400});
    pad->OnDrag(out);
    EXPECT_NEAR(knob->AnchoredPosition().x, 60, 1e-4f);
    EXPECT_NEAR(knob->AnchoredPosition().y, 80, 1e-4f);
    EXPECT_EQ(pad->DragPos, (Vector2{300, 400}));
    // Added to the unlimited (300, 400) this gives (50, 50), about 71 long and inside the limit.
    // Starting from the limited knob (60, 80) it would end at (−190, −270), so the sum must run on
    // DragPos.
    engine::PointerEventData back = Event({690, 410}, {-250, -350});
    pad->OnDrag(back);
    EXPECT_NEAR(knob->AnchoredPosition().x, 50, 1e-4f);
    EXPECT_NEAR(knob->AnchoredPosition().y, 50, 1e-4f);
    ASSERT_EQ(moves.size(), 2u);
    EXPECT_NEAR(moves[1].x, 50, 1e-4f);
    pad->EndDrag();
    EXPECT_FALSE(pad->IsTouching());

    // The box: x limited to (−50, 50) with an unlimited distance.
    pad->LimitDistance = 100000;
    // The pairs are lower and upper bound: the first for x, the second for y.
    pad->LimitLeftRight = {-50, 50};
    pad->LimitTopBottom = {-10, 10};
    // A new drag starts its sum at zero; otherwise the (50, 50) of the previous one would shift
    // the final DragPos.
    pad->OnBeginDrag(begin);
    engine::PointerEventData right = Event({720, 360}, {80, 30});
    pad->OnDrag(right);
    EXPECT_EQ(knob->AnchoredPosition(), (Vector2{50, 10}));
    // The sum goes from (80, 30) to (−120, −30), and each axis is then cut by itself to (−50,
    // −10).
    engine::PointerEventData left = Event({520, 360}, {-200, -60});
    pad->OnDrag(left);
    EXPECT_EQ(knob->AnchoredPosition(), (Vector2{-50, -10}));
    EXPECT_EQ(pad->DragPos, (Vector2{-120, -30}));
}

TEST_F(WorldTouchTest, ARealDragMovesTheKnobThroughTheListenerAndEndsWithItsReset) {
    std::vector<std::string> calls;
    // Set before the first frame and read through references to calls, which lives as long as the
    // test body.
    WorldTouch::OnDragBegin = [&calls] { calls.push_back("begin"); };
    WorldTouch::OnDragMove = [&calls] { calls.push_back("move"); };
    WorldTouch::OnDragEnd = [&calls] { calls.push_back("end"); };
    pad->LimitDistance = 100;
    pad->DragEndResetPos = true;
    Frames(1);
    input.Press({400, 300});
    input.MoveTo({700, 300}, 6);
    // Eight frames cover the press and the six steps of the move.
    Frames(8);
    ASSERT_TRUE(pad->IsTouching());
    EXPECT_EQ(calls.front(), "begin");
    EXPECT_GT(std::count(calls.begin(), calls.end(), "move"), 2);
    EXPECT_NEAR(knob->AnchoredPosition().x, 100, 1e-3f);  // the drag ran past the limit to the right
    EXPECT_NEAR(knob->AnchoredPosition().y, 0, 1e-3f);
    // The knob points right and the camera heading is 0: the angle is measured clockwise from up,
    // so right is 90.
    EXPECT_NEAR(pad->TouchAngle(), 90, 1e-3f);
    input.Release();
    Frames(3);
    // The release has to reach the pad through the listener, which ends the drag and, with
    // DragEndResetPos set, puts the knob back to the centre.
    EXPECT_EQ(calls.back(), "end");
    EXPECT_FALSE(pad->IsTouching());
    EXPECT_EQ(knob->AnchoredPosition(), (Vector2{0, 0}));
    EXPECT_TRUE(heard.empty());
}

TEST_F(WorldTouchTest, TouchAngleAddsTheCameraHeadingAndRadPoxMeasuresFromPlusX) {
    struct AngleRow {
        Vector2 knob;
        float heading;
        double angle;
    };
    // The angle is the knob's clockwise angle from up plus the heading, brought into (−180, 180].
    // For (0, −1) at 270 that is 180 + 270 = 450, less 360 is 90.
    const AngleRow angles[] = {
        {{0, 1}, 90, 90}, {{1, 0}, 90, 180}, {{1, 0}, 0, 90}, {{-1, 0}, 0, -90}, {{0, -1}, 0, 180},
        {{0, -1}, 270, 90}, {{0, 1}, 270, -90}, {{-1, -1}, 0, -135}, {{-1, 0}, 270, 180},
    };
    for (const AngleRow& r : angles) {
        SCOPED_TRACE(testing::Message() << r.knob.x << "," << r.knob.y << " at " << r.heading);
        // The factor 40 changes the knob's length but not its direction, so the angle must stay
        // the same.
        EXPECT_NEAR(WorldTouch::TouchAngleOf(r.knob * 40, r.heading), r.angle, 1e-9);
        // Through the pad: the camera's heading read back from its rotation (within rounding, which
        // may carry 180 over to just above −180).
        knob->SetAnchoredPosition(r.knob * 40);
        cam->GetTransform()->SetEulerAngles({0, r.heading, 0});
        // Folds the difference into a range around zero: reading −179.9999 for 180 gives
        // −359.9999, plus 540 is 180.0001, less 180 is 0.0001.
        const double off = std::fmod(pad->TouchAngle() - r.angle + 540.0, 360.0) - 180.0;
        EXPECT_NEAR(off, 0, 1e-3);
    }
    EXPECT_EQ(WorldTouch::TouchAngleOf({40, 0}, 90), 180.0);
    EXPECT_EQ(WorldTouch::TouchAngleOf({-40, 0}, -90), 180.0);  // −180 is brought to 180

    constexpr double pi = std::numbers::pi;
    struct RadRow {
        double x, y, rad;
    };
    // This angle runs counterclockwise from +x through 0 to 2π, unlike the touch angle, so
    // straight down is 3π/2 and not −π/2. The origin has no direction and gives 0.
    for (const RadRow& r : {RadRow{0, 0, 0}, RadRow{1, 0, 0}, RadRow{0, 1, pi / 2}, RadRow{-1, 0, pi},
                            RadRow{0, -1, 3 * pi / 2}, RadRow{-1, -1, 5 * pi / 4}, RadRow{1, -1, 7 * pi / 4}}) {
        SCOPED_TRACE(testing::Message() << r.x << "," << r.y);
        EXPECT_NEAR(WorldTouch::radPOX(r.x, r.y), r.rad, 1e-12);
    }
    EXPECT_EQ(WorldTouch::radPOX(0, -1), 3 * pi / 2);
    EXPECT_EQ(WorldTouch::radPOX(-3, 0), pi);

    // Point first, then the centre: (2, 1) lies one unit right of (1, 1), so a quarter turn
    // clockwise puts it one below, at (1, 0), and counterclockwise one above, at (1, 2).
    const Vector2 cw = WorldTouch::RotatePoint({2, 1}, {1, 1}, pi / 2, true);
    EXPECT_NEAR(cw.x, 1, 1e-6f);
    EXPECT_NEAR(cw.y, 0, 1e-6f);
    const Vector2 ccw = WorldTouch::RotatePoint({2, 1}, {1, 1}, pi / 2, false);
    EXPECT_NEAR(ccw.x, 1, 1e-6f);
    EXPECT_NEAR(ccw.y, 2, 1e-6f);
    EXPECT_DOUBLE_EQ(WorldTouch::DistanceTo({0, 0}, {3, 4}), 5);
}

TEST_F(WorldTouchTest, TheUiRatioFollowsTheLaunchersScaler) {
    // This size has the same 16:9 shape as 1280×720, so the width and height quotients are both
    // 2/3. The 1921×1081 screen further down tells them apart.
    engine::Screen::SetResolution(1920, 1080);
    EXPECT_FLOAT_EQ(WorldTouch::ComputeUiRatio(), 1280.0f / 1920);  // no launcher: by width
    auto launcher = std::make_shared<Launcher>();
    Launcher::Inst = launcher.get();
    GameObject* ui = GameObject::Create("UIRoot");
    ui->AddComponent<engine::RectTransform>();
    ui->AddComponent<engine::Canvas>();
    auto* scaler = ui->AddComponent<engine::CanvasScaler>();
    launcher->UIScaler = scaler;
    scaler->SetMatchWidthOrHeight(1);
    EXPECT_FLOAT_EQ(WorldTouch::ComputeUiRatio(), 720.0f / 1080);
    scaler->SetMatchWidthOrHeight(0.5f);
    EXPECT_FLOAT_EQ(WorldTouch::ComputeUiRatio(), 1280.0f / 1920);
    // The press point in UI units from the screen's centre, halves in whole pixels.
    engine::Screen::SetResolution(1921, 1081);
    scaler->SetMatchWidthOrHeight(1);
    // Whole-pixel halves are 960 and 540, so the press is (100, 100) from the centre. By height
    // that is 100 · 720 / 1081, about 66.605; by width it would be about 66.632, outside the
    // tolerance.
    engine::PointerEventData e = Event({1060, 640});
    pad->OnBeginDrag(e);
    EXPECT_NEAR(pad->RectBgPos.x, 100 * 720.0f / 1081, 1e-4f);
    EXPECT_NEAR(pad->RectBgPos.y, 100 * 720.0f / 1081, 1e-4f);
    // Inst is a raw pointer and the launcher is freed when this body ends, which is before
    // TearDown runs.
    Launcher::Inst = nullptr;
}

}  // namespace world_touch_test
