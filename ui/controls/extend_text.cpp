/*
 * Turns marked-up text into generator input and builds the mesh from it. SetVerticesDirty runs
 * ProcessText, which writes internalText, records where emoji and links landed and sets up a child
 * image per emoji. OnPopulateMesh generates internalText, keeps a pixel-space copy in generated_,
 * and from that copy draws the glyphs, places the images and computes the link boxes that get
 * underlined. OnPointerClick tests the same boxes, so a link answers clicks only after a mesh
 * pass. Tags are stored in text order, which the early exits in the mesh code rely on.
 */
#include "ui/controls/extend_text.h"

#include <algorithm>
#include <cmath>

#include "core/utf16.h"
#include "platform/engine/font.h"
#include "platform/engine/game_object.h"
#include "platform/engine/rect_transform_utility.h"
#include "platform/engine/transform.h"
#include "ui/controls/line_boxes.h"

using namespace engine;

const TextRegex& ExtendText::emojRegex() {
    // The named groups tell the two forms apart, and a match sets one of them. "<1234>" has too
    // many digits and no "@", so it matches neither form and stays plain text.
    static const TextRegex re(u"<(?<emoj>([0-9]{1,3}))>|<(?<href>(([^>]*)\\@(\\w+)))>");
    return re;
}

namespace {
int EmojGroup() {
    static const int g = ExtendText::emojRegex().GroupNumber(u"emoj");
    return g;
}
int HrefGroup() {
    static const int g = ExtendText::emojRegex().GroupNumber(u"href");
    return g;
}
// Clamping comes before the cast, so an out-of-range colour cannot wrap around: 1.2 gives 255, and
// 0.5 gives 127.5, which rounds to 128.
std::uint8_t Channel(float v) { return static_cast<std::uint8_t>(std::nearbyint(std::clamp(v, 0.f, 1.f) * 255.f)); }
}  // namespace

Color32 ExtendText::ToColor32(Color c) { return {Channel(c.r), Channel(c.g), Channel(c.b), Channel(c.a)}; }

std::u16string ExtendText::ColorText(Color c) {
    static const char16_t kHex[] = u"0123456789abcdef";
    const Color32 k = ToColor32(c);
    std::u16string s = u"<color=#";
    for (std::uint8_t v : {k.r, k.g, k.b, k.a}) {
        // High nibble first, two digits per channel, so the tag is 17 units long whatever the
        // colour; opaque blue gives "<color=#0000ffff>".
        s.push_back(kHex[v >> 4]);
        s.push_back(kHex[v & 15]);
    }
    s.push_back(u'>');
    return s;
}

// ---- processing ----

void ExtendText::SetVerticesDirty() {
    // The processing comes before the base call, so whatever that call sets off already finds the
    // new internalText and tags.
    ProcessText(core::ToUtf16(GetText()));
    Text::SetVerticesDirty();
}

void ExtendText::ProcessText(const std::u16string& text) {
    emojTags_.clear();
    hrefTags_.clear();
    if (text.empty()) {
        internalText.clear();
        UpdateEmojChildren();
        return;
    }
    if (!emojDatabase) {
        internalText = text;
        return;
    }
    std::u16string out;
    out.reserve(text.size() + 32);
    const TextRegex& re = emojRegex();
    const int eg = EmojGroup(), hg = HrefGroup();
    TextRegex::Match m;
    std::size_t at = 0;
    // The shortest possible match is three units ("<1>"), so `from` moves forward on each pass and
    // the loop ends. `at` marks the end of the text already copied or replaced.
    for (std::size_t from = 0; from <= text.size() && re.Search(text, from, m); from = static_cast<std::size_t>(m.end)) {
        out.append(text, at, static_cast<std::size_t>(m.start) - at);
        at = static_cast<std::size_t>(m.end);
        if (m.groupStart[eg] >= 0) {
            const Emoj* e = emojDatabase->GetEmoj(core::ToUtf8(m.Group(text, eg)));
            if (e == nullptr) {
                // An emoji number missing from the table is written back as typed and gets no tag,
                // so no child image is made for it.
                out.append(text, static_cast<std::size_t>(m.start), static_cast<std::size_t>(m.Length()));
                continue;
            }
            // The index is taken before the quad tag is appended. For "Hi <16>" it is 3, so the
            // emoji's square is at vertices 12 to 15. An emoji without frames has size 1 and
            // yields "<quad size=1>".
            emojTags_.push_back({static_cast<int>(out.size()), *e});
            const Vector2 size = e->Size();
            out.append(u"<quad size=").append(core::ToUtf16(std::to_string(static_cast<int>(std::max(size.x, size.y))))).append(u">");
            continue;
        }
        // A link: split at the first separator.
        const std::u16string_view body = m.Group(text, hg);
        // The pattern lets the description contain "@" too, so the split decides: "<a@b@c>" gives
        // the description "a" and the link "b@c".
        const std::size_t sep = body.find(u'@');
        const std::u16string_view desc = body.substr(0, sep), link = body.substr(sep + 1);
        out.append(ColorText(linkColor));
        // Taken after the colour tag, so the range covers the description alone. "<bag@item>" at
        // the start of a text gives 17 to 20, which is vertices 68 to 79.
        const int begin = static_cast<int>(out.size());
        out.append(desc).append(u"</color>");
        hrefTags_.push_back({begin, begin + static_cast<int>(desc.size()), core::ToUtf8(desc), core::ToUtf8(link), {}});
    }
    out.append(text, at, std::u16string::npos);
    internalText = std::move(out);
    UpdateEmojChildren();
}

RectTransform* ExtendText::EmojRootOrSelf() {
    if (RectTransform* r = emojRoot.Get()) return r;
    return rectTransform();
}

void ExtendText::UpdateEmojChildren() {
    RectTransform* root = EmojRootOrSelf();
    if (root == nullptr) return;
    Transform* t = root->GetTransform();
    // Child i of the root belongs to tag i, and PlaceEmoji relies on the same pairing. Existing
    // children are reused before new ones are made.
    for (std::size_t i = 0; i < emojTags_.size(); ++i) {
        Transform* child = t->GetChild(static_cast<int>(i));
        EmojImage* img = nullptr;
        if (child != nullptr) {
            // Activation has to come before SetEmoj, which starts the animation only on an object
            // that is active in the hierarchy.
            child->GetGameObject()->SetActive(true);
            img = child->GetGameObject()->GetComponent<EmojImage>();
        } else {
            GameObject* go = GameObject::Create("EmojImage");
            go->AddComponent<RectTransform>();
            go->GetTransform()->SetParent(t, false);
            auto* image = go->AddComponent<Image>();
            image->SetRaycastTarget(false);
            img = go->AddComponent<EmojImage>();
        }
        if (img != nullptr) img->SetEmoj(emojTags_[i].emoj);
    }
    // Surplus children are switched off and kept for a later, longer text. This covers every child
    // past the last tag, whatever it holds.
    for (int i = static_cast<int>(emojTags_.size()); i < t->ChildCount(); ++i) t->GetChild(i)->GetGameObject()->SetActive(false);
}

// ---- mesh ----

void ExtendText::OnPopulateMesh(VertexHelper& vh) {
    vh.Clear();
    if (!font) return;
    const Rect r = GetPixelAdjustedRect();
    TextGenerationSettings s = GetGenerationSettings(*this, {r.width, r.height});
    s.scaleFactor = pixelsPerUnit();
    TextGenerator& gen = cachedTextGenerator();
    gen.PopulateWithErrors(internalText, s, this);
    gen.GetVertices(generated_);
    const int vc = static_cast<int>(generated_.size());
    // The emoji's own glyphs: transparent, no texture.
    for (const EmojTag& e : emojTags_) {
        const int a = 4 * e.charIndex;
        // Later tags start further on in the text, so none of them has vertices either.
        if (vc < a + 4) break;
        for (int k = a; k < a + 4; ++k) {
            generated_[static_cast<std::size_t>(k)].color = {0, 0, 0, 0};
            generated_[static_cast<std::size_t>(k)].uv0 = {0, 0, 0, 0};
        }
    }
    const float u = 1 / s.scaleFactor;
    Vector2 offset{0, 0};
    if (vc > 0) {
        const Vector2 at{generated_[0].position.x * u, generated_[0].position.y * u};
        const Vector2 adj = PixelAdjustPoint(canvas(), at);
        offset = {adj.x - at.x, adj.y - at.y};
    }
    // A squared length of 1e-10 means a shift below 0.00001 units is treated as none.
    const bool round = offset.x * offset.x + offset.y * offset.y >= 1e-10f;
    UIVertex quad[4];
    for (int i = 0; i < vc - 4; ++i) {  // the generator's trailing quad is not drawn
        UIVertex& v = quad[i & 3];
        v = generated_[static_cast<std::size_t>(i)];
        v.position.x *= u;
        v.position.y *= u;
        if (round) {
            v.position.x += offset.x;
            v.position.y += offset.y;
        }
        if ((i & 3) == 3) vh.AddUIVertexQuad(quad);
    }
    // The order matters: PlaceEmoji and ComputeBoxes read generated_, and AddUnderlines needs the
    // finished boxes. It also refills the cached generator with the underline glyph, so the text's
    // vertices must have been copied out by then.
    PlaceEmoji(u);
    ComputeBoxes();
    AddUnderlines(vh, u);
}

void ExtendText::PlaceEmoji(float u) {
    RectTransform* root = EmojRootOrSelf();
    if (root == nullptr) return;
    const int vc = static_cast<int>(generated_.size());
    for (std::size_t i = 0; i < emojTags_.size(); ++i) {
        Transform* child = root->GetTransform()->GetChild(static_cast<int>(i));
        if (child == nullptr) continue;
        Graphic* g = child->GetGameObject()->GetComponent<Graphic>();
        const int a = 4 * emojTags_[i].charIndex;
        // The trailing quad does not count as a character. With 16 vertices, an emoji at vertex 12
        // is hidden; one at vertex 8 is shown. Hiding uses alpha, so the child stays active.
        if (a + 4 >= vc) {
            if (g) g->canvasRenderer()->SetAlpha(0);
            continue;
        }
        if (g) g->canvasRenderer()->SetAlpha(1);
        float x0 = generated_[static_cast<std::size_t>(a)].position.x, x1 = x0;
        float y0 = generated_[static_cast<std::size_t>(a)].position.y, y1 = y0;
        for (int k = a + 1; k < a + 4; ++k) {
            const Vector3 p = generated_[static_cast<std::size_t>(k)].position;
            x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
            y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
        }
        // The centre of the glyph's square, converted to units: edges at 80 and 120 pixels with a
        // scale factor of 2 give 50.
        child->SetLocalPosition({(x0 + x1) / 2 * u, (y0 + y1) / 2 * u, 0});
    }
}

void ExtendText::ComputeBoxes() {
    const int vc = static_cast<int>(generated_.size());
    for (HrefTag& h : hrefTags_) {
        const int a = 4 * h.beginCharIndex;
        if (a >= vc) break;
        h.boxes.clear();
        LineBoxes boxes(h.boxes, true);
        boxes.Start({generated_[static_cast<std::size_t>(a)].position.x, generated_[static_cast<std::size_t>(a)].position.y});
        // Bounded by both the description and the vertices generated, so a link cut off by the
        // text's end gets boxes for its generated part only.
        for (int k = a; k < 4 * h.endCharIndex && k < vc; ++k)
            boxes.Add({generated_[static_cast<std::size_t>(k)].position.x, generated_[static_cast<std::size_t>(k)].position.y});
        boxes.Close();
    }
}

void ExtendText::AddUnderlines(VertexHelper& vh, float u) {
    bool any = false;
    for (const HrefTag& h : hrefTags_) any = any || !h.boxes.empty();
    if (!any) return;
    const Rect r = GetPixelAdjustedRect();
    TextGenerationSettings s = GetGenerationSettings(*this, {r.width, r.height});
    s.scaleFactor = pixelsPerUnit();
    TextGenerator& gen = cachedTextGenerator();
    gen.PopulateWithErrors(std::u16string_view(underline), s, this);
    if (gen.vertexCount() < 4) return;
    for (int k = 0; k < 4; ++k) underlineVerts[k] = gen.GetVertex(k);
    const UIVertex &g0 = underlineVerts[0], &g1 = underlineVerts[1], &g2 = underlineVerts[2], &g3 = underlineVerts[3];
    const Color32 color = ToColor32(linkUnderlineColor);
    const auto mid = [](Vector4 a, Vector4 b) { return Vector4{(a.x + b.x) / 2, (a.y + b.y) / 2, (a.z + b.z) / 2, (a.w + b.w) / 2}; };
    // The underline is drawn in three pieces. The end pieces use the left and right halves of the
    // glyph; the middle one samples only its centre column, so stretching it does not distort the
    // ends.
    const Vector4 tm = mid(g0.uv0, g1.uv0), bm = mid(g3.uv0, g2.uv0);
    const float half = (g1.position.x - g0.position.x) / 2;
    UIVertex q[4];
    const auto put = [&](int k, const UIVertex& base, float x, float y, Vector4 uv) {
        q[k] = base;
        q[k].color = color;
        q[k].position = {x, y, 0};
        q[k].uv0 = uv;
    };
    for (const HrefTag& h : hrefTags_)
        for (const Rect& b : h.boxes) {
            // Written as a negated test so that a NaN size is skipped as well.
            if (!(b.width > 0 && b.height > 0)) continue;
            const float bottom = (b.y - 1) * u, top = (b.y - 1 + g1.position.y - g2.position.y) * u;
            // With u = 1, a box from 10 to 110 and a glyph 8 wide, the pieces run 10 to 14, 14 to
            // 106 and 106 to 110.
            const float x0 = b.x * u, x1 = (b.x + half) * u, x2 = (b.XMax() - half) * u, x3 = b.XMax() * u;
            put(0, g0, x0, top, g0.uv0), put(1, g1, x1, top, tm), put(2, g2, x1, bottom, bm), put(3, g3, x0, bottom, g3.uv0);
            vh.AddUIVertexQuad(q);
            put(0, g0, x1, top, tm), put(1, g1, x2, top, tm), put(2, g2, x2, bottom, bm), put(3, g3, x1, bottom, bm);
            vh.AddUIVertexQuad(q);
            put(0, g0, x2, top, tm), put(1, g1, x3, top, g1.uv0), put(2, g2, x3, bottom, g2.uv0), put(3, g3, x2, bottom, bm);
            vh.AddUIVertexQuad(q);
        }
}

// ---- clicks, sizes, life ----

void ExtendText::OnPointerClick(PointerEventData& eventData) {
    Vector2 lp;
    RectTransformUtility::ScreenPointToLocalPointInRectangle(rectTransform(), eventData.position, eventData.pressEventCamera(), lp);
    // The hit point arrives in units while the boxes are in pixels. Without this scaling, clicks
    // would miss their links whenever pixelsPerUnit is not 1.
    lp.x *= pixelsPerUnit();
    lp.y *= pixelsPerUnit();
    for (const HrefTag& h : hrefTags_)
        for (const Rect& b : h.boxes)
            if (b.Contains(lp)) {
                onHrefClick.Invoke(this, h.link, h.desc);
                return;
            }
}

// Measures with the layout generator, so the one holding the drawn text is left alone. The result
// is in pixels, and the division brings it back to units.
float ExtendText::preferredWidth() const {
    TextGenerationSettings s = GetGenerationSettings(*this, {0, 0});
    s.scaleFactor = pixelsPerUnit();
    return CachedTextGeneratorForLayout(*this).GetPreferredWidth(internalText, s) / pixelsPerUnit();
}

float ExtendText::preferredHeight() const {
    TextGenerationSettings s = GetGenerationSettings(*this, {GetPixelAdjustedRect().width, 0});
    s.scaleFactor = pixelsPerUnit();
    return CachedTextGeneratorForLayout(*this).GetPreferredHeight(internalText, s) / pixelsPerUnit();
}

void ExtendText::ForceRichTextAndAlignByGeometry() {
    // internalText carries colour and quad tags, which would show up as literal text with rich
    // text off.
    supportRichText = true;
    alignByGeometry = true;
}

void ExtendText::SetEnableChild(bool enable) {
    RectTransform* root = EmojRootOrSelf();
    if (root == nullptr) return;
    Transform* t = root->GetTransform();
    for (int i = 0; i < t->ChildCount(); ++i)
        if (Graphic* g = t->GetChild(i)->GetGameObject()->GetComponent<Image>()) g->SetEnabled(enable);
}

void ExtendText::OnEnable() {
    ForceRichTextAndAlignByGeometry();
    Text::OnEnable();
    SetEnableChild(true);
}

void ExtendText::OnDisable() {
    SetEnableChild(false);
    Text::OnDisable();
}
