// The script bindings of the start-up and script-host classes, and the list of every folder's
// bindings that the Lua host installs.
#pragma once

#include <vector>

// Describes this folder's classes for the binding layer (once; repeating does nothing).
void RegisterLaunchLua();
// Describes every framework class that scripts reach (core, resource, net, launch, script helpers,
// then the floors above through HigherLuaBindings).
void RegisterFrameworkLua();
// The binding lists of the floors above launch/ (sdk/, ...): each adds its own from its *_hooks.cpp
// file at start; RegisterFrameworkLua calls them in that order. Each must be safe to call twice.
std::vector<void (*)()>& HigherLuaBindings();
