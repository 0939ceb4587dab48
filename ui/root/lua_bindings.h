// The script bindings of the UI root and its components.
#pragma once

// Describes this folder's classes for the binding layer (once).
void RegisterUiRootLua();
