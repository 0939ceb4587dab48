// SelectMidScroll: keeps one child of Content in the middle (mFixedPosition) and spaces the others
// along the scroll axis: the neighbours GridSpace away, further ones ScaleGridSpace apart beyond
// them. Children shrink (Scale) and fade (Alpha < 1) with their distance from the middle up to
// GridSpace. A drag only sets the direction; the children then move Speed per fixed update while
// drag events keep coming (within 0.1 s). After a drag, or once Select reached its child, the row
// corrects onto the resting places and raises OnSelectMid with the middle child.
//
// The axis: +x for Horizontal, −y for Vertical (later children to the right, or below).
//
// Main thread only.
#pragma once

#include <vector>

#include "core/delegate.h"
#include "core/type_of.h"
#include "platform/engine/canvas_group.h"
#include "platform/engine/component.h"
#include "platform/engine/event_system.h"
#include "platform/engine/ui.h"

enum class EScrollDirection { Horizontal = 0, Vertical = 1 };
enum class EScrollState { Idle = 0, Scrolling = 1, Correcting = 2, Selecting = 3 };

class SelectMidScroll : public engine::Behaviour,
                        public engine::IBeginDragHandler,
                        public engine::IDragHandler,
                        public engine::IEndDragHandler {
public:
    engine::Ref<engine::RectTransform> Content;
    EScrollDirection ScrollDirection = EScrollDirection::Horizontal;
    float GridSpace = 253;
    float ScaleGridSpace = 224;
    float Scale = 0.77f;
    float Alpha = 1;
    float Speed = 50.6f;
    core::MulticastDelegate<void(int)> OnSelectMid;

    engine::Ref<engine::RectTransform> mRect;
    std::vector<engine::Ref<engine::RectTransform>> mAllGrids;
    std::vector<engine::Ref<engine::CanvasGroup>> mAllCanvasGroups;
    engine::Vector2 mFixedPosition{0, 0};
    engine::Vector2 mScrollVector;
    int mMidShowingGridIndex = 0;
    EScrollState mScrollState = EScrollState::Idle;
    float mLastOnDragTime = 0;
    float mWalkedDis = 0, mTargetDis = 0;
    int mSelectTargetIndex = -1;

    // Child `index` (clamped) to the middle; every child to its resting place.
    void Init(int index);
    // Moves towards child `index`; ignored outside the children.
    void Select(int index);
    // The resting place of child i with the current middle child.
    engine::Vector2 RestingPosition(int i) const;

    void OnBeginDrag(engine::PointerEventData& eventData) override;
    void OnDrag(engine::PointerEventData& eventData) override;
    void OnEndDrag(engine::PointerEventData& eventData) override;

protected:
    void Start() override;
    void FixedUpdate() override;

private:
    engine::Vector2 Axis() const;
    void ScrollAllGrids();
    void StartCorrection();
    void Correcting();
    void ApplyLook(int i, float distance);  // scale and alpha of child i
};

QN_TYPE(SelectMidScroll, engine::Behaviour)
