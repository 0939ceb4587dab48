// RenderToTexture: a component that renders its subject into a texture of its own; and
// RenderToTextureManager, which keeps the render textures made and releases them on Dispose.
#pragma once

#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/object.h"

namespace FrameWork::Graphic {

class RenderToTexture : public engine::Behaviour {
public:
    int width = 256, height = 256;  // of the texture
    bool Released() const { return released_; }
    void Release() { released_ = true; }

protected:
    void OnEnable() override;

private:
    bool released_ = false;
};

class RenderToTextureManager {
public:
    static RenderToTextureManager& Instance();

    void Register(RenderToTexture* r);
    int Count() const;  // registered components still alive
    // Releases every registered render texture and forgets them.
    void Dispose();

private:
    std::vector<engine::Ref<RenderToTexture>> textures_;
};

}  // namespace FrameWork::Graphic
