// The script bindings of the media folder: the audio classes (media_lua.cpp), VideoManager and
// VideoCtrl (video_lua.cpp).
#pragma once

// Describes this folder's classes for the binding layer (once).
void RegisterMediaLua();
