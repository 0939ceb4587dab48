// ScrollView: the engine's scroll view with zoom. One pointer drags the content as usual; a second
// one turns the drag into a pinch (scaleZoom follows the change of the two pointers' distance since
// their presses, divided by ScaleInvFactorMobile); the wheel zooms too (ScaleInvFactor) and never
// scrolls. The shown scale follows scaleZoom smoothly (scaleInvSpeed) and the content's position is
// kept inside the scaled bounds. A tap without a drag reaches OnClickCallBack with its position.
// At most three pointers take part: a fourth one that begins a drag is ignored.
//
// Main thread only.
#pragma once

#include <vector>

#include "core/delegate.h"
#include "platform/engine/scroll_rect.h"

enum class TouchType { Click = 0, Move = 1, Scale = 2 };

class ScrollView : public engine::ScrollRect, public engine::IPointerClickHandler {
public:
    TouchType touchType = TouchType::Click;
    std::vector<engine::PointerEventData*> points;  // the pointers taking part, in joining order
    bool enableScale = false;
    float maxScale = 1, minScale = 0.1f, scaleOffX = 0, scaleOffY = 0;
    float scaleZoom = 1;
    float scaleInvSpeed = 6;
    float ScaleInvFactor = 100;
    float ScaleInvFactorMobile = 1000;
    engine::Vector2 screenPoint;
    core::Delegate<void(engine::Vector2)> OnClickCallBack;
    core::Delegate<void(float)> OnScaleEnd, OnScaleBegin, OnScale;
    bool needScale = false;

    bool isScrolling() const { return _isScrolling; }
    // A change to true starts the zoom (OnScaleBegin), a change to false ends it (OnScaleEnd).
    void set_isScrolling(bool on);

    void setScale(float scale);
    void setScaleRange(float offX, float offY, float min, float max);
    void setScaleSpeed(float invSpeed, float invFactor, float invFactorMobile);
    // Jumps the target to the bound further away; true when that is the maximum.
    bool toggleScale();
    bool isNearMaxScale() const { return scaleZoom - minScale > maxScale - scaleZoom; }

    void OnBeginDrag(engine::PointerEventData& eventData) override;
    void OnDrag(engine::PointerEventData& eventData) override;
    void OnEndDrag(engine::PointerEventData& eventData) override;
    void OnPointerClick(engine::PointerEventData& eventData) override;
    void OnScroll(engine::PointerEventData& eventData) override;

protected:
    void LateUpdate() override;
    void OnDisable() override;

private:
    bool TakesPart(const engine::PointerEventData& d) const;
    float ClampZoom(float z) const;

    bool _isScrolling = false;
};

