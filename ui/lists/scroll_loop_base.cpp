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
