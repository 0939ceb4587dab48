// UI state of the engine: rectangle transforms, canvas scalers, images with colours, and cameras
// with a field of view. Nothing is drawn: these keep the values that UI code sets and reads back.
#pragma once

#include <memory>
#include <string>

#include "platform/engine/component.h"
#include "platform/engine/value_types.h"

namespace engine {

// The rectangle of a UI object, relative to its parent's rectangle: anchors (fractions of the
// parent), pivot (fraction of its own size), anchored position and size delta. The offsets are
// the distances of its lower-left and upper-right corners from their anchors:
//   offsetMin = anchoredPosition − sizeDelta × pivot
//   offsetMax = anchoredPosition + sizeDelta × (1 − pivot)
// Setting one offset moves that corner only.
class RectTransform final : public Component {
public:
    Vector2 AnchorMin() const { return anchor_min_; }
    void SetAnchorMin(Vector2 v) { anchor_min_ = v; }
    Vector2 AnchorMax() const { return anchor_max_; }
    void SetAnchorMax(Vector2 v) { anchor_max_ = v; }
    Vector2 Pivot() const { return pivot_; }
    void SetPivot(Vector2 v) { pivot_ = v; }
    Vector2 AnchoredPosition() const { return anchored_position_; }
    void SetAnchoredPosition(Vector2 v) { anchored_position_ = v; }
    Vector2 SizeDelta() const { return size_delta_; }
    void SetSizeDelta(Vector2 v) { size_delta_ = v; }

    Vector2 OffsetMin() const;
    void SetOffsetMin(Vector2 v);
    Vector2 OffsetMax() const;
    void SetOffsetMax(Vector2 v);

    // The rectangle in its own space: size = sizeDelta + (anchorMax - anchorMin) x the parent's
    // rectangle size (a parent without a RectTransform counts as size 0), corner = -pivot x size.
    Rect GetRect() const;
    // The rectangle's corners in world space through the object's transform: lower-left,
    // upper-left, upper-right, lower-right.
    void GetWorldCorners(Vector3 (&corners)[4]) const;

private:
    Vector2 anchor_min_{0.5f, 0.5f};
    Vector2 anchor_max_{0.5f, 0.5f};
    Vector2 pivot_{0.5f, 0.5f};
    Vector2 anchored_position_;
    Vector2 size_delta_{100, 100};
};

// Scales a canvas to the screen. With ScaleWithScreenSize and MatchWidthOrHeight, the match value
// 0 follows the width, 1 the height.
class CanvasScaler final : public Behaviour {
public:
    enum class ScaleMode { ConstantPixelSize = 0, ScaleWithScreenSize = 1, ConstantPhysicalSize = 2 };
    enum class ScreenMatchMode { MatchWidthOrHeight = 0, Expand = 1, Shrink = 2 };

    ScaleMode UiScaleMode() const { return scale_mode_; }
    void SetUiScaleMode(ScaleMode m) { scale_mode_ = m; }
    Vector2 ReferenceResolution() const { return reference_resolution_; }
    void SetReferenceResolution(Vector2 v) { reference_resolution_ = v; }
    ScreenMatchMode GetScreenMatchMode() const { return match_mode_; }
    void SetScreenMatchMode(ScreenMatchMode m) { match_mode_ = m; }
    float MatchWidthOrHeight() const { return match_; }
    void SetMatchWidthOrHeight(float v) { match_ = v; }

private:
    ScaleMode scale_mode_ = ScaleMode::ConstantPixelSize;
    Vector2 reference_resolution_{800, 600};
    ScreenMatchMode match_mode_ = ScreenMatchMode::MatchWidthOrHeight;
    float match_ = 0;
};

// A UI graphic with a colour (its alpha is its opacity).
class Graphic : public Behaviour {
public:
    Color GetColor() const { return color_; }
    void SetColor(Color c) { color_ = c; }
    bool RaycastTarget() const { return raycast_target_; }
    void SetRaycastTarget(bool on) { raycast_target_ = on; }

protected:
    Graphic() = default;

private:
    Color color_ = Color::White();
    bool raycast_target_ = true;
};

class Image final : public Graphic {
public:
    std::string spriteName;  // the sprite shown, by name
};

class Texture2D;
class RawImage final : public Graphic {
public:
    std::string textureName;             // the texture shown, by name
    std::shared_ptr<Texture2D> texture;  // its asset, when there is one
};

class RenderTexture;
class Camera final : public Behaviour {
public:
    // Where it renders: its target texture, or the screen when none (render_texture.h).
    std::shared_ptr<RenderTexture> targetTexture;
    Color backgroundColor{0.19f, 0.3f, 0.47f, 1};
    // Renders once now: fills the target texture with the background colour (render_texture.cpp).
    void Render();
    int screenRenderCount = 0;  // renders to the screen so far

    float FieldOfView() const { return field_of_view_; }  // vertical, degrees
    void SetFieldOfView(float degrees) { field_of_view_ = degrees; }
    float Depth() const { return depth_; }
    void SetDepth(float d) { depth_ = d; }

private:
    float field_of_view_ = 60;
    float depth_ = 0;
};

namespace detail {
// The engine's own component types that templates and scene files may name: "RectTransform",
// "Canvas", "GraphicRaycaster", "CanvasScaler", "Image", "RawImage", "Camera".
void RegisterEngineTemplateComponents();
}  // namespace detail

}  // namespace engine
