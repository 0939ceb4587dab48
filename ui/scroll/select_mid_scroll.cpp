/*
 * Moves a row of children past a fixed middle point and settles it with one child there. Init
 * gathers the children and must run before anything can move; after that, drag events and Select
 * only set a direction and a state, and FixedUpdate performs the steps. Scrolling and Selecting
 * share ScrollAllGrids, which also decides who the middle child is; both end in StartCorrection,
 * whose Correcting steps lead back to Idle.
 */
#include "ui/scroll/select_mid_scroll.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/console.h"
#include "platform/engine/game_object.h"
#include "platform/engine/time.h"
#include "platform/engine/transform.h"

using namespace engine;

namespace {

float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }

}  // namespace

Vector2 SelectMidScroll::Axis() const {
    return ScrollDirection == EScrollDirection::Vertical ? Vector2{0, -1} : Vector2{1, 0};
}

void SelectMidScroll::Start() {
    if (!Content) {
        Console::LogError("SelectMidScroll: the component needs its content rect (Content) as a child");
        return;
    }
    mRect = Content;
}

// With child 2 in the middle and the default spacings, child 3 rests 253 along the axis and child
// 4 at 253 + 224 = 477; child 1 mirrors child 3.
Vector2 SelectMidScroll::RestingPosition(int i) const {
    const int m = mMidShowingGridIndex;
    if (i > m) return mFixedPosition + Axis() * (GridSpace + ScaleGridSpace * static_cast<float>(i - m - 1));
    if (i < m) return mFixedPosition - Axis() * (GridSpace + ScaleGridSpace * static_cast<float>(m - i - 1));
    return mFixedPosition;
}

// Maps distance 0 to full size and GridSpace or more to Scale: at half of GridSpace a Scale of
// 0.77 gives 0.885. GridSpace must not be 0, as it divides, and callers check that the child still
// exists.
void SelectMidScroll::ApplyLook(int i, float d) {
    const float t = 1 - std::min(std::max(d, 0.0f), GridSpace) / GridSpace;
    const float s = Scale + (1 - Scale) * t;
    mAllGrids[static_cast<std::size_t>(i)]->GetTransform()->SetLocalScale({s, s, s});
    // Init collects canvas groups only while Alpha is below 1, so the list may be empty if Alpha
    // was lowered later.
    if (Alpha < 1 && static_cast<std::size_t>(i) < mAllCanvasGroups.size())
        if (CanvasGroup* g = mAllCanvasGroups[static_cast<std::size_t>(i)].Get()) g->SetAlpha(Alpha + (1 - Alpha) * t);
}

// Positions in both lists equal child indices, so run this again after children are added, removed
// or reordered. It raises no OnSelectMid.
void SelectMidScroll::Init(int index) {
    mAllGrids.clear();
    mAllCanvasGroups.clear();
    if (!Content) return;
    Transform* c = Content->GetTransform();
    const int n = c->ChildCount();
    if (n == 0) return;
    mMidShowingGridIndex = std::clamp(index, 0, n - 1);
    for (int i = 0; i < n; ++i) {
        GameObject* go = c->GetChild(i)->GetGameObject();
        mAllGrids.emplace_back(go->GetComponent<RectTransform>());
        if (Alpha < 1) {
            CanvasGroup* g = go->GetComponent<CanvasGroup>();
            mAllCanvasGroups.emplace_back(g ? g : go->AddComponent<CanvasGroup>());
        }
    }
    for (int i = 0; i < n; ++i) {
        RectTransform* r = mAllGrids[static_cast<std::size_t>(i)].Get();
        if (!r) continue;
        r->SetAnchoredPosition(RestingPosition(i));
        ApplyLook(i, i == mMidShowingGridIndex ? 0 : GridSpace);
    }
}

void SelectMidScroll::Select(int index) {
    if (index < 0 || index >= static_cast<int>(mAllGrids.size())) return;
    mSelectTargetIndex = index;
    // A child with a smaller index lies on the negative side, so the row has to travel along the
    // positive axis to bring it in.
    mScrollVector = index < mMidShowingGridIndex ? Axis() : Axis() * -1.0f;
    mScrollState = EScrollState::Selecting;
}

void SelectMidScroll::OnBeginDrag(PointerEventData&) { mScrollState = EScrollState::Scrolling; }

void SelectMidScroll::OnDrag(PointerEventData& eventData) {
    mLastOnDragTime = Time::GameTime();
    Vector2 d = eventData.delta;
    if (ScrollDirection == EScrollDirection::Horizontal) d.y = 0;
    else d.x = 0;
    // Only the direction survives; a movement purely across the axis yields zero and the row holds
    // still.
    mScrollVector = d.Magnitude() > 1e-5f ? d.Normalized() : Vector2{0, 0};
}

void SelectMidScroll::OnEndDrag(PointerEventData&) { StartCorrection(); }

void SelectMidScroll::FixedUpdate() {
    if (mAllGrids.empty()) return;
    switch (mScrollState) {
        case EScrollState::Scrolling: ScrollAllGrids(); break;
        case EScrollState::Correcting: Correcting(); break;
        case EScrollState::Selecting:
            if (mMidShowingGridIndex == mSelectTargetIndex) {
                StartCorrection();
            } else {
                // No drag events arrive in this state, so the time is refreshed here to pass the
                // 0.1 s limit in ScrollAllGrids.
                mLastOnDragTime = Time::GameTime();
                ScrollAllGrids();
            }
            break;
        case EScrollState::Idle: break;
    }
}

void SelectMidScroll::ScrollAllGrids() {
    if (Time::GameTime() - mLastOnDragTime > 0.1f) return;
    const Vector2 v = mScrollVector * Speed;
    const float along = Dot(v, Axis());
    const int m = mMidShowingGridIndex;
    float best = 0;
    int nearest = m;
    for (int i = 0; i < static_cast<int>(mAllGrids.size()); ++i) {
        RectTransform* r = mAllGrids[static_cast<std::size_t>(i)].Get();
        if (!r) continue;
        const Vector2 at = r->AnchoredPosition();
        const float d = Vector2::Distance(at, mFixedPosition);
        bool slow = d > GridSpace;
        // Exactly one GridSpace away, the direction decides: a child leaving takes the reduced
        // step (about 39 with the defaults), one coming in takes the full 50.6.
        if (d == GridSpace) slow = (i >= m && along > 0) || (i < m && along <= 0);  // moving away from the middle
        const Vector2 to = at + (slow ? v * Scale : v);
        r->SetAnchoredPosition(to);
        const float nd = Vector2::Distance(to, mFixedPosition);
        ApplyLook(i, nd);
        // On equal distances the later child wins. The member is updated only after the loop, so
        // every child is judged against the same old middle.
        if (i == 0 || nd <= best) {
            best = nd;
            nearest = i;
        }
    }
    mMidShowingGridIndex = nearest;
}

void SelectMidScroll::StartCorrection() {
    mWalkedDis = 0;
    mTargetDis = 0;
    if (static_cast<std::size_t>(mMidShowingGridIndex) < mAllGrids.size())
        if (RectTransform* r = mAllGrids[static_cast<std::size_t>(mMidShowingGridIndex)].Get())
            mTargetDis = Vector2::Distance(r->AnchoredPosition(), mFixedPosition);
    mScrollState = EScrollState::Correcting;
}

void SelectMidScroll::Correcting() {
    // The walked share applies to what is left of the way, so the row eases in. For a distance of
    // 120 and Speed 50.6 the shares are 0.42, 0.84 and 1, leaving about 69, 11 and 0.
    mWalkedDis = std::clamp(mWalkedDis + Speed, 0.0f, mTargetDis);
    if (mWalkedDis >= mTargetDis) {
        // Idle is set before the event, so a listener that calls Select keeps its new state. The
        // children take their final step only after the listeners return.
        mScrollState = EScrollState::Idle;
        if (!OnSelectMid.IsNone()) OnSelectMid(mMidShowingGridIndex);
    }
    const float f = std::clamp(mWalkedDis / mTargetDis, 0.0f, 1.0f);
    for (int i = 0; i < static_cast<int>(mAllGrids.size()); ++i) {
        RectTransform* r = mAllGrids[static_cast<std::size_t>(i)].Get();
        if (!r) continue;
        const Vector2 at = r->AnchoredPosition();
        const Vector2 to = at + (RestingPosition(i) - at) * f;
        // A middle child already in place makes the share 0 / 0; the resulting NaN must not reach
        // the positions.
        if (std::isfinite(to.x) && std::isfinite(to.y)) r->SetAnchoredPosition(to);
        ApplyLook(i, Vector2::Distance(r->AnchoredPosition(), mFixedPosition));
    }
}
