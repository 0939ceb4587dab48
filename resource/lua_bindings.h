// The script bindings of the resource classes.
#pragma once

// Describes them for the binding layer (once; repeating does nothing).
void RegisterResourceLua();
