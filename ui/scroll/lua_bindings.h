// The script bindings of the scroll parts (carousels, zoom and pull-tip scroll views, item drags).
#pragma once

// Describes this folder's classes for the binding layer (once; repeating does nothing).
void RegisterUiScrollLua();
