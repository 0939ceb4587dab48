/*
 * Computes a sorting order for each window from its sibling index, raises it above the orders
 * already listed when needed, and records it both in a static list and on the window's UICanvas
 * marker. The marker's value must equal the listed one, because destruction and re-registration
 * find the entry by that value.
 */
#include "script_helpers/canvas_utils.h"

#include <algorithm>

#include "platform/engine/canvas.h"
#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"

std::vector<int32_t> CanvasUtils::OrderLayerList;
std::vector<int32_t> CanvasUtils::TopOrderLayerList;

namespace {

template <class T>
T* GetOrAdd(engine::GameObject* go) {
    if (T* c = go->GetComponent<T>()) return c;
    return go->AddComponent<T>();
}

}  // namespace

void UICanvas::OnDestroy() { CanvasUtils::RemoveCanvasLayer(OrderLayer); }

void CanvasUtils::SetWindowCanvas(engine::GameObject* view, bool isTop, bool isUpdate) {
    UICanvas* marker = view->GetComponent<UICanvas>();
    if (marker && !isUpdate) return;
    if (!marker) marker = view->AddComponent<UICanvas>();

    engine::Canvas* canvas = GetOrAdd<engine::Canvas>(view);
    canvas->SetOverrideSorting(true);

    int32_t i = view->GetTransform()->GetSiblingIndex();
    // An ordinary window at sibling index 1 is ranked by its depth instead: with one ancestor
    // below "MainLayer", i becomes 2 and the order 201.
    if (i == 1 && !isTop) i = GetSceneObjectPathIndex(view) + 1;
    // The old order must leave the list before the maximum is taken, or the window would be raised
    // above itself.
    if (isUpdate) RemoveCanvasLayer(marker->OrderLayer);

    int32_t order = i * 100 + (isTop ? kTopOrderBase : 1);
    canvas->SetSortingOrder(order);
    marker->OrderLayer = order;

    std::vector<int32_t>& list = isTop ? TopOrderLayerList : OrderLayerList;
    if (i >= 2 && !list.empty()) {
        const int32_t m = *std::max_element(list.begin(), list.end());
        // The repeat test looks at the ordinary list for both kinds of window.
        const bool taken = std::find(OrderLayerList.begin(), OrderLayerList.end(), order) != OrderLayerList.end();
        // For example, an ordinary window with i = 3 starts at 301; if the highest listed order is
        // 401, it moves to 501.
        if (m > 0 && (order <= m || taken)) {
            order = m + 100;
            canvas->SetSortingOrder(order);
            marker->OrderLayer = order;
        }
    }
    list.push_back(order);

    GetOrAdd<engine::GraphicRaycaster>(view)->SetIgnoreReversedGraphics(true);
}

int32_t CanvasUtils::GetSceneObjectPathIndex(engine::GameObject* obj) {
    int32_t between = 0;
    for (engine::Transform* t = obj->GetTransform()->Parent(); t; t = t->Parent()) {
        if (t->Name() == "MainLayer") return between;
        ++between;
    }
    return between;
}

void CanvasUtils::RemoveCanvasLayer(int32_t order) {
    std::vector<int32_t>& list = order < kTopOrderBase ? OrderLayerList : TopOrderLayerList;
    auto it = std::find(list.begin(), list.end(), order);
    if (it != list.end()) list.erase(it);
}
