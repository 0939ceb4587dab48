// The script bindings of the buttons, toggles, drags and swipes.
#pragma once

// Describes those classes for the binding layer (once).
void RegisterUiButtonsLua();
