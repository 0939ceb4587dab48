// The engine's selectable control: the base of controls that the pointer presses and the event
// system selects. It keeps whether it is interactable, its target graphic, and the pointer and
// selection state, and shows the resulting state through DoStateTransition.
//
// State, first that applies: not interactable (or inside a non-interactable canvas group) →
// Disabled; the pointer is down on it → Pressed; it is the selected object → Selected; the
// pointer is over it → Highlighted; else Normal. A left-button press selects its object.
#pragma once

#include "platform/engine/event_system.h"
#include "platform/engine/graphic.h"
#include "platform/engine/object.h"
#include "platform/engine/ui_behaviour.h"

namespace engine {

class Selectable : public UIBehaviour,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler,
                   public ISelectHandler,
                   public IDeselectHandler {
public:
    enum class SelectionState { Normal = 0, Highlighted = 1, Pressed = 2, Selected = 3, Disabled = 4 };

    bool interactable() const { return interactable_; }
    void SetInteractable(bool on);
    // Interactable, and no canvas group above it forbids interaction.
    virtual bool IsInteractable() const;
    // Active in the hierarchy and enabled.
    bool IsActive() const { return IsActiveAndEnabled(); }
    Graphic* targetGraphic() const { return target_graphic_.Get(); }
    void SetTargetGraphic(Graphic* g) { target_graphic_ = Ref<Graphic>(g); }

    SelectionState currentSelectionState() const;
    SelectionState shownState() const { return shown_; }  // the last state shown
    // Selects this object in the current event system (nothing without one or while it selects).
    virtual void Select();

    void OnPointerDown(PointerEventData& eventData) override;
    void OnPointerUp(PointerEventData& eventData) override;
    void OnPointerEnter(PointerEventData& eventData) override;
    void OnPointerExit(PointerEventData& eventData) override;
    void OnSelect(BaseEventData& eventData) override;
    void OnDeselect(BaseEventData& eventData) override;

protected:
    Selectable() = default;
    void OnEnable() override;
    void OnDisable() override;
    // Shows `state` (records it here; the transitions of the look are not modelled).
    virtual void DoStateTransition(SelectionState state, bool instant);
    void EvaluateAndTransitionToSelectionState();
    bool isPointerInside = false, isPointerDown = false, isSelected = false;

private:
    bool interactable_ = true;
    Ref<Graphic> target_graphic_;
    SelectionState shown_ = SelectionState::Normal;
};

}  // namespace engine
