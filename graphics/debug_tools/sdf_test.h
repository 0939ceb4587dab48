// SDFtest: bakes a distance-field image of a texture with a compute shader (kernels "CSMain" and
// "BlurMain") once per switch-on of ifUpdate, reads it back and saves it as "<source name>_SDF.png"
// in folderPath. SaveCacheImage writes only plain file names into the application's own folders.
#pragma once

#include <memory>
#include <string>

#include "platform/engine/asset.h"
#include "platform/engine/compute_shader.h"
#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "platform/engine/render_texture.h"
#include "platform/engine/ui.h"

class SDFtest : public engine::Behaviour {
public:
    bool ifUpdate = true;
    int foreachCount = 0;
    float factor = 1;
    float edgeOffset = 0.1f;
    std::shared_ptr<engine::Texture2D> inputTexture;
    std::shared_ptr<engine::ComputeShader> cs;
    engine::Ref<engine::RawImage> image;
    std::shared_ptr<engine::RenderTexture> tex;
    std::string folderPath;

    // Writes `image` as PNG to folderPath/imageName; nothing for an empty folder or name or no image.
    void SaveCacheImage(const engine::Texture2D* image, const std::string& folderPath, const std::string& imageName);

protected:
    void Start() override;
    void Update() override;
};
