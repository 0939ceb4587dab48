// The script bindings of the UI controls.
#pragma once

// Describes this folder's classes for the binding layer (once; repeating does nothing).
void RegisterUiControlsLua();
