#include "ui/lists/scroll_loop_base.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "platform/engine/console.h"
#include "platform/engine/instantiate.h"
#include "platform/engine/transform.h"
#include "platform/engine/ui.h"

using engine::GameObject;
using engine::RectTransform;
using engine::Vector2;
using engine::Vector3;

namespace {

float At(Vector2 v, int axis) { return axis == 0 ? v.x : v.y; }
float At(Vector3 v, int axis) { return axis == 0 ? v.x : v.y; }

RectTransform* RectOf(const engine::Transform* t) {
    return t && t->GetGameObject() ? t->GetGameObject()->GetComponent<RectTransform>() : nullptr;
}

}  // namespace

// ---- geometry ----

RectTransform* ScrollLoopBase::Content() const {
    engine::ScrollRect* sr = scrollRect.Get();
    return sr ? sr->content.Get() : nullptr;
}

float ScrollLoopBase::ContentPos() const {
    RectTransform* c = Content();
    return c ? At(c->GetTransform()->LocalPosition(), axis_) : 0.0f;
}

float ScrollLoopBase::ParentSize() const {
    RectTransform* c = Content();
    RectTransform* parent = c ? RectOf(c->GetTransform()->Parent()) : nullptr;
    if (!parent) return 0;
    const engine::Rect r = parent->GetRect();
    return axis_ == 0 ? r.width : r.height;
}

float ScrollLoopBase::ViewportSize(int axis) const {
    engine::ScrollRect* sr = scrollRect.Get();
    RectTransform* view = sr ? sr->viewRect() : nullptr;
    if (!view) return 0;
    const engine::Rect r = view->GetRect();
    return axis == 0 ? r.width : r.height;
}

Vector3 ScrollLoopBase::PositionOf(int index) const {
    const int line = index / rawCount;
    const int cross = index % rawCount;
    const float main = At(startPos, axis_) - static_cast<float>(sign_) * static_cast<float>(LineOffset(line));
    const int crossAxis = 1 - axis_;
    // across the lines: rightwards in a row (vertical list), downwards in a column (horizontal)
    const float across = At(startPos, crossAxis) + static_cast<float>(sign_) * At(spacingPos, crossAxis) * static_cast<float>(cross);
    return axis_ == 1 ? Vector3{across, main, 0} : Vector3{main, across, 0};
}

void ScrollLoopBase::Place(GameObject* item, int index) const {
    if (item) item->GetTransform()->SetLocalPosition(PositionOf(index));
}

float ScrollLoopBase::WindowPos(const GameObject* item) const {
    return ContentPos() + At(item->GetTransform()->LocalPosition(), axis_);
}

void ScrollLoopBase::Fill(int index, GameObject* item) {
    if (!onItemCall) return;
    try {
        onItemCall(index, item);
    } catch (const std::exception& e) {
        engine::Console::LogError(std::string(class_name_) + " fill callback failed at index " + std::to_string(index) +
                                  ": " + e.what());
    }
}

// ---- showing and hiding ----

GameObject* ScrollLoopBase::GetItem() {
    GameObject* item = nullptr;
    while (!item && !deactiveItemList.empty()) {
        item = deactiveItemList.front().Get();  // a destroyed one is skipped
        deactiveItemList.erase(deactiveItemList.begin());
    }
    if (!item) {
        RectTransform* c = Content();
        item = engine::Instantiate(itemObj.Get(), c ? c->GetTransform() : nullptr, false);
        if (!item) return nullptr;
        ++created_;
    }
    item->SetActive(true);
    return item;
}

void ScrollLoopBase::PopItem() {
    GameObject* item = GetItem();
    if (!item) return;
    activeItemList.emplace_back(item);
    const int index = showRange[1];
    Place(item, index);
    Fill(index, item);
    showRange[1] += 1;
}

void ScrollLoopBase::UnshiftItem() {
    GameObject* item = GetItem();
    if (!item) return;
    activeItemList.insert(activeItemList.begin(), engine::Ref<GameObject>(item));
    showRange[0] -= 1;
    Place(item, showRange[0]);
    Fill(showRange[0], item);
}

void ScrollLoopBase::ShiftItem() {
    if (activeItemList.empty()) return;
    engine::Ref<GameObject> item = activeItemList.front();
    if (GameObject* go = item.Get()) go->SetActive(false);
    deactiveItemList.push_back(item);
    activeItemList.erase(activeItemList.begin());
    showRange[0] += 1;
}

void ScrollLoopBase::PushItem() {
    if (activeItemList.empty()) return;
    engine::Ref<GameObject> item = activeItemList.back();
    if (GameObject* go = item.Get()) go->SetActive(false);
    deactiveItemList.push_back(item);
    activeItemList.pop_back();
    showRange[1] -= 1;
}

// The checks compare sign_ × window position with sign_ × threshold (see the header).

void ScrollLoopBase::CheckTopPop() {
    if (activeItemList.empty()) return;
    const GameObject* first = activeItemList.front().Get();
    if (first && sign_ * WindowPos(first) > sign_ * hideTopPos) ShiftItem();
}

void ScrollLoopBase::CheckDownPush() {
    if (showRange[1] == dataCount || activeItemList.empty()) return;
    const GameObject* last = activeItemList.back().Get();
    if (last && sign_ * WindowPos(last) > sign_ * showDownPos) PopItem();
}

void ScrollLoopBase::CheckDownPop() {
    if (activeItemList.empty()) return;
    const GameObject* last = activeItemList.back().Get();
    if (last && sign_ * WindowPos(last) < sign_ * hideDownPos) PushItem();
}

void ScrollLoopBase::CheckTopPush() {
    if (showRange[0] == 0 || activeItemList.empty()) return;
    const GameObject* first = activeItemList.front().Get();
    if (first && sign_ * WindowPos(first) < sign_ * showTopPos) UnshiftItem();
}

void ScrollLoopBase::UpdateItemPos() {
    if (isUpdateCount) return;
    const float pos = ContentPos();
    deltaPos = pos - curContentPos;
    if (std::fabs(deltaPos) < checkdelta) return;  // small moves add up: curContentPos stays
    const float pitch = At(spacingPos, axis_);
    checkTimes = pitch > 0 ? rawCount * static_cast<int>(std::ceil(std::fabs(deltaPos) / pitch)) : rawCount;
    const float forward = static_cast<float>(sign_) * deltaPos;
    if (!walkLineByLine) SkipHiddenPasses(forward);
    while (checkTimes > 0) {
        --checkTimes;
        if (forward > 0 && showRange[1] < dataCount) {
            CheckTopPop();
            CheckDownPush();
        } else if (forward < 0 && showRange[0] > 0) {
            CheckDownPop();
            CheckTopPush();
        }
    }
    curContentPos = pos;
}

// A long move runs many passes in which one line leaves the window at one end and one comes in at
// the other ("steady" passes). The conditions of a pass depend only on the data indices at the
// window's ends (every item sits where its index puts it, and the content does not move during the
// passes), and along the list they hold up to a bound that a binary search over the line offsets
// finds. An entry brought in by a steady pass more than one window before the last steady pass
// leaves again before the move ends, so those passes are done at once: the window's ends move, and
// the items rotate as the passes would have moved them (forward: shown then free items, first in
// first out, as one cycle; backward: the shown items reversed, then the free ones); only the
// remaining passes run one by one and fill what ends up shown, in the order the walk fills it.
void ScrollLoopBase::SkipHiddenPasses(float forward) {
    const int w = showRange[1] - showRange[0];
    if (w < 2 || checkTimes <= w || static_cast<int>(activeItemList.size()) != w || !LinesRise()) return;
    const float content = ContentPos();
    auto window = [&](int index) { return content + At(PositionOf(index), axis_); };
    for (int p = 0; p < w; ++p) {
        const GameObject* item = activeItemList[static_cast<std::size_t>(p)].Get();
        if (!item || WindowPos(item) != window(showRange[0] + p)) return;  // moved by hand: walk
    }
    for (const auto& ref : deactiveItemList)
        if (!ref.Get()) return;  // a destroyed free item changes which item comes next: walk
    // sign_ × window position falls along the list.
    auto signedPos = [&](int index) { return static_cast<float>(sign_) * window(index); };
    // The first index in [from, to) at which `holds` fails (it holds below some bound).
    auto boundary = [](int from, int to, auto holds) {
        while (from < to) {
            const int mid = from + (to - from) / 2;
            if (holds(mid)) from = mid + 1;
            else to = mid;
        }
        return from;
    };
    const int s0 = showRange[0], s1 = showRange[1];
    int steady = 0;
    if (forward > 0) {
        if (s1 >= dataCount) return;
        const float hide = static_cast<float>(sign_) * hideTopPos, show = static_cast<float>(sign_) * showDownPos;
        const int topRun = boundary(s0, dataCount, [&](int i) { return signedPos(i) > hide; }) - s0;
        const int downRun = boundary(s1 - 1, dataCount, [&](int i) { return signedPos(i) > show; }) - (s1 - 1);
        steady = std::min({checkTimes, topRun, downRun, dataCount - s1});
    } else if (forward < 0) {
        if (s0 <= 0) return;
        const float hide = static_cast<float>(sign_) * hideDownPos, show = static_cast<float>(sign_) * showTopPos;
        // from the index at which each condition starts to hold down to the window's ends
        const int downFrom = boundary(0, s1, [&](int i) { return !(signedPos(i) < hide); });
        const int topFrom = boundary(0, s0 + 1, [&](int i) { return !(signedPos(i) < show); });
        steady = std::min({checkTimes, s0, std::max(0, s1 - downFrom), std::max(0, s0 - topFrom + 1)});
    }
    const int skip = steady - w;
    if (skip <= 0) return;
    std::vector<engine::Ref<GameObject>> cycle;
    cycle.reserve(activeItemList.size() + deactiveItemList.size());
    if (forward > 0) cycle.insert(cycle.end(), activeItemList.begin(), activeItemList.end());
    else cycle.insert(cycle.end(), activeItemList.rbegin(), activeItemList.rend());
    cycle.insert(cycle.end(), deactiveItemList.begin(), deactiveItemList.end());
    std::rotate(cycle.begin(), cycle.begin() + static_cast<std::ptrdiff_t>(skip % cycle.size()), cycle.end());
    activeItemList.assign(cycle.begin(), cycle.begin() + w);
    if (forward < 0) std::reverse(activeItemList.begin(), activeItemList.end());
    deactiveItemList.assign(cycle.begin() + w, cycle.end());
    const int by = forward > 0 ? skip : -skip;
    showRange[0] += by;
    showRange[1] += by;
    checkTimes -= skip;
    for (int p = 0; p < w; ++p) {
        GameObject* item = activeItemList[static_cast<std::size_t>(p)].Get();
        item->SetActive(true);
        Place(item, showRange[0] + p);
    }
    for (auto& ref : deactiveItemList) ref.Get()->SetActive(false);
}

void ScrollLoopBase::MoveShownToFree() {
    for (auto& item : activeItemList) deactiveItemList.push_back(item);
    activeItemList.clear();
}

void ScrollLoopBase::DeactivateFree() {
    for (auto it = deactiveItemList.rbegin(); it != deactiveItemList.rend(); ++it)
        if (GameObject* go = it->Get()) go->SetActive(false);
}

void ScrollLoopBase::RecycleAllItem() {
    while (!activeItemList.empty()) ShiftItem();
    showRange[0] = showRange[1] = 0;
}

void ScrollLoopBase::HookScrollRect() {
    engine::ScrollRect* sr = scrollRect.Get();
    if (!sr) return;
    // the scroll view's value change now drives this list alone
    sr->onValueChanged.Clear();
    sr->onValueChanged.Add([this](Vector2) { OnScrollRectEvent(); });
    if (RectTransform* c = Content()) c->GetTransform()->SetLocalPosition(Vector3::Zero());
}

void ScrollLoopBase::OnDestroy() {
    if (engine::ScrollRect* sr = scrollRect.Get(); sr && initScrollRect) sr->onValueChanged.Clear();
}

// ---- refills ----

void ScrollLoopBase::UpdateItemSingle(int index) {
    if (index < showRange[0] || index >= showRange[1]) return;
    const std::size_t p = static_cast<std::size_t>(index - showRange[0]);
    if (p < activeItemList.size()) Fill(index, activeItemList[p].Get());
}

void ScrollLoopBase::UpdateAllItem() {
    for (int p = static_cast<int>(activeItemList.size()) - 1; p >= 0; --p)
        Fill(showRange[0] + p, activeItemList[static_cast<std::size_t>(p)].Get());
}

void ScrollLoopBase::ScrollToTop() {
    if (engine::ScrollRect* sr = scrollRect.Get()) sr->StopMovement();
    if (RectTransform* c = Content()) c->GetTransform()->SetLocalPosition(Vector3::Zero());
}

void ScrollLoopBase::ResetPosition() {
    for (std::size_t p = 0; p < activeItemList.size(); ++p)
        Place(activeItemList[p].Get(), showRange[0] + static_cast<int>(p));
}
