/*
 * Shows one column of equally high items and refills it when the count or the view's height
 * changes. Awake reads the layout values, and the first InitItemData hooks up the scroll view and
 * derives the thresholds and the item budget from them, so Awake has to run first. A fill empties
 * the window at its start index, sizes and moves the content, then calls PopItem once per entry. A
 * rebuild puts the shown items into the free list before that fill and deactivates what is left
 * there afterwards.
 */
#include "ui/lists/scroll_loop_only_vertical.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/transform.h"
#include "platform/engine/ui.h"

using engine::GameObject;
using engine::RectTransform;

void ScrollLoopOnlyVertical::Awake() {
    scrollRect = GetComponent<engine::ScrollRect>();
    RectTransform* c = Content();
    verticalLayoutGroup = c && c->GetGameObject() ? c->GetGameObject()->GetComponent<engine::VerticalLayoutGroup>() : nullptr;
    // Overwrites a size set before Awake; one set later reaches startPos and spacingPos only when
    // InitLayoutData runs again.
    theSize = {100, 100};
    InitLayoutData();
}

void ScrollLoopOnlyVertical::InitLayoutData() {
    rawCount = 1;
    engine::VerticalLayoutGroup* v = verticalLayoutGroup.Get();
    const float left = v ? static_cast<float>(v->padding.left) : 0;
    const float top = v ? static_cast<float>(v->padding.top) : 0;
    const float spacing = v ? v->spacing : 0;
    engine::Vector2 pivot{0.5f, 0.5f};
    if (GameObject* t = itemObj.Get())
        if (auto* r = t->GetComponent<RectTransform>()) pivot = r->Pivot();
    // y points up, so entries lie at negative y. With padding 10 left and 20 top, size 100 × 100
    // and a centred pivot, entry 0 sits at (60, −70).
    startPos = {left + theSize.x * pivot.x, -top - theSize.y * (1 - pivot.y)};
    spacingPos = {theSize.x, theSize.y + spacing};
}

void ScrollLoopOnlyVertical::InitCalculateCheckPos(float maskHeight) {
    checkdelta = 0.25f * spacingPos.y;
    showTopPos = 2 * theSize.y;
    hideTopPos = 1.5f * theSize.y;
    showDownPos = -maskHeight - 2 * theSize.y;
    hideDownPos = -maskHeight - 1.5f * theSize.y;
}

void ScrollLoopOnlyVertical::SetContentHeight() {
    engine::VerticalLayoutGroup* v = verticalLayoutGroup.Get();
    const float padding = v ? static_cast<float>(v->padding.vertical()) : 0;
    const float spacing = v ? v->spacing : 0;
    const float h = theSize.y * static_cast<float>(dataCount) + padding + spacing * static_cast<float>(dataCount - 1);
    if (RectTransform* c = Content()) c->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, h);
}

void ScrollLoopOnlyVertical::InitItemData(int count, ItemCall callback, int jumpIndex, float offset) {
    if (!initScrollRect) {
        initScrollRect = true;
        HookScrollRect();
        const float h = ParentSize();
        InitCalculateCheckPos(h);
        // A height of 500 with a pitch of 110 fits 4 whole items; the 3 extra make the budget 7.
        maxItemCount = static_cast<int>(std::floor(h / spacingPos.y)) + 1 + 2;
    }
    count = std::max(count, 0);
    jumpIndex = std::clamp(jumpIndex, 0, count);  // a bad jump lands on the list (count: nothing shown)
    // Only the range is emptied, not activeItemList, so a caller that already shows items must
    // free them first, as UpdateCount does.
    showRange[0] = showRange[1] = jumpIndex;
    onItemCall = std::move(callback);
    dataCount = count;
    SetContentHeight();
    ScrollToIndex(jumpIndex, offset);
    // The window is not pulled back near the end: a jump to 8 of 10 entries with a budget of 7
    // shows just 2.
    const int n = std::min(maxItemCount, count - jumpIndex);
    for (int i = 0; i < n; ++i) PopItem();
}

void ScrollLoopOnlyVertical::ScrollToIndex(int index, float offset) {
    if (index < 0 || index >= dataCount) return;
    if (engine::ScrollRect* sr = scrollRect.Get()) sr->StopMovement();
    if (RectTransform* c = Content())
        c->GetTransform()->SetLocalPosition({0, spacingPos.y * static_cast<float>(index) + offset, 0});
}

void ScrollLoopOnlyVertical::UpdateCount(int count) {
    isUpdateCount = true;
    curContentPos = 0;
    ScrollToTop();
    MoveShownToFree();
    InitItemData(count, onItemCall, 0, 0);
    isUpdateCount = false;
    DeactivateFree();
}

void ScrollLoopOnlyVertical::UpdateCountNoRefresh(int count) {
    dataCount = std::max(count, 0);
    SetContentHeight();
}

void ScrollLoopOnlyVertical::PushItemWithIndex(int index, int isChangeCount) {
    if (index < 0 || index >= static_cast<int>(activeItemList.size())) return;
    const auto at = activeItemList.begin() + index;
    engine::Ref<GameObject> item = *at;
    if (GameObject* go = item.Get()) go->SetActive(false);
    activeItemList.erase(at);
    deactiveItemList.push_back(item);
    // The removed entry (data index showRange[0] + index) lies inside the window, so the window's
    // start stays; only its end moves. The other items keep their places: the slot stays empty.
    showRange[1] -= 1;
    if (isChangeCount > 0) {
        dataCount -= 1;
        SetContentHeight();
    }
    // Without this refill each removal would shorten the window by one; at the end of the data
    // there is no entry left to bring in.
    if (showRange[1] < dataCount) PopItem();
}

void ScrollLoopOnlyVertical::UpdateScrollRectHeight(int height) {
    engine::ScrollRect* sr = scrollRect.Get();
    RectTransform* own = sr && sr->GetGameObject() ? sr->GetGameObject()->GetComponent<RectTransform>() : nullptr;
    if (own) own->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, static_cast<float>(height));
    const float h = ParentSize();
    // InitItemData derives these values only on its first run, so a new height must renew them
    // here, before the rebuild uses maxItemCount.
    InitCalculateCheckPos(h);
    maxItemCount = static_cast<int>(std::floor(h / spacingPos.y)) + 1 + 2;
    UpdateCount(dataCount);
}

void ScrollLoopOnlyVertical::InitBaseData(int left, int top, float, float, float, float) {
    if (engine::VerticalLayoutGroup* v = verticalLayoutGroup.Get()) {
        v->padding.left = left;
        v->padding.top = top;
    }
    InitLayoutData();
}
