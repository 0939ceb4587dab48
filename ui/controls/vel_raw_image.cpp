/*
 * Requests a texture and a material by path through the static hooks and keeps the handles of what
 * is shown. The requested paths are the shared state: LoadImage compares new requests with them,
 * and the completions drop results that no longer match.
 */
#include "ui/controls/vel_raw_image.h"

#include <algorithm>

#include "ui/controls/gray_manager.h"

void VelRawImage::LoadImage(const std::string& path, Done callBack, const std::string& materialPath, float targetAlpha) {
    if (path.empty()) {
        if (!callBack.IsNone()) callBack(nullptr);
        SetAlpha(0);
        return;
    }
    if (!materialPath.empty()) {
        // A material already requested is not loaded again; the alpha changes only if its handle
        // has arrived.
        if (!m_currentMaterialPath.empty() && m_currentMaterialPath == materialPath) {
            if (mShowMaterialRef) SetAlpha(targetAlpha);
        } else if (!LoadVelRawImageMat.IsNone()) {
            m_currentMaterialPath = materialPath;
            LoadVelRawImageMat(materialPath, this, MatDone());
        }
    }
    if (!m_CurrentPath.empty() && m_CurrentPath == path) {
        if (mShowImageRef) SetAlpha(targetAlpha);
        if (!callBack.IsNone()) callBack(this);
        return;
    }
    if (LoadVelRawImage.IsNone()) return;
    // The path is recorded before the hook is called, because the completion rejects a texture
    // whose path is not the current one.
    m_CurrentPath = path;
    // The loader sets alpha 1 and then calls this, so the caller's target alpha has the last word.
    LoadVelRawImage(path, this, Done([targetAlpha, callBack](VelRawImage* image) {
                        if (image) image->SetAlpha(targetAlpha);
                        if (!callBack.IsNone()) callBack(image);
                    }));
}

void VelRawImage::SetAlpha(float a) {
    engine::Color c = GetColor();
    c.a = std::clamp(a, 0.0f, 1.0f);
    SetColor(c);
}

void VelRawImage::SetGray(bool isGray) {
    _isGray = isGray;
    GrayManager::SetGaryWithAllChildren(GetTransform(), isGray);
}

void VelRawImage::SetTexture(std::shared_ptr<engine::Texture2D> t) {
    if (t == texture) return;
    texture = std::move(t);
    textureName = texture ? texture->Name() : std::string();
    SetAllDirty();
}

void VelRawImage::Awake() {
    engine::RawImage::Awake();
    if (!texture) SetAlpha(0);
}

void VelRawImage::OnDestroy() {
    GrayManager::RemoveMateril(GetTransform());
    engine::RawImage::OnDestroy();
    // Copies and images that never finished a load hold no handle, hence the tests.
    if (mShowImageRef) mShowImageRef->Release();
    if (mShowMaterialRef) mShowMaterialRef->Release();
    mShowImageRef.reset();
    mShowMaterialRef.reset();
}
