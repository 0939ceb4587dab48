/*
 * Records and runs one command buffer that copies the camera's image, blurs it between two smaller
 * temporary targets and publishes the result as a global texture. Awake prepares the material and
 * buffer and leaves the component disabled; enabling it requests a capture. OnPostRender disables
 * it again and then calls the stored completion.
 */
#include "ui/root/kawase_blur_command.h"

#include <utility>

#include "platform/engine/screen.h"

void KawaseBlurCommand::Awake() {
    engine::Shader* shader = engine::Shader::Find(kShaderName);
    // Without the shader an empty material carrying its name stands in, so mBlurMat is never null
    // for the blits.
    mBlurMat = shader ? std::make_shared<engine::Material>(*shader) : std::make_shared<engine::Material>();
    if (!shader) {
        mBlurMat->shaderName = kShaderName;
        mBlurMat->SetName(kShaderName);
    }
    mCmd = std::make_shared<engine::CommandBuffer>("KawaseBlurCommand");
    tmpRT1 = engine::ShaderProperty::PropertyToID("tmpBlurRT1");
    tmpRT2 = engine::ShaderProperty::PropertyToID("tmpBlurRT2");
    SetEnabled(false);
}

void KawaseBlurCommand::OnPostRender() {
    if (!mCmd) return;
    const engine::RenderTexture* active = engine::RenderTexture::Active();
    const engine::RenderTextureFormat f = active ? active->format : engine::RenderTextureFormat::Default;
    const int w = engine::Screen::Width(), h = engine::Screen::Height();
    // The texture is kept for later captures until ReleaseRenderTexture gives it back.
    if (!mRenderTex) mRenderTex = engine::RenderTexture::GetTemporary(w, h, 0, f);

    engine::CommandBuffer& cmd = *mCmd;
    const auto current = engine::RenderTargetIdentifier::Current();
    cmd.Clear();
    cmd.BeginSample("KawaseBlurCommand");
    // Integer division: downsample must be at least 1 and no larger than the screen's sides.
    cmd.GetTemporaryRT(tmpRT1, w / downsample, h / downsample, 0, engine::FilterMode::Bilinear, f);
    cmd.GetTemporaryRT(tmpRT2, w / downsample, h / downsample, 0, engine::FilterMode::Bilinear, f);
    cmd.SetGlobalFloat("_offset", blurOffset + blurRate);
    cmd.Blit(current, mRenderTex);
    cmd.Blit(mRenderTex, tmpRT1, mBlurMat);
    int a = tmpRT1, b = tmpRT2;
    // The targets swap roles so that each pass reads the last one's output. With 4 passes the
    // offsets are 0.15 for the blit above, 0.15 and 0.25 here and 0.35 for the last.
    for (int i = 1; i <= passes - 2; ++i) {
        cmd.SetGlobalFloat("_offset", blurOffset + blurRate * static_cast<float>(i));
        cmd.Blit(a, b, mBlurMat);
        std::swap(a, b);
    }
    cmd.SetGlobalFloat("_offset", blurOffset + static_cast<float>(passes - 1) * blurRate);
    cmd.Blit(a, b, mBlurMat);
    cmd.Blit(b, mRenderTex);
    cmd.SetGlobalTexture(targetName, mRenderTex);
    cmd.ReleaseTemporaryRT(tmpRT1);
    cmd.ReleaseTemporaryRT(tmpRT2);
    // The blits change the render target, so the one in use before is restored.
    cmd.SetRenderTarget(current);
    cmd.EndSample("KawaseBlurCommand");

    engine::Graphics::ExecuteCommandBuffer(cmd);
    // Disabling comes before the completion, so the completion may enable the component for
    // another capture.
    SetEnabled(false);
    if (!mCaptureAction.IsNone()) {
        // The copy stays valid if the completion replaces mCaptureAction while it runs.
        const auto done = mCaptureAction;
        done();
    }
}

void KawaseBlurCommand::ReleaseRenderTexture() {
    if (mRenderTex) engine::RenderTexture::ReleaseTemporary(mRenderTex);
    mRenderTex.reset();
}

void KawaseBlurCommand::OnDestroy() {
    if (mCmd) mCmd->Clear();
    mCmd.reset();
    mBlurMat.reset();
}
