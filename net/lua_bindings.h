// The script bindings of the game-server connection's classes.
#pragma once

// Describes them for the binding layer (once; repeating does nothing).
void RegisterNetLua();
