// VelInputField's editing model: settings, validation, the limit, emoji shielding, key and pointer
// editing, focus and the touch keyboard (the display is in vel_input_field_display.cpp).
#include "ui/input/vel_input_field.h"

#include <algorithm>

#include "core/global_extends.h"
#include "core/utf16.h"
#include "platform/engine/application.h"
#include "platform/engine/console.h"
#include "platform/engine/font.h"
#include "platform/engine/game_object.h"
#include "platform/engine/rect_transform_utility.h"
#include "platform/engine/time.h"

namespace {

// Only the plain space counts here; tabs and no-break spaces do not.
constexpr bool IsBlank(char16_t c) { return c == u' '; }

// The character at `index` clamped to the text; `empty` for an empty text.
char16_t ClampedAt(const std::u16string& text, int index, char16_t empty) {
    // In "abc" index 5 gives 'c' and -1 gives 'a'. A position behind the last character thus reads
    // the last character, on which Validate relies when text is typed at the end.
    if (text.empty()) return empty;
    const int i = std::clamp(index, 0, static_cast<int>(text.size()) - 1);
    return text[static_cast<std::size_t>(i)];
}

// A unit without case, such as a digit, is neither upper nor lower, since both mappings leave it
// as it is.
bool IsUpper(char16_t c) { return core::ToLowerUnit(c) != c; }
bool IsLower(char16_t c) { return core::ToUpperUnit(c) != c; }
// A letter of any script; units without case count when they are not digits, blanks,
// punctuation or symbols of the basic Latin and Latin-1 blocks.
bool IsLetter(char16_t c) {
    if (core::IsAsciiLetter(c)) return true;
    // Below this bound only ASCII letters count. Above it the multiplication and division signs
    // are left out by name and the rest by class, so an ideograph passes as a letter.
    if (c < 0xC0) return false;
    if (c == 0xD7 || c == 0xF7) return false;
    if (core::IsSurrogate(c) || core::IsWhiteSpace(c) || core::IsDigit(c)) return false;
    return true;
}

// Apple desktop platforms use the command key where others use control.
bool UsesCommandKey() {
    const engine::RuntimePlatform p = engine::Application::Platform();
    return p == engine::RuntimePlatform::OSXEditor || p == engine::RuntimePlatform::OSXPlayer;
}

}  // namespace

// ---- text and positions ----

const std::u16string& VelInputField::text() const {
    // While the touch keyboard is open for the selected field its text is the current one, and
    // m_Text follows only when SyncTouchKeyboard copies it. Code that edits works on m_Text, code
    // that shows or reports reads text().
    if (m_Keyboard && m_Keyboard->active() && engine::TouchScreenKeyboard::isSupported()) {
        engine::EventSystem* es = engine::EventSystem::Current();
        if (es && es->currentSelectedGameObject() == GetGameObject()) return m_Keyboard->text();
    }
    return m_Text;
}

void VelInputField::SetText(std::u16string value) {
    // Setting the text it already has does nothing: no change event, no new label and no moved
    // caret.
    if (value == text()) return;
    m_Text = std::move(value);
    TextChanged();
    if (m_Keyboard && !m_Keyboard->active()) m_Keyboard->SetText(m_Text);
    // Both ends of the selection stay inside the new text: an anchor past its end puts both at the
    // end, a focus past it alone comes back to the end.
    const int len = static_cast<int>(m_Text.size());
    if (m_CaretPosition > len) m_CaretPosition = m_CaretSelectPosition = len;
    else if (m_CaretSelectPosition > len) m_CaretSelectPosition = len;
    SendOnValueChangedAndUpdateLabel();
}

std::string VelInputField::GetTextUtf8() const { return core::ToUtf8(text()); }
void VelInputField::SetTextUtf8(std::string_view value) { SetText(core::ToUtf16(value)); }

int VelInputField::CompositionLength() const {
    // The composition string belongs to the whole application, so a field that takes no input must
    // not count it as its own.
    return m_AllowInput ? static_cast<int>(engine::Ime::compositionString().size()) : 0;
}

int VelInputField::ClampPos(int pos) const { return std::clamp(pos, 0, static_cast<int>(text().size())); }

void VelInputField::SetCaretPosition(int pos) {
    SetSelectionAnchorPosition(pos);
    SetSelectionFocusPosition(pos);
}
void VelInputField::SetSelectionAnchorPosition(int pos) {
    // An open composition makes the call do nothing; the position is not kept for later. The same
    // holds for the focus below.
    if (CompositionLength() != 0) return;
    m_CaretPosition = ClampPos(pos);
}
void VelInputField::SetSelectionFocusPosition(int pos) {
    if (CompositionLength() != 0) return;
    m_CaretSelectPosition = ClampPos(pos);
}

int VelInputField::TextWidth() {
    // A negative value means not measured yet. Insert carries a known width forward, which spares
    // a scan of the whole text at each keystroke.
    if (m_TextWidth < 0) m_TextWidth = GlobalExtends::GetUWidthLength(m_Text);
    return m_TextWidth;
}

bool VelInputField::TextHasEmoji() {
    // Three states: -1 not looked yet, 0 none, 1 some.
    if (m_TextEmoji < 0) m_TextEmoji = HasEmojiCharacter(m_Text) ? 1 : 0;
    return m_TextEmoji == 1;
}

// ---- settings ----

void VelInputField::SetContentType(ContentType t) {
    if (m_ContentType == t) return;
    // The type is stored before the presets are applied, and these write the members directly: the
    // setters would switch the type to Custom again.
    m_ContentType = t;
    using K = engine::TouchScreenKeyboardType;
    auto preset = [&](std::optional<LineType> line, InputType input, K keyboard, CharacterValidation v) {
        // Standard and Autocorrected pass no line type and so keep the one that is set; the other
        // presets force a single line.
        if (line) m_LineType = *line;
        m_InputType = input;
        m_KeyboardType = keyboard;
        m_CharacterValidation = v;
    };
    const auto single = std::optional<LineType>(LineType::SingleLine);
    switch (t) {
    case ContentType::Standard: preset(std::nullopt, InputType::Standard, K::Default, CharacterValidation::None); break;
    case ContentType::Autocorrected: preset(std::nullopt, InputType::AutoCorrect, K::Default, CharacterValidation::None); break;
    case ContentType::IntegerNumber: preset(single, InputType::Standard, K::NumberPad, CharacterValidation::Integer); break;
    case ContentType::DecimalNumber: preset(single, InputType::Standard, K::NumbersAndPunctuation, CharacterValidation::Decimal); break;
    case ContentType::Alphanumeric: preset(single, InputType::Standard, K::ASCIICapable, CharacterValidation::Alphanumeric); break;
    case ContentType::Name: preset(single, InputType::Standard, K::Default, CharacterValidation::Name); break;
    case ContentType::EmailAddress: preset(single, InputType::Standard, K::EmailAddress, CharacterValidation::EmailAddress); break;
    case ContentType::Password: preset(single, InputType::Password, K::Default, CharacterValidation::None); break;
    case ContentType::Pin: preset(single, InputType::Password, K::NumberPad, CharacterValidation::Integer); break;
    case ContentType::Custom: break;
    }
}

void VelInputField::SetLineType(LineType t) {
    if (m_LineType == t) return;
    m_LineType = t;
    // A type that prescribes a single line no longer fits and becomes Custom. A Password field
    // made multi-line keeps its password input, because Custom changes no setting.
    if (m_ContentType != ContentType::Standard && m_ContentType != ContentType::Autocorrected) SetContentType(ContentType::Custom);
}
void VelInputField::SetInputType(InputType t) {
    if (m_InputType == t) return;
    m_InputType = t;
    // Custom presets nothing, so the other settings stay: a Pin field given another input type
    // keeps its number pad and its Integer validation.
    SetContentType(ContentType::Custom);
}
void VelInputField::SetKeyboardType(engine::TouchScreenKeyboardType t) {
    if (m_KeyboardType == t) return;
    m_KeyboardType = t;
    SetContentType(ContentType::Custom);
}
void VelInputField::SetCharacterValidation(CharacterValidation v) {
    if (m_CharacterValidation == v) return;
    m_CharacterValidation = v;
    SetContentType(ContentType::Custom);
}
void VelInputField::SetAsteriskChar(char16_t c) {
    if (m_AsteriskChar == c) return;
    m_AsteriskChar = c;
    UpdateLabel();
}
void VelInputField::SetCaretBlinkRate(float rate) {
    if (m_CaretBlinkRate == rate) return;
    m_CaretBlinkRate = rate;
    // Without input there is no blinking caret to restart; the new rate is simply stored.
    if (m_AllowInput) SetCaretActive();
}
void VelInputField::SetSelectionColor(engine::Color c) {
    if (m_SelectionColor == c) return;
    m_SelectionColor = c;
    MarkGeometryAsDirty();
}

bool VelInputField::shouldHideMobileInput() const {
    // Where no touch keyboard exists the answer is true whatever was set.
    return engine::TouchScreenKeyboard::isSupported() ? m_HideMobileInput : true;
}

// ---- validation ----

char16_t VelInputField::Validate(const std::u16string& text, int pos, char16_t ch) const {
    // Returns the character to enter, perhaps in the other case, or 0 to refuse it. A disabled
    // field checks nothing.
    if (m_CharacterValidation == CharacterValidation::None || !Enabled()) return ch;
    // "previous" and "next": the characters at pos and pos + 1, clamped to the text.
    const char16_t previous = ClampedAt(text, pos, u' ');
    // At the end of "ab", with pos 2, both are clamped to 'b'. For an empty text they are a space
    // and a line break, so a first character counts as following a blank.
    const char16_t next = ClampedAt(text, pos + 1, u'\n');
    switch (m_CharacterValidation) {
    case CharacterValidation::Integer:
    case CharacterValidation::Decimal:
        // Nothing may go in front of a leading minus. In "12" a '-' is taken at position 0 and
        // refused at 1; a second '.' is refused everywhere.
        if (pos == 0 && !text.empty() && text[0] == u'-') return 0;
        if (ch >= u'0' && ch <= u'9') return ch;
        if (ch == u'-' && pos == 0) return ch;
        if (ch == u'.' && m_CharacterValidation == CharacterValidation::Decimal && text.find(u'.') == std::u16string::npos) return ch;
        return 0;
    case CharacterValidation::Alphanumeric:
        return core::IsAsciiLetter(ch) || core::IsAsciiDigit(ch) ? ch : 0;
    case CharacterValidation::Name:
        if (IsLetter(ch)) {
            // Typed at the end, "john smith" becomes "John Smith": 'j' meets the blank of an empty
            // text and 's' the space before it.
            if (IsLower(ch) && IsBlank(previous)) return core::ToUpperUnit(ch);
            // "JOHN" becomes "John" as each letter follows another. After an apostrophe the case
            // stays as typed, so "O'Brien" keeps its 'B'.
            if (IsUpper(ch) && !IsBlank(previous) && previous != u'\'') return core::ToLowerUnit(ch);
            return ch;
        }
        if (ch == u'\'') {
            // One apostrophe is allowed in the whole text, and not at its start, where previous is
            // a blank.
            if (!IsBlank(previous) && previous != u'\'' && next != u'\'' && text.find(u'\'') == std::u16string::npos) return ch;
            return 0;
        }
        if (IsBlank(ch)) {
            // Refuses a leading space and a second one in a row: after "John " previous is already
            // a space.
            if (!IsBlank(previous) && previous != u'\'' && !IsBlank(next) && next != u'\'') return ch;
            return 0;
        }
        return 0;
    case CharacterValidation::EmailAddress:
        if (core::IsAsciiLetter(ch) || core::IsAsciiDigit(ch)) return ch;
        if (ch == u'@' && text.find(u'@') == std::u16string::npos) return ch;
        if (kEmailSpecialCharacters.find(ch) != std::u16string_view::npos) return ch;
        if (ch == u'.') {
            // Two dots cannot follow each other: at the end of "a." previous is '.', so another is
            // refused.
            if (text.empty() || (previous != u'.' && next != u'.')) return ch;
            return 0;
        }
        return 0;
    default:
        return 0;
    }
}

// ---- emoji shielding ----

bool VelInputField::isEmojiCharacter(char32_t c) {
    // The surrogate range is included, so either half of a pair counts by itself and a caller can
    // test single UTF-16 units. The ranges are broad: the trade mark sign 2122 and the zero width
    // joiner 200D count as emoji too.
    return (c >= 0x2000 && c <= 0x200F) || (c >= 0x2028 && c <= 0x202F) || c == 0x203C || c == 0x2049 || c == 0x205F ||
           (c >= 0x2065 && c <= 0x206F) || (c >= 0x2100 && c <= 0x214F) || (c >= 0x2300 && c <= 0x23FF) ||
           (c >= 0x2600 && c <= 0x27BF) || (c >= 0x2900 && c <= 0x297F) || (c >= 0x2B00 && c <= 0x2BFF) || c == 0x303D ||
           (c >= 0x3200 && c <= 0x32FF) || (c >= 0xD800 && c <= 0xDFFF) || (c >= 0xE000 && c <= 0xF8FF) ||
           (c >= 0xFE00 && c <= 0xFE0F) || c >= 0x10000;
}

bool VelInputField::HasEmojiCharacter(std::u16string_view text) {
    return std::any_of(text.begin(), text.end(), [](char16_t u) { return isEmojiCharacter(u); });
}

std::u16string VelInputField::GetShieldEmojiText(std::u16string_view text) {
    std::u16string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // One warning is logged for each unit dropped, so a surrogate pair logs two. The number is
        // the index in the given text, not in the result.
        if (isEmojiCharacter(text[i])) engine::Console::LogWarning("Has EmojiCode  " + std::to_string(i));
        else out.push_back(text[i]);
    }
    return out;
}

bool VelInputField::ShieldEmojiText(std::u16string& text) {
    text = GetShieldEmojiText(text);
    // The result is false whether or not anything was removed, so callers must look at the text
    // itself.
    return false;
}

// Cleans the text the field already holds. It reports the change but leaves the label alone, which
// ActivateInputFieldInternal updates at its end.
void VelInputField::ShieldOwnText() {
    if (!TextHasEmoji()) return;
    ShieldEmojiText(m_Text);
    TextChanged();
    const int len = static_cast<int>(m_Text.size());
    m_CaretPosition = std::min(m_CaretPosition, len);
    m_CaretSelectPosition = std::min(m_CaretSelectPosition, len);
    SendOnValueChanged();
}

// ---- entering characters ----

void VelInputField::Append(std::u16string_view input) {
    if (!InPlaceEditing()) return;
    // Declared outside the block because input becomes a view of it and the loop below reads it.
    std::u16string shielded;
    if (ShieldEmoji && HasEmojiCharacter(input)) {
        shielded = GetShieldEmojiText(input);
        input = shielded;
    }
    for (char16_t c : input) {
        // Control characters in a block, such as a paste, are skipped. A typed line break does not
        // come this way: KeyPressed calls the form for one character.
        if (!core::IsControl(c)) Append(c);
        // Once the text fills the limit nothing more can enter.
        if (m_CharacterLimit > 0 && TextWidth() >= m_CharacterLimit) break;
    }
}

void VelInputField::Append(char16_t input) {
    if (!InPlaceEditing()) return;
    // A script's validator takes the place of the built-in one, even when a character validation
    // is set. Either may change the character or refuse it with 0.
    if (onValidateInput) input = onValidateInput(text(), caretPositionInternal(), input);
    else if (m_CharacterValidation != CharacterValidation::None) input = Validate(text(), caretPositionInternal(), input);
    if (input == 0) return;
    Insert(input);
}

void VelInputField::Insert(char16_t c) {
    // The selection goes first so that its width is free when the limit is tested: with limit 4
    // and "cd" selected in "abcd", typing 'x' gives "abx".
    DeleteSelection();
    // A pair arrives as two calls. When its high half was refused, the low half must be refused as
    // well, or half a character would stand in the text. The mark lasts for one character only.
    const bool droppedHigh = m_DroppedHighSurrogate;
    m_DroppedHighSurrogate = false;
    if (droppedHigh && core::IsLowSurrogate(c)) return;
    if (m_CharacterLimit > 0) {
        // The width after the insertion decides; a high surrogate needs room for its whole pair,
        // and the low half that completes a pair already counted goes in with it.
        const int pos = std::clamp(m_CaretPosition, 0, static_cast<int>(m_Text.size()));
        const bool completesPair = core::IsLowSurrogate(c) && pos > 0 && core::IsHighSurrogate(m_Text[static_cast<std::size_t>(pos - 1)]);
        // With limit 5 and "abc" of width 3, an ideograph needs 2 and fits exactly, while a
        // surrogate pair needs 4 and would reach 7, so its first half is already refused.
        const int need = core::IsHighSurrogate(c) ? 4 : c >= 0x100 ? 2 : 1;
        if (!completesPair && TextWidth() + need > m_CharacterLimit) {
            m_DroppedHighSurrogate = core::IsHighSurrogate(c);
            return;
        }
    }
    const std::size_t at = static_cast<std::size_t>(std::clamp(m_CaretPosition, 0, static_cast<int>(m_Text.size())));
    if (ShieldEmoji && (isEmojiCharacter(c) || TextHasEmoji())) {
        // The new text holds an emoji: it is shielded and the caret stays. An emoji that a script
        // left in the text goes too, and that change is reported.
        const std::u16string before = m_Text;
        m_Text.insert(at, 1, c);
        m_Text = GetShieldEmojiText(m_Text);
        TextChanged();
        const int len = static_cast<int>(m_Text.size());
        m_CaretPosition = std::min(m_CaretPosition, len);
        m_CaretSelectPosition = std::min(m_CaretSelectPosition, len);
        // An emoji typed into a text without any leaves the same text behind, and then no change
        // is reported.
        if (m_Text != before) SendOnValueChanged();
        return;
    }
    // Both cached facts are carried over by the one new unit instead of being worked out again; an
    // unknown value stays unknown.
    const int width = m_TextWidth;
    const int emoji = m_TextEmoji;
    m_Text.insert(at, 1, c);
    m_TextWidth = width < 0 ? -1 : width + (c >= 0x100 ? 2 : 1);
    m_TextEmoji = emoji < 0 ? -1 : (emoji == 1 || isEmojiCharacter(c) ? 1 : 0);
    const int next = caretPositionInternal() + 1;
    m_CaretPosition = m_CaretSelectPosition = std::clamp(next, 0, static_cast<int>(m_Text.size()));
    SendOnValueChanged();
}

// ---- deleting ----

std::pair<int, int> VelInputField::SelectionRange() const {
    // Gives the selection in order, inside the text and never through the middle of a surrogate
    // pair. With a pair at units 1 and 2, the range 2 to 4 grows to 1 to 4, and 0 to 2 grows to 0
    // to 3.
    const std::u16string& t = text();
    const int n = static_cast<int>(t.size());
    int a = std::clamp(std::min(caretPositionInternal(), caretSelectPositionInternal()), 0, n);
    int b = std::clamp(std::max(caretPositionInternal(), caretSelectPositionInternal()), 0, n);
    auto splitsPair = [&](int i) {
        return i > 0 && i < n && core::IsHighSurrogate(t[static_cast<std::size_t>(i - 1)]) &&
               core::IsLowSurrogate(t[static_cast<std::size_t>(i)]);
    };
    if (splitsPair(a)) --a;
    if (splitsPair(b)) ++b;
    return {a, b};
}

std::u16string VelInputField::GetSelectedString() const {
    if (!hasSelection()) return {};
    const auto [a, b] = SelectionRange();
    return text().substr(static_cast<std::size_t>(a), static_cast<std::size_t>(b - a));
}

// Sends no event and leaves the label alone, so the callers can add their own change and report
// once. Both ends of the selection land where the removed part began.
void VelInputField::DeleteSelection() {
    if (!hasSelection() || m_Text.empty()) return;
    const auto [a, b] = SelectionRange();
    m_Text.erase(static_cast<std::size_t>(a), static_cast<std::size_t>(b - a));
    TextChanged();
    m_CaretPosition = m_CaretSelectPosition = a;
}

void VelInputField::Backspace() {
    if (hasSelection()) {
        DeleteSelection();
    } else {
        const int pos = std::min(caretPositionInternal(), static_cast<int>(m_Text.size()));
        if (pos > 0) {
            int count = 1;
            // A surrogate pair goes as one: in a text of 'a' and a pair, with the caret at 3, two
            // units are erased and the caret goes to 1.
            if (pos > 1 && core::IsLowSurrogate(m_Text[static_cast<std::size_t>(pos - 1)]) &&
                core::IsHighSurrogate(m_Text[static_cast<std::size_t>(pos - 2)]))
                count = 2;
            m_Text.erase(static_cast<std::size_t>(pos - count), static_cast<std::size_t>(count));
            TextChanged();
            m_CaretPosition = m_CaretSelectPosition = pos - count;
        }
    }
    // Reached even when nothing was erased, so a Backspace at the start of the text sends the
    // event too.
    SendOnValueChangedAndUpdateLabel();
}

void VelInputField::ForwardSpace() {
    if (hasSelection()) {
        DeleteSelection();
    } else {
        // The caret needs no change here: what followed the erased units moves up to it.
        const int pos = caretPositionInternal();
        const int n = static_cast<int>(m_Text.size());
        if (pos >= 0 && pos < n) {
            int count = 1;
            if (pos + 1 < n && core::IsHighSurrogate(m_Text[static_cast<std::size_t>(pos)]) &&
                core::IsLowSurrogate(m_Text[static_cast<std::size_t>(pos + 1)]))
                count = 2;
            m_Text.erase(static_cast<std::size_t>(pos), static_cast<std::size_t>(count));
            TextChanged();
        }
    }
    SendOnValueChangedAndUpdateLabel();
}

// ---- caret moves ----

void VelInputField::SelectAll() {
    // The anchor goes to the end and the focus to the start, so extending with shift moves the
    // front edge of the selection.
    m_CaretPosition = ClampPos(static_cast<int>(text().size()));
    m_CaretSelectPosition = ClampPos(0);
}

void VelInputField::MoveTextStart(bool shift) {
    if (shift) {
        // With shift only the focus moves and the anchor holds the other end; without it both meet
        // and the selection is gone.
        SetCaretSelectPositionInternal(0);
    } else {
        SetCaretPositionInternal(0);
        SetCaretSelectPositionInternal(caretPositionInternal());
    }
    UpdateLabel();
}

void VelInputField::MoveTextEnd(bool shift) {
    const int len = static_cast<int>(text().size());
    if (shift) {
        SetCaretSelectPositionInternal(len);
    } else {
        SetCaretPositionInternal(len);
        SetCaretSelectPositionInternal(caretPositionInternal());
    }
    UpdateLabel();
}

// The search begins one behind the focus. Taking the space as a separator, in "ab cd" position 0
// leads to 3, and position 3 finds none and leads to the end, 5.
int VelInputField::FindNextWordBegin() const {
    const std::u16string& t = text();
    const int len = static_cast<int>(t.size());
    if (caretSelectPositionInternal() + 1 >= len) return len;
    const std::size_t at = t.find_first_of(kSeparators, static_cast<std::size_t>(caretSelectPositionInternal() + 1));
    return at == std::u16string::npos ? len : static_cast<int>(at) + 1;
}

// Going back two units steps over a separator right before the focus. In "ab cd", again with the
// space as separator, 5 leads to 3; from 3 the search starts at 1, finds none and gives 0.
int VelInputField::FindPrevWordBegin() const {
    if (caretSelectPositionInternal() - 2 < 0) return 0;
    const std::u16string& t = text();
    const std::size_t at = t.find_last_of(kSeparators, static_cast<std::size_t>(caretSelectPositionInternal() - 2));
    return at == std::u16string::npos ? 0 : static_cast<int>(at) + 1;
}

void VelInputField::MoveLeft(bool shift, bool ctrl) {
    // A selection without shift only collapses to its left end; the caret does not take a further
    // step.
    if (hasSelection() && !shift) {
        const int p = std::min(caretPositionInternal(), caretSelectPositionInternal());
        SetCaretPositionInternal(p);
        SetCaretSelectPositionInternal(p);
        return;
    }
    const int target = ctrl ? FindPrevWordBegin() : caretSelectPositionInternal() - 1;
    SetCaretSelectPositionInternal(target);
    // The focus moves first and the anchor copies the position that was really stored.
    if (!shift) SetCaretPositionInternal(caretSelectPositionInternal());
}

void VelInputField::MoveRight(bool shift, bool ctrl) {
    // The mirror of MoveLeft: the selection collapses to its right end.
    if (hasSelection() && !shift) {
        const int p = std::max(caretPositionInternal(), caretSelectPositionInternal());
        SetCaretPositionInternal(p);
        SetCaretSelectPositionInternal(p);
        return;
    }
    const int target = ctrl ? FindNextWordBegin() : caretSelectPositionInternal() + 1;
    SetCaretSelectPositionInternal(target);
    if (!shift) SetCaretPositionInternal(caretSelectPositionInternal());
}

void VelInputField::MoveUp(bool shift, bool goToFirstChar) {
    // Unlike MoveLeft this does not return: the selection collapses to its upper end and the move
    // by a line starts from there.
    if (hasSelection() && !shift) {
        const int p = std::min(caretPositionInternal(), caretSelectPositionInternal());
        SetCaretPositionInternal(p);
        SetCaretSelectPositionInternal(p);
    }
    // A single line has no line above, so up goes to the start of the text, and down in MoveDown
    // to its end.
    const int target = multiLine() ? LineUpCharacterPosition(caretSelectPositionInternal(), goToFirstChar) : 0;
    SetCaretSelectPositionInternal(target);
    if (!shift) SetCaretPositionInternal(caretSelectPositionInternal());
}

void VelInputField::MoveDown(bool shift, bool goToLastChar) {
    if (hasSelection() && !shift) {
        const int p = std::max(caretPositionInternal(), caretSelectPositionInternal());
        SetCaretPositionInternal(p);
        SetCaretSelectPositionInternal(p);
    }
    const int target = multiLine() ? LineDownCharacterPosition(caretSelectPositionInternal(), goToLastChar)
                                   : static_cast<int>(text().size());
    SetCaretSelectPositionInternal(target);
    if (!shift) SetCaretPositionInternal(caretSelectPositionInternal());
}

// ---- keys ----

const engine::Font* VelInputField::LabelFont() const {
    engine::Text* label = m_TextComponent.Get();
    if (!label) return nullptr;
    // A label without a font of its own uses the default one, so the result is null mainly when
    // there is no label.
    return label->font ? label->font.get() : engine::Font::GetDefault().get();
}

// Tests typed characters only; pasted text and text from the touch keyboard do not pass through
// here, so they can hold characters the font lacks.
bool VelInputField::IsValidChar(char16_t c) const {
    if (c == 127) return false;
    if (c == u'\t' || c == u'\n') return true;
    // The font has no glyph for a control character.
    const engine::Font* font = LabelFont();
    return font && !core::IsControl(c) && font->HasCharacter(c);
}

// Editing keys return from the switch. A case that breaks out lets the event's character be
// entered as text below, which is how a plain A, C, V or X is typed.
VelInputField::EditState VelInputField::KeyPressed(const engine::Event& e) {
    const bool ctrl = UsesCommandKey() ? e.command() : e.control();
    const bool shift = e.shift();
    // Shortcuts need control without alt and shift, so a character typed with control and alt
    // together, as AltGr reports on Windows, is not mistaken for one.
    const bool ctrlOnly = ctrl && !e.alt() && !shift;
    using engine::KeyCode;
    constexpr auto K = [](KeyCode k) { return static_cast<int>(k); };
    switch (static_cast<int>(e.keyCode)) {
    case K(KeyCode::Backspace): Backspace(); return EditState::Continue;
    case K(engine::Keys::Delete): ForwardSpace(); return EditState::Continue;
    case K(engine::Keys::Home): MoveTextStart(shift); return EditState::Continue;
    case K(engine::Keys::End): MoveTextEnd(shift); return EditState::Continue;
    case K(KeyCode::A):
        if (ctrlOnly) {
            SelectAll();
            return EditState::Continue;
        }
        break;
    case K(KeyCode::C):
        if (ctrlOnly) {
            // A password never leaves the field.
            SetClipboard(m_InputType != InputType::Password ? GetSelectedString() : std::u16string());
            return EditState::Continue;
        }
        break;
    case K(KeyCode::V):
        if (ctrlOnly) {
            // The block form of Append shields, validates and applies the limit, so a paste can
            // enter in part. The label follows in OnUpdateSelected.
            Append(std::u16string_view(clipboard()));
            return EditState::Continue;
        }
        break;
    case K(KeyCode::X):
        if (ctrlOnly) {
            // Copying must come before deleting. A password field puts an empty text on the
            // clipboard, yet still deletes the selection.
            SetClipboard(m_InputType != InputType::Password ? GetSelectedString() : std::u16string());
            DeleteSelection();
            SendOnValueChangedAndUpdateLabel();
            return EditState::Continue;
        }
        break;
    case K(KeyCode::LeftArrow): MoveLeft(shift, ctrl); return EditState::Continue;
    case K(KeyCode::RightArrow): MoveRight(shift, ctrl); return EditState::Continue;
    case K(KeyCode::UpArrow): MoveUp(shift, true); return EditState::Continue;
    case K(KeyCode::DownArrow): MoveDown(shift, true); return EditState::Continue;
    case K(KeyCode::Return):
    case K(engine::Keys::KeypadEnter):
        // Only MultiLineNewline lets the key go on and enter a line break; the other line types
        // finish the editing.
        if (m_LineType != LineType::MultiLineNewline) return EditState::Finish;
        break;
    case K(KeyCode::Escape):
        // DeactivateInputField reads this mark and puts back the text from before the editing.
        m_WasCanceled = true;
        return EditState::Finish;
    default: break;
    }
    char16_t c = e.character;
    if (!multiLine() && c == u'\t') return EditState::Continue;
    // The text knows one line end only, so carriage return and code 3 become it before the test.
    if (c == u'\r' || c == 3) c = u'\n';
    if (IsValidChar(c)) Append(c);
    // An event without a character can still mean that the composition grew, and the label has to
    // show it.
    if (c == 0 && !engine::Ime::compositionString().empty()) UpdateLabel();
    return EditState::Continue;
}

void VelInputField::OnUpdateSelected(engine::BaseEventData& eventData) {
    if (!isFocused()) return;
    bool consumedEvent = false;
    // All waiting events are taken in one go, since several keys can arrive within a frame. Other
    // kinds than KeyDown are removed and ignored; after a finishing key the rest stays in the
    // queue.
    while (engine::Event::PopEvent(m_ProcessingEvent)) {
        if (m_ProcessingEvent.type != engine::EventType::KeyDown) continue;
        consumedEvent = true;
        if (KeyPressed(m_ProcessingEvent) == EditState::Finish) {
            DeactivateInputField();
            break;
        }
    }
    // One label update serves all the keys of the frame.
    if (consumedEvent) UpdateLabel();
    eventData.Use();
}

// ---- events ----

void VelInputField::SendOnValueChanged() { m_OnValueChange.Invoke(this, text()); }

void VelInputField::SendOnValueChangedAndUpdateLabel() {
    SendOnValueChanged();
    UpdateLabel();
}

// The event never carries an empty text: it gets one NUL character instead, which its receivers
// have to take as empty.
void VelInputField::SendOnSubmit() {
    static const std::u16string kEmptyEnd(1, u'\0');
    m_EndEdit.Invoke(this, m_Text.empty() ? kEmptyEnd : m_Text);
}

// ---- pointer ----

bool VelInputField::MayDrag(const engine::PointerEventData& eventData) const {
    // Any keyboard object, even an inactive one, makes this false: while a touch keyboard exists
    // the pointer does not place the caret.
    return IsActive() && IsInteractable() && eventData.button == engine::PointerEventData::InputButton::Left &&
           m_TextComponent && !m_Keyboard;
}

void VelInputField::OnPointerDown(engine::PointerEventData& eventData) {
    if (!MayDrag(eventData)) return;
    if (engine::EventSystem* es = engine::EventSystem::Current(); es && !es->alreadySelecting())
        es->SetSelectedGameObject(GetGameObject(), eventData);
    // OnSelect only asks for the activation, which LateUpdate carries out. So at the first press
    // this is still false, the caret is not placed, and the activation can select the whole text.
    const bool hadFocusBefore = m_AllowInput;
    Selectable::OnPointerDown(eventData);
    if (!InPlaceEditing() && (!m_Keyboard || !m_Keyboard->active())) {
        OnSelect(eventData);
        return;
    }
    if (hadFocusBefore) {
        const engine::Vector2 local = ScreenToLocal(eventData.position);
        // The label shows the text from m_DrawStart on, so that is added: index 3 on screen with a
        // start of 10 is character 13.
        const int pos = GetCharacterIndexFromPosition(local) + m_DrawStart;
        SetCaretSelectPositionInternal(pos);
        SetCaretPositionInternal(pos);
    }
    UpdateLabel();
    eventData.Use();
}

void VelInputField::OnPointerClick(engine::PointerEventData& eventData) {
    if (eventData.button != engine::PointerEventData::InputButton::Left) return;
    // Asking again does no harm, since LateUpdate drops the request of a field that already has
    // the focus.
    ActivateInputField();
}

void VelInputField::OnBeginDrag(engine::PointerEventData& eventData) {
    if (!MayDrag(eventData)) return;
    m_UpdateDrag = true;
}

void VelInputField::OnEndDrag(engine::PointerEventData& eventData) {
    if (!MayDrag(eventData)) return;
    // This ends the scrolling routine at its next round.
    m_UpdateDrag = false;
}

void VelInputField::OnDrag(engine::PointerEventData& eventData) {
    if (!MayDrag(eventData)) return;
    m_DragPosition = eventData.position;
    const engine::Vector2 local = ScreenToLocal(eventData.position);
    // Only the focus follows the pointer; the anchor stays where the press put it, and the two
    // span the selection.
    SetCaretSelectPositionInternal(GetCharacterIndexFromPosition(local) + m_DrawStart);
    MarkGeometryAsDirty();
    const engine::Rect r = m_TextComponent->rectTransform() ? m_TextComponent->rectTransform()->rect() : engine::Rect{};
    m_DragPositionOutOfBounds = !(local.x >= r.XMin() && local.x <= r.XMax() && local.y >= r.YMin() && local.y <= r.YMax());
    // m_DragRunning keeps it to one routine, however many drag events arrive outside the label.
    if (m_DragPositionOutOfBounds && !m_DragRunning) {
        m_DragRunning = true;
        StartRoutine(MouseDragOutsideRect());
    }
    eventData.Use();
}

// A pointer held still outside the label sends no drag events, so this routine keeps extending the
// selection from the last stored position. It ends when the drag ends, the pointer returns or the
// label is gone.
engine::Routine VelInputField::MouseDragOutsideRect() {
    while (m_UpdateDrag && m_DragPositionOutOfBounds && m_TextComponent && m_TextComponent->rectTransform()) {
        const engine::Vector2 local = ScreenToLocal(m_DragPosition);
        const engine::Rect r = m_TextComponent->rectTransform()->rect();
        if (multiLine()) {
            if (local.y > r.YMax()) MoveUp(true, true);
            else if (local.y < r.YMin()) MoveDown(true, true);
        } else {
            // The first argument acts as a held shift key, so the anchor stays and the selection
            // grows.
            if (local.x < r.XMin()) MoveLeft(true, false);
            else if (local.x > r.XMax()) MoveRight(true, false);
        }
        UpdateLabel();
        // The wait uses real time, so scrolling goes on when the game time is stopped.
        co_await engine::WaitForSecondsRealtime{multiLine() ? kVScrollSpeed : kHScrollSpeed};
    }
    // Cleared on the way out, so that the next drag event outside can start the routine again.
    m_DragRunning = false;
}

// ---- focus ----

void VelInputField::OnSelect(engine::BaseEventData& eventData) {
    Selectable::OnSelect(eventData);
    ActivateInputField();
}

void VelInputField::OnDeselect(engine::BaseEventData& eventData) {
    // The editing ends, with its end event, before the base class changes its look.
    DeactivateInputField();
    Selectable::OnDeselect(eventData);
}

// Gives up the focus from the field's own side: it clears its selected state and its look but does
// not tell the event system. SyncTouchKeyboard uses it when the keyboard goes away.
void VelInputField::Deselect() {
    DeactivateInputField();
    isSelected = false;
    EvaluateAndTransitionToSelectionState();
}

void VelInputField::OnSubmit(engine::BaseEventData&) {
    if (!IsActive() || !IsInteractable()) return;
    // Activation waits for LateUpdate, outside the dispatch of the event.
    if (!isFocused()) m_ShouldActivateNextUpdate = true;
}

void VelInputField::ActivateInputField() {
    if (!m_TextComponent || !LabelFont() || !IsActive() || !IsInteractable()) return;
    // A focused field whose keyboard was closed gets it back with the current text. The request
    // set below is then dropped by LateUpdate.
    if (isFocused() && m_Keyboard && !m_Keyboard->active()) {
        m_Keyboard->SetActive(true);
        m_Keyboard->SetText(m_Text);
    }
    m_ShouldActivateNextUpdate = true;
}

void VelInputField::ActivateInputFieldInternal() {
    engine::EventSystem* es = engine::EventSystem::Current();
    // Selecting from within a running selection is avoided, as the event system handles one at a
    // time.
    if (es && es->currentSelectedGameObject() != GetGameObject() && !es->alreadySelecting())
        es->SetSelectedGameObject(GetGameObject());
    if (engine::TouchScreenKeyboard::isSupported()) {
        engine::TouchScreenKeyboard::SetHideInput(shouldHideMobileInput());
        // The handlers run before the shielding and the opening, so they get the text as it was.
        m_OnOpenTouchScreenKeyboard.Invoke(this, m_Text);
        if (ShieldEmoji) {
            ShieldOwnText();
        } else if (MobileEmojiCompatibility) {
            // In this mode the keyboard opens with an empty text. The clearing itself sends no
            // change event.
            m_Text.clear();
            TextChanged();
            m_CaretPosition = m_CaretSelectPosition = 0;
        }
        m_Keyboard = engine::TouchScreenKeyboard::Open(m_Text, m_KeyboardType, m_InputType == InputType::AutoCorrect, multiLine(),
                                                       m_InputType == InputType::Password, false);
    } else {
        engine::Ime::SetCompositionMode(engine::IMECompositionMode::On);
        // Without a touch keyboard the whole text is selected, so the first character typed
        // replaces it.
        SelectAll();
    }
    m_AllowInput = true;
    // Taken after the shielding or clearing above, so a cancelled edit returns to that text and
    // not to the one before.
    m_OriginalText = text();
    m_WasCanceled = false;
    SetCaretVisible();
    UpdateLabel();
}

void VelInputField::DeactivateInputField() {
    // OnDeselect and Deselect can both come here for one edit; this test lets the end event go out
    // once.
    if (!m_AllowInput) return;
    m_HasDoneFocusTransition = false;
    m_AllowInput = false;
    if (m_TextComponent && IsInteractable()) {
        // The old text is put back before the event below, so its receivers get the restored text
        // and not the cancelled one.
        if (m_WasCanceled) SetText(m_OriginalText);
        if (m_Keyboard) {
            m_Keyboard->SetActive(false);
            // Once the keyboard is gone, text() reads m_Text again.
            m_Keyboard.reset();
        }
        m_CaretPosition = m_CaretSelectPosition = 0;
        SendOnSubmit();
        engine::Ime::SetCompositionMode(engine::IMECompositionMode::Auto);
    }
    MarkGeometryAsDirty();
}

void VelInputField::LateUpdate() {
    // The measuring label changed by someone else (its size, its font): follow it.
    if (engine::Text* label = m_TextComponent.Get(); label && label->VerticesDirty() && !m_LabelDirtiedHere) {
        MarkGeometryAsDirty();
        UpdateLabel();
    }
    // The mark covers one frame only: label changes by this field must not count as someone
    // else's, and later ones must not be missed.
    m_LabelDirtiedHere = false;

    if (m_ShouldActivateNextUpdate) {
        m_ShouldActivateNextUpdate = false;
        if (!isFocused()) {
            ActivateInputFieldInternal();
            // The first comparison with a keyboard just opened is left to the next frame.
            return;
        }
    }
    // From here on only fields edited through the touch keyboard are left.
    if (InPlaceEditing() || !isFocused()) return;
    AssignPositioningIfNeeded();
    SyncTouchKeyboard();
}

void VelInputField::SyncTouchKeyboard() {
    if (!m_Keyboard) {
        Deselect();
        return;
    }
    if (!m_Keyboard->active()) {
        // The mark has to be set before Deselect, whose deactivation decides by it whether the old
        // text comes back.
        if (m_Keyboard->wasCanceled()) m_WasCanceled = true;
        Deselect();
        return;
    }
    // A copy, because the text is compared with it again after the loop and the keyboard may be
    // written in between.
    const std::u16string val = m_Keyboard->text();
    if (m_Text != val) {
        // The text is built anew, one unit at a time, so that a validator sees what was accepted
        // so far. With Integer, "1a2" gives '1', drops 'a', takes '2' and ends as "12".
        m_Text.clear();
        TextChanged();
        for (char16_t c : val) {
            if (c == u'\r' || c == 3) c = u'\n';
            if (onValidateInput) c = onValidateInput(m_Text, static_cast<int>(m_Text.size()), c);
            else if (m_CharacterValidation != CharacterValidation::None) c = Validate(m_Text, static_cast<int>(m_Text.size()), c);
            // A line break submits: the keyboard gets the text before it, what follows is dropped
            // and the field gives up the focus.
            if (m_LineType == LineType::MultiLineSubmit && c == u'\n') {
                m_Keyboard->SetText(m_Text);
                Deselect();
                return;
            }
            if (c != 0) m_Text.push_back(c);
        }
        if (ShieldEmoji) ShieldEmojiText(m_Text);
        // The limit is a width, not a count of characters: three ideographs count 6 and exceed a
        // limit of 5.
        if (m_CharacterLimit > 0 && GlobalExtends::GetUWidthLength(m_Text) > m_CharacterLimit)
            m_Text = GlobalExtends::CutByteString(m_Text, 0, m_CharacterLimit);
        // Needed a second time, because the loop, the shielding and the cut changed the text after
        // the first call.
        TextChanged();
        m_CaretPosition = m_CaretSelectPosition = static_cast<int>(m_Text.size());
        // Without this the keyboard would keep the refused characters, and every frame would find
        // a difference and report a change.
        if (m_Text != val) m_Keyboard->SetText(m_Text);
        SendOnValueChangedAndUpdateLabel();
    }
    // Tested again, because a handler of the change event may have ended the editing and released
    // the keyboard.
    if (m_Keyboard && m_Keyboard->done()) {
        if (m_Keyboard->wasCanceled()) m_WasCanceled = true;
        Deselect();
    }
}

void VelInputField::DoStateTransition(SelectionState state, bool instant) {
    // Once pressed, the field keeps the highlighted look whatever state is asked for, until
    // DeactivateInputField clears the mark.
    if (m_HasDoneFocusTransition) state = SelectionState::Highlighted;
    else if (state == SelectionState::Pressed) m_HasDoneFocusTransition = true;
    Selectable::DoStateTransition(state, instant);
}
