// The script bindings of the media folder: VideoManager and VideoCtrl.
#pragma once

// Describes them for the binding layer (once; repeating does nothing).
void RegisterMediaLua();
