// The additional shader channels of a canvas: which vertex data beyond position, colour and the
// first UV set its graphics' meshes hand to shaders (mesh effects ask for the ones they fill).
// Kept per canvas, by instance id, for the whole run; a canvas starts with none.
#pragma once

namespace engine {

class Canvas;

enum AdditionalCanvasShaderChannels : int {
    None = 0,
    TexCoord1 = 1,
    TexCoord2 = 2,
    TexCoord3 = 4,
    Normal = 8,
    Tangent = 16,
};

int GetAdditionalShaderChannels(const Canvas& canvas);
void SetAdditionalShaderChannels(Canvas& canvas, int channels);
inline void AddAdditionalShaderChannels(Canvas& canvas, int channels) {
    SetAdditionalShaderChannels(canvas, GetAdditionalShaderChannels(canvas) | channels);
}

}  // namespace engine
