// KawaseBlurCommand: on a camera, captures the camera's image once per enabling and blurs it in
// `passes` passes at 1/`downsample` resolution into a render texture that becomes the global
// texture `targetName`, for blurred window backgrounds. CaptureFrameAndBlur stores the completion;
// the caller then enables the component.
#pragma once

#include <memory>
#include <string>

#include "core/delegate.h"
#include "platform/engine/asset.h"
#include "platform/engine/command_buffer.h"
#include "platform/engine/component.h"
#include "platform/engine/render_texture.h"

class KawaseBlurCommand : public engine::Behaviour, public engine::CameraRenderHook {
public:
    static constexpr const char* kShaderName = "Hidden/RenderFeature/KawaseBlur";
    float blurOffset = 0.05f;
    float blurRate = 0.1f;
    int passes = 4;
    int downsample = 2;
    std::string targetName = "_ScreenTex";
    int tmpRT1 = 0, tmpRT2 = 0;
    std::shared_ptr<engine::RenderTexture> mRenderTex;
    std::shared_ptr<engine::CommandBuffer> mCmd;
    std::shared_ptr<engine::Material> mBlurMat;
    core::Delegate<void()> mCaptureAction;

    void CaptureFrameAndBlur(core::Delegate<void()> action) { mCaptureAction = std::move(action); }
    // Gives the blurred texture back to the engine's pool.
    void ReleaseRenderTexture();

    void OnPostRender() override;

protected:
    void Awake() override;
    void OnDestroy() override;
};
