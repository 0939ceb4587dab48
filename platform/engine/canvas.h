// UI canvases: the component that draws a UI subtree in a sorting order of its own, and the
// raycaster that lets pointer input hit the graphics of a canvas.
//
// A root canvas (no enabled canvas above it) places its own rectangle when canvases update:
// drawn over the screen, it covers the screen (size = screen / scale factor, centred, scaled by the
// scale factor); drawn by a camera, it stands planeDistance in front of that camera, facing the
// same way, scaled so that one unit of its rectangle is one pixel of the camera's view at the
// scale factor 1. A canvas in world space is left where it is.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/event_system.h"

namespace engine {

class Camera;

enum class RenderMode { ScreenSpaceOverlay = 0, ScreenSpaceCamera = 1, WorldSpace = 2 };

class Canvas : public Behaviour {
public:
    Canvas() = default;

    // Whether this canvas sorts by its own order instead of its parent canvas's.
    bool OverrideSorting() const { return override_sorting_; }
    void SetOverrideSorting(bool on) { override_sorting_ = on; }
    // Draw order among canvases: higher draws above. A nested canvas without override sorting
    // reads its root's.
    int SortingOrder() const;
    void SetSortingOrder(int order) { sorting_order_ = order; }
    int SortingLayerID() const { return sorting_layer_; }
    void SetSortingLayerID(int id) { sorting_layer_ = id; }

    RenderMode renderMode() const;  // a nested canvas: its root's
    void SetRenderMode(RenderMode m);
    Camera* worldCamera() const;  // the camera that draws it (none: drawn as an overlay)
    void SetWorldCamera(Camera* c);
    float ScaleFactor() const;  // a nested canvas: its root's
    void SetScaleFactor(float s);  // above 0
    float referencePixelsPerUnit = 100;
    // Graphics snap to whole pixels: PixelAdjustPoint rounds a point of a graphic below it to the
    // pixel grid of the scale factor (a nested canvas: its root's flag).
    bool pixelPerfect = false;
    bool PixelPerfect() const;
    float planeDistance = 100;
    int TargetDisplay() const { return target_display_; }
    void SetTargetDisplay(int d) { target_display_ = d; }

    bool isRootCanvas() const;
    Canvas* rootCanvas() const;
    // Draw order of root canvases drawn over the screen: their enabling order.
    int renderOrder() const;

    // Places every root canvas, then runs the canvas update registry.
    static void ForceUpdateCanvases();
    static void PlaceRootCanvases();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void Place();
    bool override_sorting_ = false;
    int sorting_order_ = 0;
    int sorting_layer_ = 0;
    RenderMode render_mode_ = RenderMode::ScreenSpaceOverlay;
    Ref<Camera> camera_;
    float scale_factor_ = 1;
    int target_display_ = 0;
};

// The engine's graphic raycaster: every graphic of its canvas under the pointer, top first.
class GraphicRaycaster : public BaseRaycaster {
public:
    GraphicRaycaster() = default;
    enum class BlockingObjects { None = 0, TwoD = 1, ThreeD = 2, All = 3 };

    // Whether graphics that face away from the camera are left out of hits.
    bool IgnoreReversedGraphics() const { return ignore_reversed_graphics_; }
    void SetIgnoreReversedGraphics(bool on) { ignore_reversed_graphics_ = on; }
    BlockingObjects blockingObjects = BlockingObjects::None;  // kept; no physics blocking test is made

    // The canvas's camera; none for an overlay canvas or a camera canvas without a camera.
    Camera* eventCamera() const override;
    int sortOrderPriority() const override;
    int renderOrderPriority() const override;
    void Raycast(const PointerEventData& eventData, std::vector<RaycastResult>& resultAppendList) override;

    // Steps 1 to 5 of a raycast: false when nothing can be hit. `eventPosition` is the pointer
    // mapped to its display, `ray` set with a camera.
    bool Prepare(const Canvas* canvas, const Camera* cam, Vector2 position, Vector2& eventPosition, Ray& ray) const;
    // The hit test of one graphic's rectangle (cached geometry), through the camera or not.
    static bool ContainsScreenPoint(const Graphic* g, Vector2 p, const Camera* cam, const Ray& ray);
    // The far-clip test: with a camera, the graphic's screen-space z must not exceed the far clip.
    static bool BeforeFarClip(const Graphic* g, const Camera* cam);
    // Step 8 for one kept graphic: appends its result unless it faces away or lies behind.
    void AppendResult(const Graphic* g, const Canvas* canvas, const Camera* cam, const Ray& ray, Vector2 eventPosition,
                      std::vector<RaycastResult>& out) const;
    Canvas* GetCanvas() const;

    // A graphic's screen-space bounding box, a little larger than its rectangle: a pointer outside
    // cannot hit it (one behind the camera gets a box over everything).
    struct ScreenBound {
        float x0, y0, x1, y1;
        bool Contains(Vector2 p) const { return p.x >= x0 && p.x <= x1 && p.y >= y0 && p.y <= y1; }
    };
    // The bounds of `graphics` (a canvas's list, same order), kept until the scene or camera changes.
    const std::vector<ScreenBound>& Bounds(const std::vector<Graphic*>& graphics, const Camera* cam);

protected:
    mutable Ref<Canvas> canvas_;

private:
    bool ignore_reversed_graphics_ = true;
    std::vector<const Graphic*> hits_;  // scratch of the candidate pass
    std::vector<ScreenBound> bounds_;
    std::uint64_t bounds_epoch_ = 0;
    const Camera* bounds_camera_ = nullptr;
    const std::vector<Graphic*>* bounds_list_ = nullptr;
};

}  // namespace engine
