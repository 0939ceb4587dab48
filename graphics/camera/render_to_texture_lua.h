// The script bindings of RenderToTextureManager and RenderToTexture.
#pragma once

// Describes them for the binding layer (once; repeating does nothing).
void RegisterRenderToTextureLua();
