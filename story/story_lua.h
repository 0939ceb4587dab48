// The script bindings of the story layer's paths: Spline, SplineAnimation and SplineAnimKeyInfo
// (with their enumerations) and DoDynamicPath.
#pragma once

// Describes the classes for the binding layer (once; repeating does nothing).
void RegisterStoryLua();
