// The script binding of GraphicsQualityManager (and its level enumeration, EQualityLevel).
#pragma once

// Describes them for the binding layer (once; repeating does nothing).
void RegisterGraphicsQualityLua();
