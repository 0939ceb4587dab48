/*
 * Holds a text control's font settings and text, marks the graphic dirty when they change, and
 * lays the text out into quads or measures it. The setters report through FontDataChanged, which
 * picks what is rebuilt; the mesh is then made through OnPopulateMesh, its hook and
 * GenerateTextMesh. Drawing and measuring share GetGenerationSettings but use separate generators.
 * A flag raised during generation keeps a font texture rebuild from starting the same work again,
 * and OnPopulateMesh lowers it after the hook.
 */
#include "ui/controls/base_text_sc.h"

#include <algorithm>

#include "core/utf16.h"
#include "platform/engine/asset.h"
#include "platform/engine/canvas.h"
#include "platform/engine/canvas_update_registry.h"
#include "ui/controls/font_update_tracker.h"

using namespace engine;

// ---- BaseTextGraphic: font data ----

template <class T>
void BaseTextGraphic::SetField(T& field, T value, bool layout) {
    // The value is stored before the report, so an override of FontDataChanged already reads the
    // new one. The template's body is in this file, so other files go through the setters.
    if (field == value) return;
    field = value;
    FontDataChanged(layout);
}

void BaseTextGraphic::SetFont(std::shared_ptr<Font> value) {
    if (m_FontData.font == value) return;
    // The tracking hooks take no font argument and can only read it from the control, so leaving
    // comes while the old font is still set and joining after the new one is.
    UntrackFont();
    m_FontData.font = std::move(value);
    TrackFont();
    SetAllDirty();
}
void BaseTextGraphic::SetSupportRichText(bool v) { SetField(m_FontData.richText, v); }
void BaseTextGraphic::SetResizeTextForBestFit(bool v) { SetField(m_FontData.bestFit, v); }
void BaseTextGraphic::SetResizeTextMinSize(int v) { SetField(m_FontData.minSize, v); }
void BaseTextGraphic::SetResizeTextMaxSize(int v) { SetField(m_FontData.maxSize, v); }
void BaseTextGraphic::SetAlignment(TextAnchor v) { SetField(m_FontData.alignment, v); }
void BaseTextGraphic::SetFontSize(int v) { SetField(m_FontData.fontSize, v); }
void BaseTextGraphic::SetHorizontalOverflow(HorizontalWrapMode v) { SetField(m_FontData.horizontalOverflow, v); }
void BaseTextGraphic::SetVerticalOverflow(VerticalWrapMode v) { SetField(m_FontData.verticalOverflow, v); }
void BaseTextGraphic::SetLineSpacing(float v) { SetField(m_FontData.lineSpacing, v); }
void BaseTextGraphic::SetFontStyle(FontStyle v) { SetField(m_FontData.fontStyle, v); }

std::string BaseTextGraphic::text() const { return core::ToUtf8(m_Text); }

float BaseTextGraphic::pixelsPerUnit() const { return PixelsPerUnit(canvas(), font(), fontSize()); }

Object* BaseTextGraphic::mainTexture() const {
    if (Font* f = font(); f && f->material)
        if (Object* t = f->mainTexture()) return t;
    // Reached when there is no font, the font has no material or it gives no texture. The default
    // graphic material is passed over, which leaves the white texture.
    if (const auto m = material(); m && m != defaultGraphicMaterial())
        if (Object* t = m->GetTexture("_MainTex")) return t;
    return DefaultWhiteTexture().get();
}

TextGenerationSettings BaseTextGraphic::GetGenerationSettings(Vector2 extents) const {
    TextGenerationSettings s;
    s.generationExtents = extents;
    Font* f = font();
    if (f && f->dynamic) {
        s.fontSize = m_FontData.fontSize;
        s.resizeTextMinSize = m_FontData.minSize;
        s.resizeTextMaxSize = m_FontData.maxSize;
    } else if (f) {
        // A font that is not dynamic cannot produce glyphs at a requested size, so no size is
        // asked for. Without a font the sizes stay at the struct's defaults.
        s.fontSize = 0;
        s.resizeTextMinSize = 0;
        s.resizeTextMaxSize = 0;
    }
    s.textAnchor = m_FontData.alignment;
    s.alignByGeometry = m_FontData.alignByGeometry;
    // The layout is scaled to pixels by this factor, which is why the mesh and the preferred sizes
    // are divided by pixelsPerUnit afterwards.
    s.scaleFactor = pixelsPerUnit();
    s.color = GetColor();
    s.font = f;
    if (const RectTransform* rt = rectTransform()) s.pivot = rt->Pivot();
    s.richText = m_FontData.richText;
    s.lineSpacing = m_FontData.lineSpacing;
    s.fontStyle = m_FontData.fontStyle;
    s.resizeTextForBestFit = m_FontData.bestFit;
    s.updateBounds = false;
    s.horizontalOverflow = m_FontData.horizontalOverflow;
    s.verticalOverflow = m_FontData.verticalOverflow;
    return s;
}

Vector2 BaseTextGraphic::GetTextAnchorPivot(TextAnchor anchor) {
    const int a = static_cast<int>(anchor);
    // Anchors count row by row from the upper left: 5 gives x[2] = 1 and y[1] = 0.5, the middle of
    // the right edge. A value outside 0 to 8 gives (0, 0), the same as anchor 6.
    if (a < 0 || a > 8) return {0, 0};
    const float x[3] = {0, 0.5f, 1}, y[3] = {1, 0.5f, 0};
    return {x[a % 3], y[a / 3]};
}

TextGenerator& BaseTextGraphic::cachedTextGenerator() {
    // The text's length in UTF-16 units is passed only when the generator is made; later texts of
    // other lengths reuse the same generator.
    if (!m_TextCache)
        m_TextCache = m_Text.empty() ? std::make_unique<TextGenerator>() : std::make_unique<TextGenerator>(static_cast<int>(m_Text.size()));
    return *m_TextCache;
}

TextGenerator& BaseTextGraphic::cachedTextGeneratorForLayout() const {
    // Kept apart from the drawing generator, so that measuring with other extents does not replace
    // the vertices generated for the mesh.
    if (!m_TextCacheForLayout) m_TextCacheForLayout = std::make_unique<TextGenerator>();
    return *m_TextCacheForLayout;
}

void BaseTextGraphic::AssignDefaultFont() { SetFont(Font::GetDefault()); }

void BaseTextGraphic::RegenerateForFontTexture() {
    // Generating text can itself make the font rebuild its texture; without this check that
    // callback would re-enter the generation in progress.
    if (m_DisableFontTextureRebuiltCallback) return;
    // Comes before the active check, so an inactive control also drops its cached layout, whose
    // glyph coordinates belong to the old texture.
    cachedTextGenerator().Invalidate();
    if (!IsActiveAndEnabled()) return;
    // During a rebuild pass the geometry is redone at once, not queued by marking the control
    // dirty in the middle of the pass.
    if (CanvasUpdateRegistry::IsRebuildingGraphics() || CanvasUpdateRegistry::IsRebuildingLayout()) UpdateGeometry();
    else SetAllDirty();
}

float BaseTextGraphic::PreferredWidthOf(std::u16string_view units) const {
    const TextGenerationSettings s = GetGenerationSettings({0, 0});
    // The generator measures in pixels: 300 at 2 pixels per unit is a preferred width of 150.
    return cachedTextGeneratorForLayout().GetPreferredWidth(units, s) / pixelsPerUnit();
}

float BaseTextGraphic::PreferredHeightOf(std::u16string_view units, float width) const {
    const TextGenerationSettings s = GetGenerationSettings({width, 0});
    return cachedTextGeneratorForLayout().GetPreferredHeight(units, s) / pixelsPerUnit();
}

// ---- BaseTextGraphic: life cycle and mesh ----

void BaseTextGraphic::OnEnable() {
    MaskableGraphic::OnEnable();
    cachedTextGenerator().Invalidate();
    TrackFont();
}

void BaseTextGraphic::OnDisable() {
    UntrackFont();
    MaskableGraphic::OnDisable();
}

void BaseTextGraphic::OnDestroy() {
    // SetFont joins the tracker even on a disabled control, so OnDisable alone is not enough.
    // UntrackFont can therefore run twice in a row and must tolerate it.
    UntrackFont();
    MaskableGraphic::OnDestroy();
}

void BaseTextGraphic::UpdateGeometry() {
    if (font() != nullptr) MaskableGraphic::UpdateGeometry();
}

Vector2 BaseTextGraphic::RoundingOffset(const TextGenerator& gen, float u) const {
    // The first vertex stands for the whole text, so all glyphs shift together and keep their
    // spacing. If it lies at 5.15 units and snaps to 5, the x offset is -0.15.
    if (gen.vertexCount() == 0) return {0, 0};
    const Vector3 p = gen.GetVertex(0).position;
    const Vector2 at{p.x * u, p.y * u};
    const Vector2 adjusted = PixelAdjustPoint(canvas(), at);
    return {adjusted.x - at.x, adjusted.y - at.y};
}

void BaseTextGraphic::GenerateTextMesh(VertexHelper& toFill) {
    // Raised before the generator runs, since that is when the font texture may be rebuilt. It
    // stays up on return; OnPopulateMesh lowers it.
    m_DisableFontTextureRebuiltCallback = true;
    const Rect r = rectTransform() ? rectTransform()->GetRect() : Rect{};
    TextGenerator& gen = cachedTextGenerator();
    gen.PopulateWithErrors(m_Text, GetGenerationSettings({r.width, r.height}), this);
    const float u = 1 / pixelsPerUnit();
    const Vector2 offset = RoundingOffset(gen, u);
    toFill.Clear();
    // Twelve vertices leave 8, so two quads are written. An empty result gives -4, which the max
    // below turns into no quads.
    const int count = gen.vertexCount() - 4;
    // Compares the squared length, so offsets shorter than 0.00001 units count as none.
    const bool round = offset.x * offset.x + offset.y * offset.y >= 1e-10f;
    const int quads = std::max(count, 0) / 4;
    VertexHelper::QuadWriter out(toFill, quads);
    for (int i = 0; i < 4 * quads; ++i) {
        // The four slots are reused for each quad: i & 3 runs from 0 to 3, and the quad is handed
        // over once slot 3 is filled. The offset is already in units, so it is added after the
        // scaling.
        UIVertex& v = m_TempVerts[i & 3];
        v = gen.GetVertex(i);
        v.position.x *= u;
        v.position.y *= u;
        if (round) {
            v.position.x += offset.x;
            v.position.y += offset.y;
        }
        if ((i & 3) == 3) out.Put(m_TempVerts);
    }
}

// ---- BaseText_SC ----

BaseText_SC::BaseText_SC() = default;

void BaseText_SC::FontDataChanged(bool layout) {
    SetVerticesDirty();
    if (layout) SetLayoutDirty();
}
void BaseText_SC::TrackFont() { FontUpdateTracker_SC::TrackText(this); }
void BaseText_SC::UntrackFont() { FontUpdateTracker_SC::UntrackText(this); }

void BaseText_SC::SetAlignByGeometry(bool v) { SetField(m_FontData.alignByGeometry, v, false); }

void BaseText_SC::SetText(std::u16string value) {
    if (value.empty()) {
        if (m_Text.empty()) return;
        m_Text.clear();
        SetVerticesDirty();
        return;
    }
    if (value == m_Text) return;
    m_Text = std::move(value);
    SetVerticesDirty();
    SetLayoutDirty();
}

// Goes through the virtual overload, so a control that overrides it handles UTF-8 text too.
void BaseText_SC::SetText(std::string_view utf8) { SetText(core::ToUtf16(utf8)); }

void BaseText_SC::FontTextureChanged() {
    if (IsDestroyed()) return;
    RegenerateForFontTexture();
}

float BaseText_SC::PreferredHeightOf(std::u16string_view units) const {
    // Lines wrap at the current width, so the preferred height depends on the rect's width being
    // settled first.
    return BaseTextGraphic::PreferredHeightOf(units, GetPixelAdjustedRect().width);
}

float BaseText_SC::PreferredWidth() const { return PreferredWidthOf(m_Text); }
float BaseText_SC::PreferredHeight() const { return PreferredHeightOf(m_Text); }

void BaseText_SC::OnPopulateMesh(VertexHelper& vh) {
    if (font() == nullptr) return;
    OnPopulateMeshDo(vh);
    // Lowered here and not in GenerateTextMesh, so the guard covers the whole hook, including what
    // a derived control does after generating.
    m_DisableFontTextureRebuiltCallback = false;
}

void BaseText_SC::OnPopulateMeshDo(VertexHelper& toFill) { GenerateTextMesh(toFill); }
