// SimpleScrollRect: the engine's scroll view announcing when its content reaches or leaves its top
// and its bottom end (within mThreshold). InitState takes the first reading and raises both events;
// from then on each frame, after the engine's own late update, a change of either mark raises its
// event. A view that scrolls on both axes announces nothing.
//
// Main thread only.
#pragma once

#include "core/delegate.h"
#include "platform/engine/scroll_rect.h"

class SimpleScrollRect : public engine::ScrollRect {
public:
    using SimpleRectReachTopEvent = core::MulticastDelegate<void(bool)>;

    float mThreshold = 2;
    engine::Ref<engine::RectTransform> _rt;
    bool IsReachTop = false, IsReachDown = false, IsInitTopDownState = false;
    SimpleRectReachTopEvent mRechTopEvent, mRechDownEvent;

    SimpleRectReachTopEvent& RechTopEvent() { return mRechTopEvent; }
    SimpleRectReachTopEvent& RechDownEvent() { return mRechDownEvent; }
    void InitState();

protected:
    void Awake() override;
    void LateUpdate() override;

private:
    bool AtTop() const;
    bool AtDown() const;
};

