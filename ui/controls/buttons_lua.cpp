// Script bindings of the buttons, toggles, drags and swipes.
#include "core/lua_conv.h"
#include "platform/engine/rect_transform_utility.h"
#include "platform/lua/lua_bind.h"
#include "ui/controls/t_swipe.h"
#include "ui/controls/vel_button.h"
#include "ui/controls/vel_drag.h"
#include "ui/controls/vel_toggle.h"

using GeneralModule::UIComponent::ESwipeDirection;
using GeneralModule::UIComponent::TSwipe;
using lua::bind::AcceptsMissing;  // the pointer handlers do nothing without event data

QN_LUA_CLASS(VelButton, VelButton, "VelButton") {
    b.Base<engine::Button>()
        .StaticField("OnSoundPlay", &VelButton::OnSoundPlay)
        .StaticProperty("IsDisableAllBtn", &VelButton::IsDisableAllBtn, &VelButton::SetIsDisableAllBtn)
        .StaticField("isDisableAllBtn", &VelButton::isDisableAllBtn)
        .StaticField("MinScaleTouchDown", &VelButton::MinScaleTouchDown)
        .StaticField("ChangeScaleTouchDownTime", &VelButton::ChangeScaleTouchDownTime)
        .StaticField("lastClickTime", &VelButton::lastClickTime)
        .StaticField("IsOpeningUI", &VelButton::IsOpeningUI)
        .StaticProperty("onGuideClick", [] { return VelButton::onGuideClick; },
                        [](core::Delegate<void(engine::GameObject*)> d) { VelButton::onGuideClick = std::move(d); })
        .Field("EnableClickSound", &VelButton::EnableClickSound)
        .Field("IgnoreClickThreshold", &VelButton::IgnoreClickThreshold)
        .Field("IgnoreClickInterval", &VelButton::IgnoreClickInterval)
        .Field("ClickSoundPath", &VelButton::ClickSoundPath)
        .Field("ClickThreshold", &VelButton::ClickThreshold)
        .Field("ClickInterval", &VelButton::ClickInterval)
        .Field("ClickAnimation", &VelButton::ClickAnimation)
        .Field("mIsTouchDown", &VelButton::mIsTouchDown)
        .Field("mBaseScale", &VelButton::mBaseScale)
        .Field("IsClickPierce", &VelButton::IsClickPierce)
        .Field("onLongPress", &VelButton::onLongPress)
        .Field("LongPress", &VelButton::LongPress)
        .Field("_downValue", &VelButton::_downValue)
        .Field("LongPressTime", &VelButton::LongPressTime)
        .Field("CustomAudioSid", &VelButton::CustomAudioSid)
        .Property("targetGraphic", &VelButton::targetGraphic, &VelButton::SetTargetGraphic)
        .Property("IsGray", [](const VelButton& v) { return v.IsGray(); })
        .Method("SetGray", [](VelButton& v, bool g) { v.SetGray(g); })
        .Method("SetGrayWithInteractable", &VelButton::SetGrayWithInteractable)
        .Method("SetAudioSid", &VelButton::SetAudioSid)
        .Method("OnDispose", &VelButton::OnDispose)
        .Method("IsClickRect", [](const VelButton& v, engine::Vector2 p, engine::Camera* cam) { return v.IsClickRect(p, cam); })
        .Method("OnPointerDown", AcceptsMissing([](VelButton& v, engine::PointerEventData* d) { if (d) v.OnPointerDown(*d); }))
        .Method("OnPointerUp", AcceptsMissing([](VelButton& v, engine::PointerEventData* d) { if (d) v.OnPointerUp(*d); }))
        .Method("OnPointerClick", AcceptsMissing([](VelButton& v, engine::PointerEventData* d) { if (d) v.OnPointerClick(*d); }))
        .Method("Update", [](VelButton& v) { v.Update(); });
}

QN_LUA_CLASS(VelToggle, VelToggle, "VelToggle") {
    b.Base<engine::Toggle>()
        .Field("checkFunction", &VelToggle::checkFunction)
        .Method("SetCheckFunction", &VelToggle::SetCheckFunction)
        .Method("OnPointerClick", AcceptsMissing([](VelToggle& t, engine::PointerEventData* d) { if (d) t.OnPointerClick(*d); }));
}

QN_LUA_CLASS(VelDrag, VelDrag, "VelDrag") {
    b.Base<engine::Behaviour>()
        .Field("OnDragMoveEx", &VelDrag::OnDragMoveEx)
        .Field("OnDragMove", &VelDrag::OnDragMove)
        .Field("OnDragBegin", &VelDrag::OnDragBegin)
        .Field("OnDragEnd", &VelDrag::OnDragEnd)
        .Field("OnClick", &VelDrag::OnClick)
        .Field("DragEndResetPos", &VelDrag::DragEndResetPos)
        .Field("LimitDistance", &VelDrag::LimitDistance)
        .Field("LimitTopBottom", &VelDrag::LimitTopBottom)
        .Field("LimitLeftRight", &VelDrag::LimitLeftRight)
        .Field("DragBeginPos", &VelDrag::DragBeginPos)
        .Field("MoveTarget", &VelDrag::MoveTarget)
        .Field("cam", &VelDrag::cam)
        .Property("IsTouching", &VelDrag::IsTouching)
        .Property("TouchAngle", &VelDrag::TouchAngle)
        .Method("OnBeginDrag", AcceptsMissing([](VelDrag& v, engine::PointerEventData* d) { if (d) v.OnBeginDrag(*d); }))
        .Method("OnDrag", AcceptsMissing([](VelDrag& v, engine::PointerEventData* d) { if (d) v.OnDrag(*d); }))
        .Method("OnEndDrag", AcceptsMissing([](VelDrag& v, engine::PointerEventData* d) { if (d) v.OnEndDrag(*d); }))
        .Method("OnClickListen", &VelDrag::OnClickListen);
}

QN_LUA_CLASS(TSwipe, TSwipe, "GeneralModule.UIComponent.TSwipe") {
    b.Base<engine::Behaviour>()
        .Field("AvalibleSwipeDirections", &TSwipe::AvalibleSwipeDirections)
        .Field("SwipeThredHold", &TSwipe::SwipeThredHold)
        .Field("OnBeginDragCB", &TSwipe::OnBeginDragCB)
        .Field("OnDragCB", &TSwipe::OnDragCB)
        .Field("OnEndDragCB", &TSwipe::OnEndDragCB)
        .Field("SwipeCallBack", &TSwipe::SwipeCallBack)
        .StaticMethod("GetSwipeDirection", &TSwipe::GetSwipeDirection)
        .Method("IsAvalibleSwipeDirection", &TSwipe::IsAvalibleSwipeDirection)
        .Method("OnBeginDrag", AcceptsMissing([](TSwipe& t, engine::PointerEventData* d) { if (d) t.OnBeginDrag(*d); }))
        .Method("OnDrag", AcceptsMissing([](TSwipe& t, engine::PointerEventData* d) { if (d) t.OnDrag(*d); }))
        .Method("OnEndDrag", AcceptsMissing([](TSwipe& t, engine::PointerEventData* d) { if (d) t.OnEndDrag(*d); }));
    lua::bind::Enum<ESwipeDirection>("GeneralModule.UIComponent.ESwipeDirection",
                                     {{"None", ESwipeDirection::None}, {"Left", ESwipeDirection::Left},
                                      {"Right", ESwipeDirection::Right}, {"Up", ESwipeDirection::Up},
                                      {"Down", ESwipeDirection::Down}, {"All", ESwipeDirection::All}});
}
