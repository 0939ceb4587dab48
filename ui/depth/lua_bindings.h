// The script bindings of the depth scroll classes.
#pragma once

// Describes this folder's classes for the binding layer (once; repeating does nothing).
void RegisterUiDepthLua();
