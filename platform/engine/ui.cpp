/*
 * Works out the rectangles of UI elements from anchors, pivot and size, and builds the canvas
 * scale, meshes, masks and hit tests that rest on them. A RectTransform stores neither its
 * rectangle nor its anchored position: both are derived from the parent's rectangle, the second
 * also from the transform's local position. A geometry change therefore reads the anchored
 * position first, writes it back afterwards and hands the old and new rectangles down to the
 * children. Image setters mark the graphic dirty, and OnPopulateMesh later turns the stored state
 * into quads. The last part registers the functions that add components to an object from JSON
 * fields.
 */
#include "platform/engine/json_read.h"
#include "platform/engine/ui.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>

#include <nlohmann/json.hpp>

#include "platform/engine/asset.h"
#include "platform/engine/canvas.h"
#include "platform/engine/console.h"
#include "platform/engine/raw_image_picture.h"
#include "platform/engine/render_texture.h"
#include "platform/engine/game_object.h"
#include "platform/engine/layout.h"
#include "platform/engine/component_lookup.h"
#include "platform/engine/rect_transform_utility.h"
#include "platform/engine/render_settings.h"
#include "platform/engine/scene_epoch.h"
#include "platform/engine/screen.h"
#include "platform/engine/transform.h"
#include "platform/engine/ui_controls.h"

namespace engine {

// ---- RectTransform ----

namespace {

// The arithmetic of RectTransform::GetRect and AnchorReference for a given parent rectangle.
Rect RectFor(const RectTransform& r, const Rect& parent) {
    // The size is sizeDelta plus the share of the parent between the anchors, and the origin is
    // the pivot. In a parent 800 wide, anchors 0 and 1 with a size delta of -20 give a width of
    // 780, and pivot 0.5 puts x at -390.
    const Vector2 amin = r.AnchorMin(), amax = r.AnchorMax(), pivot = r.Pivot(), sd = r.SizeDelta();
    const float w = sd.x + (amax.x - amin.x) * parent.width;
    const float h = sd.y + (amax.y - amin.y) * parent.height;
    return {-pivot.x * w, -pivot.y * h, w, h};
}

// The point in the parent's space from which the anchored position is measured: the pivot's
// fraction of the way between the anchors. For a parent from -400 to 400, anchors 0 and 1 and
// pivot 0.5 give 0, while both anchors at 1 give 400.
Vector2 ReferenceFor(const RectTransform& r, const Rect& parent) {
    const Vector2 amin = r.AnchorMin(), amax = r.AnchorMax(), pivot = r.Pivot();
    const float fx = amin.x + (amax.x - amin.x) * pivot.x;
    const float fy = amin.y + (amax.y - amin.y) * pivot.y;
    return {parent.x + parent.width * fx, parent.y + parent.height * fy};
}

void KeepChildrenPlace(RectTransform& r, const Rect& before, const Rect& after);

// The parent of `r` went from the rectangle `oldParent` to `newParent`: `r` keeps its anchored
// position, and its children theirs. The new rectangles are handed down the hierarchy instead of
// being looked up again from each child.
void KeepPlace(RectTransform& r, const Rect& oldParent, const Rect& newParent) {
    Transform* t = r.GetTransform();
    if (!t) return;
    const Vector3 lp = t->LocalPosition();
    // The local position does not follow the parent's rectangle by itself, so it has to move with
    // the reference point. With both anchors at the right edge and the parent going from 800 to
    // 1000 wide around its centre, the reference goes from 400 to 500: a local x of 390 becomes
    // 490 and the anchored x stays -10.
    const Vector2 oldRef = ReferenceFor(r, oldParent);
    const Vector2 ap{lp.x - oldRef.x, lp.y - oldRef.y};
    const Vector2 ref = ReferenceFor(r, newParent);
    const Vector3 next{ref.x + ap.x, ref.y + ap.y, lp.z};
    if (next != lp) t->SetLocalPosition(next);
    // RectFor does not read the local position, so both rectangles are right whether or not the
    // element has just moved.
    KeepChildrenPlace(r, RectFor(r, oldParent), RectFor(r, newParent));
}

void KeepChildrenPlace(RectTransform& r, const Rect& before, const Rect& after) {
    // Ends the descent where nothing changed. An element whose two anchors coincide keeps its size
    // whatever the parent does, so its whole subtree is skipped.
    if (after == before) return;
    detail::PoseChanged();
    if (Transform* t = r.GetTransform()) {
        // Children without a RectTransform are passed over, together with whatever lies below
        // them.
        for (int i = 0; i < t->ChildCount(); ++i)
            if (GameObject* c = t->GetChild(i)->GetGameObject())
                if (RectTransform* cr = detail::RectTransformOf(c)) KeepPlace(*cr, before, after);
    }
    // Sent after the children are in place, so descendants are told before their ancestors. A new
    // pivot alone shifts the rectangle without resizing it and sends nothing for this element.
    if (after.width != before.width || after.height != before.height) detail::NotifyDimensionsChanged(r.GetGameObject());
}

}  // namespace

RectTransform* detail::RectTransformOf(const GameObject* go) {
    if (!go) return nullptr;
    // RectTransform is final, so an object of exactly its type is the one: comparing the type
    // records' addresses skips the cast's walk over each component's bases.
    const std::type_info& want = typeid(RectTransform);
    const int n = go->ComponentCount();
    for (int i = 0; i < n; ++i) {
        Component* c = go->ComponentAt(i);
        if (c && &typeid(*c) == &want) return static_cast<RectTransform*>(c);
    }
    // type records not merged across modules: the general look-up decides
    return go->GetComponent<RectTransform>();
}

bool detail::IsTransformComponent(const Component* c) {
    if (!c) return false;
    const std::type_info& t = typeid(*c);
    return &t == &typeid(Transform) || &t == &typeid(RectTransform);
}

// Each call works its way up the parents until one has no RectTransform. At the top, or under a
// plain transform, the result is an empty rectangle and the element's size is its sizeDelta alone.
Rect RectTransform::ParentRect() const {
    if (const Transform* t = GetTransform())
        if (const Transform* p = t->Parent())
            if (const RectTransform* pr = detail::RectTransformOf(p->GetGameObject())) return pr->GetRect();
    return {};
}

Vector2 RectTransform::AnchorReference(const Rect& parent) const { return ReferenceFor(*this, parent); }

// The inverse of SetAnchoredPosition: the local position seen from the anchor reference point.
Vector2 RectTransform::AnchoredPosition() const {
    const Transform* t = GetTransform();
    const Vector3 lp = t ? t->LocalPosition() : Vector3{};
    const Vector2 ref = AnchorReference(ParentRect());
    return {lp.x - ref.x, lp.y - ref.y};
}

void RectTransform::SetAnchoredPosition(Vector2 v) {
    Transform* t = GetTransform();
    if (!t) return;
    const Vector2 ref = AnchorReference(ParentRect());
    const Vector3 lp = t->LocalPosition();
    const Vector3 next{ref.x + v.x, ref.y + v.y, lp.z};
    // An unchanged position is not written, which spares a needless PoseChanged.
    if (next != lp) t->SetLocalPosition(next);
}

Vector3 RectTransform::AnchoredPosition3D() const {
    const Vector2 a = AnchoredPosition();
    const Transform* t = GetTransform();
    return {a.x, a.y, t ? t->LocalPosition().z : 0};
}

void RectTransform::SetAnchoredPosition3D(Vector3 v) {
    SetAnchoredPosition({v.x, v.y});
    // SetAnchoredPosition keeps the old z, so z is written in a second step that leaves x and y as
    // just set.
    if (Transform* t = GetTransform()) {
        Vector3 lp = t->LocalPosition();
        if (lp.z != v.z) t->SetLocalPosition({lp.x, lp.y, v.z});
    }
}

void RectTransform::ChildrenKeepPlace(const Rect& before) { KeepChildrenPlace(*this, before, GetRect()); }

// Runs one edit of anchors, pivot or size so that the anchored position comes out the same. Both
// readings must come before the edit, because afterwards the same local position would read as
// another anchored position. In a centred parent 800 wide, moving both anchors from 0.5 to 1
// shifts the reference from 0 to 400, so an anchored x of 10 takes the local x from 10 to 410.
template <class F>
void RectTransform::Change(F&& change) {
    const Vector2 ap = AnchoredPosition();
    const Rect before = GetRect();
    change();
    // Needed on its own: when only the size changes, the local position comes out equal and
    // SetAnchoredPosition writes nothing.
    detail::PoseChanged();
    SetAnchoredPosition(ap);
    ChildrenKeepPlace(before);
}

// To be called once the parent already has its new rectangle, since ParentRect() is read here and
// only the old one is passed in.
void RectTransform::ParentRectChanged(const Rect& oldParent) { KeepPlace(*this, oldParent, ParentRect()); }

void RectTransform::SetAnchorMin(Vector2 v) {
    // Here and in the three setters below, an equal value returns early and spares the walk
    // through the children.
    if (v != anchor_min_) Change([&] { anchor_min_ = v; });
}
void RectTransform::SetAnchorMax(Vector2 v) {
    if (v != anchor_max_) Change([&] { anchor_max_ = v; });
}
void RectTransform::SetPivot(Vector2 v) {
    if (v != pivot_) Change([&] { pivot_ = v; });
}
void RectTransform::SetSizeDelta(Vector2 v) {
    if (v != size_delta_) Change([&] { size_delta_ = v; });
}

// The lower-left corner measured from the lower-left anchor. The parent's size cancels out, so the
// sizeDelta and pivot are enough.
Vector2 RectTransform::OffsetMin() const {
    const Vector2 a = AnchoredPosition();
    return {a.x - size_delta_.x * pivot_.x, a.y - size_delta_.y * pivot_.y};
}

Vector2 RectTransform::OffsetMax() const {
    const Vector2 a = AnchoredPosition();
    return {a.x + size_delta_.x * (1 - pivot_.x), a.y + size_delta_.y * (1 - pivot_.y)};
}

void RectTransform::SetOffsetMin(Vector2 v) {
    const Vector2 old = OffsetMin();
    const Vector2 d{v.x - old.x, v.y - old.y};
    const Vector2 a = AnchoredPosition();
    SetSizeDelta({size_delta_.x - d.x, size_delta_.y - d.y});
    SetAnchoredPosition({a.x + d.x * (1 - pivot_.x), a.y + d.y * (1 - pivot_.y)});
}

// The mirror of SetOffsetMin: the size grows by d, and the position moves by the pivot's share of
// d so that the lower-left corner stays.
void RectTransform::SetOffsetMax(Vector2 v) {
    const Vector2 old = OffsetMax();
    const Vector2 d{v.x - old.x, v.y - old.y};
    const Vector2 a = AnchoredPosition();
    SetSizeDelta({size_delta_.x + d.x, size_delta_.y + d.y});
    SetAnchoredPosition({a.x + d.x * pivot_.x, a.y + d.y * pivot_.y});
}

Rect RectTransform::GetRect() const { return RectFor(*this, ParentRect()); }

void RectTransform::GetLocalCorners(Vector3 (&corners)[4]) const {
    const Rect r = GetRect();
    // The order is lower left, upper left, upper right, lower right. Callers that index the array
    // depend on it.
    corners[0] = {r.x, r.y, 0};
    corners[1] = {r.x, r.YMax(), 0};
    corners[2] = {r.XMax(), r.YMax(), 0};
    corners[3] = {r.XMax(), r.y, 0};
}

void RectTransform::GetWorldCorners(Vector3 (&corners)[4]) const {
    GetLocalCorners(corners);
    // Without a transform the corners stay in local space.
    if (const Transform* t = GetTransform())
        for (Vector3& c : corners) c = t->TransformPoint(c);
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    const int i = static_cast<int>(axis);
    const Rect parent = ParentRect();
    const float parentSize = i == 0 ? parent.width : parent.height;
    Vector2 sd = size_delta_;
    // The part of the size that the anchors already supply. In a parent 800 wide with anchors 0
    // and 1, asking for 300 gives a sizeDelta of 300 - 800 = -500.
    const float span = i == 0 ? anchor_max_.x - anchor_min_.x : anchor_max_.y - anchor_min_.y;
    (i == 0 ? sd.x : sd.y) = size - parentSize * span;
    SetSizeDelta(sd);
}

void RectTransform::SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size) {
    const int axis = edge == Edge::Top || edge == Edge::Bottom ? 1 : 0;
    const bool end = edge == Edge::Top || edge == Edge::Right;
    // Both anchors of the axis go to the chosen edge. Their span is then 0, so the sizeDelta is
    // the size itself.
    const float a = end ? 1.0f : 0.0f;
    Vector2 amin = anchor_min_, amax = anchor_max_, sd = size_delta_;
    (axis == 0 ? amin.x : amin.y) = a;
    (axis == 0 ? amax.x : amax.y) = a;
    (axis == 0 ? sd.x : sd.y) = size;
    SetAnchorMin(amin);
    SetAnchorMax(amax);
    SetSizeDelta(sd);
    // Read after the anchors have moved, to keep the other axis as it is; the chosen axis is
    // overwritten below.
    Vector2 ap = AnchoredPosition();
    // The position is that of the pivot, so the inset is extended by the pivot's distance from the
    // edge. For the right edge, inset 10, size 100 and pivot 0.5 give -10 - 50 = -60, which puts
    // the right side at -10.
    const float p = axis == 0 ? pivot_.x : pivot_.y;
    (axis == 0 ? ap.x : ap.y) = end ? -inset - size * (1 - p) : inset + size * p;
    SetAnchoredPosition(ap);
}

void RectTransform::SetParent(Transform* parent, bool worldPositionStays) {
    if (Transform* t = GetTransform()) t->SetParent(parent, worldPositionStays);
}

void RectTransform::Rebuild(CanvasUpdate executing) {
    // Other stages of the canvas update do nothing here.
    if (executing == CanvasUpdate::Layout) LayoutRebuilder::Rebuild(this);
}

// ---- CanvasScaler ----

float CanvasScaler::ScaleFor(Vector2 screen) const {
    switch (scale_mode_) {
        case ScaleMode::ConstantPixelSize: return scale_factor_;
        // A screen of 192 dpi gives a scale of 2.
        case ScaleMode::ConstantPhysicalSize: return Screen::Dpi() / 96.0f;
        case ScaleMode::ScaleWithScreenSize: break;
    }
    const Vector2 ref = reference_resolution_;
    // Without positive sizes the ratios and logarithms below have no meaning, so the canvas stays
    // unscaled.
    if (ref.x <= 0 || ref.y <= 0 || screen.x <= 0 || screen.y <= 0) return 1;
    switch (match_mode_) {
        // The smaller ratio keeps the whole reference area on the screen, the larger one fills the
        // screen. For 1920 × 1080 against 800 × 600 the ratios are 2.4 and 1.8, so Expand gives
        // 1.8 and Shrink 2.4.
        case ScreenMatchMode::Expand: return std::min(screen.x / ref.x, screen.y / ref.y);
        case ScreenMatchMode::Shrink: return std::max(screen.x / ref.x, screen.y / ref.y);
        case ScreenMatchMode::MatchWidthOrHeight: break;
    }
    // Blending the logarithms makes doubling and halving cancel out: ratios 2 and 0.5 with a match
    // of 0.5 give 1, where a plain average would give 1.25.
    const float lw = std::log2(screen.x / ref.x), lh = std::log2(screen.y / ref.y);
    const float m = std::clamp(match_, 0.0f, 1.0f);
    return std::pow(2.0f, lw + (lh - lw) * m);
}

void CanvasScaler::Handle() {
    if (!IsActiveAndEnabled()) return;
    Canvas* c = GetComponent<Canvas>();
    // Nested canvases and those placed in the world keep their own scale factor.
    if (!c || !c->isRootCanvas() || c->renderMode() == RenderMode::WorldSpace) return;
    const Vector2 screen = Display::SystemSize(c->TargetDisplay());
    const float s = ScaleFor(screen);
    if (s != c->ScaleFactor()) c->SetScaleFactor(s);
}

// ---- Image, RawImage ----

void Image::SetSprite(std::shared_ptr<Sprite> s) {
    // Compares pointers, so a sprite edited in place does not count as a change. A new sprite can
    // bring another texture and another preferred size, hence SetAllDirty; the setters below alter
    // the mesh alone.
    if (s == sprite_) return;
    sprite_ = std::move(s);
    SetAllDirty();
}

void Image::SetType(Type t) {
    if (t == type_) return;
    type_ = t;
    SetVerticesDirty();
}

void Image::SetFillMethod(FillMethod m) {
    if (m == fill_method_) return;
    fill_method_ = m;
    SetVerticesDirty();
}

void Image::SetFillAmount(float v) {
    // Clamped before the comparison, so setting 1.5 on a full image changes nothing.
    v = std::clamp(v, 0.0f, 1.0f);
    if (v == fill_amount_) return;
    fill_amount_ = v;
    SetVerticesDirty();
}

void Image::SetFillOrigin(int o) {
    if (o == fill_origin_) return;
    fill_origin_ = o;
    SetVerticesDirty();
}

float Image::preferredWidth() const { return sprite_ ? sprite_->rect.width : 0; }
float Image::preferredHeight() const { return sprite_ ? sprite_->rect.height : 0; }

void Image::SetNativeSize() {
    if (!sprite_) return;
    if (RectTransform* rt = rectTransform()) {
        // With the anchors together the sizeDelta is the full size, whatever the parent measures.
        rt->SetAnchorMax(rt->AnchorMin());
        rt->SetSizeDelta({sprite_->rect.width, sprite_->rect.height});
    }
    SetAllDirty();
}

bool Image::IsRaycastLocationValid(Vector2 sp, const Camera* cam) const {
    // At 0 or below, the picture is not consulted. Above 1 no pixel can qualify, because the alpha
    // compared at the end is at most 1.
    if (alphaHitTestMinimumThreshold <= 0) return true;
    if (alphaHitTestMinimumThreshold > 1) return false;
    if (!sprite_) return true;
    const RectTransform* rt = rectTransform();
    Vector2 local;
    if (!rt || !RectTransformUtility::ScreenPointToLocalPointInRectangle(rt, sp, cam, local)) return false;
    const Rect r = GetPixelAdjustedRect();
    if (r.width <= 0 || r.height <= 0) return false;
    const Texture2D* tex = sprite_->texture.get();
    // Pixels that cannot be read count as a hit, so the image still takes clicks and the console
    // tells why.
    if (!tex || !tex->isReadable || tex->pixels.empty()) {
        Console::LogError("Using alphaHitTestMinimumThreshold greater than 0 on Image whose sprite texture cannot be read. "
                          "Also make sure to disable sprite packing for this sprite.");
        return true;
    }
    // The point's place in the rect, mapped onto the sprite's pixels.
    const float u = (local.x - r.x) / r.width, v = (local.y - r.y) / r.height;
    // The local point is measured from the pivot, which is why r.x was taken off first. With a
    // sprite at x 32 and 64 wide, u = 0.25 lands on pixel 48 of the texture.
    const int px = static_cast<int>(std::floor(sprite_->rect.x + u * sprite_->rect.width));
    const int py = static_cast<int>(std::floor(sprite_->rect.y + v * sprite_->rect.height));
    // A threshold of 0.5 needs an alpha of at least 128, since 127 / 255 is just below it.
    return tex->GetPixel(px, py).a / 255.0f >= alphaHitTestMinimumThreshold;
}

Object* Image::mainTexture() const { return sprite_ ? sprite_->texture.get() : nullptr; }

namespace {

void Quad(VertexHelper& vh, Vector2 p0, Vector2 p1, Vector2 uv0, Vector2 uv1, Color32 c) {
    // Indices count from the vertices already present, so several quads can share one helper. The
    // vertices run lower left, upper left, upper right, lower right, and the two triangles share
    // the diagonal from first to third.
    const int start = vh.currentVertCount();
    vh.AddVert({p0.x, p0.y, 0}, c, {uv0.x, uv0.y, 0, 0});
    vh.AddVert({p0.x, p1.y, 0}, c, {uv0.x, uv1.y, 0, 0});
    vh.AddVert({p1.x, p1.y, 0}, c, {uv1.x, uv1.y, 0, 0});
    vh.AddVert({p1.x, p0.y, 0}, c, {uv1.x, uv0.y, 0, 0});
    vh.AddTriangle(start, start + 1, start + 2);
    vh.AddTriangle(start + 2, start + 3, start);
}

// The sprite's rectangle in UVs of its texture (the whole 0..1 without a texture size).
void SpriteUV(const Sprite& s, Vector2& uv0, Vector2& uv1) {
    const Texture2D* t = s.texture.get();
    if (!t || t->width <= 0 || t->height <= 0) {
        uv0 = {0, 0};
        uv1 = {1, 1};
        return;
    }
    const float w = static_cast<float>(t->width), h = static_cast<float>(t->height);
    // A sprite at x 64 and 64 wide in a texture 256 wide covers 0.25 to 0.5.
    uv0 = {s.rect.x / w, s.rect.y / h};
    uv1 = {s.rect.XMax() / w, s.rect.YMax() / h};
}

}  // namespace

void Image::OnPopulateMesh(VertexHelper& vh) {
    Rect r = GetPixelAdjustedRect();
    const Color32 c(GetColor());
    if (!sprite_) {
        Quad(vh, {r.x, r.y}, {r.XMax(), r.YMax()}, {0, 0}, {1, 1}, c);
        return;
    }
    Vector2 uv0, uv1;
    SpriteUV(*sprite_, uv0, uv1);
    const Vector4 b = sprite_->border;  // left, bottom, right, top in pixels
    // A sliced image whose sprite has no border falls through to the single quad at the end.
    if (type_ == Type::Sliced && (b.x > 0 || b.y > 0 || b.z > 0 || b.w > 0)) {
        const float sw = sprite_->rect.width, sh = sprite_->rect.height;
        // Borders shrink together when the rectangle is smaller than both of them.
        float l = b.x, rr = b.z, bo = b.y, t = b.w;
        if (l + rr > r.width && l + rr > 0) {
            // Borders of 30 and 10 in a width of 20 give k = 0.5 and become 15 and 5, so they meet
            // without overlapping.
            const float k = r.width / (l + rr);
            l *= k, rr *= k;
        }
        if (bo + t > r.height && bo + t > 0) {
            const float k = r.height / (bo + t);
            bo *= k, t *= k;
        }
        const float xs[4] = {r.x, r.x + l, r.XMax() - rr, r.XMax()};
        const float ys[4] = {r.y, r.y + bo, r.YMax() - t, r.YMax()};
        // The cuts in the texture use the sprite's own borders, not the shrunk ones, so a squeezed
        // border still shows all of its art. A border of 16 on a sprite 64 wide cuts at a quarter
        // of the UV range.
        const float us[4] = {uv0.x, uv0.x + (uv1.x - uv0.x) * (sw > 0 ? b.x / sw : 0), uv1.x - (uv1.x - uv0.x) * (sw > 0 ? b.z / sw : 0), uv1.x};
        const float vs[4] = {uv0.y, uv0.y + (uv1.y - uv0.y) * (sh > 0 ? b.y / sh : 0), uv1.y - (uv1.y - uv0.y) * (sh > 0 ? b.w / sh : 0), uv1.y};
        // Nine cells at most. Those without width or height are left out, as when a border is 0 or
        // the borders use up the whole rectangle.
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 3; ++x)
                if (xs[x + 1] > xs[x] && ys[y + 1] > ys[y]) Quad(vh, {xs[x], ys[y]}, {xs[x + 1], ys[y + 1]}, {us[x], vs[y]}, {us[x + 1], vs[y + 1]}, c);
        return;
    }
    if (type_ == Type::Filled) {
        if (fill_amount_ <= 0) return;
        Vector2 p0{r.x, r.y}, p1{r.XMax(), r.YMax()};
        const bool vertical = fill_method_ == FillMethod::Vertical;
        // References into p0, p1 and the UVs: moving an end below changes the quad that is drawn.
        float& lo = vertical ? p0.y : p0.x;
        float& hi = vertical ? p1.y : p1.x;
        float& ulo = vertical ? uv0.y : uv0.x;
        float& uhi = vertical ? uv1.y : uv1.x;
        // Taken before either end moves, because both branches work from the full length.
        const float len = hi - lo, ulen = uhi - ulo;
        if (fill_origin_ == 1) {
            // Origin 1 keeps the high end, right or top. A width of 200 filled to 0.25 leaves the
            // last 50 units. The UVs lose the same share, so the sprite is cropped and not
            // squeezed.
            lo = hi - len * fill_amount_;
            ulo = uhi - ulen * fill_amount_;
        } else {
            hi = lo + len * fill_amount_;
            uhi = ulo + ulen * fill_amount_;
        }
        Quad(vh, p0, p1, uv0, uv1, c);
        return;
    }
    if (preserveAspect && sprite_->rect.width > 0 && sprite_->rect.height > 0 && r.width > 0 && r.height > 0) {
        const float spriteRatio = sprite_->rect.width / sprite_->rect.height, rectRatio = r.width / r.height;
        const Vector2 pivot = rectTransform() ? rectTransform()->Pivot() : Vector2{0.5f, 0.5f};
        // A sprite wider in shape than the rectangle keeps the width and loses height, otherwise
        // the reverse; the pivot shares out the free space. A 2:1 sprite in 100 × 100 becomes 50
        // high, and pivot 0.5 raises it by 25.
        if (spriteRatio > rectRatio) {
            const float h = r.width / spriteRatio;
            r.y += (r.height - h) * pivot.y;
            r.height = h;
        } else {
            const float w = r.height * spriteRatio;
            r.x += (r.width - w) * pivot.x;
            r.width = w;
        }
    }
    Quad(vh, {r.x, r.y}, {r.XMax(), r.YMax()}, uv0, uv1, c);
}

Object* RawImage::mainTexture() const {
    // A picture found for this image takes precedence over its own texture.
    if (auto picture = RawImageRenderTexture(this)) return picture.get();
    return texture.get();
}

void RawImage::OnPopulateMesh(VertexHelper& vh) {
    const Rect r = GetPixelAdjustedRect();
    Quad(vh, {r.x, r.y}, {r.XMax(), r.YMax()}, {uvRect.x, uvRect.y}, {uvRect.XMax(), uvRect.YMax()}, Color32(GetColor()));
}

// ---- Mask, RectMask2D ----

void detail::DirtyMaterialsBelow(GameObject* go) {
    if (!go) return;
    std::vector<Graphic*> graphics;
    go->GetComponentsInChildren(graphics, true);
    for (Graphic* g : graphics) g->SetMaterialDirty();
}

Graphic* Mask::graphic() const { return GetComponent<Graphic>(); }

bool Mask::IsRaycastLocationValid(Vector2 sp, const Camera* cam) const {
    // A mask that is off lets every point through, so it does not block the graphics under it.
    if (!IsActiveAndEnabled()) return true;
    return RectTransformUtility::RectangleContainsScreenPoint(GetComponent<RectTransform>(), sp, cam);
}

void Mask::OnEnable() {
    // The cast gives null both for a missing graphic and for one that is not maskable, and then
    // there is no flag to set. OnDisable clears the same flag.
    if (auto* g = dynamic_cast<MaskableGraphic*>(graphic())) g->isMaskingGraphic = true;
    detail::DirtyMaterialsBelow(GetGameObject());
}

void Mask::OnDisable() {
    if (auto* g = dynamic_cast<MaskableGraphic*>(graphic())) g->isMaskingGraphic = false;
    detail::DirtyMaterialsBelow(GetGameObject());
}

// The box around the four corners in the canvas's space, or in world space without a canvas. For a
// rotated element it is larger than the element itself.
Rect RectMask2D::CanvasRect() const {
    const RectTransform* rt = GetComponent<RectTransform>();
    if (!rt) return {};
    const Canvas* cv = GetGameObject()->GetComponentInParent<Canvas>();
    const Transform* ct = cv ? cv->GetTransform() : nullptr;
    Vector3 corners[4];
    rt->GetWorldCorners(corners);
    // Starting inside out lets the first corner set all four bounds.
    float x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
    for (const Vector3& w : corners) {
        const Vector3 l = ct ? ct->InverseTransformPoint(w) : w;
        x0 = std::min(x0, l.x), y0 = std::min(y0, l.y), x1 = std::max(x1, l.x), y1 = std::max(y1, l.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

bool RectMask2D::IsRaycastLocationValid(Vector2 sp, const Camera* cam) const {
    if (!IsActiveAndEnabled()) return true;
    return RectTransformUtility::RectangleContainsScreenPoint(GetComponent<RectTransform>(), sp, cam);
}

void RectMask2D::OnEnable() { detail::DirtyMaterialsBelow(GetGameObject()); }
void RectMask2D::OnDisable() { detail::DirtyMaterialsBelow(GetGameObject()); }

namespace {

using json = nlohmann::json;

bool ReadVec2(const json& j, const char* key, Vector2& out) {
    // A missing key counts as success and leaves `out` alone, so callers put the current value in
    // first. False means the key is there but is not an array of two numbers.
    if (!j.contains(key)) return true;
    const json& v = j[key];
    if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number()) return false;
    out = {v[0].get<float>(), v[1].get<float>()};
    return true;
}

bool ReadColor(const json& j, Color& out) {
    if (!j.contains("color")) return true;
    const json& v = j["color"];
    if (!v.is_array() || (v.size() != 3 && v.size() != 4)) return false;
    // Three numbers leave alpha at 1. `out` is written once all of them have proved to be numbers,
    // so a bad entry does not leave half a colour behind.
    float c[4] = {1, 1, 1, 1};
    for (std::size_t i = 0; i < v.size(); ++i) {
        if (!v[i].is_number()) return false;
        c[i] = v[i].get<float>();
    }
    out = {c[0], c[1], c[2], c[3]};
    return true;
}

template <class F>
bool Read(const std::string& fields, F&& f) {
    json j = TryParseJson<json>(fields);
    // Anything other than a JSON object is refused before f sees it, so f can look up keys
    // directly.
    return j.is_object() && f(j);
}

bool ReadGraphic(Graphic* g, const json& j) {
    // Starts from the present colour, so fields without "color" set the same one again.
    Color c = g->GetColor();
    if (!ReadColor(j, c)) return false;
    g->SetColor(c);
    if (j.contains("raycastTarget")) {
        if (!j["raycastTarget"].is_boolean()) return false;
        g->SetRaycastTarget(j["raycastTarget"].get<bool>());
    }
    return true;
}

}  // namespace

// Registers one function per component name, which adds the component and applies the fields it
// finds. A false result means that the fields were refused.
void detail::RegisterEngineTemplateComponents() {
    RegisterControlTemplateComponents();
    RegisterTemplateComponent("RectTransform", [](GameObject* go, const std::string& fields) {
        return Read(fields, [go](const json& j) {
            RectTransform* r = go->AddComponent<RectTransform>();
            // v is loaded with the current value before each read, so a missing key hands the
            // setter an equal value and nothing moves. The size may come after the position,
            // because SetSizeDelta puts the anchored position back.
            Vector2 v = r->AnchorMin();
            if (!ReadVec2(j, "anchorMin", v)) return false;
            r->SetAnchorMin(v);
            v = r->AnchorMax();
            if (!ReadVec2(j, "anchorMax", v)) return false;
            r->SetAnchorMax(v);
            v = r->Pivot();
            if (!ReadVec2(j, "pivot", v)) return false;
            r->SetPivot(v);
            v = r->AnchoredPosition();
            if (!ReadVec2(j, "anchoredPosition", v)) return false;
            r->SetAnchoredPosition(v);
            v = r->SizeDelta();
            if (!ReadVec2(j, "sizeDelta", v)) return false;
            r->SetSizeDelta(v);
            return true;
        });
    });
    RegisterTemplateComponent("Canvas", [](GameObject* go, const std::string& fields) {
        return Read(fields, [go](const json& j) {
            Canvas* c = go->AddComponent<Canvas>();
            // A sortingOrder or overrideSorting of the wrong type is ignored, as is a renderMode
            // that is no integer; an integer renderMode outside 0 to 2 is refused.
            if (j.contains("sortingOrder") && j["sortingOrder"].is_number_integer())
                c->SetSortingOrder(j["sortingOrder"].get<int>());
            if (j.contains("overrideSorting") && j["overrideSorting"].is_boolean())
                c->SetOverrideSorting(j["overrideSorting"].get<bool>());
            if (j.contains("renderMode") && j["renderMode"].is_number_integer()) {
                const int m = j["renderMode"].get<int>();
                if (m < 0 || m > 2) return false;
                c->SetRenderMode(static_cast<RenderMode>(m));
            }
            return true;
        });
    });
    RegisterTemplateComponent("GraphicRaycaster", [](GameObject* go, const std::string&) {
        go->AddComponent<GraphicRaycaster>();
        return true;
    });
    RegisterTemplateComponent("CanvasScaler", [](GameObject* go, const std::string& fields) {
        return Read(fields, [go](const json& j) {
            CanvasScaler* s = go->AddComponent<CanvasScaler>();
            Vector2 v = s->ReferenceResolution();
            // The sign check keeps a zero or negative reference size out of the ratios in
            // ScaleFor.
            if (!ReadVec2(j, "referenceResolution", v) || v.x <= 0 || v.y <= 0) return false;
            s->SetReferenceResolution(v);
            if (j.contains("uiScaleMode")) {
                if (!j["uiScaleMode"].is_number_integer()) return false;
                int m = j["uiScaleMode"].get<int>();
                if (m < 0 || m > 2) return false;
                s->SetUiScaleMode(static_cast<CanvasScaler::ScaleMode>(m));
            }
            if (j.contains("matchWidthOrHeight")) {
                if (!j["matchWidthOrHeight"].is_number()) return false;
                s->SetMatchWidthOrHeight(j["matchWidthOrHeight"].get<float>());
            }
            return true;
        });
    });
    RegisterTemplateComponent("Image", [](GameObject* go, const std::string& fields) {
        return Read(fields, [go](const json& j) {
            Image* i = go->AddComponent<Image>();
            if (j.contains("sprite") && j["sprite"].is_string()) i->spriteName = j["sprite"].get<std::string>();
            if (j.contains("type") && j["type"].is_number_integer()) {
                const int t = j["type"].get<int>();
                // A number outside 0 to 3 falls back to Simple instead of refusing the image.
                i->SetType(t >= 0 && t <= 3 ? static_cast<Image::Type>(t) : Image::Type::Simple);
            }
            if (j.contains("fillAmount") && j["fillAmount"].is_number()) i->SetFillAmount(j["fillAmount"].get<float>());
            return ReadGraphic(i, j);
        });
    });
    RegisterTemplateComponent("RawImage", [](GameObject* go, const std::string& fields) {
        return Read(fields, [go](const json& j) {
            RawImage* i = go->AddComponent<RawImage>();
            if (j.contains("texture") && j["texture"].is_string()) {
                i->textureName = j["texture"].get<std::string>();
                // The new texture gets the name but no pixels here.
                i->texture = std::make_shared<Texture2D>();
                i->texture->SetName(i->textureName);
            }
            return ReadGraphic(i, j);
        });
    });
    RegisterTemplateComponent("ReflectionProbe", [](GameObject* go, const std::string& fields) {
        return Read(fields, [go](const json& j) {
            // The values used for missing keys. All fields are read into these locals first, so a
            // refused record adds no probe.
            Color background{0.192f, 0.302f, 0.475f, 0};
            float intensity = 1;
            int resolution = 128;
            if (j.contains("backgroundColor")) {
                // ReadColor looks under "color", so the value is wrapped in an object with that
                // key. Three numbers give alpha 1, whereas a missing key keeps the alpha of 0
                // above.
                json holder{{"color", j["backgroundColor"]}};
                if (!ReadColor(holder, background)) return false;
            }
            if (j.contains("intensity")) {
                if (!j["intensity"].is_number()) return false;
                intensity = j["intensity"].get<float>();
            }
            if (j.contains("resolution")) {
                // Checked as long long before narrowing: 4294967424 is refused here, where a
                // 32-bit int would wrap it to 128.
                if (!j["resolution"].is_number_integer() || j["resolution"].get<long long>() < 16 ||
                    j["resolution"].get<long long>() > 2048)
                    return false;
                resolution = static_cast<int>(j["resolution"].get<long long>());
            }
            ReflectionProbe* p = go->AddComponent<ReflectionProbe>();
            p->backgroundColor = background;
            p->intensity = intensity;
            p->resolution = resolution;
            return true;
        });
    });
    RegisterTemplateComponent("Camera", [](GameObject* go, const std::string& fields) {
        return Read(fields, [go](const json& j) {
            Camera* c = go->AddComponent<Camera>();
            // Without the key the camera keeps the field of view it was made with.
            if (j.contains("fieldOfView")) {
                if (!j["fieldOfView"].is_number()) return false;
                c->SetFieldOfView(j["fieldOfView"].get<float>());
            }
            return true;
        });
    });
}

}  // namespace engine
