// Sorting orders of UI windows: each window gets a canvas of its own whose order follows the
// window's place in the hierarchy, so that a window opened later draws above those already open.
// The orders in use are kept in two lists (ordinary windows below 10000, top windows from 10000).
#pragma once

#include <cstdint>
#include <vector>

#include "platform/engine/component.h"

namespace engine {
class GameObject;
}

// Marks a window that has an order of its own, and gives the order back when it is destroyed.
class UICanvas : public engine::Behaviour {
public:
    int32_t OrderLayer = 0;

protected:
    void OnDestroy() override;
};

class CanvasUtils {
public:
    static constexpr int32_t kTopOrderBase = 10000;

    // Orders of ordinary and of top windows, in order of registration (repeats allowed).
    static std::vector<int32_t> OrderLayerList;
    static std::vector<int32_t> TopOrderLayerList;

    // Gives `view` its canvas and order; a view registered already keeps its order unless
    // `isUpdate` asks to register it again.
    static void SetWindowCanvas(engine::GameObject* view, bool isTop, bool isUpdate);
    // The number of ancestors between `obj` and its nearest ancestor named "MainLayer" (both left
    // out); without such an ancestor, the number of all its ancestors.
    static int32_t GetSceneObjectPathIndex(engine::GameObject* obj);
    // Removes one occurrence of `order` from the list of its kind (by value: 10000 and above are
    // top orders); an order not listed is ignored.
    static void RemoveCanvasLayer(int32_t order);
};
