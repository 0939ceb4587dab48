// DepthScroll: a carousel-like list whose middle band of V cells sits at full spacing while E cells
// at each end are squeezed, pushed back across the axis and optionally faded; HorizontalDepthScroll
// lays the cells out in a row, VerticalDepthScroll in a column (offsets grow downwards).
//
// Geometry along the scroll axis a (x for a row, y for a column):
//   u = cell extent + CellSpace (middle pitch); e = EdgeWidth / E (end pitch); f = FadeOutOffset / E
//   (push-back per end slot); k = cells beyond the middle band that scrolling can bring in.
//   Cell i's logical offset is i·u + mCurrentScrollPos.a; offset 0 is the first middle slot.
//   Slot s = offset / u + E, clamped to [0, V + 2E − 1]: [0, E) left/top band, [E, E + V − 1] middle,
//   above it the right/bottom band. The display window is [−(E + 1)·u, (V + E + X)·u].
//   mCurrentScrollPos.a lies in [−EdgeExtraScrollDistance.a − u·k, EdgeExtraScrollDistance.a].
// Motion is counted per frame (units per frame), except the glide's decay, which uses the frame's
// scaled time. Main thread only.
#pragma once

#include <memory>
#include <vector>

#include "core/delegate.h"
#include "platform/engine/component.h"
#include "platform/engine/event_system.h"
#include "platform/engine/game_object.h"
#include "platform/engine/object.h"
#include "platform/engine/ui.h"
#include "platform/engine/value_types.h"
#include "platform/tween/tweener.h"
#include "resource/pool/scene_object_pool.h"
#include "ui/depth/depth_base_cell.h"

// The editor settings, copied with the component (the run-time state is not).
struct DepthScrollSettings {
    enum class EEdgeAlphaStrategy : int { NoAlpha = 1, StableAlphaValue = 2 };
    using VisibleSizeChangeCallback = core::Delegate<void(int)>;

    int ExtraDisplayCellNumber = 0;       // X: cells kept shown beyond the far end
    bool CorrectCellPostionSwitch = true;  // snap to a cell after a drag
    float CellSpace = 10;                  // gap between middle cells
    int EdgeCellNumber = 2;                // E
    float EdgeWidth = 50;                  // extent of each end band
    EEdgeAlphaStrategy EdgeAlphaStrategy = EEdgeAlphaStrategy::NoAlpha;
    float EdgeAlphaValue = 0.5f;       // end-band alpha under StableAlphaValue
    float MaxScrollSpeed = 30;         // largest offset change of one scroll step
    float ScrollSpeedRecoverTime = 1;  // seconds in which a glide decays to 0
    float ScrollThreshold = 10;        // end-of-drag delta at or below which the list snaps
    engine::Vector2 EdgeExtraScrollDistance{400, 400};  // pull allowed beyond either end
    float FadeOutOffset = 16;                           // total push-back across an end band
    engine::Vector2 EdgeOffset{10, 20};                 // the layout's offset from the content's corner
    float ScrollSpeed = 1;             // pointer delta -> offset change
    float AutoScrollSpeed = 32;        // per frame, automatic moves
    float CellCorrectScrollSpeed = 8;  // per frame, snapping moves
    float ShrinkAnimationTime = 1;     // visible-count animation: this + 0.1 seconds
    VisibleSizeChangeCallback GlobalVisibleSizeChangeCompleteCB;  // told after every change
};

class DepthScroll : public engine::Behaviour,
                    public DepthScrollSettings,
                    public engine::IBeginDragHandler,
                    public engine::IDragHandler,
                    public engine::IEndDragHandler {
public:
    enum class EScrollState : int { NormalState = 1, AnimationState = 2, OnBeginDragState = 3, OnDragState = 4, OnEndDragState = 5 };
    enum class ECellPosState : int { Default = 1, EnterEdge = 2, EnterCenter = 3 };
    enum class ECellPos : int { Left = 1, Right = 2, Center = 3, Top = 4, Down = 5 };
    enum class EAutoMoveDir : int { None = 1, MoveLeft = 2, MoveRight = 3, MoveUp = 4, MoveDown = 5 };

    DepthScroll(const DepthScroll& other) : Behaviour(other), DepthScrollSettings(other), axis_(other.axis_) {}
    ~DepthScroll() override;

    // Refused (false, nothing changes) before the first frame, with an error line, and for no
    // list. Otherwise the old cells are cleared and the new ones placed at i·u; nothing is shown
    // until Display or a scroll step.
    virtual bool SetDatas(std::shared_ptr<std::vector<DepthBaseCell::Ptr>> celldatas);
    bool SetDatas(std::vector<DepthBaseCell::Ptr> celldatas) {
        return SetDatas(std::make_shared<std::vector<DepthBaseCell::Ptr>>(std::move(celldatas)));
    }
    // One display step: show, place, fade and report the cells inside the window; hide the
    // others; order the shown ones front to back (middle, then left/top, then right/bottom).
    virtual void Display();
    // Moves cell `index` to the first middle slot, at once or frame by frame; indices of the
    // middle band at the end position go to that position. Outside 0 … k + V − 1 a warning.
    virtual void MoveToIndex(int index, bool completeimmediately);
    // Animates a change of V; `cb` gets the new V when it is done. Nothing (cb not called) for
    // the current V or outside NormalState.
    void SetVisibleCellSize(int visiblecellsize, VisibleSizeChangeCallback visiblesizechangecompletecb);
    // The V a view of `size` holds: ⌊max(size.a − 2·EdgeWidth − 2·EdgeOffset.a, 0) / u⌋.
    virtual int CaculateVisibleNumberWithSize(engine::Vector2 size);

    int VisibleCellNumber() const { return VisibleCellNumber_; }
    void SetVisibleCellNumber(int v) { VisibleCellNumber_ = v; }
    std::shared_ptr<GeneralModule::Pool::SceneObjectPool> CellGoPool() const { return CellGoPool_; }
    void SetCellGoPool(std::shared_ptr<GeneralModule::Pool::SceneObjectPool> pool) { CellGoPool_ = std::move(pool); }

    // ---- read-outs of the state ----
    EScrollState CurrentScrollState() const { return mCurrentScrollState; }
    engine::Vector2 CurrentScrollPos() const { return mCurrentScrollPos; }
    bool IsAvalibleScroll() const { return mIsAvalibleScroll; }
    bool IsUnderVisibleSizeChangeAnimation() const { return mIsUnderVisibleSizeChangeAnimation; }
    int ScrollableCellNumber() const { return mScrollableCellNumber; }
    float CenterUnit() const { return Ax(mCenterUnitSize); }
    float CurrentScrollSpeed() const { return mCurrentScrollSpeed; }
    EAutoMoveDir MoveDir() const { return mMoveDir; }
    const std::vector<DepthBaseCell::Ptr>& Cells() const;
    engine::RectTransform* Content() const { return mRectContentTrasform.Get(); }
    // The cell's screen position for its current offset, and its zone.
    engine::Vector3 GetCellRealPos(const DepthBaseCell& cell, ECellPos& cellpos) const;
    ECellPosState GetCellPosState(const DepthBaseCell& cell) const;
    virtual float GetCellAlpha(const DepthBaseCell& cell) const;

    // ---- pointer events ----
    void OnBeginDrag(engine::PointerEventData& eventData) override;
    void OnDrag(engine::PointerEventData& eventData) override;
    void OnEndDrag(engine::PointerEventData& eventData) override;

protected:
    // axis 0: a row, 1: a column.
    explicit DepthScroll(int axis) : axis_(axis) {}

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    virtual void SetContentRecttransform();
    virtual bool IsLastCellPositionValide() const;
    virtual void OnVisibleCellSizeChange();
    virtual void OnBeginDragCB(engine::PointerEventData& eventData);
    virtual void OnDragCB(engine::PointerEventData& eventData);
    virtual void OnEndDragCB(engine::PointerEventData& eventData);
    virtual void OnCorrectDragCB();
    void UpdateScrollable() { mIsAvalibleScroll = mScrollableCellNumber > 0; }

    // The zone lists of the last display step: before the middle band, the middle, after it.
    std::vector<DepthBaseCell*> mBeforeVisibleCellList, mCenterVisibleCellList, mAfterVisibleCellList;

private:
    float Ax(engine::Vector2 v) const { return axis_ == 0 ? v.x : v.y; }
    engine::Vector2 OnAxis(float a) const { return axis_ == 0 ? engine::Vector2{a, 0} : engine::Vector2{0, a}; }
    EAutoMoveDir TowardsLater() const { return axis_ == 0 ? EAutoMoveDir::MoveLeft : EAutoMoveDir::MoveDown; }
    EAutoMoveDir TowardsEarlier() const { return axis_ == 0 ? EAutoMoveDir::MoveRight : EAutoMoveDir::MoveUp; }

    void InitDatas(bool forcerecaculatevisiblenumber);
    void RealOnScroll(float offset, bool ignoremaxscrollspeed);
    // MoveToIndex's work; false when the index is refused.
    bool StartMoveToIndex(int index, bool completeimmediately);
    void OnAnimationComlete();
    void OnVisibleCellSizeChangeComplete();
    void Glide();
    void AutoMove();
    void KillTweens();

    int axis_ = 0;
    int VisibleCellNumber_ = 0;
    std::shared_ptr<GeneralModule::Pool::SceneObjectPool> CellGoPool_;
    VisibleSizeChangeCallback mTempVisibleSizeChangeCompleteCB;
    bool mIsAvalibleScroll = false;
    EScrollState mCurrentScrollState = EScrollState::NormalState;
    engine::Ref<engine::RectTransform> mRootRectTrasform;
    engine::Ref<engine::RectTransform> mRectContentTrasform;
    engine::Ref<engine::GameObject> mRectContent;
    std::shared_ptr<std::vector<DepthBaseCell::Ptr>> mCellDatas;
    engine::Vector2 mCellSize;
    engine::Vector2 mCurrentScrollPos;
    engine::Vector2 mCurrentValideDisplayPos[2];
    engine::Vector2 mScrollStartPos;
    engine::Vector2 mTotalAvaliableScrollDistance;
    engine::Vector2 mEdgePartitionPos[2];
    engine::Vector2 mEdgeUnitSize;
    engine::Vector2 mCenterUnitSize;
    float mUnitFadeOutOffset = 0;
    int mMoveToCellIndex = -1;
    engine::Vector2 mMoveToDistanceLeft;
    EAutoMoveDir mMoveDir = EAutoMoveDir::None;
    float mCurrentScrollSpeed = 0;
    float mCurrentScrollAcceleratedSpeed = 0;
    float mCurrentAutoScrollSpeed = 0;
    int mScrollableCellNumber = 0;
    bool mIsUnderVisibleSizeChangeAnimation = false;
    bool mIsInitCompelte = false;
    std::vector<std::shared_ptr<tween::Tweener>> tweens_;  // of the running visible-count change
};

class HorizontalDepthScroll final : public DepthScroll {
public:
    HorizontalDepthScroll() : DepthScroll(0) {}
    HorizontalDepthScroll(const HorizontalDepthScroll& other) = default;

    const std::vector<DepthBaseCell*>& mLeftVisibleCellList() const { return mBeforeVisibleCellList; }
    const std::vector<DepthBaseCell*>& CenterVisibleCellList() const { return mCenterVisibleCellList; }
    const std::vector<DepthBaseCell*>& mRightVisibleCellList() const { return mAfterVisibleCellList; }
};

class VerticalDepthScroll final : public DepthScroll {
public:
    VerticalDepthScroll() : DepthScroll(1) {}
    VerticalDepthScroll(const VerticalDepthScroll& other) = default;

    const std::vector<DepthBaseCell*>& mTopVisibleCellList() const { return mBeforeVisibleCellList; }
    const std::vector<DepthBaseCell*>& CenterVisibleCellList() const { return mCenterVisibleCellList; }
    const std::vector<DepthBaseCell*>& mDownVisibleCellList() const { return mAfterVisibleCellList; }
};

QN_TYPE(DepthScroll, engine::Behaviour)
QN_TYPE(HorizontalDepthScroll, DepthScroll)
QN_TYPE(VerticalDepthScroll, DepthScroll)
