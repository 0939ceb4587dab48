/*
 * Folds the pointer flags, the selection flag and interactability into one state and hands it to
 * DoStateTransition. Each event handler updates its flag and then re-evaluates, so the shown state
 * follows from the flags and not from the order of events. Evaluation does nothing while the
 * control is inactive, which is why OnDisable resets the shown state directly.
 */
#include "platform/engine/selectable.h"

#include "platform/engine/canvas_group.h"
#include "platform/engine/game_object.h"

namespace engine {

void Selectable::SetInteractable(bool on) {
    if (interactable_ == on) return;
    interactable_ = on;
    EvaluateAndTransitionToSelectionState();
}

bool Selectable::IsInteractable() const {
    if (!interactable_) return false;
    // The walk begins at the control's own object, and a disabled group does not count. One
    // forbidding group is enough: a group further up cannot allow again what a nearer one blocks.
    for (GameObject* go = GetGameObject(); go; go = detail::ParentObject(go)) {
        if (auto* g = go->GetComponent<CanvasGroup>(); g && g->IsActiveAndEnabled() && !g->Interactable()) return false;
    }
    return true;
}

Selectable::SelectionState Selectable::currentSelectionState() const {
    if (!IsInteractable()) return SelectionState::Disabled;
    if (isPointerDown) return SelectionState::Pressed;
    if (isSelected) return SelectionState::Selected;
    if (isPointerInside) return SelectionState::Highlighted;
    return SelectionState::Normal;
}

void Selectable::Select() {
    EventSystem* es = EventSystem::Current();
    // A selection change already in progress is left to finish instead of nesting another inside
    // it.
    if (!es || es->alreadySelecting()) return;
    es->SetSelectedGameObject(GetGameObject());
}

void Selectable::OnPointerDown(PointerEventData& eventData) {
    if (eventData.button != PointerEventData::InputButton::Left) return;
    if (IsInteractable()) {
        if (EventSystem* es = EventSystem::Current(); es && !es->alreadySelecting())
            es->SetSelectedGameObject(GetGameObject(), eventData);
    }
    // Recorded even when not interactable: the state stays Disabled because that test comes first,
    // but becomes Pressed if the control turns interactable before the release.
    isPointerDown = true;
    EvaluateAndTransitionToSelectionState();
}

void Selectable::OnPointerUp(PointerEventData& eventData) {
    if (eventData.button != PointerEventData::InputButton::Left) return;
    isPointerDown = false;
    EvaluateAndTransitionToSelectionState();
}

void Selectable::OnPointerEnter(PointerEventData&) {
    isPointerInside = true;
    EvaluateAndTransitionToSelectionState();
}
void Selectable::OnPointerExit(PointerEventData&) {
    isPointerInside = false;
    EvaluateAndTransitionToSelectionState();
}
void Selectable::OnSelect(BaseEventData&) {
    isSelected = true;
    EvaluateAndTransitionToSelectionState();
}
void Selectable::OnDeselect(BaseEventData&) {
    isSelected = false;
    EvaluateAndTransitionToSelectionState();
}

void Selectable::OnEnable() {
    UIBehaviour::OnEnable();
    EvaluateAndTransitionToSelectionState();
}
void Selectable::OnDisable() {
    // Cleared so that a control enabled again does not come back pressed or selected from before.
    isPointerInside = isPointerDown = isSelected = false;
    DoStateTransition(SelectionState::Normal, true);
    UIBehaviour::OnDisable();
}

void Selectable::DoStateTransition(SelectionState state, bool) { shown_ = state; }

void Selectable::EvaluateAndTransitionToSelectionState() {
    if (!IsActive()) return;
    DoStateTransition(currentSelectionState(), false);
}

}  // namespace engine
