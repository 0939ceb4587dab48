// Canvas groups: one component that fades a whole UI subtree and switches its interaction and
// its blocking of pointer input.
#pragma once

#include "platform/engine/component.h"

namespace engine {

class CanvasGroup : public Behaviour {
public:
    CanvasGroup() = default;

    // Opacity of the subtree, 0 (fully transparent) to 1; values outside are clamped, NaN reads as 0.
    float Alpha() const { return alpha_; }
    void SetAlpha(float alpha);
    // Whether the controls of the subtree react to input.
    bool Interactable() const { return interactable_; }
    void SetInteractable(bool on) { interactable_ = on; }
    // Whether the subtree stops pointer rays from reaching what lies behind it.
    bool BlocksRaycasts() const { return blocks_raycasts_; }
    void SetBlocksRaycasts(bool on) { blocks_raycasts_ = on; }

private:
    float alpha_ = 1;
    bool interactable_ = true;
    bool blocks_raycasts_ = true;
};

}  // namespace engine
