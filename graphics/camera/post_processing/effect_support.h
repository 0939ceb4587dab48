// What the effects share: their material made from a shader by name, property names from their
// interned ids, the HDR format check of bloom and directional blur, and the reduced-size format.
#pragma once

#include <memory>
#include <string>

#include "platform/engine/asset.h"
#include "platform/engine/command_buffer.h"
#include "platform/engine/render_texture.h"

namespace PostProcessing {

// A new material drawn with the shader `shaderName` (its name is kept when the shader is not
// loaded). The caller's old material, if any, goes when the new one replaces it.
std::shared_ptr<engine::Material> MakeEffectMaterial(const char* shaderName);

// The name of an interned property id.
inline const std::string& PropertyName(int id) { return engine::ShaderProperty::NameOf(id); }

// The device check of the HDR formats: each missing format is reported by its warning
// ("Not Supported : RenderTextureFormat.DefaultHDR", then RGB111110Float, then ARGBHalf) and
// clears `needHDR`; with all three `supportedHDR` becomes true (and stays so).
void CheckHDRSupport(bool& needHDR, bool& supportedHDR);

// The packed 11-11-10-bit float format for a four-channel half-float source, else the source's.
inline engine::RenderTextureFormat ReducedFormat(engine::RenderTextureFormat source) {
    return source == engine::RenderTextureFormat::ARGBHalf ? engine::RenderTextureFormat::RGB111110Float : source;
}

// Width over height in floating point, for horizontal offsets (an integer division would give 1
// for every landscape screen up to 2:1 and 0 for portrait ones).
inline float AspectRatio(int width, int height) {
    return height != 0 ? static_cast<float>(width) / static_cast<float>(height) : 1.0f;
}

}  // namespace PostProcessing
