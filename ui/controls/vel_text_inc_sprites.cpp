/*
 * Keeps a tagged source text beside the text that is drawn, and turns the generated mesh into
 * sprite squares and clickable link boxes. SetText strips the link tags and marks everything
 * dirty, which also re-reads the quad tags from the drawn text. OnPopulateMesh then generates the
 * glyph quads, rebuilds the link list from the source text, moves the sprite squares to the
 * companion graphic and measures the link boxes. Clicks are tested against the boxes of the last
 * mesh. Tag and link positions count UTF-16 units, four vertices each, so both texts must change
 * together and before the dirty call.
 */
#include "ui/controls/vel_text_inc_sprites.h"

#include <cmath>
#include <cstdlib>
#include <limits>

#include "core/utf16.h"
#include "platform/engine/asset.h"
#include "platform/engine/canvas.h"
#include "platform/engine/canvas_update_registry.h"
#include "platform/engine/game_object.h"
#include "platform/engine/rect_transform_utility.h"
#include "platform/engine/routine.h"
#include "platform/engine/transform.h"
#include "script_helpers/scene_object_extends.h"
#include "script_helpers/transform_extends.h"
#include "ui/controls/base_text_sc.h"
#include "ui/controls/line_boxes.h"
#include "ui/controls/text_replace.h"

using namespace engine;

// ---- patterns ----

const TextRegex& VelTextIncSprites::SpriteRegex() {
    // The size may be "24", "24.5", ".5" or "50%". The name is matched lazily and may hold spaces;
    // the single spaces between the parts must be there exactly.
    static const TextRegex re(u"<quad name=(.+?) size=(\\d*\\.?\\d+%?) />", TextRegex::Singleline);
    return re;
}

const TextRegex& VelTextIncSprites::s_HrefRegex() {
    // The address ends at the first white space or ">". The lazy text group stops at the first
    // "</a>", so two links in one line stay two matches, and a link with no text still matches.
    static const TextRegex re(u"<a href=([^>\\n\\s]+)>(.*?)(</a>)", TextRegex::Singleline);
    return re;
}

namespace {

// Link tags removed from the drawn text: an opening "<a" only when white space and "href=" follow,
// so that "<alpha…>" and "<align…>" stay.
const TextRegex& LinkTagRegex() {
    static const TextRegex re(u"<a\\s+href=[^>]*>|</a>", TextRegex::IgnoreCase);
    return re;
}

// A quad tag's size as a whole number: the decimal digits read as a number ("24.5" → 24, "50%" →
// 50), clamped to the int range.
int ReadQuadSize(std::u16string_view digits) {
    std::string ascii;
    for (char16_t c : digits)
        if ((c >= u'0' && c <= u'9') || c == u'.') ascii.push_back(static_cast<char>(c));
    const double v = std::strtod(ascii.c_str(), nullptr);
    // The range is tested before the cast because casting a double that does not fit an int is
    // undefined. A digit run too long for a double reads as infinity and ends here too.
    if (!(v < static_cast<double>(std::numeric_limits<int>::max()))) return std::numeric_limits<int>::max();
    return static_cast<int>(v);
}

// SetAllDirty reads the quad tags again, which also sets the visibility of a companion that
// OnEnable has found or made after the text was set.
Routine DirtyAtEndOfFrame(VelTextIncSprites* self) {
    co_await WaitForEndOfFrame{};
    self->SetAllDirty();
}

}  // namespace

// ---- font data ----

void VelTextIncSprites::FontDataChanged(bool) { SetAllDirty(); }
void VelTextIncSprites::TrackFont() { VelFontUpdateTracker::TrackText(this); }
void VelTextIncSprites::UntrackFont() { VelFontUpdateTracker::UntrackText(this); }

// ---- text ----

void VelTextIncSprites::SetText(std::u16string value) {
    if (value.empty()) {
        if (m_Text.empty()) return;
        m_Text.clear();
        originalText.clear();
        SetAllDirty();
    } else if (value != originalText) {
        // "a<a href=x>bc</a>" is drawn as "abc", while originalText keeps the tags for
        // ReduceLinks. This must come before the move below, which empties value. The test above
        // compares with originalText, so a change in an address alone still counts as a new text.
        m_Text = LinkTagRegex().RemoveAll(value);
        originalText = std::move(value);
        SetAllDirty();
    }
    m_bHasReplace = true;
}

void VelTextIncSprites::SetText(std::string_view utf8) { SetText(core::ToUtf16(utf8)); }

void VelTextIncSprites::ReadQuadTags() {
    listTagInfo.clear();
    const TextRegex& re = SpriteRegex();
    TextRegex::Match m;
    // Each search resumes at the end of the last match, so tags never overlap. In "ab<quad name=x
    // size=20 />" the tag is stored with start 2 and length 23.
    for (std::size_t from = 0; from <= m_Text.size() && re.Search(m_Text, from, m); from = static_cast<std::size_t>(m.end))
        listTagInfo.emplace_back(m.start, m.Length(), core::ToUtf8(m.Group(m_Text, 1)), ReadQuadSize(m.Group(m_Text, 2)));
    // PlaceSprites hands nothing to the companion when there are no squares, so hiding its object
    // is what takes the previous sprites off the screen.
    if (SpriteGraphic* g = m_spriteGraphic.Get()) g->GetGameObject()->SetActive(!listTagInfo.empty());
}

void VelTextIncSprites::SetAllDirty() {
    // The tags are read first so that the list fits m_Text by the time the mesh is rebuilt from
    // it.
    ReadQuadTags();
    MaskableGraphic::SetAllDirty();
}

void VelTextIncSprites::FontTextureChanged() {
    if (IsDestroyed()) {
        VelFontUpdateTracker::UntrackText(this);
        return;
    }
    RegenerateForFontTexture();
}

// ---- mesh ----

void VelTextIncSprites::OnPopulateMesh(VertexHelper& toFill) {
    if (font() == nullptr) return;
    GenerateTextMesh(toFill);
    if (supportRichText()) {
        // UpdateHrefInfo must run before ComputeHrefBoxes, since it replaces the list with entries
        // that have no boxes. PlaceSprites changes only UVs in this mesh, so the boxes still see
        // the generated positions.
        UpdateHrefInfo();
        PlaceSprites(toFill);
        ComputeHrefBoxes(toFill);
    }
    m_DisableFontTextureRebuiltCallback = false;
}

void VelTextIncSprites::PlaceSprites(VertexHelper& mesh) {
    spriteVerts_.clear();
    const int vc = mesh.currentVertCount();
    const SpriteAsset* sheet = _spriteGraphic_SpriteAsset.get();
    const Texture2D* tex = sheet ? sheet->texSource.get() : nullptr;
    UIVertex v;
    for (const TextPlusDataSpriteInfo& t : listTagInfo) {
        // A tag at start 2 with length 23 owns vertices 8 to 99, so e is 100. If the mesh holds
        // fewer than e vertices, the tag was not fully laid out and is skipped.
        const int s = 4 * t.index, e = 4 * (t.index + t.length);
        if (vc < s || vc < e) continue;
        // The square: the first of the tag's quads that has a width, else its last quad.
        int square = e - 4;
        for (int k = s; k < e; k += 4) {
            UIVertex a, b;
            mesh.PopulateUIVertex(a, k);
            mesh.PopulateUIVertex(b, k + 1);
            if (b.position.x > a.position.x) {
                square = k;
                break;
            }
        }
        UIVertex q[4];
        for (int k = s; k < e; ++k) {
            mesh.PopulateUIVertex(v, k);
            // The UVs are cleared before the copy into q, so a square whose sprite or texture is
            // not found goes to the companion with zero UVs.
            v.uv0 = {0, 0, 0, 0};
            mesh.SetUIVertex(v, k);
            if (k >= square && k < square + 4) q[k - square] = v;
        }
        const SpriteAssetInfo* info = sheet ? sheet->Find(t.name) : nullptr;
        if (info != nullptr && tex != nullptr && tex->width > 0 && tex->height > 0) {
            const float W = static_cast<float>(tex->width), H = static_cast<float>(tex->height);
            const Rect& rc = info->rect;
            // The corners run top left, top right, bottom right, bottom left, and the rect's y
            // counts up from the bottom of the texture. With a 256 by 256 sheet and a 64 by 64
            // rect at (64, 0), q[0] gets (0.25, 0.25) and q[2] gets (0.5, 0).
            q[0].uv0 = {rc.x / W, (rc.y + rc.height) / H, 0, 0};
            q[1].uv0 = {(rc.x + rc.width) / W, (rc.y + rc.height) / H, 0, 0};
            q[2].uv0 = {(rc.x + rc.width) / W, rc.y / H, 0, 0};
            q[3].uv0 = {rc.x / W, rc.y / H, 0, 0};
        }
        for (const UIVertex& c : q) spriteVerts_.push_back(c);
    }
    SpriteGraphic* g = m_spriteGraphic.Get();
    if (spriteVerts_.empty() || g == nullptr) return;
    // The companion draws in its own space: move the quads from the text's space into it.
    if (g->GetGameObject() != GetGameObject()) {
        // Only the offset is taken out, so the result fits a companion without rotation or scale
        // of its own against the text. With an origin of (-100, 25), the vertex (-100, 25) becomes
        // (0, 0).
        const Vector3 origin = GetTransform()->InverseTransformPoint(g->GetTransform()->Position());
        for (UIVertex& c : spriteVerts_) {
            c.position.x -= origin.x;
            c.position.y -= origin.y;
        }
    }
    g->updateFBV(spriteVerts_);
}

// ---- links ----

std::u16string VelTextIncSprites::ReduceLinks(std::vector<HrefInfo>& infos) const {
    infos.clear();
    std::u16string out;
    const TextRegex& re = s_HrefRegex();
    TextRegex::Match m;
    std::size_t at = 0;
    for (std::size_t from = 0; from <= originalText.size() && re.Search(originalText, from, m); from = static_cast<std::size_t>(m.end)) {
        out.append(originalText, at, static_cast<std::size_t>(m.start) - at);
        const std::u16string_view linkText = m.Group(originalText, 2);
        const int p = static_cast<int>(out.size());
        // p is taken before the link text is appended. "go <a href=shop>here</a>!" gives p = 3 and
        // four units, so the range is 12 to 27, with the end being the link's last vertex.
        infos.push_back({4 * p, 4 * (p + static_cast<int>(linkText.size())) - 1, core::ToUtf8(m.Group(originalText, 1)), {}});
        out.append(linkText);
        at = static_cast<std::size_t>(m.end);
    }
    out.append(originalText, at, std::u16string::npos);
    return out;
}

void VelTextIncSprites::UpdateHrefInfo() { ReduceLinks(m_HrefInfos); }

void VelTextIncSprites::ComputeHrefBoxes(VertexHelper& mesh) {
    const int vc = mesh.currentVertCount();
    UIVertex v;
    for (HrefInfo& info : m_HrefInfos) {
        info.boxes.clear();
        if (info.startIndex >= vc) continue;
        LineBoxes boxes(info.boxes, false);
        mesh.PopulateUIVertex(v, info.startIndex);
        boxes.Start({v.position.x, v.position.y});
        // endIndex itself is not visited. It is the lower left corner of the last quad, and for an
        // upright quad the other three corners already give its x and y. A link with no text has
        // its end below its start, so the loop does not run.
        for (int k = info.startIndex; k < info.endIndex && k < vc; ++k) {
            mesh.PopulateUIVertex(v, k);
            boxes.Add({v.position.x, v.position.y});
        }
        boxes.Close();
    }
}

void VelTextIncSprites::OnPointerClick(PointerEventData& eventData) {
    Vector2 lp;
    RectTransformUtility::ScreenPointToLocalPointInRectangle(rectTransform(), eventData.position, eventData.pressEventCamera(), lp);
    for (const HrefInfo& info : m_HrefInfos)
        for (const Rect& box : info.boxes)
            if (box.Contains(lp)) {
                // The first box that holds the point wins, so a click raises one event at most.
                // The return comes straight after the call because a listener may lead to
                // UpdateHrefInfo, which clears the list being walked.
                m_OnHrefClick.Invoke(this, info.name);
                return;
            }
}

// ---- measuring ----

std::u16string VelTextIncSprites::GetPureText() const {
    const TextRegex& re = s_HrefRegex();
    TextRegex::Match m;
    // SetText has already removed link tags from m_Text, so after it this search usually fails and
    // the text is returned unchanged.
    if (!re.Search(m_Text, 0, m)) return m_Text;
    std::u16string out;
    std::size_t at = 0;
    do {
        out.append(m_Text, at, static_cast<std::size_t>(m.start) - at);
        out.append(m.Group(m_Text, 2));
        at = static_cast<std::size_t>(m.end);
    } while (re.Search(m_Text, at, m));
    out.append(m_Text, at, std::u16string::npos);
    return out;
}

std::u16string VelTextIncSprites::SupportBRTag(std::u16string text) {
    using V = std::u16string_view;
    // The spellings are matched exactly, so "<Br>" stays as text. None contains another, so their
    // order does not matter.
    for (V form : {V(u"<br>"), V(u"<br />"), V(u"<br/>"), V(u"<BR>"), V(u"<BR />"), V(u"<BR/>")}) ReplaceAllOf(text, form, V(u"\n"));
    return text;
}

std::string VelTextIncSprites::DeleteRichText_Color(std::string_view text) {
    static const TextRegex open(u"<color=.+?>");
    static const TextRegex close(u"</color>", TextRegex::IgnoreCase);
    return core::ToUtf8(close.RemoveAll(open.RemoveAll(core::ToUtf16(text))));
}

float VelTextIncSprites::PreferredWidth() const { return PreferredWidthOf(SupportBRTag(GetPureText())); }

float VelTextIncSprites::PreferredHeight() const {
    // Wrapping depends on the width, so the height is measured for the rect's present width, or
    // for 0 without a rect transform.
    const float w = rectTransform() ? rectTransform()->GetRect().width : 0;
    return PreferredHeightOf(SupportBRTag(GetPureText()), w);
}

// ---- the companion ----

void VelTextIncSprites::SetSupportSpriteGraphic(bool value) {
    if (value == _supportSpriteGraphic) return;
    _supportSpriteGraphic = value;
    switchSpriteGraphic();
}

void VelTextIncSprites::SetSpriteGraphic_Material(std::shared_ptr<Material> value) {
    _spriteGraphic_Material = std::move(value);
    // A null material is stored but not passed on, so the companion keeps the one it has. The
    // sheet setter below does the same.
    if (_spriteGraphic_Material && m_spriteGraphic) m_spriteGraphic->SetMaterial(_spriteGraphic_Material);
}

void VelTextIncSprites::SetSpriteGraphic_Color(Color value) {
    _spriteGraphic_Color = value;
    if (m_spriteGraphic) m_spriteGraphic->SetColor(value);
}

void VelTextIncSprites::SetSpriteGraphic_SpriteAsset(std::shared_ptr<SpriteAsset> value) {
    _spriteGraphic_SpriteAsset = std::move(value);
    if (_spriteGraphic_SpriteAsset && m_spriteGraphic) m_spriteGraphic->m_spriteAsset = _spriteGraphic_SpriteAsset;
}

void VelTextIncSprites::switchSpriteGraphic() {
    if (_supportSpriteGraphic) {
        spriteGraphicInit();
        return;
    }
    if (SpriteGraphic* g = m_spriteGraphic.Get()) SceneObjectExtends::Dispose(g->GetGameObject());
    // Dropping the reference lets a later spriteGraphicInit look for or make a companion again.
    m_spriteGraphic.Reset();
}

void VelTextIncSprites::spriteGraphicInit() {
    if (m_spriteGraphic) return;
    // An existing companion is reused before a new one is made, so enabling again adds no second
    // child. Material, colour and sheet are not passed on here; OnEnable and the setters do that.
    if (SpriteGraphic* found = TransformExtends::FindComponent<SpriteGraphic>(GetTransform())) {
        m_spriteGraphic = Ref<SpriteGraphic>(found);
        return;
    }
    // Zero size with anchors from (0, 0) to (1, 1) stretches the child over the control. The pivot
    // (0, 1) puts its origin at the top left corner, which is why PlaceSprites has to shift the
    // squares.
    GameObject* go = CreatePrefab_UIBase(GetTransform(), 0, 0, 0, 0, 0, 0, 1, 1, 0, 1);
    go->SetName("spriteGraphic#");
    m_spriteGraphic = Ref<SpriteGraphic>(go->AddComponent<SpriteGraphic>());
}

GameObject* VelTextIncSprites::CreatePrefab_UIBase(Transform* parent, float x, float y, float w, float h, float anchorsMinX,
                                                   float anchorsMinY, float anchorsMaxX, float anchorsMaxY, float pivotX,
                                                   float pivotY) {
    GameObject* go = GameObject::Create();
    go->SetLayer(5);
    if (parent != nullptr) go->GetTransform()->SetParent(parent, false);
    auto* rt = go->AddComponent<RectTransform>();
    rt->SetPivot({pivotX, pivotY});
    rt->SetAnchorMin({anchorsMinX, anchorsMinY});
    rt->SetAnchorMax({anchorsMaxX, anchorsMaxY});
    go->GetTransform()->SetLocalPosition({x, y, 0});
    // Set after the anchors and pivot it is measured from, and after the local position, so it has
    // the last word on x and y.
    rt->SetAnchoredPosition({x, y});
    rt->SetSizeDelta({w, h});
    return go;
}

// ---- life cycle ----

void VelTextIncSprites::Awake() {
    MaskableGraphic::Awake();
    if (languageKey != 0 && !m_bHasReplace && !OnAwake.IsNone()) OnAwake(languageKey, this);
}

void VelTextIncSprites::OnEnable() {
    BaseTextGraphic::OnEnable();
    _canvasRenderer = canvasRenderer();
    if (_supportSpriteGraphic) spriteGraphicInit();
    // Nothing is passed on, the colour included, unless both sheet and material are set.
    if (_spriteGraphic_SpriteAsset && _spriteGraphic_Material && m_spriteGraphic) {
        m_spriteGraphic->m_spriteAsset = _spriteGraphic_SpriteAsset;
        m_spriteGraphic->SetMaterial(_spriteGraphic_Material);
        m_spriteGraphic->SetColor(_spriteGraphic_Color);
    }
    StartRoutine(DirtyAtEndOfFrame(this));
}

void VelTextIncSprites::Start() {
    MaskableGraphic::Start();
    if (!autoFix) return;
    Transform* t = GetTransform();
    const Vector3 p = t->Position();
    // Rounds towards positive infinity: 1.231 becomes 1.24 and -1.231 becomes -1.23.
    const auto up = [](float v) { return std::ceil(v * 100) / 100; };
    t->SetPosition({up(p.x), up(p.y), up(p.z)});
}
