// The script bindings of the UI node binding.
#pragma once

// Describes this folder's classes (and the engine controls its type keys select) for the binding
// layer (once; repeating does nothing).
void RegisterUiBindingLua();
