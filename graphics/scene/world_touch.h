// WorldTouch: the world's touch pad, a UI component over the 3D view. A tap picks the world
// object under the finger (a ray of 50 units on "WorldObject" and "Walk") and reports it to the
// scripts at the end of the frame; a drag moves a joystick knob inside limits and reports each
// step. A drag that begins in the tap's frame cancels the tap. TouchAngle combines the knob's
// direction with the camera's heading.
//
// The pad takes its children's pointer events from the UI event listeners, which live on a floor
// above this one: the listener side fills ListenerHooks() (the get-or-add of a listener with the
// pad's handlers, and the switch of the pad's own listener).
#pragma once

#include <array>
#include <functional>
#include <string>

#include "core/delegate.h"
#include "platform/engine/camera.h"
#include "platform/engine/component.h"
#include "platform/engine/event_system.h"
#include "platform/engine/game_object.h"
#include "platform/engine/routine.h"
#include "platform/engine/ui.h"
#include "platform/engine/value_types.h"

class WorldTouch : public engine::Behaviour {
public:
    struct OnClickDic {
        std::string layerName;
        std::string ObjName;
        engine::Vector3 UiPos;
    };
    struct Hooks {
        // Gets or adds the object's pointer-event listener; with a pad, its click, drag begin, drag
        // and drag end go to the pad's OnClick, OnBeginDrag, OnDrag and EndDrag.
        std::function<void(engine::GameObject* go, WorldTouch* pad)> attach;
        // Enables or disables the object's listener (added when missing).
        std::function<void(engine::GameObject* go, bool enable)> enable;
    };
    static Hooks& ListenerHooks();

    using WorldTouchCompleteCallBack =
        core::Delegate<void(const std::string& info, const std::string& name, float pointX, float pointY, float pointZ)>;
    using DragCallBack = core::Delegate<void()>;
    static inline WorldTouchCompleteCallBack ConstLuaCallBack;
    static inline DragCallBack OnDragBegin, OnDragMove, OnDragEnd;

    static constexpr int CONFIG_SCREEN_WIDTH = 1280;
    static constexpr int CONFIG_SCREEN_HEIGHT = 720;

    engine::Ref<engine::RectTransform> MoveTarget;
    engine::Ref<engine::RectTransform> rect_bg;
    engine::Ref<engine::Camera> cam;
    bool DragEndResetPos = false;
    float LimitDistance = 100000;
    engine::Vector2 LimitLeftRight{-100000, 100000};
    engine::Vector2 LimitTopBottom{-100000, 100000};
    core::Delegate<void(float dx, float dy, float x, float y)> OnDragMoveEx;

    bool IsDisabled() const { return isDisabled_; }
    void SetIsDisabled(bool v) { isDisabled_ = v; }
    bool IsTouching() const { return isTouching_; }
    // The world heading of the knob's direction in degrees, in (−180, 180].
    double TouchAngle() const;
    // The knob's clockwise angle from up plus `heading` (degrees), brought into (−180, 180].
    static double TouchAngleOf(engine::Vector2 knob, double heading);

    // ---- run-time values ----
    std::array<std::string, 2> mTouchLayerMask{"WorldObject", "Walk"};
    float UiRatio = 1;
    engine::Vector2 DragPos, DragDelta, RectBgPos, DragBeginPos;
    OnClickDic nowclickDic;

    void OnClick(engine::PointerEventData& eventData);
    void OnBeginDrag(engine::PointerEventData& eventData);
    void OnDrag(engine::PointerEventData& eventData);
    void OnEndDrag(engine::PointerEventData& eventData) {
        (void)eventData;
        EndDrag();
    }
    void EndDrag();
    void WorldTouchEnable(bool enable);
    // Whether a tap waits for the end of its frame.
    bool TapPending() const { return clickRoutine_.IsRunning(); }

    static engine::Vector2 RotatePoint(engine::Vector2 nowPos, engine::Vector2 roCenterPos, double rad, bool isClockwise);
    static double radPOX(double x, double y);
    static double DistanceTo(engine::Vector2 t, engine::Vector2 p);
    // UI units per screen pixel: by height when the launcher's UI scaler matches height.
    static float ComputeUiRatio();

protected:
    void Awake() override;
    void OnDisable() override;

private:
    engine::Routine DelayOnClick();
    engine::Vector2 KnobPos() const;
    void PlaceKnob(engine::Vector2 p);

    bool isDisabled_ = true;
    bool isTouching_ = false;
    engine::RoutineHandle clickRoutine_;
};
