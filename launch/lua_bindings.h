// The script bindings of the start-up and script-host classes, and the list of every folder's
// bindings that the Lua host installs.
#pragma once

#include <vector>

// Describes this folder's classes for the binding layer (once; repeating does nothing).
void RegisterLaunchLua();
// Describes every framework class that scripts reach (core, resource, net, launch, script helpers,
// then the lists added below) and registers the interface bridges.
void RegisterFrameworkLua();
// Adds the list of a folder above launch/ (from its *_hooks.cpp file, at start); RegisterFrameworkLua
// calls the added lists after its own, in the order added.
void AddFrameworkLuaList(void (*list)());
