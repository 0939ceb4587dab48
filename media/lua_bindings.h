// The script bindings of the audio classes.
#pragma once

// Describes this folder's classes for the binding layer (once).
void RegisterMediaLua();
