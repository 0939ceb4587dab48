// VelRawImage: the control that shows a whole texture, optionally with its own material, both
// loaded by path through two static hooks that the bootstrap installs (VelLoadFuncs). Unlike
// VelImage it keeps showing the old texture while a new one loads; created without a texture it
// is transparent.
//
// Handles: mShowImageRef (texture) and mShowMaterialRef (material), at most one of each, owned by
// the control; a completed load releases the previous one, destruction releases both.
// Paths: m_CurrentPath / m_currentMaterialPath are the last requests; a texture or material that
// arrives for any other path is stale and is released unseen.
#pragma once

#include <memory>
#include <string>

#include "core/call_back.h"
#include "core/delegate.h"
#include "core/type_of.h"
#include "platform/engine/asset.h"
#include "platform/engine/ui.h"
#include "resource/h_res.h"
#include "ui/controls/i_gray_member.h"

class VelRawImage : public engine::RawImage, public IGrayMember {
public:
    using MatDone = QuarnCore::CallBack<>;
    using Done = QuarnCore::CallBack<VelRawImage*>;

    VelRawImage() = default;
    // A copy (a cloned object) shows the same texture but holds no handle and no request.
    VelRawImage(const VelRawImage& o) : engine::RawImage(o), IGrayMember(o) {}
    // Texture loader: on arrival (image alive, path still current) release the old texture
    // handle, keep the new one, show the texture, alpha 1, call `done` once.
    static inline core::Delegate<void(const std::string& path, VelRawImage* image, Done done)> LoadVelRawImage;
    // Material loader: on arrival (image alive, path still current) release the old material
    // handle, keep the new one, set the material, call `done` once.
    static inline core::Delegate<void(const std::string& path, VelRawImage* image, MatDone done)> LoadVelRawImageMat;

    // Loads the material at `materialPath` (when not empty) and the texture at `path`. A null or
    // empty path: callBack with none, alpha 0. The texture already requested: alpha (when a
    // texture handle is held) and callBack with the image at once. Else callBack once the texture
    // has arrived.
    void LoadImage(const std::string& path, Done callBack = {}, const std::string& materialPath = {}, float targetAlpha = 1);

    const std::string& CurrentPath() const { return m_CurrentPath; }
    void SetCurrentPath(std::string path) { m_CurrentPath = std::move(path); }
    const std::string& CurrentMaterialPath() const { return m_currentMaterialPath; }
    float Alpha() const { return GetColor().a; }
    void SetAlpha(float a);  // held to 0..1; only the alpha changes
    bool IsGray() const override { return _isGray; }
    // Records the state and has GrayManager grey or restore this object's image.
    void SetGray(bool isGray) override;

    // Shows `t` (none: nothing).
    void SetTexture(std::shared_ptr<engine::Texture2D> t);

    std::shared_ptr<ResourceLoad::ResRef> mShowImageRef;
    std::shared_ptr<ResourceLoad::ResRef> mShowMaterialRef;
    std::string m_CurrentPath;
    std::string m_currentMaterialPath;
    bool _isGray = false;

protected:
    void Awake() override;
    void OnDestroy() override;
};

// Scripts add it by type (AddComponentE).
QN_TYPE(VelRawImage, engine::Behaviour)
