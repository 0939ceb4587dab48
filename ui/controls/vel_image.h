// VelImage: the image control that shows a sprite loaded by path, single or out of an atlas
// template. It never loads anything itself: it calls one of two static hooks that the bootstrap
// installs (VelLoadFuncs), which hand it the sprite and its ResRef. It is transparent (alpha 0)
// from a request until the sprite arrives, then takes the requested alpha.
//
// Handles: the control owns at most one ResRef (mCompleteRef), of the sprite or atlas template
// shown; each completed load releases the previous one, Clear and destruction release it.
// Paths: m_currenPath is the path of the last request handed to a hook; a result for any other
// path is stale and released unseen by the installed hooks, so the last request wins.
//
// Also: grey (GrayManager) and black modes, mirroring, per-side cropping of the drawn quad, two
// generated shapes (a filled circle sector and a ring sector) and a hit test through an optional
// 2D collider. VelEmptyGraphic is an invisible graphic that only catches pointer hits.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/call_back.h"
#include "core/delegate.h"
#include "core/type_of.h"
#include "platform/engine/asset.h"
#include "platform/engine/object.h"
#include "platform/engine/ui.h"
#include "resource/h_res.h"
#include "resource/link/atlas_data.h"
#include "ui/controls/i_gray_member.h"

namespace engine {
class Collider2D;
}

class VelImage : public engine::Image, public IGrayMember {
public:
    enum class EType { Normal = 0, Circle = 1, Annulus = 2 };
    using Done = QuarnCore::CallBack<VelImage*>;

    VelImage() = default;
    // A copy (a cloned object) shows what the original shows but holds no handle and no request
    // of its own, so that each handle is still released once.
    VelImage(const VelImage& o);

    // Loader of atlas sprites: load the atlas template at the path; on arrival (image alive):
    // release what it shows, keep the new handle, set Atlas, LoadSprite(name), call `done` once.
    static inline core::Delegate<void(const std::string& path, const std::string& spriteName, VelImage* image, Done done)>
        LoadAtlasVelImage;
    // Loader of single sprites: the same with the sprite at the path.
    static inline core::Delegate<void(const std::string& path, VelImage* image, Done done)> LoadSingleVelImage;
    static inline float CenterPivot = 0.5f;  // the rect's centre in pivot units

    // ---- properties ----
    FrameWork::AtlasData* Atlas() const { return mAtlas.Get(); }
    void SetAtlas(FrameWork::AtlasData* atlas) { mAtlas = engine::Ref<FrameWork::AtlasData>(atlas); }
    const std::string& SpriteName() const { return mSpriteName; }
    // Resolves `name` in Atlas (AtlasData::FindSprite; no atlas: no sprite), shows the result and
    // records the name of the sprite actually shown (empty without one).
    void SetSpriteName(const std::string& name);
    // Shows `s` and records its name (empty for none).
    void SetSprite(std::shared_ptr<engine::Sprite> s);
    float Alpha() const { return GetColor().a; }
    void SetAlpha(float a);  // held to 0..1; only the alpha changes
    bool IsGray() const override { return _isGray; }
    bool IsBlack() const { return m_IsBlack; }
    EType EffectType() const { return effectType; }
    void SetEffectType(EType t);  // then the size-change step
    // The path of the last request handed to a hook (empty after Clear).
    const std::string& CurrentPath() const { return m_currenPath; }

    // ---- operations ----
    void LoadSprite(const std::string& name) { SetSpriteName(name); }
    // Shows sprite `spName` of the atlas template at `path`. A null or empty path or name: done
    // with none at once. The atlas already held or requested: the sprite at once, done with the
    // image. Else a load through LoadAtlasVelImage; done with the image when it arrives, with none
    // when it fails.
    void LoadAtlasSprite(const std::string& path, const std::string& spName, float alpha, Done done = {});
    // Shows the single sprite at `path`. A null or empty path: done with none at once. The path
    // already shown: the alpha only, no completion. The path still loading: done when it arrives.
    // Else a load through LoadSingleVelImage; done with the image, or with none when it fails.
    void LoadSingleSprite(const std::string& path, float alpha, Done done = {});
    // Records the state and has GrayManager grey or restore this object's image.
    void SetGray(bool isGray) override;
    // Black mode: on saves the colour and zeroes red, green and blue (alpha kept); off restores
    // them from the saved colour keeping the current alpha.
    void SetBlack(bool setBlack);
    void setCollider(engine::Collider2D* collider);
    // False when CanRaycast is off; without collider2d the image's alpha test; else whether the
    // collider holds the world point under the screen point on the rect's plane.
    bool IsRaycastLocationValid(engine::Vector2 screenPoint, const engine::Camera* eventCamera) const override;
    // Forgets the sprite name, the sprite too when asked, releases and forgets the held handle,
    // forgets the atlas and the current path (so that the same path loads again).
    void Clear(bool isClearSprite);

    // The two mesh passes of the Normal effect.
    void CullRectOffset(const engine::Vector4& offset, engine::VertexHelper& vh, const engine::Sprite* sprite, engine::Rect rect) const;
    void Flip(engine::VertexHelper& vh, bool x, bool y, engine::Rect rect) const;

    // ---- hook side (VelLoadFuncs and replacement hooks) ----
    // What a completed load does before it shows the new resource: releases the handle and the
    // sprite shown and forgets the atlas, keeping the current path.
    void ReleaseShown();
    // Whether `path` is the one requested last (a result for another one is stale).
    bool IsCurrent(const std::string& path) const { return !m_currenPath.empty() && m_currenPath == path; }

    // ---- fields ----
    engine::Ref<FrameWork::AtlasData> mAtlas;
    std::string mSpriteName;
    engine::Vector4 RectOffset;  // x left, y bottom, z right, w top, in rect units
    bool IsFlipX = false, IsFlipY = false;
    bool CanRaycast = true;
    engine::Ref<engine::Collider2D> collider2d;
    std::shared_ptr<ResourceLoad::ResRef> mCompleteRef;
    std::string m_currenPath;
    bool _isGray = false;
    engine::Color oldColor;
    EType effectType = EType::Normal;
    float FillPercent = 1;
    float Thickness = 5;
    int Segements = 20;

protected:
    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void OnDestroy() override;
    void OnRectTransformDimensionsChange() override;

public:
    // Normal: the image's mesh (nothing without a sprite), then the cull offset and the flip;
    // Circle and Annulus: the generated shape.
    void OnPopulateMesh(engine::VertexHelper& vh) override;

private:
    void SizeChanged();
    void PopulateShape(engine::VertexHelper& vh);
    // The generated vertex at (x, y): clamped into the rect, mapped onto the sprite's UVs.
    void ShapeVert(engine::VertexHelper& vh, float x, float y);
    // Makes the completion a hook gets for a request of `path`.
    Done Arrival(const std::string& path, float alpha, Done done);

    bool m_IsBlack = false;
    // A single-sprite load is under way for m_currenPath; later requests of it wait in mWaiting.
    bool mLoading = false;
    std::vector<std::pair<float, Done>> mWaiting;

    // Mesh cache of the shape effects, refreshed once per rebuild.
    engine::Rect _rect;
    float _uvScaleX = 0, _uvScaleY = 0, _uvMinX = 0, _uvMinY = 0;
    float _rectXMin = 0, _rectXMax = 0, _rectYMin = 0, _rectYMax = 0;
    engine::Color32 _color;
    engine::UIVertex _tmpVert = engine::UIVertex::simpleVert();
};

// An invisible graphic that catches pointer hits: it is registered and raycast like any graphic,
// but its mesh is always empty.
class VelEmptyGraphic : public engine::Graphic {
public:
    void OnPopulateMesh(engine::VertexHelper& vh) override { vh.Clear(); }
};

// Scripts add it by type (AddComponentE).
QN_TYPE(VelImage, engine::Behaviour)
