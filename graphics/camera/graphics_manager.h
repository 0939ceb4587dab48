// GraphicsManager: the camera director's single instance (a scene-bound singleton made on first
// use), holding the main scene camera that the UI utilities project world points and cast pointer
// rays with; and BlurRender, the UI blur's material and temporary target.
#pragma once

#include <memory>

#include "platform/engine/camera.h"
#include "platform/engine/component.h"

namespace engine {
class Material;
class RenderTexture;
}  // namespace engine

namespace FrameWork::Graphic {

class GraphicsManager : public engine::Behaviour {
public:
    // The manager, found in the scene or made on the object "GraphicsManager" (kept across loads).
    static GraphicsManager* Instance();
    static GraphicsManager* Existing();  // without making one

    engine::Ref<engine::Camera> _mainCamera;  // the main scene camera
    engine::Camera* MainCamera() const { return _mainCamera.Get(); }
    void SetMainCamera(engine::Camera* cam) { _mainCamera = engine::Ref<engine::Camera>(cam); }

protected:
    void Awake() override;
};

// The blur of UI backgrounds: a material made from the gauss-blur shader, and the temporary render
// texture it blurs into.
class BlurRender {
public:
    static constexpr const char* kShaderName = "Hidden/PostEffect/GaussBlur";
    static constexpr const char* kMaterialName = "TempBlurRenderMat";

    // When it has no material yet, makes "TempBlurRenderMat" from "Hidden/PostEffect/GaussBlur"
    // (the shader's name is kept even when the shader is not loaded).
    void Init();
    // Releases the temporary render texture and destroys the material.
    void Dispose();

    engine::Material* material() const { return material_.get(); }
    // The temporary target, made at the given size on first use (released by Dispose).
    engine::RenderTexture* TempTarget(int width, int height);
    ~BlurRender() { Dispose(); }

private:
    std::shared_ptr<engine::Material> material_;
    std::shared_ptr<engine::RenderTexture> temp_;
};

}  // namespace FrameWork::Graphic

using FrameWork::Graphic::BlurRender;
using FrameWork::Graphic::GraphicsManager;
