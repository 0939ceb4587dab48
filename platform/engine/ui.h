// UI state of the engine: rectangle transforms, canvas scalers, images, raw images and masks.
// Nothing is drawn: graphics keep the meshes and materials they give their canvas renderers.
#pragma once

#include <memory>
#include <string>

#include "platform/engine/camera.h"
#include "platform/engine/canvas_update_registry.h"
#include "platform/engine/component.h"
#include "platform/engine/graphic.h"
#include "platform/engine/value_types.h"

namespace engine {

class Sprite;
class Texture2D;

// The rectangle of a UI object, relative to its parent's rectangle: anchors (fractions of the
// parent), pivot (fraction of its own size), anchored position and size delta. The offsets are
// the distances of its lower-left and upper-right corners from their anchors:
//   offsetMin = anchoredPosition − sizeDelta × pivot
//   offsetMax = anchoredPosition + sizeDelta × (1 − pivot)
// Setting one offset moves that corner only.
// The anchored position is where the pivot stands from the anchor reference point, in the
// parent's space:
//   localPosition.xy = parentRect.min + parentRect.size × lerp(anchorMin, anchorMax, pivot) + anchoredPosition
// (a parent without a RectTransform counts as a rectangle of size 0 at 0). Setting the anchors,
// pivot or size keeps the anchored position; when a rectangle changes size, its child rectangles
// keep theirs. A change of size tells the object's UI behaviours (OnRectTransformDimensionsChange).
class RectTransform final : public Component, public ICanvasElement {
public:
    enum class Axis { Horizontal = 0, Vertical = 1 };
    enum class Edge { Left = 0, Right = 1, Top = 2, Bottom = 3 };

    Vector2 AnchorMin() const { return anchor_min_; }
    void SetAnchorMin(Vector2 v);
    Vector2 AnchorMax() const { return anchor_max_; }
    void SetAnchorMax(Vector2 v);
    Vector2 Pivot() const { return pivot_; }
    void SetPivot(Vector2 v);
    Vector2 AnchoredPosition() const;
    void SetAnchoredPosition(Vector2 v);
    Vector3 AnchoredPosition3D() const;
    void SetAnchoredPosition3D(Vector3 v);
    Vector2 SizeDelta() const { return size_delta_; }
    void SetSizeDelta(Vector2 v);

    Vector2 OffsetMin() const;
    void SetOffsetMin(Vector2 v);
    Vector2 OffsetMax() const;
    void SetOffsetMax(Vector2 v);

    // The rectangle in its own space: size = sizeDelta + (anchorMax - anchorMin) x the parent's
    // rectangle size (a parent without a RectTransform counts as size 0), corner = -pivot x size.
    Rect GetRect() const;
    Rect rect() const { return GetRect(); }
    // The rectangle's corners in its own space and in world space through the object's transform:
    // lower-left, upper-left, upper-right, lower-right.
    void GetLocalCorners(Vector3 (&corners)[4]) const;
    void GetWorldCorners(Vector3 (&corners)[4]) const;
    // Sets the size along one axis so that the rectangle is `size` long with the current anchors.
    void SetSizeWithCurrentAnchors(Axis axis, float size);
    // Anchors to one edge of the parent, `inset` from it, `size` long along that axis.
    void SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size);
    // The transform's SetParent (keeping the world pose or the local one).
    void SetParent(Transform* parent, bool worldPositionStays = true);

    // The layout rebuild queued for this root (LayoutRebuilder::MarkLayoutForRebuild).
    void Rebuild(CanvasUpdate executing) override;
    Object* ElementObject() override { return this; }

private:
    // The point the anchored position counts from, in the parent's space, for a parent rect.
    Vector2 AnchorReference(const Rect& parent) const;
    Rect ParentRect() const;
    // Applies `change` keeping the anchored position, then re-places the child rectangles.
    template <class F>
    void Change(F&& change);
    // The parent's rectangle was `oldParent` before it changed: keep the anchored position.
    void ParentRectChanged(const Rect& oldParent);
    void ChildrenKeepPlace(const Rect& before);

    Vector2 anchor_min_{0.5f, 0.5f};
    Vector2 anchor_max_{0.5f, 0.5f};
    Vector2 pivot_{0.5f, 0.5f};
    Vector2 size_delta_{100, 100};
};

// Scales a canvas to the screen (each Update, and at once when a setting changes): sets its
// canvas's scale factor. ConstantPixelSize: scaleFactor. ScaleWithScreenSize: MatchWidthOrHeight
// blends log2(screen.x / reference.x) and log2(screen.y / reference.y) by the match value (0
// follows the width, 1 the height); Expand takes the smaller ratio, Shrink the larger.
// ConstantPhysicalSize: dpi / 96 (the default sprite dpi).
class CanvasScaler final : public UIBehaviour {
public:
    enum class ScaleMode { ConstantPixelSize = 0, ScaleWithScreenSize = 1, ConstantPhysicalSize = 2 };
    enum class ScreenMatchMode { MatchWidthOrHeight = 0, Expand = 1, Shrink = 2 };

    ScaleMode UiScaleMode() const { return scale_mode_; }
    void SetUiScaleMode(ScaleMode m) { scale_mode_ = m; Handle(); }
    Vector2 ReferenceResolution() const { return reference_resolution_; }
    void SetReferenceResolution(Vector2 v) { reference_resolution_ = v; Handle(); }
    ScreenMatchMode GetScreenMatchMode() const { return match_mode_; }
    void SetScreenMatchMode(ScreenMatchMode m) { match_mode_ = m; Handle(); }
    float MatchWidthOrHeight() const { return match_; }
    void SetMatchWidthOrHeight(float v) { match_ = v; Handle(); }
    float ScaleFactor() const { return scale_factor_; }
    void SetScaleFactor(float s) { scale_factor_ = s; Handle(); }
    // The scale factor the settings give for a screen of that size.
    float ScaleFor(Vector2 screen) const;
    void Handle();

protected:
    void OnEnable() override { Handle(); }
    void Update() override { Handle(); }

private:
    ScaleMode scale_mode_ = ScaleMode::ConstantPixelSize;
    Vector2 reference_resolution_{800, 600};
    ScreenMatchMode match_mode_ = ScreenMatchMode::MatchWidthOrHeight;
    float match_ = 0;
    float scale_factor_ = 1;
};

// An image: a sprite (none: a white quad), drawn simple (one quad of the rect, the sprite's UVs),
// sliced (nine quads: the sprite's border kept at its size, the middle stretched) or filled (one
// quad cut at fillAmount along the fill method, from the fill origin: 0 left/bottom, 1 right/top).
// Tiled is drawn as simple. It is also the raycast filter of its own object: with an alpha
// threshold above 0 a pointer hits only where the sprite's texture pixel has at least that alpha.
class Image : public MaskableGraphic, public ICanvasRaycastFilter {
public:
    enum class Type { Simple = 0, Sliced = 1, Tiled = 2, Filled = 3 };
    enum class FillMethod { Horizontal = 0, Vertical = 1 };
    std::string spriteName;  // the sprite shown, by name
    std::shared_ptr<Sprite> sprite() const { return sprite_; }
    void SetSprite(std::shared_ptr<Sprite> s);
    Type type() const { return type_; }
    void SetType(Type t);
    bool preserveAspect = false;
    FillMethod fillMethod() const { return fill_method_; }
    void SetFillMethod(FillMethod m);
    float fillAmount() const { return fill_amount_; }
    void SetFillAmount(float v);  // held to 0..1
    int fillOrigin() const { return fill_origin_; }
    void SetFillOrigin(int o);
    // 0: every point of the rect hits (the default); above 1: nothing hits.
    float alphaHitTestMinimumThreshold = 0;
    // The sprite's size (0 without a sprite), the image's preferred layout size.
    float preferredWidth() const;
    float preferredHeight() const;
    // Sizes the rect to the sprite's pixel size (nothing without a sprite).
    void SetNativeSize();
    Object* mainTexture() const override;
    void OnPopulateMesh(VertexHelper& vh) override;
    // The alpha test. A texture whose pixels are not readable logs an error and lets the hit pass.
    bool IsRaycastLocationValid(Vector2 screenPoint, const Camera* eventCamera) const override;

private:
    std::shared_ptr<Sprite> sprite_;
    Type type_ = Type::Simple;
    FillMethod fill_method_ = FillMethod::Horizontal;
    float fill_amount_ = 1;
    int fill_origin_ = 0;
};

// A raw image: a texture drawn as one quad with the texture's uvRect.
class RawImage : public MaskableGraphic {
public:
    std::string textureName;             // the texture shown, by name
    std::shared_ptr<Texture2D> texture;  // its asset, when there is one
    Rect uvRect{0, 0, 1, 1};
    Object* mainTexture() const override;
    void OnPopulateMesh(VertexHelper& vh) override;
};

// Masks the graphics below it to its own graphic's shape (stencil); showMaskGraphic draws it.
class Mask final : public UIBehaviour, public ICanvasRaycastFilter {
public:
    bool showMaskGraphic = true;
    bool MaskEnabled() const { return IsActiveAndEnabled() && graphic() != nullptr; }
    Graphic* graphic() const;
    // The pointer must fall inside its rectangle.
    bool IsRaycastLocationValid(Vector2 sp, const Camera* eventCamera) const override;

protected:
    void OnEnable() override;
    void OnDisable() override;
};

// Clips the graphics below it to its rectangle (no stencil): graphics wholly outside are culled.
class RectMask2D final : public UIBehaviour, public ICanvasRaycastFilter {
public:
    // Its rectangle in its canvas's space.
    Rect CanvasRect() const;
    bool IsRaycastLocationValid(Vector2 sp, const Camera* eventCamera) const override;

protected:
    void OnEnable() override;
    void OnDisable() override;
};

namespace detail {
// The engine's own component types that templates and scene files may name: "RectTransform",
// "Canvas", "GraphicRaycaster", "CanvasScaler", "Image", "RawImage", "Camera".
void RegisterEngineTemplateComponents();
// Dirties the graphics at and below `go` (masks changed).
void DirtyMaterialsBelow(GameObject* go);
}  // namespace detail

}  // namespace engine
