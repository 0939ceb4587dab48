/*
 * Shows a sprite requested by path and builds the mesh for it or for a generated shape. A new load
 * request hides the image, stores its path and passes a completion from Arrival to a static hook;
 * when called, that completion compares its path with the stored one, so a superseded result
 * changes nothing here. The path must therefore be stored before the hook runs. On the drawing
 * side, size and effect changes go through SizeChanged, which marks the mesh dirty, and
 * OnPopulateMesh then picks the sprite quad or PopulateShape.
 */
#include "ui/controls/vel_image.h"

#include <algorithm>
#include <cmath>

#include "core/log.h"
#include "platform/engine/game_object.h"
#include "platform/engine/physics.h"
#include "platform/engine/rect_transform_utility.h"
#include "platform/engine/transform.h"
#include "ui/controls/gray_manager.h"

namespace {

const char* BoolText(bool b) { return b ? "True" : "False"; }

// One channel: held to 0..1, times 255, rounded to nearest with ties to even.
std::uint8_t Channel(float v) {
    return static_cast<std::uint8_t>(std::nearbyint(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

void DropRef(std::shared_ptr<ResourceLoad::ResRef>& ref) {
    if (ref) ref->Release();
    ref.reset();
}

}  // namespace

// A field that a clone should keep has to be added to this list by hand. The collider is not
// copied: Start looks one up on the copy's own object. The grey flag starts as false.
VelImage::VelImage(const VelImage& o)
    : engine::Image(o),
      IGrayMember(o),
      mAtlas(o.mAtlas),
      mSpriteName(o.mSpriteName),
      RectOffset(o.RectOffset),
      IsFlipX(o.IsFlipX),
      IsFlipY(o.IsFlipY),
      CanRaycast(o.CanRaycast),
      oldColor(o.oldColor),
      effectType(o.effectType),
      FillPercent(o.FillPercent),
      Thickness(o.Thickness),
      Segements(o.Segements),
      m_IsBlack(o.m_IsBlack) {}

// ---- properties ----

void VelImage::SetSpriteName(const std::string& name) {
    std::shared_ptr<engine::Sprite> s;
    if (FrameWork::AtlasData* atlas = mAtlas.Get()) s = atlas->FindSprite(name);
    SetSprite(std::move(s));
}

void VelImage::SetSprite(std::shared_ptr<engine::Sprite> s) {
    // The name is read first, as the move on the next line empties s.
    mSpriteName = s ? s->Name() : std::string();
    engine::Image::SetSprite(std::move(s));
}

void VelImage::SetAlpha(float a) {
    engine::Color c = GetColor();
    c.a = std::clamp(a, 0.0f, 1.0f);
    SetColor(c);
}

void VelImage::SetEffectType(EType t) {
    effectType = t;
    SizeChanged();
}

// ---- loads ----

VelImage::Done VelImage::Arrival(const std::string& path, float alpha, Done done) {
    engine::Ref<VelImage> self(this);
    return Done([self, path, alpha, done](VelImage* shown) {
        VelImage* me = self.Get();
        if (!me || !me->IsCurrent(path)) return;  // gone, or a newer request took over
        me->mLoading = false;
        std::vector<std::pair<float, Done>> waiting;
        // The list is taken out before callbacks run, so a callback that starts another load
        // cannot change it during the loop.
        waiting.swap(me->mWaiting);
        if (shown) me->SetAlpha(alpha);
        else me->m_currenPath.clear();  // failed: the same path may be asked again
        if (!done.IsNone()) done(shown);
        // Waiting requests finish in order, each with its own alpha set first: a request with
        // alpha 1 joined by one with 0.5 ends at 0.5. A callback may destroy the image, so self is
        // tested each round.
        for (auto& [a, d] : waiting) {
            if (shown && self) me->SetAlpha(a);
            if (!d.IsNone()) d(shown);
        }
    });
}

void VelImage::LoadAtlasSprite(const std::string& path, const std::string& spName, float alpha, Done done) {
    SetAlpha(0);
    if (path.empty() || spName.empty()) {
        if (!done.IsNone()) done(nullptr);
        return;
    }
    FrameWork::AtlasData* atlas = mAtlas.Get();
    if ((atlas && atlas->AtlasPath == path) || IsCurrent(path)) {
        SetSpriteName(spName);
        SetAlpha(alpha);
        if (!done.IsNone()) done(this);
        return;
    }
    // From here a result for the earlier path is stale. Requests still waiting for it are dropped
    // without a call to their completion.
    m_currenPath = path;
    mLoading = false;
    mWaiting.clear();
    if (!LoadAtlasVelImage.IsNone()) LoadAtlasVelImage(path, spName, this, Arrival(path, alpha, std::move(done)));
}

void VelImage::LoadSingleSprite(const std::string& path, float alpha, Done done) {
    SetAlpha(0);
    if (path.empty()) {
        if (!done.IsNone()) done(nullptr);
        return;
    }
    if (IsCurrent(path)) {
        if (mLoading) {
            mWaiting.emplace_back(alpha, std::move(done));  // called when the sprite arrives
            return;
        }
        SetAlpha(alpha);
        return;
    }
    m_currenPath = path;
    mWaiting.clear();
    if (LoadSingleVelImage.IsNone()) return;
    // Set before the call: a hook that completes at once clears it through Arrival, and setting it
    // afterwards would leave it on.
    mLoading = true;
    LoadSingleVelImage(path, this, Arrival(path, alpha, std::move(done)));
}

// The sprite goes before its handle, so the image does not go on showing something already
// released. The path stays, or the completion that follows would count as stale.
void VelImage::ReleaseShown() {
    mSpriteName.clear();
    SetSprite(nullptr);
    DropRef(mCompleteRef);
    mAtlas.Reset();
}

void VelImage::Clear(bool isClearSprite) {
    mSpriteName.clear();
    if (isClearSprite) SetSprite(nullptr);
    DropRef(mCompleteRef);
    mAtlas.Reset();
    // With the path empty, IsCurrent is false for any path, so a load still under way is ignored
    // when it arrives.
    m_currenPath.clear();
    mLoading = false;
    mWaiting.clear();
}

// ---- grey, black, hits ----

void VelImage::SetGray(bool isGray) {
    _isGray = isGray;
    GrayManager::SetGaryWithAllChildren(GetTransform(), isGray);
}

void VelImage::SetBlack(bool setBlack) {
    QuarnCore::Log::Debug("setBlack ", BoolText(setBlack), "IsBlack ", BoolText(m_IsBlack));
    // A second call with true would save black as oldColor and lose the real colour. Example:
    // (0.8, 0.6, 0.4, 1) goes black, fades to alpha 0.5, and comes back as (0.8, 0.6, 0.4, 0.5).
    if (setBlack == m_IsBlack) return;
    m_IsBlack = setBlack;
    engine::Color c = GetColor();
    if (setBlack) {
        oldColor = c;
        SetColor({0, 0, 0, c.a});
    } else {
        SetColor({oldColor.r, oldColor.g, oldColor.b, c.a});
    }
}

void VelImage::setCollider(engine::Collider2D* collider) { collider2d = engine::Ref<engine::Collider2D>(collider); }

bool VelImage::IsRaycastLocationValid(engine::Vector2 sp, const engine::Camera* cam) const {
    if (!CanRaycast) return false;
    engine::Collider2D* collider = collider2d.Get();
    if (!collider) return engine::Image::IsRaycastLocationValid(sp, cam);
    engine::Vector3 world;
    if (!engine::RectTransformUtility::ScreenPointToWorldPointInRectangle(rectTransform(), sp, cam, world)) return false;
    return collider->OverlapPoint({world.x, world.y});
}

// ---- life cycle ----

void VelImage::Awake() {
    engine::Image::Awake();
    // The recorded name wins over a sprite that disagrees with it. It is passed as a copy because
    // SetSprite rewrites mSpriteName.
    if (sprite() && !mSpriteName.empty() && mSpriteName != sprite()->Name()) {
        QuarnCore::Log::Info("记录bug---新：", sprite()->Name(), ",原：", mSpriteName);
        SetSpriteName(std::string(mSpriteName));
    }
}

void VelImage::OnEnable() {
    engine::Image::OnEnable();
    SizeChanged();
}

void VelImage::Start() {
    engine::Image::Start();
    if (auto* c = GetComponent<engine::Collider2D>()) collider2d = engine::Ref<engine::Collider2D>(c);
}

void VelImage::OnDestroy() {
    GrayManager::RemoveMateril(GetTransform());
    engine::Image::OnDestroy();
    Clear(true);
}

void VelImage::OnRectTransformDimensionsChange() {
    engine::Image::OnRectTransformDimensionsChange();
    SizeChanged();
}

void VelImage::SizeChanged() {
    _rect = GetPixelAdjustedRect();
    // The limit is written back: with width 8 a Thickness of 5 becomes 4 and stays 4 when the rect
    // grows again. The inner max keeps the upper bound from going under 0, as std::clamp needs
    // ordered bounds.
    Thickness = std::clamp(Thickness, 0.0f, std::max(0.0f, _rect.width / 2));
    SetVerticesDirty();
}

// ---- mesh ----

void VelImage::OnPopulateMesh(engine::VertexHelper& vh) {
    if (effectType != EType::Normal) {
        PopulateShape(vh);
        return;
    }
    if (!sprite()) {  // no sprite draws nothing, not a white quad
        vh.Clear();
        return;
    }
    engine::Image::OnPopulateMesh(vh);
    const engine::Rect rect = GetPixelAdjustedRect();
    if (RectOffset.x != 0 || RectOffset.y != 0 || RectOffset.z != 0 || RectOffset.w != 0)
        CullRectOffset(RectOffset, vh, sprite().get(), rect);
    // Mirroring comes after cropping, so RectOffset names the sides of the unmirrored image: with
    // IsFlipX a left crop shows on the right.
    Flip(vh, IsFlipX, IsFlipY, rect);
}

void VelImage::CullRectOffset(const engine::Vector4& offset, engine::VertexHelper& vh, const engine::Sprite* s, engine::Rect) const {
    if (!s || vh.currentVertCount() < 4) return;
    const engine::RectTransform* rt = rectTransform();
    const engine::Vector2 size = rt ? rt->SizeDelta() : engine::Vector2{};
    const float rx = size.x != 0 ? s->rect.width / size.x : 0;
    const float ry = size.y != 0 ? s->rect.height / size.y : 0;
    const engine::Texture2D* tex = s->texture.get();
    const float tw = tex && tex->width > 0 ? static_cast<float>(tex->width) : 0;
    const float th = tex && tex->height > 0 ? static_cast<float>(tex->height) : 0;
    // UV change per rect unit, so that the picture is cut and not squeezed. With a sprite 64 wide,
    // SizeDelta 128 and texture 256, du is 0.5 / 256, and a left offset of 16 moves u by 0.03125,
    // which is 8 texels.
    const float du = tw > 0 ? rx / tw : 0, dv = th > 0 ? ry / th : 0;
    engine::UIVertex v;
    for (int i = 0; i < 4; ++i) {
        vh.PopulateUIVertex(v, i);
        // Corners run 0 lower left, 1 upper left, 2 upper right, 3 lower right.
        if (i == 0 || i == 1) {
            v.position.x += offset.x;
            v.uv0.x += du * offset.x;
        } else {
            v.position.x -= offset.z;
            v.uv0.x -= du * offset.z;
        }
        if (i == 0 || i == 3) {
            v.position.y += offset.y;
            v.uv0.y += dv * offset.y;
        } else {
            v.position.y -= offset.w;
            v.uv0.y -= dv * offset.w;
        }
        vh.SetUIVertex(v, i);
    }
}

void VelImage::Flip(engine::VertexHelper& vh, bool x, bool y, engine::Rect rect) const {
    if (!x && !y) return;
    const float cx = rect.x + rect.width / 2, cy = rect.y + rect.height / 2;
    engine::UIVertex v;
    for (int i = 0; i < vh.currentVertCount(); ++i) {
        vh.PopulateUIVertex(v, i);
        // Reflects about the centre: in a rect from 0 to 100, x 10 becomes 90. UVs stay with their
        // vertices, which mirrors the picture.
        if (x) v.position.x = 2 * cx - v.position.x;
        if (y) v.position.y = 2 * cy - v.position.y;
        vh.SetUIVertex(v, i);
    }
}

void VelImage::ShapeVert(engine::VertexHelper& vh, float x, float y) {
    x = std::clamp(x, _rectXMin, _rectXMax);
    y = std::clamp(y, _rectYMin, _rectYMax);
    _tmpVert.position = {x, y, 0};
    _tmpVert.color = _color;
    _tmpVert.uv0 = {_uvMinX + (x - _rectXMin) * _uvScaleX, _uvMinY + (y - _rectYMin) * _uvScaleY, 0, 0};
    vh.AddVert(_tmpVert);
}

void VelImage::PopulateShape(engine::VertexHelper& vh) {
    vh.Clear();
    const engine::Color c = GetColor();
    _color = {Channel(c.r), Channel(c.g), Channel(c.b), Channel(c.a)};
    const engine::Rect r = GetPixelAdjustedRect();
    float uMin = 0, vMin = 0, uMax = 0, vMax = 0;
    if (const engine::Sprite* s = sprite().get()) {
        const engine::Texture2D* t = s->texture.get();
        if (t && t->width > 0 && t->height > 0) {
            uMin = s->rect.x / t->width, vMin = s->rect.y / t->height;
            uMax = s->rect.XMax() / t->width, vMax = s->rect.YMax() / t->height;
        } else {
            uMax = vMax = 1;
        }
    }
    _uvMinX = uMin;
    _uvMinY = vMin;
    _uvScaleX = r.width != 0 ? (uMax - uMin) / r.width : 0;
    _uvScaleY = r.height != 0 ? (vMax - vMin) / r.height : 0;
    _rectXMin = r.XMin(), _rectXMax = r.XMax(), _rectYMin = r.YMin(), _rectYMax = r.YMax();

    const int segments = std::max(1, Segements);
    // Counts points on the rim: 0.5 of 20 segments gives 10 points, joined by 9 wedges.
    const int n = static_cast<int>(std::ceil(FillPercent * static_cast<float>(segments)));
    const float step = 6.2831855f / static_cast<float>(segments);
    const float radius = std::min(r.width, r.height) / 2;
    const engine::Vector2 pivot = rectTransform() ? rectTransform()->Pivot() : engine::Vector2{0.5f, 0.5f};
    const float cx = (CenterPivot - pivot.x) * r.width, cy = (CenterPivot - pivot.y) * r.height;
    // Only exactly 1 closes the shape: 0.99 of 20 segments also rounds up to 20 points, but the
    // last wedge stays open.
    const bool full = FillPercent == 1.0f;

    if (effectType == EType::Circle) {
        ShapeVert(vh, cx, cy);
        for (int k = 0; k < n; ++k) {
            const float a = static_cast<float>(k) * step;
            ShapeVert(vh, cx + radius * std::cos(a), cy + radius * std::sin(a));
        }
        // Vertex 0 is the centre and 1 to n the rim, so the closing triangle joins n back to 1.
        for (int k = 1; k < n; ++k) vh.AddTriangle(k, 0, k + 1);
        if (full && n > 0) vh.AddTriangle(n, 0, 1);
        return;
    }
    if (n <= 0) return;
    const float inner = radius - Thickness;
    for (int k = 0; k < n; ++k) {
        const float a = static_cast<float>(k) * step, ca = std::cos(a), sa = std::sin(a);
        ShapeVert(vh, cx + inner * ca, cy + inner * sa);
        ShapeVert(vh, cx + radius * ca, cy + radius * sa);
    }
    for (int k = 0; k + 1 < n; ++k) {
        const int i = 2 * k;
        // Inner points have even indices and outer ones odd; k = 0 gives (1, 0, 3) and (0, 2, 3).
        // With 20 points, closing uses (39, 38, 1) and (38, 0, 1).
        vh.AddTriangle(i + 1, i, i + 3);
        vh.AddTriangle(i, i + 2, i + 3);
    }
    if (full) {
        vh.AddTriangle(2 * n - 1, 2 * n - 2, 1);
        vh.AddTriangle(2 * n - 2, 0, 1);
    }
}
