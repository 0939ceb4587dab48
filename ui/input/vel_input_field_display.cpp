// VelInputField's display: the child objects found or made at start, the labels, the visible
// range that follows the caret, the caret and selection meshes of the caret child, the caret
// blink, and the geometry queries (pointer to index, line up and down).
#include <algorithm>
#include <cmath>

#include "core/utf16.h"
#include "platform/engine/canvas.h"
#include "platform/engine/canvas_group.h"
#include "platform/engine/font.h"
#include "platform/engine/game_object.h"
#include "platform/engine/layout.h"
#include "platform/engine/rect_transform_utility.h"
#include "platform/engine/screen.h"
#include "platform/engine/time.h"
#include "platform/engine/transform.h"
#include "ui/controls/vel_text_inc_sprites.h"
#include "ui/input/vel_emoji_handler.h"
#include "ui/input/vel_input_field.h"

namespace {

// 8 bits per channel, rounding to nearest with halves to even.
engine::Color32 ToColor32(engine::Color c) {
    // The value is clamped before scaling, so a component outside 0 to 1 cannot wrap when narrowed
    // to a byte. For example, 0.5 becomes 127.5, which rounds to 128.
    auto ch = [](float v) {
        return static_cast<std::uint8_t>(std::clamp(std::nearbyint(std::clamp(v, 0.0f, 1.0f) * 255.0f), 0.0f, 255.0f));
    };
    return {ch(c.r), ch(c.g), ch(c.b), ch(c.a)};
}

// Reads the enum value as a cell in a 3 by 3 grid counted row by row from the top left. The column
// gives x = 0, 0.5 or 1 and the row gives y = 1, 0.5 or 0, so value 5 (column 2, row 1) yields (1,
// 0.5).
engine::Vector2 TextAnchorPivot(engine::TextAnchor a) {
    const int i = static_cast<int>(a);
    return {static_cast<float>(i % 3) * 0.5f, 1.0f - static_cast<float>(i / 3) * 0.5f};
}

// Compares the squared distance, so the limit of 1e-10 means points closer than 0.00001 units
// count as equal.
bool NearlyEqual(engine::Vector3 a, engine::Vector3 b) {
    const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return dx * dx + dy * dy + dz * dz < 1e-10f;
}
bool NearlyEqual(engine::Vector2 a, engine::Vector2 b) { return NearlyEqual(engine::Vector3{a.x, a.y, 0}, engine::Vector3{b.x, b.y, 0}); }
// For unit quaternions the dot product approaches 1 as the rotations converge, so no angle has to
// be computed.
bool NearlyEqual(engine::Quaternion a, engine::Quaternion b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w > 0.999999f; }

// The direct child of `t` named `name` (inactive ones included).
engine::Transform* DirectChild(engine::Transform* t, std::string_view name) {
    // The loop has no child count; it ends when GetChild returns null for an index past the last
    // child.
    for (int i = 0; engine::Transform* c = t->GetChild(i); ++i)
        if (c->GetGameObject() && c->GetGameObject()->Name() == name) return c;
    return nullptr;
}

}  // namespace

// ---- life cycle ----

void VelInputField::Start() {
    engine::Transform* self = GetGameObject()->GetTransform();
    if (!targetGraphic()) SetTargetGraphic(GetComponent<engine::Image>());
    // Children are searched by name only when no text label was assigned beforehand, and the
    // search for the sprite label depends on the same condition.
    if (!m_TextComponent) {
        if (engine::Transform* t = DirectChild(self, "Text")) m_TextComponent = engine::Ref<engine::Text>(t->GetGameObject()->GetComponent<engine::Text>());
        if (!m_VelTextComponent) {
            if (engine::Transform* t = DirectChild(self, "VelText"))
                m_VelTextComponent = engine::Ref<VelTextIncSprites>(t->GetGameObject()->GetComponent<VelTextIncSprites>());
        }
    }
    // Only one of the two labels is seen. Without an emoji handler the sprite label is switched
    // off. With one, the plain label is made transparent instead of being disabled, because its
    // text generator still supplies the character positions for the caret, the selection and
    // pointer queries.
    if (VelTextIncSprites* sprites = m_VelTextComponent.Get()) {
        if (!VelEmojiHandler::instance()) {
            sprites->GetGameObject()->SetActive(false);
        } else if (engine::Text* label = m_TextComponent.Get()) {
            engine::CanvasGroup* group = label->GetComponent<engine::CanvasGroup>();
            if (!group) group = label->GetGameObject()->AddComponent<engine::CanvasGroup>();
            group->SetBlocksRaycasts(false);
            group->SetAlpha(0);
        }
    }
    if (!m_Placeholder) {
        if (engine::Transform* t = DirectChild(self, "Placeholder"))
            m_Placeholder = engine::Ref<engine::Graphic>(t->GetGameObject()->GetComponent<engine::Text>());
    }
    Selectable::Start();
    // The caret needs a text label to copy its placement from, so without one no caret child is
    // made. A renderer that is already cached also skips this block, which keeps a second caret
    // from being created.
    if (!m_CachedInputRenderer && m_TextComponent) {
        const std::string name = GetGameObject()->Name() + " Input Caret";
        engine::GameObject* caret = nullptr;
        if (engine::Transform* t = DirectChild(self, name)) {
            caret = t->GetGameObject();
        } else {
            caret = engine::GameObject::Create(name);
            engine::Transform* labelParent = m_TextComponent->GetGameObject()->GetTransform()->Parent();
            caret->AddComponent<engine::RectTransform>();
            // The caret becomes a sibling of the label, so the label's local position, anchors and
            // size can be copied to it unchanged. As last sibling it draws over the siblings
            // before it.
            caret->GetTransform()->SetParent(labelParent ? labelParent : self, false);
            caret->GetTransform()->SetAsLastSibling();
            caret->SetLayer(GetGameObject()->Layer());
            // Set only for an object created here. A caret child that was found by name is not
            // recorded, so OnDestroy leaves it to its parent.
            m_CaretObject = engine::Ref<engine::GameObject>(caret);
        }
        engine::RectTransform* rt = caret->GetComponent<engine::RectTransform>();
        if (!rt) rt = caret->AddComponent<engine::RectTransform>();
        caretRectTrans_ = engine::Ref<engine::RectTransform>(rt);
        engine::CanvasRenderer* renderer = caret->GetComponent<engine::CanvasRenderer>();
        if (!renderer) {
            renderer = caret->AddComponent<engine::CanvasRenderer>();
            // The material slot has to exist before a material can be put into slot 0.
            renderer->SetMaterialCount(1);
            renderer->SetMaterial(engine::Graphic::defaultGraphicMaterial(), 0);
        }
        m_CachedInputRenderer = engine::Ref<engine::CanvasRenderer>(renderer);
        engine::LayoutElement* le = caret->GetComponent<engine::LayoutElement>();
        if (!le) le = caret->AddComponent<engine::LayoutElement>();
        // Keeps a layout group on the parent from moving or sizing the caret, whose rectangle must
        // match the label's.
        le->ignoreLayout = true;
        AssignPositioningIfNeeded();
    }
    // Labels found only now show the text that was set before.
    UpdateLabel();
    _isStarted = true;
}

void VelInputField::OnEnable() {
    Selectable::OnEnable();
    // Starts with the whole text as the visible range; UpdateLabel then narrows it to what fits
    // around the caret.
    m_DrawStart = 0;
    m_DrawEnd = static_cast<int>(m_Text.size());
    if (m_TextComponent) UpdateLabel();
}

void VelInputField::OnDisable() {
    // The flag has to be cleared along with the stopped routine, since SetCaretActive starts a new
    // blink only while the flag is false.
    if (m_BlinkRunning) StopRoutine(m_BlinkCoroutine);
    m_BlinkRunning = false;
    DeactivateInputField();
    // Comes after the deactivation, so that a geometry request registered up to that point does
    // not stay queued for a disabled field.
    engine::CanvasUpdateRegistry::UnRegisterCanvasElementForRebuild(this);
    if (engine::CanvasRenderer* r = m_CachedInputRenderer.Get()) r->Clear();
    Selectable::OnDisable();
}

void VelInputField::OnDestroy() {
    // The caret child this field made goes with it (found by reference, whatever its name).
    if (engine::GameObject* caret = m_CaretObject.Get()) engine::DestroyImmediate(caret);
    m_CaretObject.Reset();
    engine::CanvasUpdateRegistry::UnRegisterCanvasElementForRebuild(this);
    Selectable::OnDestroy();
}

// Makes the caret child's rectangle coincide with the label's, so mesh positions computed in label
// space can be used directly. The comparison first avoids writing to the transform when nothing
// has changed.
void VelInputField::AssignPositioningIfNeeded() {
    engine::Text* label = m_TextComponent.Get();
    engine::RectTransform* caret = caretRectTrans_.Get();
    if (!label || !caret) return;
    engine::RectTransform* src = label->rectTransform();
    if (!src) return;
    engine::Transform* from = label->GetGameObject()->GetTransform();
    engine::Transform* to = caret->GetGameObject()->GetTransform();
    const bool same = NearlyEqual(from->LocalPosition(), to->LocalPosition()) && NearlyEqual(from->LocalRotation(), to->LocalRotation()) &&
                      NearlyEqual(from->LocalScale(), to->LocalScale()) && NearlyEqual(src->AnchorMin(), caret->AnchorMin()) &&
                      NearlyEqual(src->AnchorMax(), caret->AnchorMax()) &&
                      NearlyEqual(src->AnchoredPosition(), caret->AnchoredPosition()) &&
                      NearlyEqual(src->SizeDelta(), caret->SizeDelta()) && NearlyEqual(src->Pivot(), caret->Pivot());
    if (same) return;
    to->SetLocalPosition(from->LocalPosition());
    to->SetLocalRotation(from->LocalRotation());
    to->SetLocalScale(from->LocalScale());
    // Anchored position and size delta are measured relative to the anchors, so the anchors are
    // copied before them.
    caret->SetAnchorMin(src->AnchorMin());
    caret->SetAnchorMax(src->AnchorMax());
    caret->SetAnchoredPosition(src->AnchoredPosition());
    caret->SetSizeDelta(src->SizeDelta());
    caret->SetPivot(src->Pivot());
}

// ---- labels ----

engine::TextGenerator& VelInputField::cachedInputTextGenerator() {
    if (!m_InputTextCache) m_InputTextCache = std::make_unique<engine::TextGenerator>();
    return *m_InputTextCache;
}

// Returns the generator for what the label shows now, which is only the visible range. Index 0
// here is the character at m_DrawStart, so callers subtract m_DrawStart from a caret position
// before using it. The text label must exist, as it is dereferenced unchecked.
engine::TextGenerator& VelInputField::LabelGenerator() {
    engine::Text& label = *m_TextComponent;
    const engine::Rect r = label.GetPixelAdjustedRect();
    engine::TextGenerationSettings s = engine::GetGenerationSettings(label, {r.width, r.height});
    s.scaleFactor = label.pixelsPerUnit();
    engine::TextGenerator& gen = label.cachedTextGenerator();
    gen.Populate(std::string_view(label.GetText()), s);  // an unchanged text and layout is kept as it is
    return gen;
}

void VelInputField::UpdateLabel() {
    engine::Text* label = m_TextComponent.Get();
    if (!label || !LabelFont() || m_PreventFontCallback) return;
    // Blocks re-entry: a call that arrives while the label is being changed returns at the guard
    // above. Every path below must reach the reset at the end, or later updates would be ignored.
    m_PreventFontCallback = true;

    const std::u16string& current = text();
    const std::u16string& composition = engine::Ime::compositionString();
    std::u16string full;
    // The unfinished composition is shown at the caret without being stored in m_Text. With text
    // "abcd", caret 2 and composition "xy", the result is "abxycd".
    if (CompositionLength() > 0) {
        const std::size_t at = static_cast<std::size_t>(std::clamp(m_CaretPosition, 0, static_cast<int>(current.size())));
        full.reserve(current.size() + composition.size());
        full.append(current, 0, at).append(composition).append(current, at);
    } else {
        full = current;
    }
    // One mask character stands for each UTF-16 unit, so caret and selection indices are the same
    // for masked and plain text.
    std::u16string shown = m_InputType == InputType::Password ? std::u16string(full.size(), m_AsteriskChar) : std::move(full);
    const bool isEmpty = shown.empty();
    if (engine::Graphic* p = m_Placeholder.Get()) p->SetEnabled(isEmpty);
    if (!m_AllowInput) {
        m_DrawStart = 0;
        m_DrawEnd = static_cast<int>(m_Text.size());
    }
    if (!isEmpty) {
        const engine::Rect r = label->rectTransform() ? label->rectTransform()->rect() : engine::Rect{};
        engine::TextGenerationSettings s = engine::GetGenerationSettings(*label, r.Size());
        s.scaleFactor = label->pixelsPerUnit();
        // Lays out characters beyond the rectangle as well. The range search needs the widths and
        // line starts of text that is currently scrolled out of view.
        s.generateOutOfBounds = true;
        cachedInputTextGenerator().Populate(std::u16string_view(shown), s);
        // Must follow Populate, since it measures the lines and characters generated just above.
        SetDrawRangeToContainCaretPosition(caretSelectPositionInternal());
        const int n = static_cast<int>(shown.size());
        // The range may still reflect a longer text, and substr throws if its start lies past the
        // end. With 5 characters and a range of 3 to 9, the clamps give 3 to 5, so two characters
        // are shown.
        const int start = std::clamp(m_DrawStart, 0, n);
        const int end = std::clamp(std::min(m_DrawEnd, n), start, n);
        shown = shown.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start));
        SetCaretVisible();
    }
    label->SetText(core::ToUtf8(shown));
    m_LabelDirtiedHere = label->VerticesDirty();
    // The sprite label receives the same visible part as the plain label, after conversion to its
    // rich text form.
    if (VelTextIncSprites* sprites = m_VelTextComponent.Get()) {
        if (const VelEmojiHandler* handler = VelEmojiHandler::instance())
            sprites->SetText(handler->DoEmojiTextToVelRichText(shown, -1));
    }
    MarkGeometryAsDirty();
    m_PreventFontCallback = false;
}

// Converts the entire stored text, not just the visible range. If either the sprite label or the
// handler is absent, the text is returned unconverted.
std::u16string VelInputField::TryGetTextWithEmoji() const {
    const VelEmojiHandler* handler = VelEmojiHandler::instance();
    if (m_VelTextComponent && handler) return handler->DoEmojiTextToVelRichText(m_Text, -1);
    return m_Text;
}

// ---- the visible range ----

int VelInputField::GetLineStartPosition(const engine::TextGenerator& gen, int line) {
    line = std::clamp(line, 0, gen.lineCount() - 1);
    return gen.lines()[static_cast<std::size_t>(line)].startCharIdx;
}

int VelInputField::GetLineEndPosition(const engine::TextGenerator& gen, int line) {
    line = std::max(line, 0);
    if (line + 1 < gen.lineCount()) return gen.lines()[static_cast<std::size_t>(line + 1)].startCharIdx;
    return gen.characterCountVisible();
}

int VelInputField::DetermineCharacterLine(int charPos, const engine::TextGenerator& gen) const {
    if (!multiLine()) return 0;
    const auto& lines = gen.lines();
    for (int i = 0; i < gen.lineCount() - 1; ++i)
        if (lines[static_cast<std::size_t>(i + 1)].startCharIdx > charPos) return i;
    return gen.lineCount() - 1;
}

// Adds the heights of the lines before endLine, which is itself excluded; an endLine past the last
// line gives the total height.
float VelInputField::SumLineHeights(int endLine, const engine::TextGenerator& gen) {
    float h = 0;
    for (int i = 0; i < endLine && i < gen.lineCount(); ++i) h += gen.lines()[static_cast<std::size_t>(i)].height;
    return h;
}

// Moves m_DrawStart and m_DrawEnd as little as needed to show the caret. Both are indices into the
// full text, and the range excludes m_DrawEnd. The previous range is input too, so the view
// scrolls only when the caret leaves it or the fitting text changes.
void VelInputField::SetDrawRangeToContainCaretPosition(int caretPos) {
    const engine::TextGenerator& gen = cachedInputTextGenerator();
    if (gen.lineCount() <= 0) return;
    const engine::Rect extents = gen.rectExtents();
    if (multiLine()) {
        const auto& lines = gen.lines();
        const int caretLine = DetermineCharacterLine(caretPos, gen);
        int budget = static_cast<int>(extents.height);
        auto height = [&](int line) { return lines[static_cast<std::size_t>(line)].height; };
        if (caretPos >= m_DrawEnd) {
            m_DrawEnd = GetLineEndPosition(gen, caretLine);
            float rest = static_cast<float>(budget);
            for (int i = caretLine; i >= 0 && i < gen.lineCount(); --i) {
                rest -= height(i);
                if (rest < 0) break;
                m_DrawStart = GetLineStartPosition(gen, i);
            }
        } else {
            // A caret above the range pulls the start up to the beginning of its line; otherwise
            // the start stays where it is.
            if (caretPos < m_DrawStart) m_DrawStart = GetLineStartPosition(gen, caretLine);
            int startLine = DetermineCharacterLine(m_DrawStart, gen);
            int endLine = startLine;
            m_DrawEnd = GetLineEndPosition(gen, endLine);
            float rest = static_cast<float>(budget) - height(startLine);
            for (;;) {
                if (endLine < gen.lineCount() - 1) {
                    ++endLine;
                    if (rest < height(endLine)) break;
                    m_DrawEnd = GetLineEndPosition(gen, endLine);
                    rest -= height(endLine);
                } else if (startLine > 0) {
                    --startLine;
                    if (rest < height(startLine)) break;
                    m_DrawStart = GetLineStartPosition(gen, startLine);
                    rest -= height(startLine);
                } else {
                    break;
                }
            }
        }
    } else {
        const auto& chars = gen.characters();
        const int visible = gen.characterCountVisible();
        const float W = extents.width;
        // The caret is before the end of the range, so the start is kept or pulled back to the
        // caret and the end is measured again. With width 50, characters 10 wide, a start of 4 and
        // the caret at 2, the range becomes 2 to 7.
        if (caretPos < m_DrawEnd) {
            if (caretPos < m_DrawStart) m_DrawStart = caretPos;
            m_DrawEnd = visible;
            float rest = W;
            for (int k = std::max(m_DrawStart, 0); k < visible; ++k) {
                rest -= chars[static_cast<std::size_t>(k)].charWidth;
                if (rest < 0) {
                    m_DrawEnd = k;
                    break;
                }
            }
        } else {
            // The caret is at or past the end, so the range ends at the caret and is filled
            // backwards. With width 50, characters 10 wide and the caret at 9, characters 8 down
            // to 4 fit and the start becomes 4. If everything fits, the start stays 0.
            m_DrawEnd = std::min(caretPos, visible);
            m_DrawStart = 0;
            float rest = W;
            for (int k = m_DrawEnd; k > 0; --k) {
                const float w = chars[static_cast<std::size_t>(k - 1)].charWidth;
                // Tested before subtracting, so that rest still holds the true unused width when
                // the loop after this one fills in characters behind the caret.
                if (rest - w < 0) {
                    m_DrawStart = k;
                    break;
                }
                rest -= w;
            }
            // Characters after the caret that still fit stay in view (a composition shown in the
            // middle of the text would otherwise hide the rest of the line).
            while (m_DrawEnd < visible && rest - chars[static_cast<std::size_t>(m_DrawEnd)].charWidth >= 0)
                rest -= chars[static_cast<std::size_t>(m_DrawEnd++)].charWidth;
        }
    }
}

// True only if both ends of the selection lie in the visible range. A position equal to m_DrawEnd
// counts as visible, since the caret can stand after the last character.
bool VelInputField::IsSelectionVisible() const {
    if (m_DrawStart > caretPositionInternal() || m_DrawStart > caretSelectPositionInternal()) return false;
    if (m_DrawEnd < caretPositionInternal() || m_DrawEnd < caretSelectPositionInternal()) return false;
    return true;
}

// ---- geometry queries ----

engine::Vector2 VelInputField::ScreenToLocal(engine::Vector2 screen) const {
    engine::Text* label = m_TextComponent.Get();
    if (!label) return screen;
    engine::Canvas* canvas = label->canvas();
    if (!canvas) return screen;
    engine::Vector2 local{};
    if (canvas->renderMode() == engine::RenderMode::ScreenSpaceOverlay) {
        // An overlay canvas is drawn straight to the screen, so the conversion takes no camera.
        engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(label->rectTransform(), screen, nullptr, local);
        return local;
    }
    if (!canvas->worldCamera()) return {0, 0};
    engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(label->rectTransform(), screen, canvas->worldCamera(), local);
    return local;
}

int VelInputField::GetUnclampedCharacterLineFromPosition(engine::Vector2 pos, const engine::TextGenerator& gen) const {
    if (!multiLine() || !m_TextComponent->rectTransform()) return 0;
    const float ppu = m_TextComponent->pixelsPerUnit();
    float lastBottomY = m_TextComponent->rectTransform()->rect().YMax();
    if (pos.y > lastBottomY) return -1;
    for (int i = 0; i < gen.lineCount(); ++i) {
        const float lineHeight = gen.lines()[static_cast<std::size_t>(i)].height / ppu;
        if (pos.y <= lastBottomY && pos.y > lastBottomY - lineHeight) return i;
        lastBottomY -= lineHeight;
    }
    return gen.lineCount();
}

// The result counts from the first visible character, because it is looked up in the label's own
// generator. A point above the text gives 0 and one below it gives the visible character count.
int VelInputField::GetCharacterIndexFromPosition(engine::Vector2 pos) {
    if (!m_TextComponent) return 0;
    const engine::TextGenerator& gen = LabelGenerator();
    if (gen.lineCount() == 0) return 0;
    const int line = GetUnclampedCharacterLineFromPosition(pos, gen);
    if (line < 0) return 0;
    if (line >= gen.lineCount()) return gen.characterCountVisible();
    const float ppu = m_TextComponent->pixelsPerUnit();
    const int startChar = gen.lines()[static_cast<std::size_t>(line)].startCharIdx;
    const int endChar = GetLineEndPosition(gen, line);
    for (int i = startChar; i < endChar && i < gen.characterCountVisible(); ++i) {
        const engine::UICharInfo& ch = gen.characters()[static_cast<std::size_t>(i)];
        const float x = ch.cursorPos.x / ppu;
        const float toStart = pos.x - x;
        const float toEnd = x + ch.charWidth / ppu - pos.x;
        // Picks the character boundary nearest to the pointer. For a character at x = 10 with
        // width 8, a pointer at 13 returns that character, while one at 15 moves on to the next,
        // whose left edge is then closer.
        if (toStart < toEnd) return i;
    }
    return endChar;
}

// Works on the full text, so it can reach lines that are scrolled out of view. It returns the
// first character in the line above whose x is at or beyond the starting one. If that line is
// shorter, its last index is returned, which is one before the start of the current line.
int VelInputField::LineUpCharacterPosition(int originalPos, bool goToFirstChar) {
    const engine::TextGenerator& gen = cachedInputTextGenerator();
    if (originalPos >= gen.characterCountVisible()) return 0;
    const float x = gen.characters()[static_cast<std::size_t>(originalPos)].cursorPos.x;
    const int line = DetermineCharacterLine(originalPos, gen);
    if (line <= 0) return goToFirstChar ? 0 : originalPos;
    const int endCharIdx = gen.lines()[static_cast<std::size_t>(line)].startCharIdx - 1;
    for (int i = gen.lines()[static_cast<std::size_t>(line - 1)].startCharIdx; i < endCharIdx; ++i)
        if (gen.characters()[static_cast<std::size_t>(i)].cursorPos.x >= x) return i;
    return endCharIdx;
}

// The counterpart of LineUpCharacterPosition, searching the next line for the first character at
// or beyond the same x. On the last line it returns the text length or leaves the position alone,
// depending on goToLastChar.
int VelInputField::LineDownCharacterPosition(int originalPos, bool goToLastChar) {
    const engine::TextGenerator& gen = cachedInputTextGenerator();
    const int len = static_cast<int>(text().size());
    if (originalPos >= gen.characterCountVisible()) return len;
    const float x = gen.characters()[static_cast<std::size_t>(originalPos)].cursorPos.x;
    const int line = DetermineCharacterLine(originalPos, gen);
    if (line + 1 >= gen.lineCount()) return goToLastChar ? len : originalPos;
    const int endCharIdx = GetLineEndPosition(gen, line + 1);
    for (int i = gen.lines()[static_cast<std::size_t>(line + 1)].startCharIdx; i < endCharIdx; ++i)
        if (gen.characters()[static_cast<std::size_t>(i)].cursorPos.x >= x) return i;
    return endCharIdx;
}

// ---- caret and selection meshes ----

void VelInputField::MarkGeometryAsDirty() { engine::CanvasUpdateRegistry::RegisterCanvasElementForGraphicRebuild(this); }

void VelInputField::Rebuild(engine::CanvasUpdate update) {
    if (update == engine::CanvasUpdate::LatePreRender) UpdateGeometry();
}

// Rebuilds the caret child's mesh from scratch. OnFillVBO adds nothing when the field has no focus
// or the caret is in its hidden phase, and the renderer is then cleared so that the previous caret
// or selection disappears.
void VelInputField::UpdateGeometry() {
    if (!shouldHideMobileInput()) return;
    engine::CanvasRenderer* renderer = m_CachedInputRenderer.Get();
    if (!renderer) return;
    m_Vbo.Clear();
    OnFillVBO();
    if (m_Vbo.currentVertCount() == 0) renderer->Clear();
    else renderer->SetMesh(m_Vbo);
    m_Vbo.Clear();
}

void VelInputField::OnFillVBO() {
    if (!isFocused() || !m_TextComponent || !m_TextComponent->rectTransform()) return;
    engine::Text& label = *m_TextComponent;
    const engine::Rect rect = label.rectTransform()->rect();
    const engine::Vector2 size = rect.Size();
    // Takes the rectangle's point that matches the text alignment and measures how far pixel
    // adjustment moves it, so the caret and selection can be given a matching sub-pixel shift.
    engine::Vector2 pivot = TextAnchorPivot(label.alignment);
    pivot = {std::clamp(pivot.x, 0.0f, 1.0f), std::clamp(pivot.y, 0.0f, 1.0f)};
    const engine::Vector2 ref{rect.XMin() + pivot.x * size.x, rect.YMin() + pivot.y * size.y};
    const engine::Vector2 adjusted = engine::PixelAdjustPoint(label.canvas(), ref);
    engine::Vector2 offset{adjusted.x - ref.x + size.x * pivot.x, adjusted.y - ref.y + size.y * pivot.y};
    // Keeps only the distance to the nearest whole number, between -0.5 and 0.5. For example, 3.3
    // becomes 0.3 and 3.7 becomes -0.3.
    offset.x = offset.x - std::floor(offset.x + 0.5f);
    offset.y = offset.y - std::floor(offset.y + 0.5f);
    if (!hasSelection()) GenerateCaret(offset);
    else GenerateHighlight(offset);
}

void VelInputField::GenerateCaret(engine::Vector2 roundingOffset) {
    if (!m_CaretVisible) return;
    engine::Text& label = *m_TextComponent;
    // Colour and texture coordinates are filled in once and kept while the flag is set; later
    // draws change only the positions.
    if (!m_CursorVertsMade) {
        for (engine::UIVertex& v : m_CursorVerts) {
            v = engine::UIVertex::simpleVert();
            v.color = ToColor32(label.GetColor());
            v.uv0 = {0, 0, 0, 0};
        }
        m_CursorVertsMade = true;
    }
    const engine::TextGenerator& gen = LabelGenerator();
    const float ppu = label.pixelsPerUnit();
    float height = static_cast<float>(label.fontSize);
    if (label.resizeTextForBestFit) height = static_cast<float>(gen.fontSizeUsedForBestFit()) / ppu;
    // Turns the caret's index in the full text into one in the label: caret 9 with m_DrawStart 4
    // is label index 5.
    const int adjustedPos = std::max(0, caretPositionInternal() - m_DrawStart);
    engine::Vector2 start{};
    // The index may equal the visible count, which is the place after the last character, provided
    // the generator has an entry for it. Otherwise the start remains at the origin.
    if ((adjustedPos == 0 || adjustedPos < gen.characterCountVisible() + 1) &&
        adjustedPos < static_cast<int>(gen.characters().size()))
        start = gen.characters()[static_cast<std::size_t>(adjustedPos)].cursorPos;
    const engine::Rect rect = label.rectTransform()->rect();
    // Keeps a caret behind trailing characters that run past the edge from being drawn outside the
    // label.
    const float x = std::min(start.x / ppu, rect.XMax());
    const float y = start.y;
    m_CursorVerts[0].position = {x, y - height, 0};
    m_CursorVerts[1].position = {x + 1, y - height, 0};
    m_CursorVerts[2].position = {x + 1, y, 0};
    m_CursorVerts[3].position = {x, y, 0};
    if (roundingOffset.x != 0 || roundingOffset.y != 0) {
        for (engine::UIVertex& v : m_CursorVerts) {
            v.position.x += roundingOffset.x;
            v.position.y += roundingOffset.y;
        }
    }
    m_Vbo.AddUIVertexQuad(m_CursorVerts);
    engine::Ime::SetCompositionCursorPos({x, static_cast<float>(engine::Screen::Height()) - y});
}

void VelInputField::GenerateHighlight(engine::Vector2 roundingOffset) {
    engine::Text& label = *m_TextComponent;
    const engine::TextGenerator& gen = LabelGenerator();
    const engine::TextGenerator& whole = cachedInputTextGenerator();
    const float ppu = label.pixelsPerUnit();
    int startChar = std::max(0, caretPositionInternal() - m_DrawStart);
    int endChar = std::max(0, caretSelectPositionInternal() - m_DrawStart);
    // The caret may lie on either side of the selection's other end. With caret 8, other end 3 and
    // m_DrawStart 2, the indices 6 and 1 are swapped, and after the decrement below characters 1
    // to 5 are highlighted.
    if (startChar > endChar) std::swap(startChar, endChar);
    endChar -= 1;  // the range is exclusive of its end
    float height;
    if (label.resizeTextForBestFit) height = static_cast<float>(whole.fontSizeUsedForBestFit());
    else if (whole.lineCount() > 0) height = whole.lines()[0].height;
    else height = static_cast<float>(label.fontSize);
    const engine::Rect rect = label.rectTransform()->rect();
    engine::UIVertex vert = engine::UIVertex::simpleVert();
    vert.color = ToColor32(m_SelectionColor);
    vert.uv0 = {0, 0, 0, 0};
    int line = DetermineCharacterLine(startChar, gen);
    int nextLineStart = GetLineEndPosition(gen, line);
    int s = startChar;
    for (int c = startChar; c <= endChar && c < gen.characterCountVisible(); ++c) {
        // A quad is emitted only at the end of the selection or at the last character of a line,
        // giving one per line. With line starts 0 and 4 and a selection of 1 to 5, the quads cover
        // 1 to 3 and 4 to 5.
        if (c != endChar && c + 1 != nextLineStart) continue;
        const engine::UICharInfo& sc = gen.characters()[static_cast<std::size_t>(s)];
        const engine::UICharInfo& ec = gen.characters()[static_cast<std::size_t>(c)];
        const float left = sc.cursorPos.x / ppu;
        const float bottom = sc.cursorPos.y - height / ppu;
        float right = (ec.cursorPos.x + ec.charWidth) / ppu;
        const float top = sc.cursorPos.y;
        // An end outside the rectangle on either side is replaced by the right edge, so the
        // highlight does not extend beyond the label.
        if (right > rect.XMax() || right < rect.XMin()) right = rect.XMax();
        engine::UIVertex quad[4] = {vert, vert, vert, vert};
        quad[0].position = {left + roundingOffset.x, bottom + roundingOffset.y, 0};
        quad[1].position = {right + roundingOffset.x, bottom + roundingOffset.y, 0};
        quad[2].position = {right + roundingOffset.x, top + roundingOffset.y, 0};
        quad[3].position = {left + roundingOffset.x, top + roundingOffset.y, 0};
        m_Vbo.AddUIVertexQuad(quad);
        s = c + 1;
        ++line;
        nextLineStart = GetLineEndPosition(gen, line);
    }
}

// ---- caret blink ----

void VelInputField::SetCaretVisible() {
    if (!m_AllowInput) return;
    m_CaretVisible = true;
    m_BlinkStartTime = engine::Time::UnscaledTime();
    SetCaretActive();
}

void VelInputField::SetCaretActive() {
    if (!m_AllowInput) return;
    // A rate of zero or less means a steady caret, and no routine is started.
    if (m_CaretBlinkRate <= 0) {
        m_CaretVisible = true;
        return;
    }
    if (!m_BlinkRunning && GetGameObject() && GetGameObject()->ActiveInHierarchy()) {
        // Set before the routine starts because CaretBlink's loop tests it; it also prevents a
        // second routine from running alongside.
        m_BlinkRunning = true;
        m_BlinkCoroutine = StartRoutine(CaretBlink());
    }
}

engine::Routine VelInputField::CaretBlink() {
    m_CaretVisible = true;
    co_await engine::NextFrame{};
    while (m_BlinkRunning && isFocused() && m_CaretBlinkRate > 0) {
        // Computed anew on each pass, so a changed rate takes effect while blinking. A rate of 0.8
        // gives a period of 1.25 seconds with the caret visible for the first 0.625; at 2 seconds
        // the remainder is 0.75 and it is hidden.
        const float period = 1.0f / m_CaretBlinkRate;
        const bool visible = std::fmod(engine::Time::UnscaledTime() - m_BlinkStartTime, period) < period / 2;
        // The mesh is rebuilt only when the state flips, not on every frame.
        if (m_CaretVisible != visible) {
            m_CaretVisible = visible;
            UpdateGeometry();
        }
        co_await engine::NextFrame{};
    }
    // Reached when focus is lost or the rate drops to zero; clearing the flag lets SetCaretActive
    // start the blink again.
    m_BlinkRunning = false;
}
