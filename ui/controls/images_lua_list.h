// The script bindings of the image controls: VelImage, VelRawImage, VelImageText, VelAnimation
// and GrayManager.
#pragma once

// Describes them for the binding layer (once; repeating does nothing).
void RegisterUiImagesLua();
