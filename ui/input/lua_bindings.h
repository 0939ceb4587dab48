// The input field's script bindings, one list for the framework's Lua lists.
#pragma once

void RegisterUiInputLua();
