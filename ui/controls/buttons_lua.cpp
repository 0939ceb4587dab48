// Script bindings of the buttons, toggles, drags and swipes.
#include "core/lua_conv.h"
#include "platform/engine/rect_transform_utility.h"
#include "platform/lua/lua_bind.h"
#include "platform/lua/lua_bind_list.h"
#include "ui/controls/t_swipe.h"
#include "ui/controls/vel_button.h"
#include "ui/controls/vel_drag.h"
#include "ui/controls/vel_toggle.h"

using GeneralModule::UIComponent::ESwipeDirection;
using GeneralModule::UIComponent::TSwipe;
using lua::bind::AcceptsMissing;  // the pointer handlers do nothing without event data

// The C++ pointer handlers take their event data by reference, so each wrapper here takes a
// pointer, tests it and only then dereferences it; a script call with nil ends there and leaves
// the button alone. IsDisableAllBtn and isDisableAllBtn differ only in case: the first goes
// through the getter and setter, the second reaches the static member itself.
QN_LUA_CLASS(VelButton, VelButton, "VelButton") {
    // onGuideClick is reached through two lambdas: a read returns a copy of the static delegate,
    // and an assignment moves the new delegate over the old one, so a script replaces the whole
    // handler. IsGray has a getter only; scripts change the state with SetGray.
    b.Base<engine::Button>()
        .StaticField("OnSoundPlay", &VelButton::OnSoundPlay)
        .StaticProperty("IsDisableAllBtn", &VelButton::IsDisableAllBtn, &VelButton::SetIsDisableAllBtn)
        QN_LUA_STATIC_FIELDS(VelButton, isDisableAllBtn, MinScaleTouchDown, ChangeScaleTouchDownTime, lastClickTime,
            IsOpeningUI)
        .StaticProperty("onGuideClick", [] { return VelButton::onGuideClick; },
                        [](core::Delegate<void(engine::GameObject*)> d) { VelButton::onGuideClick = std::move(d); })
        QN_LUA_FIELDS(VelButton, EnableClickSound, IgnoreClickThreshold, IgnoreClickInterval, ClickSoundPath,
            ClickThreshold, ClickInterval, ClickAnimation, mIsTouchDown, mBaseScale, IsClickPierce, onLongPress,
            LongPress, _downValue, LongPressTime, CustomAudioSid)
        .Property("targetGraphic", &VelButton::targetGraphic, &VelButton::SetTargetGraphic)
        .Property("IsGray", [](const VelButton& v) { return v.IsGray(); })
        .Method("SetGray", [](VelButton& v, bool g) { v.SetGray(g); })
        QN_LUA_METHODS(VelButton, SetGrayWithInteractable, SetAudioSid, OnDispose)
        .Method("IsClickRect", [](const VelButton& v, engine::Vector2 p, engine::Camera* cam) { return v.IsClickRect(p, cam); })
        .Method("OnPointerDown", AcceptsMissing([](VelButton& v, engine::PointerEventData* d) { if (d) v.OnPointerDown(*d); }))
        .Method("OnPointerUp", AcceptsMissing([](VelButton& v, engine::PointerEventData* d) { if (d) v.OnPointerUp(*d); }))
        .Method("OnPointerClick", AcceptsMissing([](VelButton& v, engine::PointerEventData* d) { if (d) v.OnPointerClick(*d); }))
        .Method("Update", [](VelButton& v) { v.Update(); });
}

// A script can install the check by writing the field or by calling SetCheckFunction. Only the
// second runs the method, so code added there is skipped by a plain field write.
QN_LUA_CLASS(VelToggle, VelToggle, "VelToggle") {
    b.Base<engine::Toggle>()
        .Field("checkFunction", &VelToggle::checkFunction)
        .Method("SetCheckFunction", &VelToggle::SetCheckFunction)
        .Method("OnPointerClick", AcceptsMissing([](VelToggle& t, engine::PointerEventData* d) { if (d) t.OnPointerClick(*d); }));
}

// IsTouching and TouchAngle are bound with a getter alone, so scripts can read the state of a drag
// but not set it. The callbacks and limits are plain fields that scripts write.
QN_LUA_CLASS(VelDrag, VelDrag, "VelDrag") {
    b.Base<engine::Behaviour>()
        QN_LUA_FIELDS(VelDrag, OnDragMoveEx, OnDragMove, OnDragBegin, OnDragEnd, OnClick, DragEndResetPos,
            LimitDistance, LimitTopBottom, LimitLeftRight, DragBeginPos, MoveTarget, cam)
        .Property("IsTouching", &VelDrag::IsTouching)
        .Property("TouchAngle", &VelDrag::TouchAngle)
        .Method("OnBeginDrag", AcceptsMissing([](VelDrag& v, engine::PointerEventData* d) { if (d) v.OnBeginDrag(*d); }))
        .Method("OnDrag", AcceptsMissing([](VelDrag& v, engine::PointerEventData* d) { if (d) v.OnDrag(*d); }))
        .Method("OnEndDrag", AcceptsMissing([](VelDrag& v, engine::PointerEventData* d) { if (d) v.OnEndDrag(*d); }))
        .Method("OnClickListen", &VelDrag::OnClickListen);
}

// Scripts see the class under its full dotted name, while the C++ side uses the bare TSwipe.
QN_LUA_CLASS(TSwipe, TSwipe, "GeneralModule.UIComponent.TSwipe") {
    b.Base<engine::Behaviour>()
        QN_LUA_FIELDS(TSwipe, AvalibleSwipeDirections, SwipeThredHold, OnBeginDragCB, OnDragCB, OnEndDragCB,
            SwipeCallBack)
        .StaticMethod("GetSwipeDirection", &TSwipe::GetSwipeDirection)
        .Method("IsAvalibleSwipeDirection", &TSwipe::IsAvalibleSwipeDirection)
        .Method("OnBeginDrag", AcceptsMissing([](TSwipe& t, engine::PointerEventData* d) { if (d) t.OnBeginDrag(*d); }))
        .Method("OnDrag", AcceptsMissing([](TSwipe& t, engine::PointerEventData* d) { if (d) t.OnDrag(*d); }))
        .Method("OnEndDrag", AcceptsMissing([](TSwipe& t, engine::PointerEventData* d) { if (d) t.OnEndDrag(*d); }));
    // The enum is bound in the same body as TSwipe, so both arrive together. Values come from the
    // C++ enumerators and follow any renumbering, but a new direction needs its own pair here
    // before scripts can name it.
    lua::bind::Enum<ESwipeDirection>("GeneralModule.UIComponent.ESwipeDirection",
                                     {{"None", ESwipeDirection::None}, {"Left", ESwipeDirection::Left},
                                      {"Right", ESwipeDirection::Right}, {"Up", ESwipeDirection::Up},
                                      {"Down", ESwipeDirection::Down}, {"All", ESwipeDirection::All}});
}
