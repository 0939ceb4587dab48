// The script bindings of the script helpers.
#pragma once

// Describes them for the binding layer (once; repeating does nothing).
void RegisterScriptHelpersLua();
