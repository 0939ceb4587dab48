// The script bindings of the scene environment: FrameWork.Environment.EnvironmentSetting.
#pragma once

// Describes them for the binding layer (once; repeating does nothing).
void RegisterSceneLua();
