// The script bindings of the remote-package module (joined to the Lua host's lists from
// remote_package_hooks.cpp).
#pragma once

// Describes this folder's classes for the binding layer (once; repeating does nothing).
void RegisterRemotePackageLua();
