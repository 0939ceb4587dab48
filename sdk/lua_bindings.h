// The script bindings of the SDK layer (added to the framework's list by sdk_hooks.cpp).
#pragma once

// Describes this folder's classes for the binding layer (once; repeating does nothing).
void RegisterSdkLua();
