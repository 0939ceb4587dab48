/*
 * Switches toggles on and off and lets a toggle that comes on turn off the others of its group.
 * The setters, a click and the group itself all end in Toggle::Set, which stores the new value,
 * then switches the others off, then calls the listeners. Group and toggle refer to each other
 * through Ref handles, and SetGroup and OnDestroy keep both sides in step.
 */
#include "platform/engine/toggle.h"

#include <algorithm>

namespace engine {

void Toggle::SetIsOn(bool on) { Set(on, true, false); }
void Toggle::SetIsOnWithoutNotify(bool on) { Set(on, false, false); }

void Toggle::Set(bool on, bool notify, bool byGroup) {
    if (on == is_on_) return;
    ToggleGroup* group = group_.Get();
    // byGroup skips this refusal; without it the group could not turn off the toggle that was on
    // before.
    if (!on && !byGroup && group && !group->allowSwitchOff && group->IsActiveAndEnabled()) return;  // it keeps one on
    is_on_ = on;
    if (on && group) {
        // The others' listeners run even when this change is silent, and before this toggle's own.
        for (Toggle* other : group->ActiveToggles())
            if (other != this) other->Set(false, true, true);
    }
    if (notify) listeners_.Invoke(this, is_on_);
}

int Toggle::AddListener(Listener l) { return listeners_.Add(std::move(l)); }
void Toggle::RemoveListener(int id) { listeners_.Remove(id); }
void Toggle::RemoveAllListeners() { listeners_.Clear(); }

void Toggle::SetGroup(ToggleGroup* group) {
    if (ToggleGroup* old = group_.Get()) old->Remove(this);
    group_ = Ref<ToggleGroup>(group);
    if (group) {
        group->Add(this);
        // A newcomer that is already on wins over the group's current one.
        if (is_on_)
            for (Toggle* other : group->ActiveToggles())
                if (other != this) other->Set(false, true, true);
    }
}

bool Toggle::Press() {
    if (IsDestroyed() || !interactable_ || !IsActiveAndEnabled()) return false;
    SetIsOn(!is_on_);
    return true;
}

void Toggle::OnDestroy() {
    if (ToggleGroup* g = group_.Get()) g->Remove(this);
}

void ToggleGroup::Add(Toggle* t) {
    if (std::none_of(toggles_.begin(), toggles_.end(), [t](const Ref<Toggle>& r) { return r.Get() == t; }))
        toggles_.emplace_back(t);
}

void ToggleGroup::Remove(Toggle* t) {
    // Also drops handles whose toggle is gone.
    std::erase_if(toggles_, [t](const Ref<Toggle>& r) { return r.Get() == t || !r; });
}

bool ToggleGroup::AnyTogglesOn() const {
    return std::any_of(toggles_.begin(), toggles_.end(), [](const Ref<Toggle>& r) { return r && r->IsOn(); });
}

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
    std::vector<Toggle*> on;
    for (const Ref<Toggle>& r : toggles_)
        if (r && r->IsOn()) on.push_back(r.Get());
    return on;
}

void ToggleGroup::SetAllTogglesOff() {
    for (Toggle* t : ActiveToggles()) t->Set(false, true, true);
}

int ToggleGroup::ToggleCount() const {
    return static_cast<int>(std::count_if(toggles_.begin(), toggles_.end(), [](const Ref<Toggle>& r) { return bool(r); }));
}

}  // namespace engine
