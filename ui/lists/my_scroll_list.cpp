/*
 * Shows a long list with a limited set of item objects that are moved and refilled as the content
 * scrolls. StartUpdataDragInfo stores the data, setPanelSize derives loopcount_ and the content
 * size, and the layout puts data index d into slot d mod loopcount_ of Items. Update then carries
 * whole lines from one end to the other and advances index by one line at a time. An item's name
 * holds its data index, which the refresh and the index queries read back. InInit keeps Update
 * idle while a layout is under way.
 */
#include "ui/lists/my_scroll_list.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <exception>
#include <memory>

#include "core/time_kit.h"
#include "platform/engine/console.h"
#include "platform/engine/instantiate.h"
#include "platform/engine/ui.h"
#include "resource/resource_manager.h"

using engine::GameObject;
using engine::RectTransform;
using engine::Vector2;
using engine::Vector3;

namespace {

// The data index an item's name holds; none (−1) for a name that is not a number.
int NameIndex(const GameObject* go) {
    // The whole name has to be a number: "12" gives 12, while "12a" and an empty name give −1. A
    // name such as "-3" does parse, so callers test for d < 0 and not just for −1.
    const std::string& name = go->Name();
    int v = -1;
    auto [p, ec] = std::from_chars(name.data(), name.data() + name.size(), v);
    return ec == std::errc() && p == name.data() + name.size() ? v : -1;
}

// With both anchors on one point the size delta is the item's real size, so it keeps the cell size
// once the grid is disabled.
void AnchorTopLeft(GameObject* go, Vector2 cell) {
    if (auto* r = go->GetComponent<RectTransform>()) {
        r->SetAnchorMin({0, 1});
        r->SetAnchorMax({0, 1});
        r->SetSizeDelta(cell);
    }
}

}  // namespace

// ---- parts ----

engine::ScrollRect* MyScrollList::view() {
    // Looked up again whenever the reference is empty, and enabled when found.
    if (!view_) {
        view_ = GetComponent<engine::ScrollRect>();
        if (engine::ScrollRect* v = view_.Get()) v->SetEnabled(true);
    }
    return view_.Get();
}

engine::GridLayoutGroup* MyScrollList::grid() {
    // The search runs once, even if it finds nothing, so a grid added later is not picked up.
    // GetJumpTrueIndex and IsInShowItem read grid_ directly and count one cell per line until this
    // has run.
    if (!grid_fetched_) {
        grid_fetched_ = true;
        std::vector<engine::GridLayoutGroup*> grids;
        if (engine::ScrollRect* v = view(); v && v->GetGameObject())
            v->GetGameObject()->GetComponentsInChildren(grids, true);
        if (grids.size() > 1)
            engine::Console::LogWarning("MyScrollList: several descendants carry a grid layout; only the first is used");
        if (!grids.empty()) grid_ = grids.front();
    }
    return grid_.Get();
}

RectTransform* MyScrollList::Content() {
    engine::GridLayoutGroup* g = grid();
    return g && g->GetGameObject() ? g->GetGameObject()->GetComponent<RectTransform>() : nullptr;
}

// W and R are the column and row pitch, P the pitch along the scroll axis and Q the one across it.
// Vertical wins if the scroll view allows both. A cell of 100 × 50 with spacing 10 × 5 gives W =
// 111 and R = 56 without isJust, so a vertical list has P = 56 and Q = 111; with isJust they are
// 110 and 55.
MyScrollList::Geometry MyScrollList::Geo() {
    Geometry geo;
    engine::ScrollRect* v = view();
    geo.v = v && v->vertical;
    geo.h = v && v->horizontal && !geo.v;
    engine::GridLayoutGroup* g = grid();
    if (!g) return geo;
    geo.n = std::max(1, g->constraintCount);
    geo.cell = g->cellSize;
    const float extra = isJust ? 0.0f : 1.0f;
    geo.W = std::trunc(g->cellSize.x + g->spacing.x) + extra;
    geo.R = std::trunc(g->cellSize.y + g->spacing.y) + extra;
    geo.P = geo.h ? geo.W : geo.R;
    geo.Q = geo.h ? geo.R : geo.W;
    geo.sm = geo.h ? g->spacing.x : g->spacing.y;
    geo.sc = geo.h ? g->spacing.y : g->spacing.x;
    geo.padLeft = g->padding.left;
    geo.padTop = g->padding.top;
    geo.padRight = g->padding.right;
    geo.padBottom = g->padding.bottom;
    return geo;
}

float MyScrollList::MainPitch() { return Geo().P; }

float MyScrollList::Offset() {
    RectTransform* c = Content();
    if (!c) return 0;
    const Vector2 a = c->AnchoredPosition();
    const Geometry geo = Geo();
    // The sign makes the offset grow towards the list's end: the content moves left in a
    // horizontal list and up in a vertical one.
    return geo.h ? -a.x : geo.v ? a.y : 0.0f;
}

int64_t MyScrollList::Now() const { return ClockMillis ? ClockMillis() : QuarnCore::TimeKit::CurrentTimeMillis(); }

// ---- sizes and places ----

void MyScrollList::setPanelSize(const Handler& handler) {
    const Geometry geo = Geo();
    float extent = 0;
    if (auto* own = GetGameObject()->GetComponent<RectTransform>()) {
        const engine::Rect r = own->GetRect();
        extent = geo.h ? r.width : geo.v ? r.height : 0.0f;
    }
    // A viewport of 400 with P = 56 needs 8 lines; with ShowOffect 2 and 3 cells per line that
    // makes 30 items, or fewer if there is less data. The count stays at least 1, so the modulo by
    // loopcount_ is defined for an empty list too.
    const int k = geo.P > 0 ? static_cast<int>(std::ceil(extent / geo.P)) : 0;
    loopcount_ = std::max(1, std::min(geo.n * (k + ShowOffect), dataCount));
    // Rounds up: 10 items at 3 per line take 4 lines.
    const int lines = (dataCount + geo.n - 1) / geo.n;
    const float C = geo.Q * static_cast<float>(geo.n) + static_cast<float>(geo.h ? geo.padLeft + geo.padRight : geo.padTop + geo.padBottom);
    const float M = geo.P * static_cast<float>(lines) + static_cast<float>(geo.h ? geo.padTop + geo.padBottom : geo.padLeft + geo.padRight);
    if (RectTransform* c = Content()) c->SetSizeDelta(geo.h ? Vector2{M, C} : Vector2{C, M});
    if (handler) handler();
}

// Resizes the content and loopcount_ only; the items are neither moved nor refilled.
void MyScrollList::SetDataCount(int count) {
    dataCount = std::max(count, 0);
    setPanelSize({});
}

int MyScrollList::GetJumpTrueIndex(int j) const {
    const int n = std::max(1, grid_ ? grid_->constraintCount : 1);
    // Rounds down to the start of a line: with 3 per line, 10 becomes 9.
    int a = std::max(j, 0) / n * n;
    // the first index whose window still ends inside the data, in whole lines (arithmetic, so a
    // huge jump costs no loop)
    const int limit = dataCount - loopcount_ + n * ShowOffect;
    // With 100 data, loopcount_ 30, ShowOffect 2 and 3 per line the limit is 76, so a jump to 90
    // steps back 5 lines to 75.
    if (a > limit) a -= n * ((a - limit + n - 1) / n);
    // Without data the limit can be negative: loopcount_ 1 and ShowOffect 0 give −1, the step
    // above lands on −3 and this one returns to 0.
    if (a < 0) a += n * ((-a + n - 1) / n);
    return a;
}

void MyScrollList::SetItemPosition(GameObject* item, int d) {
    if (!item) return;
    const Geometry geo = Geo();
    const int r = d / geo.n, c = d % geo.n;
    const float g = geo.Q * static_cast<float>(c) - geo.sc;
    const float h = geo.P * static_cast<float>(r) - geo.sm;
    const Vector3 move = geo.h ? Vector3{-1, 0, 0} : geo.v ? Vector3{0, 1, 0} : Vector3{};
    const Vector3 cellmove = geo.h ? Vector3{0, -1, 0} : geo.v ? Vector3{1, 0, 0} : Vector3{};
    const Vector3 base{geo.W / 2 + geo.sm / 2 + static_cast<float>(geo.padLeft), -geo.R / 2 - geo.sc / 2 - static_cast<float>(geo.padTop), 0};
    // In a vertical list with isJust, cells of 100 × 100, spacing 10 both ways and no padding,
    // index 0 lands at (50, −50) and index 1 at (160, −50).
    item->GetTransform()->SetLocalPosition({cellmove.x * g - move.x * h + base.x, cellmove.y * g - move.y * h + base.y, 0});
}

void MyScrollList::Fill(GameObject* item, int d) {
    if (!InitItemEvent || !item) return;  // a list laid out without a fill handler only places
    // A handler that throws a standard exception costs only its own item; the loops that call this
    // go on with the rest.
    try {
        InitItemEvent(item->GetTransform(), d);
    } catch (const std::exception& e) {
        engine::Console::LogError("MyScrollList fill handler failed at index " + std::to_string(d) + ": " + e.what());
    }
}

// The name is set before the fill, so the handler already sees the new index. An item past the
// data is hidden and not filled, yet still named and placed.
void MyScrollList::ShowAt(GameObject* item, int d) {
    item->SetName(std::to_string(d));
    item->SetActive(d < dataCount);
    if (d < dataCount) Fill(item, d);
    SetItemPosition(item, d);
}

void MyScrollList::SortItemSiblingIndex(int d) {
    if (!ItemSortIsInverse || loopcount_ <= 0) return;
    const std::size_t slot = static_cast<std::size_t>(d % loopcount_);
    // A lower data index gets a higher sibling index and so is drawn in front: with loopcount_ 10
    // and index 0, item 0 asks for 10 and item 9 for 1.
    if (slot < Items.size())
        if (GameObject* go = Items[slot].Get()) go->GetTransform()->SetSiblingIndex(loopcount_ + index - d);
}

// Reuses the slot's item if there is one, else loads one through the path, else clones the
// template. A load fills the slot only when its callback runs, so until then the slot may be empty
// and other methods have to allow for that.
void MyScrollList::SetItem(int d, int slot, const std::string& path) {
    if (slot < 0) return;
    if (static_cast<std::size_t>(slot) >= Items.size()) Items.resize(static_cast<std::size_t>(slot) + 1);
    GameObject* item = Items[static_cast<std::size_t>(slot)].Get();
    const Vector2 cell = Geo().cell;
    if (!item && !path.empty()) {
        engine::Ref<MyScrollList> self(this);
        ResourceLoad::ResourceManager::Instance().LoadPrefabInstance(
            path, QuarnCore::CallBack<std::shared_ptr<GameObject>>([self, d, slot, path](std::shared_ptr<GameObject> got) {
                GameObject* go = got.get();
                if (!go) {
                    engine::Console::LogError("MyScrollList: the item template did not load: " + path);
                    return;
                }
                MyScrollList* list = self.Get();
                if (!list) {
                    // The list was destroyed during the load, so nothing else would take the new
                    // instance.
                    engine::Destroy(go);
                    return;
                }
                RectTransform* c = list->Content();
                go->GetTransform()->SetParent(c ? c->GetTransform() : nullptr, false);
                go->SetActive(true);
                go->GetTransform()->SetLocalScale(Vector3::One());
                AnchorTopLeft(go, list->Geo().cell);
                if (static_cast<std::size_t>(slot) >= list->Items.size()) list->Items.resize(static_cast<std::size_t>(slot) + 1);
                list->Items[static_cast<std::size_t>(slot)] = go;
                list->ShowAt(go, d);
                // Only loaded items are counted, so cloned or reused ones do not bring
                // FirstInitItemFinish closer. StartUpdataDragInfo sets the count back to zero.
                if (++list->m_currentCount == list->m_targetCount && list->FirstInitItemFinish) list->FirstInitItemFinish();
            }));
        return;
    }
    if (!item) {
        GameObject* pref = itemPref.Get();
        // Without a template set, the list's own first child serves as one.
        if (!pref && GetTransform()->ChildCount() > 0) pref = GetTransform()->GetChild(0)->GetGameObject();
        RectTransform* c = Content();
        item = engine::Instantiate(pref, c ? c->GetTransform() : nullptr, false);
        if (!item) return;
        item->SetActive(true);
        AnchorTopLeft(item, cell);
        Items[static_cast<std::size_t>(slot)] = item;
    } else {
        item->SetActive(true);
    }
    ShowAt(item, d);
}

// Items only grows; after loopcount_ shrinks, the extra slots keep their objects.
void MyScrollList::PadItems() {
    if (Items.size() < static_cast<std::size_t>(loopcount_)) Items.resize(static_cast<std::size_t>(loopcount_));
}

// ---- layout ----

void MyScrollList::StartUpdataDragInfo(int count, InitItem fill, std::string path, int jump, Handler afterSize) {
    // An inactive list ignores the call without a message and keeps its former data.
    if (!GetGameObject() || !GetGameObject()->ActiveInHierarchy()) return;
    if (!grid()) {
        engine::Console::LogError("MyScrollList: no grid layout under the scroll view; the list cannot lay out");
        return;
    }
    dataCount = std::max(count, 0);
    m_targetCount = std::min(dataCount, loopcount_);
    m_currentCount = 0;
    prefPath = std::move(path);
    jumpIndex = jump;
    InitItemEvent = std::move(fill);
    // No inertia while the layout runs; LayoutFinish sets the rate again.
    if (engine::ScrollRect* v = view()) v->decelerationRate = 0;
    // Has to precede the loop and the layout, as both use the loopcount_ it computes.
    setPanelSize(afterSize);
    const int shown = std::min(loopcount_, dataCount);
    // Hides the items left from an earlier, longer list before the layout fills the slots it
    // needs.
    for (std::size_t i = 0; i < Items.size(); ++i)
        if (GameObject* go = Items[i].Get()) go->SetActive(static_cast<int>(i) < shown);
    // A layout or refresh still waiting for its next frame would otherwise run over this one.
    StopLayoutRoutines();
    LayoutNow();
    // An enabled grid places its children itself and would undo SetItemPosition, so it is switched
    // off.
    StartRoutine(DisableGridNextFrame());
}

// The arguments are taken by value because the coroutine uses them a frame after its caller has
// returned.
engine::Routine MyScrollList::DelayedStart(int count, InitItem fill, std::string path, int jump, Handler afterSize) {
    co_await engine::NextFrame{};
    StartUpdataDragInfo(count, std::move(fill), std::move(path), jump, std::move(afterSize));
}

void MyScrollList::DelayStartUpdataDragInfo(int count, InitItem fill, std::string path, int jump, Handler afterSize) {
    StartRoutine(DelayedStart(count, std::move(fill), std::move(path), jump, std::move(afterSize)));
}

engine::Routine MyScrollList::DisableGridNextFrame() {
    co_await engine::NextFrame{};
    if (engine::GridLayoutGroup* g = grid()) g->SetEnabled(false);
}

void MyScrollList::StopLayoutRoutines() {
    StopRoutine(layout_routine_);
    StopRoutine(refresh_routine_);
}

void MyScrollList::LayoutNow() {
    InInit = true;
    LayoutBody();
    LayoutFinish();
}

void MyScrollList::LayoutBody() {
    PadItems();
    const Geometry geo = Geo();
    const int t = GetJumpTrueIndex(jumpIndex);
    int o = 0;
    // Near the end the window slides back to stay inside the data: with 20 data, loopcount_ 12 and
    // t = 12, o is 4 and the items cover 8 to 19.
    if (dataCount < loopcount_) o = t;
    else if (dataCount - t < loopcount_) o = loopcount_ + t - dataCount;
    const int atEnd = dataCount + ShowOffect * geo.n - loopcount_;
    if (atEnd <= 0 || jumpIndex < atEnd) {
        float e = 0;
        // Keeps the partly scrolled first line: a ratio of 0.25 with P = 56 adds 14.
        if (RefreshKeepFirstItemShowRatio && (!RefreshKeepFirstItemShowRatioChecker || RefreshKeepFirstItemShowRatioChecker()))
            e = geo.P * FirstItemShowRatio;
        const float along = geo.P * static_cast<float>(t / geo.n) + e;
        if (RectTransform* c = Content()) c->SetAnchoredPosition(geo.h ? Vector2{-along, 0} : geo.v ? Vector2{0, along} : Vector2{});
    } else if (engine::ScrollRect* v = view()) {
        if (geo.v) v->SetVerticalNormalizedPosition(0);
        else if (geo.h) v->SetHorizontalNormalizedPosition(1);
    }
    index = t;  // the drawing order counts from the new first index
    for (int i = 0; i < loopcount_; ++i) {
        const int d = t + i - o;
        // The same mapping as in MoveLine, which relies on it to find the item to move.
        SetItem(d, ((d % loopcount_) + loopcount_) % loopcount_, prefPath);
        SortItemSiblingIndex(d);
    }
}

void MyScrollList::LayoutFinish() {
    if (engine::ScrollRect* v = view()) v->decelerationRate = 0.135f;
    index = GetJumpTrueIndex(jumpIndex);
    if (InitItemFinish) InitItemFinish();
    InInit = false;
}

engine::Routine MyScrollList::LayoutRoutine() {
    // Leaves before InInit is set, so an empty list does not block Update.
    if (dataCount <= 0 || loopcount_ <= 0) co_return;
    InInit = true;
    co_await engine::NextFrame{};
    LayoutBody();
    co_await engine::NextFrame{};
    LayoutFinish();
}

void MyScrollList::OnEnable() {
    if (InInit) layout_routine_ = StartRoutine(LayoutRoutine());  // a layout cut short by deactivation
}

void MyScrollList::ResetItemListShow(int i, float amendment, float offectTime) {
    if (engine::GridLayoutGroup* g = grid()) g->SetEnabled(false);
    jumpIndex = i;
    StopRoutine(layout_routine_);
    layout_routine_ = StartRoutine(LayoutRoutine());
    // A time of 0 leaves the animation values as they are, so an offset animation already running
    // goes on.
    if (offectTime != 0) {
        moveDis = amendment;
        moveTime = offectTime;
        realTime = 0;  // a new animation counts its time from its own first frame
        dTime = 0;
    }
}

void MyScrollList::Jump2SpercialIndex(int count, int selectIndex) {
    // A target outside the window is jumped to. One already inside only lays the list out again
    // from the lowest index held, or from 0 if count no longer reaches that index.
    if (IsInShowItem(selectIndex) != 0) {
        ResetItemListShow(selectIndex, 0, 0);
        return;
    }
    const int min = GetScrollViewMinIndex();
    ResetItemListShow(min < count ? min : 0, 0, 0);
}

// ---- refresh ----

void MyScrollList::RefreshAllShowItem(int count) {
    dataCount = std::max(count, 0);
    setPanelSize({});
    // loopcount_ exceeds the data count only through its minimum of 1, so this holds just for an
    // empty list.
    if (dataCount < loopcount_)
        if (engine::ScrollRect* v = view()) {
            if (v->vertical) v->SetVerticalNormalizedPosition(1);
            else if (v->horizontal) v->SetHorizontalNormalizedPosition(1);
        }
    RefreshAllShowItem();
}

void MyScrollList::RefreshAllShowItem() {
    if (!GetGameObject() || !GetGameObject()->ActiveInHierarchy()) return;
    StopRoutine(refresh_routine_);
    refresh_routine_ = StartRoutine(RefreshRoutine());
}

engine::Routine MyScrollList::RefreshRoutine() {
    // Missing slots are set one per frame, which spreads the cost of new items. Below loopcount_
    // the slot equals the data index.
    if (Items.size() < static_cast<std::size_t>(loopcount_)) {
        PadItems();
        for (int d = 0; d < loopcount_; ++d) {
            SetItem(d, d, prefPath);
            co_await engine::NextFrame{};
        }
    }
    for (auto& ref : Items) {
        GameObject* go = ref.Get();
        if (!go) continue;
        // The index comes from the name, so items keep their places and only their contents and
        // visibility change.
        const int d = NameIndex(go);
        go->SetActive(d >= 0 && d < dataCount);
        if (d >= 0 && d < dataCount) Fill(go, d);
    }
}

// ---- queries ----

int MyScrollList::IsInShowItem(int i) const {
    const int n = std::max(1, grid_ ? grid_->constraintCount : 1);
    if (i < index) return 1;
    if (i > index + loopcount_ - ShowOffect * n) return -1;
    return 0;
}

int MyScrollList::NowShowIndex() {
    const float p = Geo().P;
    // A line number, not a data index: an offset of 130 with P = 56 gives 2.
    return p > 0 ? static_cast<int>(Offset() / p) : 0;
}

// Hidden items count as well, since only the names are read; the result is 0 if no item has a
// valid name.
int MyScrollList::GetScrollViewMinIndex() const {
    bool any = false;
    int min = 0;  // seeded from the first item, so no row count is too large
    for (const auto& ref : Items)
        if (const GameObject* go = ref.Get()) {
            const int d = NameIndex(go);
            if (d < 0) continue;
            min = any ? std::min(min, d) : d;
            any = true;
        }
    return min;
}

int MyScrollList::GetScrollViewMaxIndex() const {
    int max = 0;
    for (const auto& ref : Items)
        if (const GameObject* go = ref.Get()) max = std::max(max, NameIndex(go));
    return max;
}

// Takes a slot of Items, not a data index, and ignores one out of range.
void MyScrollList::SetItemActive(int slot, bool active) {
    if (slot < 0 || static_cast<std::size_t>(slot) >= Items.size()) return;
    if (GameObject* go = Items[static_cast<std::size_t>(slot)].Get()) go->SetActive(active);
}

// ---- each frame ----

void MyScrollList::RunOffsetAnimation() {
    if (moveDis == 0 || moveTime < 0) {
        dTime = 0;
        return;
    }
    const int64_t now = Now();
    // realTime is 0 until the first frame, which only records the time; movement starts with the
    // next one.
    if (realTime > 0) dTime = now - realTime;
    realTime = now;
    if (dTime == 0) return;
    RectTransform* c = Content();
    if (!c) return;
    const Geometry geo = Geo();
    const Vector3 p = c->GetTransform()->LocalPosition();
    // The step is the remaining distance times the frame's share of the remaining time, which
    // keeps the speed even: 100 over 1 s in frames of 100 ms moves 10, then 90 · 0.1 / 0.9 = 10
    // again.
    const float f = moveTime > 0 ? std::clamp(static_cast<float>(dTime) / (moveTime * 1000), 0.0f, 1.0f) : 1.0f;
    const float step = moveDis * f;
    const Vector3 next = geo.h ? Vector3{p.x + step, p.y, p.z} : Vector3{p.x, p.y + step, p.z};
    if ((geo.h && next.x <= 0) || (!geo.h && next.y <= 0)) {
        moveDis = moveTime = 0;
        return;
    }
    c->GetTransform()->SetLocalPosition(next);
    moveDis -= step;
    moveTime -= static_cast<float>(dTime) / 1000;
}

// Scrolling towards the end passes index + loopcount_, whose slots are those of the first line:
// with loopcount_ 12, index 3 and 3 per line, items 15 to 17 take over slots 3 to 5.
bool MyScrollList::MoveLine(int first) {
    const int n = Geo().n;
    for (int i = 0; i < n && static_cast<std::size_t>(i) < Items.size(); ++i) {
        const int d = first + i;
        const std::size_t slot = static_cast<std::size_t>(((d % loopcount_) + loopcount_) % loopcount_);
        GameObject* go = slot < Items.size() ? Items[slot].Get() : nullptr;
        // The caller then leaves index unchanged, so the items already moved are simply set again
        // on the retry.
        if (!go) return false;  // still loading: the next frame tries again
        SetItemPosition(go, d);
        go->SetName(std::to_string(d));
        go->SetActive(d < dataCount);
        SortItemSiblingIndex(d);
        if (d < dataCount) Fill(go, d);
    }
    return true;
}

void MyScrollList::Update() {
    if (InInit || Items.empty() || loopcount_ <= 0) return;
    RunOffsetAnimation();
    const Geometry geo = Geo();
    if (geo.P <= 0) return;
    const float s = Offset();
    const int c = static_cast<int>(s / geo.P);
    // An offset pulled back past the start by less than a line truncates to 0; a full line or more
    // gives a negative c and is left alone.
    if (c < 0 || index == c * geo.n) return;
    // Updated only when the first line changes: an offset of 130 with P = 56 leaves 18, a ratio of
    // about 0.32.
    FirstItemShowRatio = std::fmod(s, geo.P) / geo.P;
    if (engine::GridLayoutGroup* g = grid()) g->SetEnabled(false);
    // One pass moves one line, so a jump over several lines in a single frame is caught up here.
    for (;;) {
        bool moved = false;
        if (s > geo.P * static_cast<float>(index / geo.n + 1)) {
            // At the end of the data no line moves, and index stays behind the scrolled line.
            isUp = index + loopcount_ <= dataCount;
            if (isUp) {
                if (!MoveLine(index + loopcount_)) return;
                index += geo.n;
                moved = true;
            }
        } else {
            isUp = false;
        }
        if (!moved) {
            if (s < geo.P * static_cast<float>(index / geo.n)) {
                isDown = index > 0;
                if (isDown) {
                    if (!MoveLine(index - geo.n)) return;
                    index -= geo.n;
                    moved = true;
                }
            } else {
                isDown = false;
            }
        }
        // Ending when nothing moved is needed at the ends of the data, where index may never reach
        // c · n and the loop would not stop.
        if (index == c * geo.n || !moved) break;
    }
}
