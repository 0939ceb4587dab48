// The script bindings of the raycasters and UIUtils.
#pragma once

// Describes this folder's classes for the binding layer (once; repeating does nothing).
void RegisterUiRaycastLua();
