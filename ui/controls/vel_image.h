// VelImage and VelRawImage: image controls that load what they show by path, in their least form.
// A request for a path other than the current one stores the new path first and then calls the
// static load hook (installed by the bootstrap), whose completion sets the asset and its handle.
// A control holds at most one handle of each kind; Clear and destruction release them.
#pragma once

#include <memory>
#include <string>

#include "core/call_back.h"
#include "core/delegate.h"
#include "platform/engine/asset.h"
#include "platform/engine/object.h"
#include "platform/engine/ui.h"
#include "resource/h_res.h"
#include "resource/link/atlas_data.h"

class VelImage : public engine::Graphic {
public:
    using Done = QuarnCore::CallBack<VelImage*>;
    static inline core::Delegate<void(const std::string& path, VelImage* image, Done done)> LoadSingleVelImage;
    static inline core::Delegate<void(const std::string& path, const std::string& spriteName, VelImage* image, Done done)>
        LoadAtlasVelImage;

    // A single sprite by path.
    void SetSpritePath(const std::string& path, Done done = {});
    // A sprite of the atlas template at `path`.
    void SetAtlasSprite(const std::string& path, const std::string& spriteName, Done done = {});

    // Drops the sprite name, the sprite when asked, the held handle (released) and the atlas.
    void Clear(bool isClearSprite);
    // Shows the sprite `name` of the current atlas (nothing without one).
    void LoadSprite(const std::string& name);

    std::string m_Path;  // the path requested last
    std::string spriteName;
    std::shared_ptr<engine::Sprite> sprite;
    std::shared_ptr<ResourceLoad::ResRef> mCompleteRef;
    engine::Ref<FrameWork::AtlasData> mAtlas;

protected:
    void OnDestroy() override;
};

class VelRawImage : public engine::Graphic {
public:
    using MatDone = QuarnCore::CallBack<>;
    using Done = QuarnCore::CallBack<VelRawImage*>;
    static inline core::Delegate<void(const std::string& path, VelRawImage* image, MatDone done)> LoadVelRawImageMat;
    static inline core::Delegate<void(const std::string& path, VelRawImage* image, Done done)> LoadVelRawImage;

    void SetMaterialPath(const std::string& path, MatDone done = {});
    void SetTexturePath(const std::string& path, Done done = {});

    // The colour's alpha, 0 to 1.
    float Alpha() const { return GetColor().a; }
    void SetAlpha(float a);

    std::shared_ptr<ResourceLoad::ResRef> mShowMaterialRef;
    std::shared_ptr<ResourceLoad::ResRef> mShowImageRef;
    std::string m_MaterialPath;  // the material requested last
    std::string m_CurrentPath;   // the texture requested last
    std::shared_ptr<engine::Material> material;
    std::shared_ptr<engine::Texture2D> texture;

protected:
    void OnDestroy() override;
};

// The material creator of the UI effects: shaders through CustomGetShaderFunc when installed,
// else among the loaded ones.
class VelMaterialCreater {
public:
    static inline core::Delegate<std::shared_ptr<engine::Shader>(const std::string& name)> CustomGetShaderFunc;
    // A new material drawn with the shader `shaderName`; none when there is no such shader.
    static std::shared_ptr<engine::Material> CreateMaterial(const std::string& shaderName);
};
