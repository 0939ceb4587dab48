// RenderToTexture: a component that renders its subject into a texture of its own; and
// RenderToTextureManager, the model (in the registry) that keeps the render textures made and
// releases them on Dispose.
#pragma once

#include <string>
#include <vector>

#include <memory>

#include "launch/model_base.h"
#include "launch/single_manager.h"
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

}  // namespace FrameWork::Graphic

// A model: declared outside any namespace, so that its simple name finds it in the type registry.
class RenderToTextureManager : public ModelBase {
public:
    // The registry's instance (a new one after the registry's Dispose).
    static std::shared_ptr<RenderToTextureManager> Inst() { return SingleManager::Instance()->GetInstance<RenderToTextureManager>(); }

    void Register(FrameWork::Graphic::RenderToTexture* r);
    int Count() const;  // registered components still alive
    // Releases every registered render texture and forgets them.
    void Dispose() override;

private:
    std::vector<engine::Ref<FrameWork::Graphic::RenderToTexture>> textures_;
};

QN_TYPE(RenderToTextureManager, ModelBase)
