// The script bindings of the cut-scene system: CinemaSystem and CinemaClip.
#pragma once

// Describes the classes for the binding layer (once; repeating does nothing).
void RegisterCinemaLua();
