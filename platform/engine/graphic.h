// UI graphics: the vertices a graphic gives its canvas renderer, the modifiers that change them and
// its material, and the per-canvas registry of graphics that raycasters walk.
//
// A graphic is dirty in three ways (layout, vertices, material); each queues it once on the canvas
// update registry, which rebuilds it after LateUpdate: the graphic stage fills a VertexHelper
// through OnPopulateMesh, hands it to every IMeshModifier on the object (in component order) and
// gives the result to the CanvasRenderer, which keeps it; the material for rendering is the
// graphic's material passed through every IMaterialModifier on the object.
// Depth: the graphic's draw index among the graphics of its canvas (hierarchy order, each object
// before its children), -1 while it is not drawn.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <utility>
#include <vector>

#include "platform/engine/canvas_update_registry.h"
#include "platform/engine/object.h"
#include "platform/engine/ui_behaviour.h"
#include "platform/engine/value_types.h"

namespace engine {

class Camera;
class Canvas;
class Material;
class RectTransform;
class Texture2D;

struct UIVertex {
    Vector3 position;
    Vector3 normal{0, 0, -1};
    Vector4 tangent{1, 0, 0, -1};
    Color32 color{255, 255, 255, 255};
    Vector4 uv0, uv1, uv2, uv3;
    static UIVertex simpleVert() { return {}; }
};

// Storage that grows without filling what it adds: every vertex added is then written whole.
template <class T>
struct VertexAllocator : std::allocator<T> {
    template <class U>
    struct rebind {
        using other = VertexAllocator<U>;
    };
    VertexAllocator() = default;
    template <class U>
    VertexAllocator(const VertexAllocator<U>&) noexcept {}
    template <class U>
    void construct(U*) noexcept {}
    template <class U, class... A>
    void construct(U* p, A&&... a) {
        ::new (static_cast<void*>(p)) U(std::forward<A>(a)...);
    }
};

// Vertices and triangle indices under construction. Clear keeps the capacity.
class VertexHelper {
public:
    using VertexList = std::vector<UIVertex, VertexAllocator<UIVertex>>;
    class QuadWriter;

    void Clear() {
        verts_.clear();
        indices_.clear();
    }
    int currentVertCount() const { return static_cast<int>(verts_.size()); }
    int currentIndexCount() const { return static_cast<int>(indices_.size()); }
    void AddVert(Vector3 position, Color32 color, Vector4 uv0);
    void AddVert(const UIVertex& v) { verts_.push_back(v); }
    void AddTriangle(int a, int b, int c);
    // Four vertices, two triangles (0, 1, 2) and (2, 3, 0).
    void AddUIVertexQuad(const UIVertex (&quad)[4]);
    void PopulateUIVertex(UIVertex& v, int i) const { v = verts_[static_cast<std::size_t>(i)]; }
    void SetUIVertex(const UIVertex& v, int i) { verts_[static_cast<std::size_t>(i)] = v; }
    // One vertex per triangle corner, in index order (into `stream`, replacing it).
    void GetUIVertexStream(std::vector<UIVertex>& stream) const;
    // Replaces the content with a triangle list: every three vertices one triangle.
    void AddUIVertexTriangleStream(const std::vector<UIVertex>& stream);
    const VertexList& Vertices() const { return verts_; }
    const std::vector<int>& Indices() const { return indices_; }

private:
    VertexList verts_;
    std::vector<int> indices_;
};

// Adds a known number of quads, each as AddUIVertexQuad would, written straight into the helper's
// storage: exactly `quads` Put calls follow. A run of quads larger than the caches is written past
// them (streaming stores: no line is read before it is overwritten), fenced when the writer ends.
class VertexHelper::QuadWriter {
public:
    QuadWriter(VertexHelper& vh, int quads);
    ~QuadWriter();
    QuadWriter(const QuadWriter&) = delete;
    QuadWriter& operator=(const QuadWriter&) = delete;
    void Put(const UIVertex (&quad)[4]) {
        if (stream_) Stream(next_, quad);
        else std::copy(std::begin(quad), std::end(quad), next_);
        next_ += 4;
    }

    // Runs of at least this many bytes of vertices are streamed.
    static constexpr std::size_t kStreamBytes = std::size_t{16} << 20;

private:
    static void Stream(UIVertex* to, const UIVertex (&quad)[4]);
    UIVertex* next_;
    bool stream_;
};

// Keeps what a graphic gave it: vertices, indices, materials (with the texture), colour, clipping
// and culling; and the depth its canvas drew it at.
class CanvasRenderer final : public Component {
public:
    void SetMesh(const VertexHelper& vh);  // copies; keeps its buffers' capacity
    void Clear();
    const std::vector<UIVertex>& Vertices() const { return vertices_; }
    const std::vector<int>& Indices() const { return indices_; }
    int meshUpdateCount = 0;

    int materialCount() const { return static_cast<int>(materials_.size()); }
    void SetMaterialCount(int n);
    void SetMaterial(std::shared_ptr<Material> m, int index);
    Material* GetMaterial(int index = 0) const;
    void SetTexture(std::shared_ptr<Object> texture) { texture_ = std::move(texture); }
    Object* GetTexture() const { return texture_.get(); }
    Color GetColor() const { return color_; }
    void SetColor(Color c) { color_ = c; }
    float GetAlpha() const { return color_.a; }
    void SetAlpha(float a) { color_.a = a; }

    bool cull = false;  // left out of drawing (and of raycasts)
    void EnableRectClipping(Rect canvasRect);
    void DisableRectClipping() { has_clipping_ = false; }
    bool hasRectClipping() const { return has_clipping_; }
    Rect clippingRect() const { return clip_; }
    int absoluteDepth() const { return depth_; }
    void SetAbsoluteDepth(int d) { depth_ = d; }  // the canvas's draw order (graphic registry)

private:
    std::vector<UIVertex> vertices_;
    std::vector<int> indices_;
    std::vector<std::shared_ptr<Material>> materials_;
    std::shared_ptr<Object> texture_;
    Color color_ = Color::White();
    bool has_clipping_ = false;
    Rect clip_;
    int depth_ = -1;
};

class IMeshModifier {
public:
    virtual ~IMeshModifier() = default;
    virtual void ModifyMesh(VertexHelper& vh) = 0;
};
class IMaterialModifier {
public:
    virtual ~IMaterialModifier() = default;
    virtual std::shared_ptr<Material> GetModifiedMaterial(const std::shared_ptr<Material>& baseMaterial) = 0;
};
// A component that may refuse pointer positions for the graphics at and below its object.
class ICanvasRaycastFilter {
public:
    virtual ~ICanvasRaycastFilter() = default;
    virtual bool IsRaycastLocationValid(Vector2 screenPoint, const Camera* eventCamera) const = 0;
};

class Graphic : public UIBehaviour, public ICanvasElement {
public:
    Color GetColor() const { return color_; }
    void SetColor(Color c);  // a different colour dirties the vertices
    bool RaycastTarget() const { return raycast_target_; }
    void SetRaycastTarget(bool on);

    // The material set (none: the default UI material) and the one drawn with.
    std::shared_ptr<Material> material() const;
    void SetMaterial(std::shared_ptr<Material> m);
    std::shared_ptr<Material> materialForRendering();
    virtual Object* mainTexture() const { return nullptr; }
    static std::shared_ptr<Material> defaultGraphicMaterial();  // shader "UI/Default"

    Canvas* canvas() const;  // the nearest enabled canvas at or above the object
    CanvasRenderer* canvasRenderer();  // added on first use
    CanvasRenderer* canvasRendererIfAny() const { return renderer_; }
    RectTransform* rectTransform() const;
    int depth() const { return renderer_ ? renderer_->absoluteDepth() : -1; }

    virtual void SetAllDirty();
    virtual void SetLayoutDirty();
    virtual void SetVerticesDirty();
    virtual void SetMaterialDirty();
    bool VerticesDirty() const { return verts_dirty_; }
    bool MaterialDirty() const { return material_dirty_; }

    void Rebuild(CanvasUpdate update) override;
    // The graphic's rectangle in its own space (its RectTransform's).
    Rect GetPixelAdjustedRect() const;
    // Whether the pointer may hit this graphic: walks up from its object through the raycast
    // filters (masks) and canvas groups (a group that does not block raycasts refuses), stopping
    // after a canvas that overrides sorting.
    virtual bool Raycast(Vector2 screenPoint, const Camera* eventCamera) const;

    // Vertex positions are in the rect's own space. The default: one quad of the rect in the colour.
    virtual void OnPopulateMesh(VertexHelper& vh);

    // ---- cached raycast geometry (graphic_registry.cpp) ----
    struct Geometry {
        std::uint64_t epoch = 0;
        Vector3 origin;     // world position of the object
        Vector3 normal;     // its forward axis
        float inv[9] = {};  // world offset → local (3×3, row major)
        Rect rect;
        bool valid = false;  // has a RectTransform and an invertible pose
    };
    const Geometry& RaycastGeometry() const;

protected:
    Graphic() = default;
    Graphic(const Graphic& o) : UIBehaviour(o), ICanvasElement(o), color_(o.color_), raycast_target_(o.raycast_target_), material_(o.material_) {}
    void OnEnable() override;
    void OnDisable() override;
    void OnRectTransformDimensionsChange() override;
    void OnCanvasHierarchyChanged() override;
    void OnTransformParentChanged() override;
    Object* ElementObject() override { return this; }
    virtual void UpdateGeometry();
    virtual void UpdateMaterial();

private:
    void Reregister();
    Color color_ = Color::White();
    bool raycast_target_ = true;
    std::shared_ptr<Material> material_;
    CanvasRenderer* renderer_ = nullptr;
    Ref<Canvas> canvas_;  // the one registered with
    bool verts_dirty_ = false, material_dirty_ = false;
    mutable Geometry geometry_;
};

// A graphic that masks can clip (RectMask2D) and stencil (Mask).
class MaskableGraphic : public Graphic, public IMaterialModifier {
public:
    bool maskable = true;
    bool isMaskingGraphic = false;  // set by a Mask on the same object
    std::shared_ptr<Material> GetModifiedMaterial(const std::shared_ptr<Material>& baseMaterial) override;
    // The clipping of the RectMask2Ds above it, applied in the graphic stage (culled when the
    // graphic's rectangle lies wholly outside).
    void RecalculateClipping();
    int StencilDepth() const;  // Masks above it (its own included when it is the masking graphic)

protected:
    MaskableGraphic() = default;
    void Rebuild(CanvasUpdate update) override;

private:
    std::shared_ptr<Material> mask_material_;  // kept between rebuilds
};

// The graphics of each canvas, in the order they were registered (their canvas's order).
class GraphicRegistry {
public:
    static void RegisterGraphicForCanvas(Canvas* c, Graphic* g);
    static void UnregisterGraphicForCanvas(Canvas* c, Graphic* g);
    // The canvas's graphics (an empty list for none); depths are brought up to date first.
    static const std::vector<Graphic*>& GetGraphicsForCanvas(const Canvas* c);
    static void RemoveCanvas(const Canvas* c);  // its list, when it is disabled
    static void Reset();
};

}  // namespace engine
