// The script bindings of the list-cell classes, and the bridge of the script cell.
#pragma once

// Describes this folder's classes for the binding layer and registers the bridge of
// BaseCell.LuaBaseCell (once; repeating does nothing).
void RegisterUiListsLua();
