// RenderTextureUtility: the counting front of the engine's pool of temporary render textures.
// RequestRTNum = textures handed out by New and not yet given back by Release; it may go below 0
// (a texture released that New did not hand out), which is reported through OnThowError and never
// stops the texture from going back to the pool.
//
// Main thread only.
#pragma once

#include <exception>
#include <functional>
#include <memory>

#include "platform/engine/asset.h"
#include "platform/engine/render_texture.h"

class RenderTextureUtility {
public:
    // Each adds 1 to the count and takes a temporary texture from the engine's pool with exactly
    // these arguments (the engine's defaults for the rest).
    static std::shared_ptr<engine::RenderTexture> New(int width, int height);
    static std::shared_ptr<engine::RenderTexture> New(int width, int height, int depthBuffer);
    static std::shared_ptr<engine::RenderTexture> New(int width, int height, int depthBuffer, engine::RenderTextureFormat format);
    static std::shared_ptr<engine::RenderTexture> New(int width, int height, int depthBuffer, engine::RenderTextureFormat format,
                                                      engine::RenderTexture::ReadWrite readWrite);
    static std::shared_ptr<engine::RenderTexture> New(int width, int height, int depthBuffer, engine::RenderTextureFormat format,
                                                      engine::RenderTexture::ReadWrite readWrite, int antiAliasing);
    // Subtracts 1; below 0 the error goes to OnThowError (when set). The texture goes back to the
    // pool in every case.
    static void Release(const std::shared_ptr<engine::RenderTexture>& renderTexture);
    static int RequestRTNum() { return m_RequestRTNum; }

    // The material that flips a picture vertically, made on first use from the shader
    // "Hidden/PostEffect/Reverse" (through the shader bridge); none, with the error passed to
    // OnThowError, while that shader is missing.
    static engine::Material* ReverseMat();
    // Copies the picture of `source` into `target`, flipped through ReverseMat when `reverse`.
    static void Copy(engine::RenderTexture* source, engine::RenderTexture* target, bool reverse);

    // Set by the application; told about misuse instead of throwing.
    static inline std::function<void(const std::exception&)> OnThowError;

    static constexpr const char* kReverseShader = "Hidden/PostEffect/Reverse";
    static constexpr const char* kLowerLimitError =
        "RenderTexture exceeds the lower limit! Some RenderTexture has not been created using the New method, but it "
        "is disposed using the Release method.";
    static constexpr const char* kReverseMatError =
        "** RenderTextureUtility.create ReverseMat Error :: Can not Find the Shader : Hidden/PostEffect/Reverse , "
        "create ReverseMat fail.";

    // Count 0, no flip material, no callback (tests; the engine's reset forgets the pool).
    static void ResetForTests();

private:
    static inline int m_RequestRTNum = 0;
    static inline std::shared_ptr<engine::Material> m_ReverseMat;
};
