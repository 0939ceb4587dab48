/*
 * Lays out cells along one axis, with full spacing in the middle slots and a squeezed band at both
 * ends, and moves them by drag, glide or automatic move. SetDatas takes the cell list and
 * InitDatas derives slot sizes, scroll limits and the display window. RealOnScroll shifts the
 * cells' logical positions and calls Display, which turns them into real places, shows or hides
 * instances and sorts their depth. The drag handlers and StartMoveToIndex set a state that Update
 * carries on frame by frame. Awake and then Start must have run before SetDatas accepts a list.
 */
#include "ui/depth/depth_scroll.h"

#include <cfloat>
#include <cmath>
#include <limits>
#include <string>

#include "core/log.h"
#include "platform/engine/time.h"
#include "platform/engine/transform.h"

namespace {

// Limits v to [lo, hi], lo winning when the two cross (no assertion on the order).
float Clampf(float v, float lo, float hi) {
    if (v < lo) return lo;
    if (v > hi) return hi;
    return v;
}

// ⌊v⌋ as an int within [lo, hi]; NaN gives lo.
int FloorToInt(float v, int lo, int hi) {
    // The negated test catches NaN, which fails any comparison. Both bounds are tested before the
    // cast, because casting a float outside int's range is undefined.
    if (!(v >= static_cast<float>(lo))) return lo;
    if (v >= static_cast<float>(hi)) return hi;
    return static_cast<int>(std::floor(v));
}

// The integer part (towards zero) within [lo, hi]; NaN gives lo.
int TruncToInt(float v, int lo, int hi) {
    // With a wide range, -0.5 gives 0 here, while FloorToInt gives -1.
    if (!(v >= static_cast<float>(lo))) return lo;
    if (v >= static_cast<float>(hi)) return hi;
    return static_cast<int>(v);
}

bool SamePosition(engine::Vector3 a, engine::Vector3 b) {
    const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    // Compares the squared distance, so positions less than about 0.00001 units apart count as the
    // same.
    return dx * dx + dy * dy + dz * dz < 1e-10f;
}

// A quarter of the int range leaves room for sums on a capped count, such as k + V - 1, without
// overflow.
constexpr int kIntMax = std::numeric_limits<int>::max() / 4;

}  // namespace

DepthScroll::~DepthScroll() = default;

const std::vector<DepthBaseCell::Ptr>& DepthScroll::Cells() const {
    // Gives callers a valid reference before the first SetDatas and after OnDestroy.
    static const std::vector<DepthBaseCell::Ptr> none;
    return mCellDatas ? *mCellDatas : none;
}

// ---- life cycle ----

void DepthScroll::Awake() {
    CellGoPool_ = std::make_shared<GeneralModule::Pool::SceneObjectPool>(
        "", nullptr, GeneralModule::Pool::SceneObjectPool::EPoolStrategy::Active);
    mIsAvalibleScroll = false;
    mCurrentScrollState = EScrollState::NormalState;
    mRootRectTrasform = GetComponent<engine::RectTransform>();
    // The first child is the content that cells are parented to. Without a child the content
    // references stay null, and the later code tests for that.
    engine::Transform* first = GetTransform()->ChildCount() > 0 ? GetTransform()->GetChild(0) : nullptr;
    mRectContent = first ? first->GetGameObject() : nullptr;
    mRectContentTrasform = first ? first->GetGameObject()->GetComponent<engine::RectTransform>() : nullptr;
    mCellSize = mCurrentScrollPos = mScrollStartPos = mTotalAvaliableScrollDistance = {0, 0};
    mEdgeUnitSize = mCenterUnitSize = mMoveToDistanceLeft = {0, 0};
    mCurrentValideDisplayPos[0] = mCurrentValideDisplayPos[1] = {0, 0};
    mEdgePartitionPos[0] = mEdgePartitionPos[1] = {0, 0};
    mUnitFadeOutOffset = 0;
    mMoveToCellIndex = -1;
    mCurrentScrollSpeed = mCurrentScrollAcceleratedSpeed = mCurrentAutoScrollSpeed = 0;
    mScrollableCellNumber = 0;
    for (auto* list : {&mBeforeVisibleCellList, &mCenterVisibleCellList, &mAfterVisibleCellList}) list->reserve(16);
    SetContentRecttransform();
}

void DepthScroll::SetContentRecttransform() {
    if (engine::RectTransform* content = mRectContentTrasform.Get()) {
        // The top-left corner for a row, the top centre for a column. SetDatas gives the cells the
        // same corner, so GetCellRealPos can measure from the content's own start.
        const engine::Vector2 corner = axis_ == 0 ? engine::Vector2{0, 1} : engine::Vector2{0.5f, 1};
        content->SetPivot(corner);
        content->SetAnchorMin(corner);
        content->SetAnchorMax(corner);
        content->SetAnchoredPosition({0, 0});
    }
    mIsUnderVisibleSizeChangeAnimation = false;
    // Closes the gate that SetDatas tests; Start opens it.
    mIsInitCompelte = false;
}

void DepthScroll::Start() {
    engine::RectTransform* content = mRectContentTrasform.Get();
    engine::RectTransform* view = mRootRectTrasform.Get();
    // InitDatas works out the visible count from the content's size, so this has to happen before
    // a list is accepted.
    if (content && view) content->SetSizeDelta(view->GetRect().Size());
    mIsInitCompelte = true;
}

void DepthScroll::OnDestroy() {
    // First, because the resize tween's completion callback holds a bare this.
    KillTweens();
    if (mCellDatas)
        for (const DepthBaseCell::Ptr& cell : *mCellDatas)
            if (cell) cell->Clear();
    // After the cells: their Clear pushes instances into this pool, and ClearAll then deals with
    // those too.
    if (CellGoPool_) CellGoPool_->ClearAll();
    CellGoPool_.reset();
    mCellDatas.reset();
    mBeforeVisibleCellList.clear();
    mCenterVisibleCellList.clear();
    mAfterVisibleCellList.clear();
    mRootRectTrasform.Reset();
    mRectContentTrasform.Reset();
    mRectContent.Reset();
    GlobalVisibleSizeChangeCompleteCB = {};
    mTempVisibleSizeChangeCompleteCB = {};
}

void DepthScroll::KillTweens() {
    for (const auto& t : tweens_)
        if (t) t->Kill(false);
    tweens_.clear();
}

// ---- cells and geometry ----

bool DepthScroll::SetDatas(std::shared_ptr<std::vector<DepthBaseCell::Ptr>> celldatas) {
    // Before Start the content has not taken the view's size, and the visible count would be
    // reckoned from the wrong extent.
    if (!mIsInitCompelte) {
        QuarnCore::Log::Error("深度滚动单元格容器未初始化完成(未进入Start),不允许使用!建议延迟到Start里使用此组件!");
        return false;
    }
    if (!celldatas) return false;
    // The list handed in again keeps its cells; only a replaced list is cleared and emptied.
    if (mCellDatas && mCellDatas != celldatas) {
        for (const DepthBaseCell::Ptr& cell : *mCellDatas)
            if (cell) cell->Clear();
        mCellDatas->clear();
    }
    // These lists hold raw pointers into the old cell list, which may be freed by the assignment
    // below.
    mBeforeVisibleCellList.clear();
    mCenterVisibleCellList.clear();
    mAfterVisibleCellList.clear();
    mCellDatas = std::move(celldatas);
    // The first cell's size stands for the whole list, so cells are expected to share one size
    // along the axis.
    const DepthBaseCell* first = mCellDatas->empty() ? nullptr : mCellDatas->front().get();
    mCellSize = first ? first->GetSize() : engine::Vector2{0, 0};
    // Needs mCellDatas and mCellSize, both set just above.
    InitDatas(true);
    mCurrentScrollPos = {0, 0};
    const float u = Ax(mCenterUnitSize);
    const engine::Vector2 corner = axis_ == 0 ? engine::Vector2{0, 1} : engine::Vector2{0.5f, 1};
    for (std::size_t i = 0; i < mCellDatas->size(); ++i) {
        DepthBaseCell* cell = (*mCellDatas)[i].get();
        if (!cell) continue;
        cell->SetCellIndex(static_cast<int>(i));
        cell->SetAnchor(corner, corner, corner);
        // Logical positions are evenly spaced whatever zone they fall in: with a slot step of 110,
        // cell 3 starts at 330. GetCellRealPos does the squeezing later.
        const engine::Vector2 at = OnAxis(static_cast<float>(i) * u);
        cell->SetCellPos(at);
        // Equal old and new positions make GetCellPosState judge the cell by its place on the
        // first display.
        cell->SetPreCellPos(at);
    }
    // Nothing has been shown yet; the cells appear with the next Display or scroll.
    return true;
}

// Example: cell size 100, CellSpace 10, EdgeWidth 60, EdgeCellNumber 2, ExtraDisplayCellNumber 1
// and no EdgeOffset give an edge step of 30 and a middle step of 110. A content of 700 holds (700
// - 120) / 110, so 5 middle slots. With 12 cells, 7 can scroll past over a distance of 770, the
// middle zone runs from -1 to 441 and the display window from -330 to 880. EdgeCellNumber is a
// divisor, so it must not be 0.
void DepthScroll::InitDatas(bool forcerecaculatevisiblenumber) {
    const int E = EdgeCellNumber;
    const float e = EdgeWidth / static_cast<float>(E);
    const float u = Ax(mCellSize) + CellSpace;
    const float f = FadeOutOffset / static_cast<float>(E);
    mEdgeUnitSize = OnAxis(e);
    mCenterUnitSize = OnAxis(u);
    mUnitFadeOutOffset = f;
    mScrollStartPos = OnAxis(-static_cast<float>(E) * u);
    // Skipped for a visible-count change: there the caller has chosen the count, and the content
    // still has its old size.
    if (forcerecaculatevisiblenumber) {
        engine::RectTransform* content = mRectContentTrasform.Get();
        const float extent = content ? Ax(content->GetRect().Size()) : 0;
        // A content too small for one slot holds none (never a negative count).
        VisibleCellNumber_ = FloorToInt((extent - 2 * EdgeWidth - 2 * Ax(EdgeOffset)) / u, 0, kIntMax);
        if (axis_ == 1 && content && mRootRectTrasform) content->SetSizeDelta(mRootRectTrasform->GetRect().Size());
    }
    const int V = VisibleCellNumber_;
    const int n = mCellDatas ? static_cast<int>(mCellDatas->size()) : 0;
    // A column that fits can still scroll until its last cell reaches the first middle slot.
    int k = n > V ? n - V : (axis_ == 0 ? 0 : n - 1);
    // Three cells in five slots give 0 for a row and 2 for a column; an empty column would give -1
    // and is raised to 0.
    if (k < 0) k = 0;
    mScrollableCellNumber = k;
    mIsAvalibleScroll = k > 0;
    mTotalAvaliableScrollDistance = OnAxis(Clampf(u * static_cast<float>(k), 0, FLT_MAX));
    // One unit of slack on either side keeps rounding from pushing a cell on the first or last
    // middle slot into a band.
    mEdgePartitionPos[0] = OnAxis(-1);
    mEdgePartitionPos[1] = OnAxis(u * static_cast<float>(V - 1) + 1);
    mCurrentValideDisplayPos[0] = OnAxis(-static_cast<float>(E + 1) * u);
    mCurrentValideDisplayPos[1] = OnAxis(static_cast<float>(V + E + ExtraDisplayCellNumber) * u);
}

// Uses the same formula as InitDatas on a size of the caller's choosing and changes no state.
int DepthScroll::CaculateVisibleNumberWithSize(engine::Vector2 size) {
    const float u = Ax(mCellSize) + CellSpace;
    const float room = std::max(Ax(size) - 2 * EdgeWidth - 2 * Ax(EdgeOffset), 0.0f);
    return FloorToInt(room / u, 0, kIntMax);
}

// Turns a logical position into a slot number s and then into a place. With the numbers at
// InitDatas and FadeOutOffset 20, position 0 is s = 2 and lies at 60; -110 is s = 1, at 30 and
// pushed 10 aside; 550 is s = 7, at 530 and pushed 10. The formulas meet at the zone borders: s =
// 6 gives 500 by either of the last two, so cells do not jump when they change zone.
engine::Vector3 DepthScroll::GetCellRealPos(const DepthBaseCell& cell, ECellPos& cellpos) const {
    const float E = static_cast<float>(EdgeCellNumber);
    const float V = static_cast<float>(VisibleCellNumber_);
    const float u = Ax(mCenterUnitSize), e = Ax(mEdgeUnitSize), f = mUnitFadeOutOffset, We = EdgeWidth;
    // Slots count from the outer end of the before-band. The limit makes cells beyond either end
    // pile up on the outermost slot.
    const float s = Clampf(Ax(cell.CellPos()) / u + E, 0, V + 2 * E - 1);
    const float along_offset = axis_ == 0 ? EdgeOffset.x : EdgeOffset.y;  // O along the axis
    const float across_offset = axis_ == 0 ? EdgeOffset.y : EdgeOffset.x;
    float along, push;
    int zone;  // 0 before, 1 middle, 2 after
    if (s < E) {
        zone = 0;
        along = along_offset + s * e;
        push = f * Clampf(E - s, 0, E);
    } else if (s <= E + V - 1) {
        zone = 1;
        along = along_offset + We + (s - E) * u;
        push = 0;
    } else {
        zone = 2;
        along = along_offset + 2 * We + u * (V - 1) + e * (s - V - 2 * E + 1);
        push = f * Clampf(s - V - E + 1, 0, E);
    }
    if (axis_ == 0) {
        static constexpr ECellPos zones[3] = {ECellPos::Left, ECellPos::Center, ECellPos::Right};
        cellpos = zones[zone];
        return {along, -across_offset - push, 0};
    }
    static constexpr ECellPos zones[3] = {ECellPos::Top, ECellPos::Center, ECellPos::Down};
    cellpos = zones[zone];
    return {-across_offset - push, -along, 0};
}

// Compares the last two logical positions with the middle zone. With a zone of -1 to 441, going
// from 0 to -5 is EnterEdge, from -5 to 0 is EnterCenter, and from -50 to -60 is Default.
DepthScroll::ECellPosState DepthScroll::GetCellPosState(const DepthBaseCell& cell) const {
    const float L = Ax(mEdgePartitionPos[0]), U = Ax(mEdgePartitionPos[1]);
    const float p = Ax(cell.PreCellPos()), c = Ax(cell.CellPos());
    // A cell that has not moved crosses no border, so its place decides. Its hook therefore runs
    // again on a display without movement and must bear repetition.
    if (p == c) return c >= L && c <= U ? ECellPosState::EnterCenter : ECellPosState::EnterEdge;
    // Tested before EnterCenter, so a jump from one band right over the middle into the other
    // counts as entering the edge.
    if ((p >= L && c < L) || (p <= U && c > U)) return ECellPosState::EnterEdge;
    if ((p < L && c >= L) || (c <= U && p > U)) return ECellPosState::EnterCenter;
    return ECellPosState::Default;
}

float DepthScroll::GetCellAlpha(const DepthBaseCell& cell) const {
    if (EdgeAlphaStrategy != EEdgeAlphaStrategy::StableAlphaValue) return 1;
    const int E = EdgeCellNumber, V = VisibleCellNumber_;
    const float bound = static_cast<float>(V + 2 * E + 1);
    // The slot number as in GetCellRealPos, but limited more loosely, so that cells past the bands
    // can still be told apart and get alpha 0.
    const double t = Clampf(Ax(cell.CellPos()) / Ax(mCenterUnitSize) + static_cast<float>(E), -bound, bound);
    // The 0.01 absorbs rounding: with two edge slots, a cell at 1.995 already counts as middle and
    // is opaque.
    if (t >= -0.01 && t < E - 0.01) return EdgeAlphaValue;
    if (t >= E - 0.01 && t <= V + E - 1 + 0.01) return 1;
    if (t > V + E - 1 + 0.01 && t <= V + 2 * E - 1 + 0.01) return EdgeAlphaValue;
    return 0;
}

void DepthScroll::Display() {
    mBeforeVisibleCellList.clear();
    mCenterVisibleCellList.clear();
    mAfterVisibleCellList.clear();
    if (!mCellDatas) return;
    engine::RectTransform* content = mRectContentTrasform.Get();
    const bool stable = EdgeAlphaStrategy == EEdgeAlphaStrategy::StableAlphaValue;
    for (const DepthBaseCell::Ptr& ptr : *mCellDatas) {
        DepthBaseCell* cell = ptr.get();
        if (!cell) continue;
        const bool inside = cell->IsCellVisible(mCurrentValideDisplayPos);
        engine::Vector3 pos{0, 0, 0};
        if (inside) {
            ECellPos zone;
            pos = GetCellRealPos(*cell, zone);
            if (zone == ECellPos::Center) mCenterVisibleCellList.push_back(cell);
            else if (zone == ECellPos::Left || zone == ECellPos::Top) mBeforeVisibleCellList.push_back(cell);
            else mAfterVisibleCellList.push_back(cell);
        }
        // Called for cells outside the window too, since this is what hides them. It comes before
        // the alpha and the hooks, which need the instance and view it may create.
        cell->OnDisplay(mCurrentValideDisplayPos, content, pos);
        if (!inside) continue;
        if (stable) cell->SetAlpha(GetCellAlpha(*cell));
        switch (GetCellPosState(*cell)) {
            case ECellPosState::EnterEdge: cell->OnEnterEdge(); break;
            case ECellPosState::EnterCenter: cell->OnEnterCenter(); break;
            case ECellPosState::Default: break;
        }
    }
    // Each goes to the back in turn: the middle cells end in front, in list order, then the
    // before-band from the middle outwards, then the after-band from the middle outwards.
    for (DepthBaseCell* cell : mCenterVisibleCellList) cell->ChangeCellSiblingIndex(0);
    // Walked in reverse because this list starts with the outermost cell. For B1 B2 before, C1 C2
    // in the middle and A1 A2 after, the siblings end as A2 A1 B1 B2 C2 C1.
    for (auto it = mBeforeVisibleCellList.rbegin(); it != mBeforeVisibleCellList.rend(); ++it)
        (*it)->ChangeCellSiblingIndex(0);
    for (DepthBaseCell* cell : mAfterVisibleCellList) cell->ChangeCellSiblingIndex(0);
}

// ---- motion ----

void DepthScroll::RealOnScroll(float offset, bool ignoremaxscrollspeed) {
    if (!mCellDatas) return;
    const float m = ignoremaxscrollspeed ? FLT_MAX : MaxScrollSpeed;
    offset = Clampf(offset, -m, m);
    const float P = Ax(mCurrentScrollPos);
    const float N = P + offset;
    // The scroll position is 0 at the first cell and falls as later cells come in. With a distance
    // of 770 and 50 extra, the lower limit is -820: from -750, an offset of -100 is cut to -70.
    const float lower = -Ax(EdgeExtraScrollDistance) - Ax(mTotalAvaliableScrollDistance);
    const float upper = Ax(EdgeExtraScrollDistance);
    const float delta = Clampf(N, lower, upper) - P;
    mCurrentScrollPos = mCurrentScrollPos + OnAxis(delta);
    const engine::Vector2 shift = OnAxis(delta);
    for (const DepthBaseCell::Ptr& cell : *mCellDatas)
        if (cell) cell->SetCellPos(cell->CellPos() + shift);
    // Runs even when nothing moved, so a scroll by 0 serves as a refresh.
    Display();
    // Tests the uncut target, so reaching a limit or being cut by it both stop the glide; Glide
    // then sees speed 0 and starts the correction.
    if (N <= lower || N >= upper) {
        mCurrentScrollSpeed = 0;
        mCurrentAutoScrollSpeed = AutoScrollSpeed;
    }
}

void DepthScroll::OnBeginDrag(engine::PointerEventData& eventData) {
    // An automatic move cannot be interrupted by a drag, but a glide can: its speed is dropped
    // below.
    if (!mIsAvalibleScroll || mCurrentScrollState == EScrollState::AnimationState) return;
    mCurrentScrollState = EScrollState::OnBeginDragState;
    mMoveDir = EAutoMoveDir::None;
    mCurrentScrollSpeed = 0;
    OnBeginDragCB(eventData);
}

void DepthScroll::OnDrag(engine::PointerEventData& eventData) {
    if (!mIsAvalibleScroll) return;
    // A drag whose start was refused stays ignored, even if the automatic move ends while the
    // pointer is still down.
    if (mCurrentScrollState != EScrollState::OnBeginDragState && mCurrentScrollState != EScrollState::OnDragState)
        return;
    mCurrentScrollState = EScrollState::OnDragState;
    OnDragCB(eventData);
}

void DepthScroll::OnEndDrag(engine::PointerEventData& eventData) {
    if (!mIsAvalibleScroll || mCurrentScrollState == EScrollState::AnimationState) {
        QuarnCore::Log::Info("不满足滚动条件或移动状态下不允许结束拖拽!");
        return;
    }
    if (mCurrentScrollState != EScrollState::OnDragState) return;
    mCurrentScrollState = EScrollState::OnEndDragState;
    OnEndDragCB(eventData);
}

void DepthScroll::OnBeginDragCB(engine::PointerEventData&) {}

void DepthScroll::OnDragCB(engine::PointerEventData& eventData) {
    const float d = Ax(eventData.delta);
    mMoveDir = d >= 0 ? TowardsEarlier() : TowardsLater();
    RealOnScroll(d * ScrollSpeed, false);
}

void DepthScroll::OnEndDragCB(engine::PointerEventData& eventData) {
    const float d = Ax(eventData.delta);
    // A slow release skips the glide and goes straight to settling on a slot.
    if (std::abs(d) <= ScrollThreshold) {
        OnCorrectDragCB();
        return;
    }
    mCurrentScrollSpeed = d * ScrollSpeed;
    // Chosen so that the speed reaches 0 after ScrollSpeedRecoverTime seconds: a speed of 40 and a
    // time of 0.5 give -80 per second.
    mCurrentScrollAcceleratedSpeed = -mCurrentScrollSpeed / ScrollSpeedRecoverTime;
}

void DepthScroll::OnCorrectDragCB() {
    const float P = Ax(mCurrentScrollPos);
    float speed;
    // Beyond the ends the content is brought back even when CorrectCellPostionSwitch is off; that
    // switch concerns stops between slots.
    if (P > 0 || P < -Ax(mTotalAvaliableScrollDistance)) {
        speed = AutoScrollSpeed;
    } else {
        speed = CellCorrectScrollSpeed;
        if (!CorrectCellPostionSwitch) {
            mCurrentScrollState = EScrollState::NormalState;
            return;
        }
    }
    const int k = mScrollableCellNumber;
    // Scrolled to -250 with a step of 110, the quotient is 2: cell 2 is the target, or cell 3 when
    // the drag went towards later cells. The limit below turns an overshoot into a return to the
    // nearest end.
    int target = TruncToInt(-P / Ax(mCenterUnitSize), -kIntMax, kIntMax) + (mMoveDir == TowardsLater() ? 1 : 0);
    target = target < 0 ? 0 : (target > k ? k : target);
    // Set after the call, because StartMoveToIndex puts AutoScrollSpeed there itself.
    if (StartMoveToIndex(target, false)) mCurrentAutoScrollSpeed = speed;
    else mCurrentScrollState = EScrollState::NormalState;
}

void DepthScroll::MoveToIndex(int index, bool completeimmediately) { StartMoveToIndex(index, completeimmediately); }

bool DepthScroll::StartMoveToIndex(int index, bool completeimmediately) {
    const int k = mScrollableCellNumber, V = VisibleCellNumber_;
    if (k > 0) {
        if (index < 0 || index > k + V - 1) {
            const std::string text = std::to_string(index) + "超出可移动范围: 0 - " + std::to_string(k + V - 1);
            if (axis_ == 0) QuarnCore::Log::Warning(text);
            else QuarnCore::Log::Info(text);
            return false;
        }
    } else if (index != 0) {
        QuarnCore::Log::Warning(std::to_string(index) + "超出可移动范围: 0 - 0");
        return false;
    }
    // Indices past the last scroll stop are valid but move just to that stop: with 7 scrollable
    // cells and 5 slots, index 9 moves to cell 7, which brings cells 7 to 11 into the middle.
    const int t = index < k ? index : k;
    if (!mCellDatas || t >= static_cast<int>(mCellDatas->size()) || !(*mCellDatas)[static_cast<std::size_t>(t)])
        return false;
    // The first middle slot is at logical position 0, so the target's own position is the distance
    // still to go.
    const float offset = Ax((*mCellDatas)[static_cast<std::size_t>(t)]->CellPos());
    if (completeimmediately) {
        // The speed cap is lifted, as the whole way has to be covered in one step. The scroll
        // state is left as it was.
        RealOnScroll(-offset, true);
        return true;
    }
    mCurrentScrollState = EScrollState::AnimationState;
    mMoveToCellIndex = t;
    // A target already in place gives 0 and still enters the state; AutoMove then ends the move on
    // the next Update.
    mMoveToDistanceLeft = OnAxis(std::abs(offset));
    if (axis_ == 0) mMoveDir = offset >= 0 ? EAutoMoveDir::MoveLeft : EAutoMoveDir::MoveRight;
    else mMoveDir = offset >= 0 ? EAutoMoveDir::MoveUp : EAutoMoveDir::MoveDown;
    mCurrentAutoScrollSpeed = AutoScrollSpeed;
    return true;
}

void DepthScroll::Update() {
    if (mCurrentScrollState == EScrollState::OnEndDragState) Glide();
    else if (mCurrentScrollState == EScrollState::AnimationState) AutoMove();
}

void DepthScroll::Glide() {
    float& v = mCurrentScrollSpeed;
    float& a = mCurrentScrollAcceleratedSpeed;
    if (v == 0) {
        // A deceleration still set means the glide has just ended; clearing it makes the
        // correction start once.
        if (std::abs(a) > 8 * FLT_TRUE_MIN) {
            v = a = 0;
            OnCorrectDragCB();
        }
        return;
    }
    // Falls linearly to exactly 0 and never changes sign (the bounds follow the speed's own sign).
    const float next = v + a * engine::Time::DeltaTime();
    v = v < 0 ? Clampf(next, v, 0) : Clampf(next, 0, v);
    // The speed is an offset per Update, not per second; just its fall is scaled by the frame
    // time.
    RealOnScroll(v, false);
}

void DepthScroll::AutoMove() {
    // Ending is left to the Update after the last step. An exact test for 0 works because the last
    // step equals the remaining distance.
    if (mMoveToDistanceLeft.x == 0 && mMoveToDistanceLeft.y == 0) {
        if (mMoveToCellIndex != -1) {
            mCurrentScrollState = EScrollState::NormalState;
            mMoveToCellIndex = -1;
            mMoveToDistanceLeft = {0, 0};
            // A move started by OnAnimationComlete is the last part of a visible-count change, so
            // its callbacks are due now.
            if (mIsUnderVisibleSizeChangeAnimation) OnVisibleCellSizeChangeComplete();
        }
        return;
    }
    if (mMoveToCellIndex == -1) return;
    const DepthBaseCell* target = mCellDatas && mMoveToCellIndex < static_cast<int>(mCellDatas->size())
                                      ? (*mCellDatas)[static_cast<std::size_t>(mMoveToCellIndex)].get()
                                      : nullptr;
    if (!target) {  // the list was replaced under the move
        // Zero distance sends the next Update through the normal ending above, including a pending
        // visible-count completion.
        mMoveToDistanceLeft = {0, 0};
        return;
    }
    // Measured afresh from the target instead of counted down, so errors do not add up. With 25
    // left and a speed of 10, the steps are 10, 10 and 5.
    const float a = std::abs(Ax(target->CellPos()));
    // The step is the one the scroll step will make (capped), so that the move ends on the slot.
    const float step = std::min({a, mCurrentAutoScrollSpeed, MaxScrollSpeed});
    mMoveToDistanceLeft = OnAxis(std::max(a - step, 0.0f));
    const bool backwards = mMoveDir == (axis_ == 0 ? EAutoMoveDir::MoveLeft : EAutoMoveDir::MoveUp);
    RealOnScroll(backwards ? -step : step, false);
}

// ---- visible-count changes ----

void DepthScroll::SetVisibleCellSize(int visiblecellsize, VisibleSizeChangeCallback visiblesizechangecompletecb) {
    // A refused request is dropped together with its callback, which will not be called.
    if (visiblecellsize == VisibleCellNumber_ || mCurrentScrollState != EScrollState::NormalState) return;
    VisibleCellNumber_ = visiblecellsize;
    mIsUnderVisibleSizeChangeAnimation = true;
    mTempVisibleSizeChangeCompleteCB = std::move(visiblesizechangecompletecb);
    OnVisibleCellSizeChange();
}

void DepthScroll::OnVisibleCellSizeChange() {
    // Keeps drags out while the tweens run. No target index is set at rest, so AutoMove stays idle
    // meanwhile.
    mCurrentScrollState = EScrollState::AnimationState;
    InitDatas(false);
    const float duration = ShrinkAnimationTime + 0.1f;
    const bool stable = EdgeAlphaStrategy == EEdgeAlphaStrategy::StableAlphaValue;
    bool moved = false;
    KillTweens();
    if (mCellDatas)
        for (const DepthBaseCell::Ptr& cell : *mCellDatas) {
            if (!cell || !cell->IsVisible()) continue;
            engine::GameObject* go = cell->CellGO();
            // Opaque during the transition; the Display that follows gives band cells their alpha
            // back.
            if (stable) cell->SetAlpha(1);
            if (!go) continue;
            ECellPos zone;
            const engine::Vector3 to = GetCellRealPos(*cell, zone);
            if (SamePosition(to, go->GetTransform()->LocalPosition())) continue;
            // The cell keeps its logical position while the zones move around it, so it has to be
            // judged by place, not by a crossing.
            cell->SetPreCellPos(cell->CellPos());
            tweens_.push_back(tween::DOLocalMove(go->GetTransform(), to, duration));
            moved = true;
        }
    // InitDatas has just set this for the new count; it is held off until
    // OnVisibleCellSizeChangeComplete.
    mIsAvalibleScroll = false;
    const float u = Ax(mCenterUnitSize), V = static_cast<float>(VisibleCellNumber_);
    const float along = 2 * Ax(EdgeOffset) + 2 * EdgeWidth + u * V;
    engine::RectTransform* content = mRectContentTrasform.Get();
    if (!content) {
        OnAnimationComlete();
        return;
    }
    const engine::Vector2 size = axis_ == 0 ? engine::Vector2{along, mCellSize.y + 2 * EdgeOffset.y}
                                            : engine::Vector2{mCellSize.x + 2 * EdgeOffset.x, along};
    // The resize also serves as the end signal, so it is made even when no cell moves, then with
    // duration 0.
    auto resize = tween::DOSizeDelta(content, size, moved ? duration : 0);
    resize->OnComplete([this] { OnAnimationComlete(); });
    tweens_.push_back(std::move(resize));
}

// False when the present scroll would leave middle slots empty at the end. Example: 12 cells, step
// 110, scrolled to the end with 3 slots put the last cell at 220; with 5 slots it must reach 440,
// so a move to cell 7 follows.
bool DepthScroll::IsLastCellPositionValide() const {
    if (!mCellDatas || mCellDatas->empty() || !mCellDatas->back()) return true;
    const float u = Ax(mCenterUnitSize);
    const float last = Ax(mCellDatas->back()->CellPos());
    const int n = static_cast<int>(mCellDatas->size());
    return mScrollableCellNumber > 0 ? last >= u * static_cast<float>(VisibleCellNumber_ - 1)
                                     : last >= u * static_cast<float>(n - 1);
}

void DepthScroll::OnAnimationComlete() {
    tweens_.clear();
    // A refused move (no middle slot) finishes the change at once.
    if (!IsLastCellPositionValide() && StartMoveToIndex(mScrollableCellNumber, false)) return;
    // Moves nothing unless the position now breaks the new limits, but runs Display with the new
    // zones.
    RealOnScroll(0, false);
    OnVisibleCellSizeChangeComplete();
}

void DepthScroll::OnVisibleCellSizeChangeComplete() {
    mIsUnderVisibleSizeChangeAnimation = false;
    mCurrentScrollState = EScrollState::NormalState;
    mIsAvalibleScroll = mScrollableCellNumber > 0;
    // The state is back to normal and the callback taken out before it is called, so it may itself
    // request another change without its new callback being lost.
    VisibleSizeChangeCallback cb = std::move(mTempVisibleSizeChangeCompleteCB);
    mTempVisibleSizeChangeCompleteCB = {};
    if (cb) cb(VisibleCellNumber_);
    if (GlobalVisibleSizeChangeCompleteCB) GlobalVisibleSizeChangeCompleteCB(VisibleCellNumber_);
}
