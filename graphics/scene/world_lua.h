// The script bindings of the world scene: WorldSetting, WorldCamera, WorldCameraControl,
// WorldItemControl and WorldTouch.
#pragma once

// Describes them for the binding layer (once; repeating does nothing).
void RegisterWorldSceneLua();
