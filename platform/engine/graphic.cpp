/*
 * Turns UI elements into vertex, index and material data and works out their clipping, draw order
 * and raycast filtering. Setters that change the look don't rebuild at once: they set a dirty flag
 * and register with CanvasUpdateRegistry, and Rebuild at the PreRender step fills one shared
 * VertexHelper, runs the object's modifiers and hands the result to the CanvasRenderer. Maskable
 * graphics add stencil values and clip rectangles from the masks above them. A registry lists
 * graphics per canvas and renumbers depths when the order epoch has moved. Helper and registry are
 * statics without locks, so use them from one thread.
 */
#include "platform/engine/graphic.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cmath>
#include <iterator>
#include <unordered_map>

#include "platform/engine/asset.h"
#include "platform/engine/camera.h"
#include "platform/engine/canvas.h"
#include "platform/engine/canvas_group.h"
#include "platform/engine/game_object.h"
#include "platform/engine/layout.h"
#include "platform/engine/rect_transform_utility.h"
#include "platform/engine/scene_epoch.h"
#include "platform/engine/transform.h"
#include "platform/engine/ui.h"

namespace engine {

// ---- VertexHelper ----

namespace {
// The two triangles of the quad from vertex s, written in place (not built aside and copied: six
// narrow stores read back as one wide load wait for each other).
void SixIndices(int* x, int s) {
    // For s = 4 this writes 4 5 6 and 6 7 4: both triangles share the diagonal from the first to
    // the third vertex and wind the same way.
    x[0] = s, x[1] = s + 1, x[2] = s + 2, x[3] = s + 2, x[4] = s + 3, x[5] = s;
}
}  // namespace

void VertexHelper::AddVert(Vector3 position, Color32 color, Vector4 uv0) {
    UIVertex v;
    v.position = position;
    v.color = color;
    v.uv0 = uv0;
    verts_.push_back(v);
}

void VertexHelper::AddTriangle(int a, int b, int c) {
    indices_.push_back(a);
    indices_.push_back(b);
    indices_.push_back(c);
}

void VertexHelper::AddUIVertexQuad(const UIVertex (&quad)[4]) {
    // One capacity check and one block copy for the four vertices, one check for the six indices.
    const int start = currentVertCount();
    verts_.insert(verts_.end(), std::begin(quad), std::end(quad));
    const std::size_t i0 = indices_.size();
    indices_.resize(i0 + 6);
    SixIndices(indices_.data() + i0, start);
}

// Makes room for all quads at once and writes their indices up front, so that just vertices remain
// to be put. With 4 vertices present and quads = 3, first is 4, n is 12 and the indices grow by
// 18. A negative count acts as zero. next_ points into verts_, so nothing else may grow the
// helper's vertices while the writer is in use.
VertexHelper::QuadWriter::QuadWriter(VertexHelper& vh, int quads) {
    const std::size_t first = vh.verts_.size(), n = 4 * static_cast<std::size_t>(std::max(quads, 0));
    vh.verts_.resize(first + n);  // unfilled: every Put writes its four vertices whole
    const std::size_t i0 = vh.indices_.size();
    vh.indices_.resize(i0 + 6 * n / 4);
    int* x = vh.indices_.data() + i0;
    for (std::size_t v = first; v < first + n; v += 4, x += 6) SixIndices(x, static_cast<int>(v));
    next_ = vh.verts_.data() + first;
    // Four vertices are 432 bytes, 27 lanes of 16: a run that starts on a lane stays on lanes.
    static_assert(4 * sizeof(UIVertex) % 16 == 0);
#if defined(__SSE2__)
    // Streaming stores bypass the cache, so they are kept for runs of at least kStreamBytes. They
    // also need a destination aligned to 16 bytes, which is tested here because the run may start
    // anywhere in the buffer.
    stream_ = n * sizeof(UIVertex) >= kStreamBytes && reinterpret_cast<std::uintptr_t>(next_) % 16 == 0;
#else
    stream_ = false;
#endif
}

VertexHelper::QuadWriter::~QuadWriter() {
#if defined(__SSE2__)
    // Streaming stores are weakly ordered; the fence puts them before any store that follows the
    // writer's end.
    if (stream_) _mm_sfence();
#endif
}

void VertexHelper::QuadWriter::Stream(UIVertex* to, const UIVertex (&quad)[4]) {
#if defined(__SSE2__)
    const auto* from = reinterpret_cast<const unsigned char*>(quad);
    // The destination must be aligned to 16 bytes, as the constructor checks before setting
    // stream_. The source may sit anywhere, hence the unaligned load.
    auto* dst = reinterpret_cast<__m128i*>(to);
    for (std::size_t i = 0; i < 4 * sizeof(UIVertex) / 16; ++i)
        _mm_stream_si128(dst + i, _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + 16 * i)));
#else
    std::copy(std::begin(quad), std::end(quad), to);
#endif
}

// Flattens the mesh to three vertices per triangle, so a quad comes out as six vertices with the
// shared corners repeated.
void VertexHelper::GetUIVertexStream(std::vector<UIVertex>& stream) const {
    stream.clear();
    for (int i : indices_) stream.push_back(verts_[static_cast<std::size_t>(i)]);
}

void VertexHelper::AddUIVertexTriangleStream(const std::vector<UIVertex>& stream) {
    Clear();
    // Corners aren't merged again: a quad passed through GetUIVertexStream and back has six
    // vertices instead of four. Writing the test as i + 2 < size drops an incomplete triangle at
    // the end (7 vertices give 2 triangles) and avoids unsigned wraparound on an empty stream.
    for (std::size_t i = 0; i + 2 < stream.size(); i += 3) {
        const int start = currentVertCount();
        verts_.push_back(stream[i]);
        verts_.push_back(stream[i + 1]);
        verts_.push_back(stream[i + 2]);
        AddTriangle(start, start + 1, start + 2);
    }
}

// ---- CanvasRenderer ----

void CanvasRenderer::SetMesh(const VertexHelper& vh) {
    // Copies the data, because the caller's helper is cleared and refilled for the next graphic.
    // assign can reuse the capacity left from the last mesh.
    vertices_.assign(vh.Vertices().begin(), vh.Vertices().end());
    indices_.assign(vh.Indices().begin(), vh.Indices().end());
    ++meshUpdateCount;
}

void CanvasRenderer::Clear() {
    vertices_.clear();
    indices_.clear();
}

void CanvasRenderer::SetMaterialCount(int n) { materials_.resize(static_cast<std::size_t>(std::max(n, 0))); }

void CanvasRenderer::SetMaterial(std::shared_ptr<Material> m, int index) {
    if (index < 0) return;
    // Grows the list on demand; slots skipped on the way hold null, which GetMaterial also returns
    // for an index out of range.
    if (index >= materialCount()) SetMaterialCount(index + 1);
    materials_[static_cast<std::size_t>(index)] = std::move(m);
}

Material* CanvasRenderer::GetMaterial(int index) const {
    return index >= 0 && index < materialCount() ? materials_[static_cast<std::size_t>(index)].get() : nullptr;
}

void CanvasRenderer::EnableRectClipping(Rect canvasRect) {
    has_clipping_ = true;
    clip_ = canvasRect;
}

// ---- Graphic ----

std::shared_ptr<Material> Graphic::defaultGraphicMaterial() {
    // Built on the first call and then shared by every graphic without a material of its own, so a
    // change to it shows on all of them.
    static std::shared_ptr<Material> m = [] {
        auto mat = std::make_shared<Material>();
        mat->shaderName = "UI/Default";
        mat->SetName("Default UI Material");
        return mat;
    }();
    return m;
}

void Graphic::SetColor(Color c) {
    if (c == color_) return;
    color_ = c;
    SetVerticesDirty();
}

void Graphic::SetRaycastTarget(bool on) {
    if (on == raycast_target_) return;
    raycast_target_ = on;
    detail::OrderChanged();
}

std::shared_ptr<Material> Graphic::material() const { return material_ ? material_ : defaultGraphicMaterial(); }

void Graphic::SetMaterial(std::shared_ptr<Material> m) {
    if (m == material_) return;
    material_ = std::move(m);
    SetMaterialDirty();
}

std::shared_ptr<Material> Graphic::materialForRendering() {
    std::shared_ptr<Material> m = material();
    GameObject* go = GetGameObject();
    if (!go) return m;
    // Modifiers form a chain in component order, each receiving the result of the one before.
    // Disabled behaviours are left out, while a modifier that isn't a Behaviour has no enabled
    // state and takes part regardless.
    for (int i = 0; i < go->ComponentCount(); ++i)
        if (auto* mod = dynamic_cast<IMaterialModifier*>(go->ComponentAt(i)))
            if (auto* b = dynamic_cast<Behaviour*>(go->ComponentAt(i)); !b || b->IsActiveAndEnabled()) m = mod->GetModifiedMaterial(m);
    return m;
}

Canvas* Graphic::canvas() const {
    // The cached canvas wins while it is set. Otherwise the nearest enabled canvas on this object
    // or above is returned without being stored; Reregister does the storing.
    if (Canvas* c = canvas_.Get()) return c;
    GameObject* go = GetGameObject();
    for (GameObject* g = go; g; g = detail::ParentObject(g))
        if (auto* c = g->GetComponent<Canvas>(); c && c->IsActiveAndEnabled()) return c;
    return nullptr;
}

CanvasRenderer* Graphic::canvasRenderer() {
    // The cached pointer is dropped once its renderer is destroyed, and a missing renderer is
    // added. The result can still be null, with no object or when the object refuses new
    // components, so callers test it.
    if (renderer_ && !renderer_->IsDestroyed()) return renderer_;
    renderer_ = nullptr;
    if (GameObject* go = GetGameObject()) {
        renderer_ = go->GetComponent<CanvasRenderer>();
        if (!renderer_) renderer_ = go->AddComponent<CanvasRenderer>();
    }
    return renderer_;
}

RectTransform* Graphic::rectTransform() const {
    GameObject* go = GetGameObject();
    return go ? go->GetComponent<RectTransform>() : nullptr;
}

void Graphic::SetAllDirty() {
    SetLayoutDirty();
    SetVerticesDirty();
    SetMaterialDirty();
}

void Graphic::SetLayoutDirty() {
    if (IsActiveAndEnabled()) LayoutRebuilder::MarkLayoutForRebuild(rectTransform());
}

void Graphic::SetVerticesDirty() {
    // A change made while the graphic is inactive leaves no flag behind. Nothing is lost, because
    // OnEnable marks everything dirty.
    if (!IsActiveAndEnabled()) return;
    verts_dirty_ = true;
    CanvasUpdateRegistry::RegisterCanvasElementForGraphicRebuild(this);
}

void Graphic::SetMaterialDirty() {
    if (!IsActiveAndEnabled()) return;
    material_dirty_ = true;
    CanvasUpdateRegistry::RegisterCanvasElementForGraphicRebuild(this);
}

void Graphic::Rebuild(CanvasUpdate update) {
    if (update != CanvasUpdate::PreRender || !IsActiveAndEnabled()) return;
    if (verts_dirty_) {
        UpdateGeometry();
        verts_dirty_ = false;
    }
    if (material_dirty_) {
        UpdateMaterial();
        material_dirty_ = false;
    }
}

namespace {
VertexHelper& SharedVertexHelper() {
    static VertexHelper vh;  // one for every rebuild: its buffers keep their capacity
    return vh;
}
}  // namespace

void Graphic::UpdateGeometry() {
    // The helper is shared by all graphics, so a mesh hook or modifier must not trigger another
    // graphic's UpdateGeometry: that would clear the mesh being built.
    VertexHelper& vh = SharedVertexHelper();
    vh.Clear();
    // Without a rect transform the helper stays empty, and SetMesh then replaces the old mesh with
    // whatever the modifiers add, if anything.
    if (rectTransform()) OnPopulateMesh(vh);
    GameObject* go = GetGameObject();
    for (int i = 0; go && i < go->ComponentCount(); ++i)
        if (auto* mod = dynamic_cast<IMeshModifier*>(go->ComponentAt(i)))
            if (auto* b = dynamic_cast<Behaviour*>(go->ComponentAt(i)); !b || b->IsActiveAndEnabled()) mod->ModifyMesh(vh);
    if (CanvasRenderer* r = canvasRenderer()) r->SetMesh(vh);
}

void Graphic::UpdateMaterial() {
    CanvasRenderer* r = canvasRenderer();
    if (!r) return;
    r->SetMaterialCount(1);
    r->SetMaterial(materialForRendering(), 0);
    Object* tex = mainTexture();
    // shared_from_this needs the texture to be held by a shared_ptr already; otherwise it throws.
    r->SetTexture(tex ? tex->shared_from_this() : nullptr);
}

void Graphic::OnPopulateMesh(VertexHelper& vh) {
    const Rect r = GetPixelAdjustedRect();
    const Color32 c(color_);
    // Corners run from the minimum corner up, across and down, with uv from 0 to 1. A rect at
    // (-50, -50) sized 100 by 100 gives (-50, -50), (-50, 50), (50, 50), (50, -50). The indices
    // below are absolute, so the helper must arrive empty.
    vh.AddVert({r.x, r.y, 0}, c, {0, 0, 0, 0});
    vh.AddVert({r.x, r.YMax(), 0}, c, {0, 1, 0, 0});
    vh.AddVert({r.XMax(), r.YMax(), 0}, c, {1, 1, 0, 0});
    vh.AddVert({r.XMax(), r.y, 0}, c, {1, 0, 0, 0});
    vh.AddTriangle(0, 1, 2);
    vh.AddTriangle(2, 3, 0);
}

Rect Graphic::GetPixelAdjustedRect() const {
    const RectTransform* rt = rectTransform();
    return rt ? rt->GetRect() : Rect{};
}

bool Graphic::Raycast(Vector2 sp, const Camera* eventCamera) const {
    if (!IsActiveAndEnabled()) return false;
    // Doesn't test the point against the graphic's own rect; it asks this object and its ancestors
    // for a veto, and one is enough.
    for (GameObject* go = GetGameObject(); go; go = detail::ParentObject(go)) {
        bool stop = false;
        for (int i = 0; i < go->ComponentCount(); ++i) {
            Component* c = go->ComponentAt(i);
            // A canvas that overrides sorting cuts the graphic off from what lies above it. The
            // loop still finishes this object's components, so a group or filter beside that
            // canvas keeps its say.
            if (auto* cv = dynamic_cast<Canvas*>(c); cv && cv->OverrideSorting()) stop = true;
            if (auto* group = dynamic_cast<CanvasGroup*>(c)) {
                if (group->IsActiveAndEnabled() && !group->BlocksRaycasts()) return false;
                continue;
            }
            if (auto* f = dynamic_cast<ICanvasRaycastFilter*>(c))
                if (!f->IsRaycastLocationValid(sp, eventCamera)) return false;
        }
        if (stop) break;
    }
    return true;
}

void Graphic::Reregister() {
    Canvas* old = canvas_.Get();
    // The cache must be emptied before canvas() is asked, or it would hand back the old canvas and
    // a move would go unnoticed.
    canvas_.Reset();
    Canvas* now = IsActiveAndEnabled() ? canvas() : nullptr;
    if (old == now) {
        canvas_ = Ref<Canvas>(now);
        return;
    }
    if (old) GraphicRegistry::UnregisterGraphicForCanvas(old, this);
    if (now) GraphicRegistry::RegisterGraphicForCanvas(now, this);
    canvas_ = Ref<Canvas>(now);
}

void Graphic::OnEnable() {
    // The renderer comes first, because depth assignment uses canvasRendererIfAny and passes over
    // graphics that have none.
    canvasRenderer();
    Reregister();
    SetAllDirty();
    detail::OrderChanged();
}

void Graphic::OnDisable() {
    // When Get yields nothing but a raw pointer remains, that pointer still serves as the registry
    // key. It is looked up there, not dereferenced.
    if (Canvas* c = canvas_.Get()) GraphicRegistry::UnregisterGraphicForCanvas(c, this);
    else if (canvas_.Raw()) GraphicRegistry::UnregisterGraphicForCanvas(canvas_.Raw(), this);
    canvas_.Reset();
    CanvasUpdateRegistry::UnRegisterCanvasElementForRebuild(this);
    if (renderer_ && !renderer_->IsDestroyed()) {
        renderer_->Clear();
        renderer_->SetAbsoluteDepth(-1);
    }
    // Called directly because SetLayoutDirty does nothing for an inactive graphic, yet the layout
    // must still close the gap.
    LayoutRebuilder::MarkLayoutForRebuild(rectTransform());
    detail::OrderChanged();
}

void Graphic::OnRectTransformDimensionsChange() {
    if (IsActiveAndEnabled()) SetVerticesDirty();
}
void Graphic::OnCanvasHierarchyChanged() {
    if (IsActiveAndEnabled()) Reregister();
}
void Graphic::OnTransformParentChanged() {
    if (!IsActiveAndEnabled()) return;
    Reregister();
    SetAllDirty();
}

const Graphic::Geometry& Graphic::RaycastGeometry() const {
    Geometry& g = geometry_;
    // Computed at most once per pose epoch. The epoch is stored before the checks, so a failure is
    // remembered too, and valid stays false until the epoch changes.
    if (g.epoch == detail::pose_epoch) return g;
    g.epoch = detail::pose_epoch;
    g.valid = false;
    const RectTransform* rt = rectTransform();
    const Transform* t = GetTransform();
    if (!rt || !t) return g;
    g.rect = rt->GetRect();
    g.origin = t->Position();
    g.normal = t->Rotation() * Vector3::Forward();
    // Transformed unit points minus the origin give the local axes in world space, with rotation
    // and scale included.
    const Vector3 ex = t->TransformPoint({1, 0, 0}) - g.origin;
    const Vector3 ey = t->TransformPoint({0, 1, 0}) - g.origin;
    Vector3 ez = t->TransformPoint({0, 0, 1}) - g.origin;
    if (ez.SqrMagnitude() == 0) ez = g.normal;  // a flat object: any depth axis will do
    // Columns ex, ey, ez; the inverse by cofactors.
    const float m[9] = {ex.x, ey.x, ez.x, ex.y, ey.y, ez.y, ex.z, ey.z, ez.z};
    // Cofactors of the first row; they give the determinant and, divided by it, the first column
    // of the inverse. An unrotated object scaled by (2, 4, 1) has c00 = 4 and det = 8, so inv[0]
    // is 0.5 and inv[4] is 2 / 8 = 0.25.
    const float c00 = m[4] * m[8] - m[5] * m[7], c01 = m[5] * m[6] - m[3] * m[8], c02 = m[3] * m[7] - m[4] * m[6];
    const float det = m[0] * c00 + m[1] * c01 + m[2] * c02;
    // An axis scaled to zero in x or y has no inverse, so valid stays false.
    if (det == 0 || !std::isfinite(det)) return g;
    const float id = 1 / det;
    g.inv[0] = c00 * id;
    g.inv[1] = (m[2] * m[7] - m[1] * m[8]) * id;
    g.inv[2] = (m[1] * m[5] - m[2] * m[4]) * id;
    g.inv[3] = c01 * id;
    g.inv[4] = (m[0] * m[8] - m[2] * m[6]) * id;
    g.inv[5] = (m[2] * m[3] - m[0] * m[5]) * id;
    g.inv[6] = c02 * id;
    g.inv[7] = (m[1] * m[6] - m[0] * m[7]) * id;
    g.inv[8] = (m[0] * m[4] - m[1] * m[3]) * id;
    g.valid = true;
    return g;
}

// ---- MaskableGraphic ----

int MaskableGraphic::StencilDepth() const {
    // Counts enabled masks from this object up to the first canvas that overrides sorting, that
    // canvas's object included. A mask on the graphic's own object counts just when the graphic is
    // the masking one.
    int depth = 0;
    for (GameObject* go = GetGameObject(); go; go = detail::ParentObject(go)) {
        if (auto* m = go->GetComponent<Mask>(); m && m->IsActiveAndEnabled() && (go != GetGameObject() || isMaskingGraphic)) ++depth;
        if (auto* c = go->GetComponent<Canvas>(); c && c->OverrideSorting()) break;
    }
    return depth;
}

std::shared_ptr<Material> MaskableGraphic::GetModifiedMaterial(const std::shared_ptr<Material>& base) {
    const int depth = maskable ? StencilDepth() : 0;
    if (depth == 0 || !base) return base;
    // Works on a private copy, since the base may be shared with graphics at other depths. The
    // copy is kept between calls and made anew when the shader name differs.
    if (!mask_material_ || mask_material_->shaderName != base->shaderName) mask_material_ = std::make_shared<Material>(*base);
    // A masking graphic writes its bit; graphics inside compare against the bits below them.
    const int bits = (1 << depth) - 1;
    // At depth 2 a masking graphic writes 2 | 1 = 3 with read mask 1, and a graphic inside it at
    // depth 2 compares for equality with 3 under read mask 3. At depth 1 the mask writes 1 and its
    // read mask is 0.
    mask_material_->SetFloat("_Stencil", static_cast<float>(isMaskingGraphic ? (1 << (depth - 1)) | ((1 << (depth - 1)) - 1) : bits));
    mask_material_->SetFloat("_StencilComp", isMaskingGraphic ? 8.0f : 3.0f);  // always / equal
    mask_material_->SetFloat("_StencilOp", isMaskingGraphic ? 2.0f : 0.0f);    // replace / keep
    mask_material_->SetFloat("_StencilReadMask", static_cast<float>(isMaskingGraphic ? ((1 << (depth - 1)) - 1) : bits));
    return mask_material_;
}

void MaskableGraphic::RecalculateClipping() {
    CanvasRenderer* r = canvasRendererIfAny();
    if (!r) return;
    Canvas* cv = canvas();
    const Transform* ct = cv ? cv->GetTransform() : nullptr;
    bool any = false;
    Rect clip;
    // Starts at the parent, so a RectMask2D doesn't clip a graphic on its own object. A graphic
    // that isn't maskable skips the loop and has its clipping switched off below.
    for (GameObject* go = detail::ParentObject(GetGameObject()); maskable && go; go = detail::ParentObject(go)) {
        if (auto* m = go->GetComponent<RectMask2D>(); m && m->IsActiveAndEnabled()) {
            Rect c = m->CanvasRect();
            if (!any) clip = c;
            else {
                // Intersects the two rects: {0, 0, 100, 100} with {60, -20, 100, 50} leaves {60,
                // 0, 40, 30}. Rects that don't meet get a size of zero instead of a negative one.
                const float x0 = std::max(clip.x, c.x), y0 = std::max(clip.y, c.y);
                const float x1 = std::min(clip.XMax(), c.XMax()), y1 = std::min(clip.YMax(), c.YMax());
                clip = {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
            }
            any = true;
        }
        if (go->GetComponent<Canvas>() == cv) break;
    }
    if (!any) {
        r->DisableRectClipping();
        r->cull = false;
        return;
    }
    r->EnableRectClipping(clip);
    // The graphic's corners in the canvas's space.
    const RectTransform* rt = rectTransform();
    if (!rt || !ct) return;
    Vector3 corners[4];
    rt->GetWorldCorners(corners);
    // Starting from inverted infinities lets the first corner set all four bounds. For a rotated
    // graphic the box is larger than its shape, so culling errs towards drawing.
    float x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
    for (const Vector3& w : corners) {
        const Vector3 l = ct->InverseTransformPoint(w);
        x0 = std::min(x0, l.x), y0 = std::min(y0, l.y), x1 = std::max(x1, l.x), y1 = std::max(y1, l.y);
    }
    // Strict comparisons keep a graphic that just touches the clip edge. With the clip spanning 60
    // to 100 in x, a box from 10 to 50 is culled because 50 < 60.
    r->cull = x1 < clip.x || x0 > clip.XMax() || y1 < clip.y || y0 > clip.YMax();
}

void MaskableGraphic::Rebuild(CanvasUpdate update) {
    // The base goes first because it may create the renderer that clipping needs. Clipping is
    // redone even when neither dirty flag is set.
    Graphic::Rebuild(update);
    if (update == CanvasUpdate::PreRender && IsActiveAndEnabled()) RecalculateClipping();
}

// ---- GraphicRegistry ----

namespace {
// Holds plain pointers without ownership; graphics leave the list in OnDisable. Setting
// depth_epoch to 0 asks for a new depth assignment.
struct CanvasGraphics {
    std::vector<Graphic*> graphics;
    std::uint64_t depth_epoch = 0;
};
std::unordered_map<const Canvas*, CanvasGraphics>& Registry() {
    static std::unordered_map<const Canvas*, CanvasGraphics> r;
    return r;
}

// Draw order: hierarchy order below the canvas, a nested canvas's graphics left to it.
void AssignDepths(Transform* t, const Canvas* canvas, int& next, bool top) {
    GameObject* go = t->GetGameObject();
    if (!go || !go->ActiveInHierarchy()) return;
    // The starting canvas is exempt through top, or the walk would end at once. next is passed by
    // reference, so numbering runs on across branches: graphics A, its child A1 and then its
    // sibling B get 0, 1 and 2.
    if (!top)
        if (auto* c = go->GetComponent<Canvas>(); c && c->IsActiveAndEnabled()) return;
    if (auto* g = go->GetComponent<Graphic>(); g && g->IsActiveAndEnabled())
        if (CanvasRenderer* r = g->canvasRendererIfAny()) r->SetAbsoluteDepth(next++);
    for (int i = 0; i < t->ChildCount(); ++i) AssignDepths(t->GetChild(i), canvas, next, false);
}
}  // namespace

void GraphicRegistry::RegisterGraphicForCanvas(Canvas* c, Graphic* g) {
    if (!c || !g) return;
    auto& list = Registry()[c].graphics;
    if (std::find(list.begin(), list.end(), g) == list.end()) list.push_back(g);
    Registry()[c].depth_epoch = 0;
}

void GraphicRegistry::UnregisterGraphicForCanvas(Canvas* c, Graphic* g) {
    auto it = Registry().find(c);
    if (it == Registry().end()) return;
    auto& list = it->second.graphics;
    list.erase(std::remove(list.begin(), list.end(), g), list.end());
    it->second.depth_epoch = 0;
    // Erasing the empty entry also ends any reference to its list obtained from
    // GetGraphicsForCanvas.
    if (list.empty()) Registry().erase(it);
}

// The list is in registration order; draw order is in each renderer's absolute depth. The
// reference is to the live list, so registering or unregistering during a loop over it can
// invalidate iterators.
const std::vector<Graphic*>& GraphicRegistry::GetGraphicsForCanvas(const Canvas* c) {
    static const std::vector<Graphic*> none;
    auto it = Registry().find(c);
    if (it == Registry().end()) return none;
    CanvasGraphics& cg = it->second;
    if (cg.depth_epoch != detail::order_epoch) {
        cg.depth_epoch = detail::order_epoch;
        // Depths are reset to -1 first, so that a graphic the walk doesn't reach, such as one in
        // an inactive branch, doesn't keep an old number.
        for (Graphic* g : cg.graphics)
            if (CanvasRenderer* r = g->canvasRendererIfAny()) r->SetAbsoluteDepth(-1);
        int next = 0;
        if (Transform* t = c->GetTransform()) AssignDepths(t, c, next, true);
    }
    return cg.graphics;
}

// Graphics that still refer to the canvas aren't told; when they unregister later, the lookup
// finds no entry and returns.
void GraphicRegistry::RemoveCanvas(const Canvas* c) { Registry().erase(c); }
void GraphicRegistry::Reset() { Registry().clear(); }

}  // namespace engine
