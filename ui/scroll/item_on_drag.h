// ItemOnDrag: an item of a list (or of a fixed set of slots) that the player presses, holds still
// for mTotalTime and then drags onto another item. The drag and the drop are reported to functions
// of the screen's Lua view table (found by UIRoot's name) with small info tables; a drag that starts
// before the hold test passes goes on to the list's scroll view (mScrollRect / mDepthScroll).
//
// States: idle; pressed (mIsDown: the hold test runs every mTotalTime seconds, always against the
// press position mPrevPos); item drag (isDragItem); idle again on pointer up. The engine delivers
// pointer up before end drag, so the drop is reported while isDragItem still holds.
//
// Main thread only.
#pragma once

#include <string>
#include <vector>

#include "core/delegate.h"
#include "core/type_of.h"
#include "platform/engine/camera.h"
#include "platform/engine/component.h"
#include "platform/engine/event_system.h"
#include "platform/engine/scroll_rect.h"
#include "platform/engine/ui.h"
#include "platform/lua/lua_env.h"

enum class DargFromType { List = 0, Point = 1 };

class ItemOnDrag : public engine::Behaviour,
                   public engine::IPointerDownHandler,
                   public engine::IPointerUpHandler,
                   public engine::IBeginDragHandler,
                   public engine::IDragHandler,
                   public engine::IEndDragHandler {
public:
    // The 0-based index of the depth-list cell view on `go` (the item's parent); −1 when it has
    // none. The depth list installs it.
    static inline core::Delegate<int(engine::GameObject* go)> GetDepthCellIndex;

    engine::Ref<engine::ScrollRect> mScrollRect;
    engine::Ref<engine::Behaviour> mDepthScroll;  // its drag handlers take the list drags
    bool mIsDown = false;
    float mBorderDis = 0.5f;  // pixels
    float mTotalTime = 0.5f;  // seconds of hold
    float mCurTime = 0;
    engine::Vector3 mCurPos, mPrevPos;
    bool isDragItem = false;
    engine::Ref<engine::Transform> UIRoot;
    lua::LuaTable ViewLuaTable;
    std::string DragFuncName;
    lua::LuaFunction OnDragLuaFunc;
    std::string ScrollBeginDragFuncName;
    lua::LuaFunction OnScrollBeginDrag;
    std::string EndDragFuncName;
    lua::LuaFunction OnEndDragLuaFunc;
    DargFromType FromFlag = DargFromType::List;
    bool IsPrecision = true;
    engine::Ref<engine::RectTransform> RectSelf;
    engine::Vector3 Offset;  // the item's world position minus the pressed world point
    engine::Ref<engine::Camera> UIEventCamera;
    engine::Ref<engine::Transform> CtrlRoot;
    std::vector<engine::Ref<engine::RectTransform>> Ctrls;

    void OnPointerDown(engine::PointerEventData& eventData) override;
    void OnPointerUp(engine::PointerEventData& eventData) override;
    void OnBeginDrag(engine::PointerEventData& eventData) override;
    void OnDrag(engine::PointerEventData& eventData) override;
    void OnEndDrag(engine::PointerEventData& eventData) override;
    // Reports a drag at mCurPos to OnDragLuaFunc.
    void OnItemDrag();
    // Reports the drop of an item drag to OnEndDragLuaFunc (nothing when no item drag runs).
    void OnItemEndDrag(engine::PointerEventData& eventData);

    static const char* FromName(DargFromType t) { return t == DargFromType::Point ? "Point" : "List"; }

protected:
    void Start() override;
    void Update() override;

private:
    // The item's world position for a pointer at `screen` (pointer point on the item's plane plus
    // Offset); false when the pointer misses that plane.
    bool ItemWorldPosition(engine::Vector2 screen, engine::Vector3& world) const;
    ItemOnDrag* FindTarget(engine::PointerEventData& eventData) const;
    int ParentSiblingIndex() const;
    template <class H>
    void HandOn(engine::PointerEventData& eventData, void (H::*fn)(engine::PointerEventData&));
};

QN_TYPE(ItemOnDrag, engine::Behaviour)
