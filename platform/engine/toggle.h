// Toggles and toggle groups of the engine's UI: an on/off control whose value-changed listeners
// hear every change, and a group in which at most one toggle is on.
#pragma once

#include <functional>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/listener_list.h"
#include "platform/engine/object.h"
#include "platform/engine/ui_controls.h"

namespace engine {

class ToggleGroup;

class Toggle : public Behaviour {
public:
    using Listener = std::function<void(bool isOn)>;

    bool IsOn() const { return is_on_; }
    // Changes the value; on a change the listeners run (in the order added) with the new value.
    // Turning a grouped toggle on turns the group's other toggles off; turning the group's only
    // "on" toggle off is refused unless the group allows switching off.
    void SetIsOn(bool on);
    void SetIsOnWithoutNotify(bool on);
    // Returns an id for RemoveListener.
    int AddListener(Listener l);
    void RemoveListener(int id);
    void RemoveAllListeners();
    int ListenerCount() const { return listeners_.Count(); }

    bool Interactable() const { return interactable_; }
    void SetInteractable(bool on) { interactable_ = on; }
    SelectionTransition transition = SelectionTransition::ColorTint;

    ToggleGroup* Group() const { return group_.Get(); }
    void SetGroup(ToggleGroup* group);
    // A click (as a test or the input would make it): flips the value; false when the toggle took
    // none (not interactable, inactive, destroyed).
    bool Press();

protected:
    void OnDestroy() override;

private:
    friend class ToggleGroup;
    void Set(bool on, bool notify, bool byGroup);
    ListenerList<bool> listeners_;
    bool is_on_ = false;
    bool interactable_ = true;
    Ref<ToggleGroup> group_;
};

class ToggleGroup final : public Behaviour {
public:
    bool allowSwitchOff = false;
    bool AnyTogglesOn() const;
    std::vector<Toggle*> ActiveToggles() const;  // the group's toggles that are on
    void SetAllTogglesOff();                    // listeners hear it; allowed or not
    int ToggleCount() const;

private:
    friend class Toggle;
    void Add(Toggle* t);
    void Remove(Toggle* t);
    std::vector<Ref<Toggle>> toggles_;
};

}  // namespace engine
