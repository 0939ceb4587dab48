// The script bindings of the story layer: Spline, SplineAnimation and SplineAnimKeyInfo (with their
// enumerations), DoDynamicPath, RoleAnimatorController and AnimationEvents.
#pragma once

// Describes the classes for the binding layer (once; repeating does nothing).
void RegisterStoryLua();
