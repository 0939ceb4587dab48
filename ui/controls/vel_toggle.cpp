/*
 * Asks the check function on a click that would turn the toggle on, whichever button was used,
 * then presses for a left click.
 */
#include "ui/controls/vel_toggle.h"

void VelToggle::OnPointerClick(engine::PointerEventData& eventData) {
    if (!IsOn() && !checkFunction.IsNone()) {
        const CheckToggleChange check = checkFunction;  // the function may replace itself
        if (!check()) return;
    }
    if (eventData.button == engine::PointerEventData::InputButton::Left) Press();
}
