// The script bindings of the framework runtime's classes.
#pragma once

// Describes them for the binding layer (once; repeating does nothing).
void RegisterCoreLua();
