/*
 * Lends temporary render textures from the engine's pool, keeps a running balance of loans and
 * returns, and blits pictures with an optional flip. The New overloads differ only in what they
 * pass to the pool; all go through Counted, and Release is the opposite step. The balance, the
 * flip material and the error callback are static, so all callers share them. Errors are built as
 * exception objects but handed to the callback, and with no callback set they pass silently.
 */
#include "graphics/camera/render_texture_utility.h"

#include "core/failures.h"
#include "platform/engine/command_buffer.h"
#include "resource/bridge/shader_bridge.h"

namespace {

// The texture is an argument, so the pool has already answered when the count rises: a call that
// throws adds nothing, while a null result is still counted.
std::shared_ptr<engine::RenderTexture> Counted(std::shared_ptr<engine::RenderTexture> rt, int& count) {
    ++count;
    return rt;
}

void Report(const char* message) {
    if (RenderTextureUtility::OnThowError) RenderTextureUtility::OnThowError(core::InvalidOperationException(message));
}

}  // namespace

std::shared_ptr<engine::RenderTexture> RenderTextureUtility::New(int width, int height) {
    return Counted(engine::RenderTexture::GetTemporary(width, height), m_RequestRTNum);
}

std::shared_ptr<engine::RenderTexture> RenderTextureUtility::New(int width, int height, int depthBuffer) {
    return Counted(engine::RenderTexture::GetTemporary(width, height, depthBuffer), m_RequestRTNum);
}

std::shared_ptr<engine::RenderTexture> RenderTextureUtility::New(int width, int height, int depthBuffer,
                                                                 engine::RenderTextureFormat format) {
    return Counted(engine::RenderTexture::GetTemporary(width, height, depthBuffer, format), m_RequestRTNum);
}

std::shared_ptr<engine::RenderTexture> RenderTextureUtility::New(int width, int height, int depthBuffer,
                                                                 engine::RenderTextureFormat format,
                                                                 engine::RenderTexture::ReadWrite readWrite) {
    // The final 1 is the antiAliasing argument, so this equals the next overload called with
    // antiAliasing 1.
    return Counted(engine::RenderTexture::GetTemporary(width, height, depthBuffer, format, readWrite, 1), m_RequestRTNum);
}

std::shared_ptr<engine::RenderTexture> RenderTextureUtility::New(int width, int height, int depthBuffer,
                                                                 engine::RenderTextureFormat format,
                                                                 engine::RenderTexture::ReadWrite readWrite, int antiAliasing) {
    return Counted(engine::RenderTexture::GetTemporary(width, height, depthBuffer, format, readWrite, antiAliasing),
                   m_RequestRTNum);
}

void RenderTextureUtility::Release(const std::shared_ptr<engine::RenderTexture>& renderTexture) {
    // The count is not held at 0. After one unmatched release it is -1; a New then brings it to 0,
    // and the Release of that texture reports again.
    if (--m_RequestRTNum < 0) Report(kLowerLimitError);
    engine::RenderTexture::ReleaseTemporary(renderTexture);
}

engine::Material* RenderTextureUtility::ReverseMat() {
    // Only success is remembered. While the shader is missing, each call searches and reports
    // again, so the material appears once the shader can be found. The returned pointer is owned
    // by m_ReverseMat.
    if (!m_ReverseMat) {
        const engine::Shader* shader = FrameWork::ShaderBridge::Find(kReverseShader);
        if (!shader) {
            Report(kReverseMatError);
            return nullptr;
        }
        m_ReverseMat = std::make_shared<engine::Material>(*shader);
    }
    return m_ReverseMat.get();
}

void RenderTextureUtility::Copy(engine::RenderTexture* source, engine::RenderTexture* target, bool reverse) {
    // If ReverseMat returns null, this becomes the same call as an unflipped copy.
    engine::Graphics::Blit(source, target, reverse ? ReverseMat() : nullptr);
}

void RenderTextureUtility::ResetForTests() {
    m_RequestRTNum = 0;
    m_ReverseMat.reset();
    OnThowError = nullptr;
}
