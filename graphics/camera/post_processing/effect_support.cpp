/*
 * Gives the effects their materials and decides whether the device can run their HDR path.
 */
#include "graphics/camera/post_processing/effect_support.h"

#include "platform/engine/console.h"
#include "platform/engine/system_info.h"

namespace PostProcessing {

std::shared_ptr<engine::Material> MakeEffectMaterial(const char* shaderName) {
    // Without a loaded shader the caller still gets a usable pointer: a material that carries only
    // the shader's name.
    if (const engine::Shader* shader = engine::Shader::Find(shaderName)) return std::make_shared<engine::Material>(*shader);
    auto material = std::make_shared<engine::Material>();
    material->shaderName = shaderName;
    material->SetName(shaderName);
    return material;
}

// Stops at the first missing format, so a device lacking all three logs one warning. Success
// leaves `needHDR` as it was and failure leaves `supportedHDR` as it was, so the caller's starting
// values matter.
void CheckHDRSupport(bool& needHDR, bool& supportedHDR) {
    using engine::RenderTextureFormat;
    auto supports = [](RenderTextureFormat f) { return engine::SystemInfo::SupportsRenderTextureFormat(static_cast<int>(f)); };
    if (!supports(RenderTextureFormat::DefaultHDR)) {
        engine::Console::LogWarning("Not Supported : RenderTextureFormat.DefaultHDR");
        needHDR = false;
    } else if (!supports(RenderTextureFormat::RGB111110Float)) {
        engine::Console::LogWarning("Not Supported : RenderTextureFormat.RGB111110Float");
        needHDR = false;
    } else if (!supports(RenderTextureFormat::ARGBHalf)) {
        engine::Console::LogWarning("Not Supported : RenderTextureFormat.ARGBHalf");
        needHDR = false;
    } else {
        supportedHDR = true;
    }
}

}  // namespace PostProcessing
