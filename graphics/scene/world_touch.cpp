/*
 * Handles taps and joystick drags on the world's touch pad. Awake hands two children to the
 * listener hooks, after which pointer events arrive at OnClick, OnBeginDrag, OnDrag and EndDrag. A
 * tap stores its hit and starts a routine that reports it, and a drag begun before then stops that
 * routine. isTouching_ marks a running drag: it blocks taps and gates OnDrag and EndDrag. The
 * hooks and most callbacks are static and so shared by all pads, while OnDragMoveEx belongs to
 * one.
 */
#include "graphics/scene/world_touch.h"

#include <cmath>
#include <numbers>

#include "launch/launcher.h"
#include "platform/engine/layer_mask.h"
#include "platform/engine/physics.h"
#include "platform/engine/screen.h"
#include "platform/engine/transform.h"

using engine::Vector2;
using engine::Vector3;

// One set for all pads, empty until the listener side fills it. That must happen before a pad
// wakes, since Awake attaches nothing without it and does not try again.
WorldTouch::Hooks& WorldTouch::ListenerHooks() {
    static Hooks hooks;
    return hooks;
}

void WorldTouch::Awake() {
    if (!MoveTarget) MoveTarget = GetGameObject()->GetComponent<engine::RectTransform>();
    Hooks& hooks = ListenerHooks();
    if (!hooks.attach) return;
    engine::Transform* t = GetTransform();
    // The first child gets a listener without a pad; only the second child's events drive this
    // one.
    if (engine::Transform* c0 = t->GetChild(0)) hooks.attach(c0->GetGameObject(), nullptr);
    if (engine::Transform* c1 = t->GetChild(1)) hooks.attach(c1->GetGameObject(), this);
}

void WorldTouch::OnDisable() {
    // Centred before EndDrag, so OnDragEnd handlers see the knob at zero. With DragEndResetPos,
    // EndDrag may then move it to DragBeginPos.
    PlaceKnob(Vector2{0, 0});
    EndDrag();
}

Vector2 WorldTouch::KnobPos() const {
    engine::RectTransform* knob = MoveTarget.Get();
    return knob ? knob->AnchoredPosition() : Vector2{0, 0};
}

void WorldTouch::PlaceKnob(Vector2 p) {
    if (engine::RectTransform* knob = MoveTarget.Get()) knob->SetAnchoredPosition(p);
}

void WorldTouch::OnClick(engine::PointerEventData& eventData) {
    engine::Camera* camera = cam.Get();
    if (isTouching_ || !camera) return;
    int mask = 0;
    for (const std::string& name : mTouchLayerMask) {
        const int n = engine::LayerMask::NameToLayer(name);
        if (n >= 0) mask |= 1 << n;
    }
    engine::RaycastHit hit;
    const engine::Ray ray = camera->ScreenPointToRay(Vector3{eventData.position.x, eventData.position.y, 0});
    if (!engine::Physics::Raycast(ray, hit, 50, mask) || !hit.collider || !hit.collider->GetGameObject()) return;
    engine::GameObject* go = hit.collider->GetGameObject();
    // UiPos receives the hit's point in the world, not a position on the UI.
    nowclickDic = OnClickDic{engine::LayerMask::LayerToName(go->Layer()), go->Name(), hit.point};
    // The handle is kept so that OnBeginDrag can stop the report and TapPending can see it.
    clickRoutine_ = StartRoutine(DelayOnClick());
}

engine::Routine WorldTouch::DelayOnClick() {
    co_await engine::WaitForEndOfFrame{};
    if (ConstLuaCallBack)
        ConstLuaCallBack(nowclickDic.layerName, nowclickDic.ObjName, nowclickDic.UiPos.x, nowclickDic.UiPos.y, nowclickDic.UiPos.z);
}

// On a 2400 by 1080 screen this is 720 / 1080 = 0.667 by height or 1280 / 2400 = 0.533 by width. A
// match value of exactly 0.5 goes by width.
float WorldTouch::ComputeUiRatio() {
    engine::CanvasScaler* scaler = Launcher::Inst ? Launcher::Inst->UIScaler.Get() : nullptr;
    if (scaler && scaler->MatchWidthOrHeight() > 0.5f)
        return static_cast<float>(CONFIG_SCREEN_HEIGHT) / static_cast<float>(engine::Screen::Height());
    return static_cast<float>(CONFIG_SCREEN_WIDTH) / static_cast<float>(engine::Screen::Width());
}

void WorldTouch::OnBeginDrag(engine::PointerEventData& eventData) {
    // Worked out anew for each drag, before RectBgPos needs it, so a changed screen size is picked
    // up.
    UiRatio = ComputeUiRatio();
    if (clickRoutine_.IsRunning()) StopRoutine(clickRoutine_);
    clickRoutine_ = {};
    const int halfW = engine::Screen::Width() / 2, halfH = engine::Screen::Height() / 2;
    // Moves the origin to the screen's centre and scales to UI units: on 1920 by 1080 at ratio
    // 0.667, a pointer at (1200, 540) gives about (160, 0).
    RectBgPos = Vector2{eventData.position.x - static_cast<float>(halfW), eventData.position.y - static_cast<float>(halfH)} * UiRatio;
    if (engine::RectTransform* bg = rect_bg.Get()) bg->SetAnchoredPosition(RectBgPos);
    isTouching_ = true;
    PlaceKnob(DragBeginPos);
    DragPos = DragBeginPos;
    if (OnDragBegin) OnDragBegin();
}

void WorldTouch::OnDrag(engine::PointerEventData& eventData) {
    if (!isTouching_) return;
    DragDelta = eventData.delta * UiRatio;
    const Vector2 candidate = DragPos + DragDelta;
    if (KnobPos() == candidate) return;
    // DragPos keeps the unlimited position. With a LimitDistance of 100 and DragPos at 150, moving
    // back by 20 leaves the knob at 100 until the pointer has returned inside.
    DragPos = candidate;
    Vector2 shown = candidate;
    const Vector2 away = candidate - DragBeginPos;
    // The circle around DragBeginPos comes first, then the box in absolute knob coordinates. A
    // candidate of (300, 400) from (0, 0) with distance 100 becomes (60, 80), and a top limit of
    // 50 makes it (60, 50).
    if (away.Magnitude() > LimitDistance) shown = DragBeginPos + away.Normalized() * LimitDistance;
    if (shown.x < LimitLeftRight.x) shown.x = LimitLeftRight.x;
    else if (shown.x > LimitLeftRight.y) shown.x = LimitLeftRight.y;
    if (shown.y < LimitTopBottom.x) shown.y = LimitTopBottom.x;
    else if (shown.y > LimitTopBottom.y) shown.y = LimitTopBottom.y;
    PlaceKnob(shown);
    // Passes the raw step but the limited position, so the two need not add up at the edge.
    if (OnDragMoveEx) OnDragMoveEx(DragDelta.x, DragDelta.y, shown.x, shown.y);
    if (OnDragMove) OnDragMove();
}

void WorldTouch::EndDrag() {
    if (!isTouching_) return;
    // Cleared before the callback, so a nested or repeated EndDrag returns at once and each drag
    // reports one end.
    isTouching_ = false;
    // Called before the reset, so handlers can still read the final direction from TouchAngle.
    // DragBeginPos is zeroed last because the reset needs it.
    if (OnDragEnd) OnDragEnd();
    if (DragEndResetPos) PlaceKnob(DragBeginPos);
    DragBeginPos = Vector2{0, 0};
}

void WorldTouch::WorldTouchEnable(bool enable) {
    if (ListenerHooks().enable) ListenerHooks().enable(GetGameObject(), enable);
    if (!enable && DragEndResetPos) PlaceKnob(DragBeginPos);
}

double WorldTouch::TouchAngle() const {
    double heading = 0;
    if (engine::Camera* camera = cam.Get()) heading = camera->GetTransform()->EulerAngles().y;
    return TouchAngleOf(KnobPos(), heading);
}

double WorldTouch::TouchAngleOf(Vector2 knob, double heading) {
    // The same as turning the knob clockwise by the heading and taking atan2(x, y), without the
    // rounding of the turn.
    double angle = std::atan2(static_cast<double>(knob.x), static_cast<double>(knob.y)) * 180.0 / std::numbers::pi + heading;
    // fmod keeps the sign and leaves less than a full turn, so one correction is enough: 90 + 135
    // = 225 becomes -135, and -180 becomes 180.
    angle = std::fmod(angle, 360.0);
    if (angle > 180) angle -= 360;
    else if (angle <= -180) angle += 360;
    return angle;
}

Vector2 WorldTouch::RotatePoint(Vector2 nowPos, Vector2 roCenterPos, double rad, bool isClockwise) {
    // With y up, (1, 0) turned by pi/2 about the origin goes to (0, 1), or to (0, -1) when
    // clockwise.
    const double a = isClockwise ? -rad : rad;
    const double dx = nowPos.x - roCenterPos.x, dy = nowPos.y - roCenterPos.y;
    const double c = std::cos(a), s = std::sin(a);
    return Vector2{static_cast<float>(roCenterPos.x + dx * c - dy * s), static_cast<float>(roCenterPos.y + dx * s + dy * c)};
}

// Angle from the positive x axis, counter-clockwise, in [0, 2 pi); the origin gives 0. For (-1,
// -1), atan2 gives -3 pi/4, which becomes 5 pi/4.
double WorldTouch::radPOX(double x, double y) {
    constexpr double pi = std::numbers::pi;
    if (x == 0 && y == 0) return 0;
    if (y == 0) return x > 0 ? 0 : pi;
    if (x == 0) return y > 0 ? pi / 2 : 3 * pi / 2;
    double a = std::atan2(y, x);
    if (a < 0) a += 2 * pi;
    return a;
}

double WorldTouch::DistanceTo(Vector2 t, Vector2 p) {
    const double dx = static_cast<double>(t.x) - p.x, dy = static_cast<double>(t.y) - p.y;
    return std::sqrt(dx * dx + dy * dy);
}
