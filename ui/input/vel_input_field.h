// VelInputField: the text input control. A plain UTF-16 text with an anchor (m_CaretPosition) and
// a focus (m_CaretSelectPosition) that delimit the selection; content types that preset the line
// type, input type, touch keyboard and validation; a limit in display width (a unit of U+0100 or
// above counts 2, others 1); emoji shielding; key editing in place on desktops and the shared
// touch keyboard on phones; a display that scrolls to keep the caret in view, draws the caret and
// the selection in a child of its own, and shows emoji as inline sprites in a second label.
//
// Positions are UTF-16 indexes into the text. While an input-method composition is shown (focused
// only), caretPositionInternal = m_CaretPosition + composition length, and the same for the focus.
// The edited text never holds quad tags: emoji become tags only in the sprite label's text.
//
// Invariants kept by every edit: 0 ≤ both positions ≤ text length; a typed character never takes
// the display width past a limit above 0; Backspace, Delete and deleting a selection remove whole
// surrogate pairs. The `text` setter takes any text as it is (no validation, limit or shielding).
//
// Main thread only; the touch keyboard is shared by every field.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/type_of.h"
#include "platform/engine/canvas_update_registry.h"
#include "platform/engine/listener_list.h"
#include "platform/engine/routine.h"
#include "platform/engine/selectable.h"
#include "platform/engine/text_input.h"
#include "platform/engine/ui_controls.h"
#include "ui/controls/vel_text_inc_sprites.h"

class VelInputField : public engine::Selectable,
                      public engine::IUpdateSelectedHandler,
                      public engine::IBeginDragHandler,
                      public engine::IDragHandler,
                      public engine::IEndDragHandler,
                      public engine::IPointerClickHandler,
                      public engine::ISubmitHandler,
                      public engine::ICanvasElement {
public:
    enum class ContentType { Standard = 0, Autocorrected = 1, IntegerNumber = 2, DecimalNumber = 3, Alphanumeric = 4,
                             Name = 5, EmailAddress = 6, Password = 7, Pin = 8, Custom = 9 };
    enum class InputType { Standard = 0, AutoCorrect = 1, Password = 2 };
    enum class CharacterValidation { None = 0, Integer = 1, Decimal = 2, Alphanumeric = 3, Name = 4, EmailAddress = 5 };
    enum class LineType { SingleLine = 0, MultiLineSubmit = 1, MultiLineNewline = 2 };
    enum class EditState { Continue = 0, Finish = 1 };

    // (text, insertion position, character) → the character to insert, 0 to drop it.
    using OnValidateInput = std::function<char16_t(const std::u16string& text, int charIndex, char16_t addedChar)>;
    using TextEvent = engine::ListenerList<const std::u16string&>;

    static constexpr char16_t kSeparators[] = u" .,";
    static constexpr std::u16string_view kEmailSpecialCharacters = u"!#$%&'*+-/=?^_`{|}~";
    static constexpr float kHScrollSpeed = 0.05f, kVScrollSpeed = 0.1f;

    bool MobileEmojiCompatibility = true;  // with ShieldEmoji off: the text is emptied when the touch keyboard opens
    bool ShieldEmoji = true;               // emoji units are removed from entering text

    // ---- the text and the positions ----
    // The shared touch keyboard's text while it edits this field (selected, active); else m_Text.
    const std::u16string& text() const;
    // Stores a different text as it is, moves both positions to its end when the anchor lies past
    // it, raises onValueChange and updates the labels.
    void SetText(std::u16string value);
    std::string GetTextUtf8() const;
    void SetTextUtf8(std::string_view value);
    bool isFocused() const { return m_AllowInput; }
    bool wasCanceled() const { return m_WasCanceled; }
    bool multiLine() const { return m_LineType == LineType::MultiLineSubmit || m_LineType == LineType::MultiLineNewline; }
    int caretPosition() const { return m_CaretSelectPosition + CompositionLength(); }
    void SetCaretPosition(int pos);  // both anchor and focus
    int selectionAnchorPosition() const { return m_CaretPosition + CompositionLength(); }
    void SetSelectionAnchorPosition(int pos);  // ignored while a composition is shown
    int selectionFocusPosition() const { return m_CaretSelectPosition + CompositionLength(); }
    void SetSelectionFocusPosition(int pos);
    static std::u16string clipboard() { return engine::Clipboard::Get(); }
    static void SetClipboard(std::u16string value) { engine::Clipboard::Set(std::move(value)); }

    // ---- settings ----
    ContentType contentType() const { return m_ContentType; }
    void SetContentType(ContentType t);  // a changed type applies its preset (Custom: none)
    LineType lineType() const { return m_LineType; }
    void SetLineType(LineType t);  // the content type becomes Custom unless Standard or Autocorrected
    InputType inputType() const { return m_InputType; }
    void SetInputType(InputType t);  // these three make the content type Custom
    engine::TouchScreenKeyboardType keyboardType() const { return m_KeyboardType; }
    void SetKeyboardType(engine::TouchScreenKeyboardType t);
    CharacterValidation characterValidation() const { return m_CharacterValidation; }
    void SetCharacterValidation(CharacterValidation v);
    int characterLimit() const { return m_CharacterLimit; }
    void SetCharacterLimit(int limit) { m_CharacterLimit = limit; }  // display width; 0 or less: none
    char16_t asteriskChar() const { return m_AsteriskChar; }
    void SetAsteriskChar(char16_t c);
    float caretBlinkRate() const { return m_CaretBlinkRate; }
    void SetCaretBlinkRate(float rate);
    // On the phone platforms the stored flag; true on every other platform.
    bool shouldHideMobileInput() const;
    void SetShouldHideMobileInput(bool on) { m_HideMobileInput = on; }
    engine::Color selectionColor() const { return m_SelectionColor; }
    void SetSelectionColor(engine::Color c);

    engine::Text* textComponent() const { return m_TextComponent.Get(); }
    void SetTextComponent(engine::Text* t) { m_TextComponent = engine::Ref<engine::Text>(t); }
    VelTextIncSprites* VelTextInc() const { return m_VelTextComponent.Get(); }
    void SetVelTextInc(VelTextIncSprites* t) { m_VelTextComponent = engine::Ref<VelTextIncSprites>(t); }
    engine::Graphic* placeholder() const { return m_Placeholder.Get(); }
    void SetPlaceholder(engine::Graphic* g) { m_Placeholder = engine::Ref<engine::Graphic>(g); }

    // ---- events ----
    TextEvent& onValueChange() { return m_OnValueChange; }
    TextEvent& onEndEdit() { return m_EndEdit; }  // an empty text ends as the one character U+0000
    TextEvent& onOpenTouchScreenKeyboard() { return m_OnOpenTouchScreenKeyboard; }
    OnValidateInput onValidateInput;  // replaces the built-in validation when set

    // ---- operations ----
    void ActivateInputField();
    void DeactivateInputField();
    void SelectAll();
    void MoveTextStart(bool shift);
    void MoveTextEnd(bool shift);
    // One key-down event as the keyboard delivers it while focused.
    EditState ProcessEvent(const engine::Event& e) { return KeyPressed(e); }
    virtual void Append(std::u16string_view input);
    virtual void Append(char16_t input);
    char16_t Validate(const std::u16string& text, int pos, char16_t ch) const;
    std::u16string GetSelectedString() const;

    // Emoji shielding: the units counted as emoji (see the .cpp), tested one by one.
    static bool isEmojiCharacter(char32_t codePoint);
    static bool HasEmojiCharacter(std::u16string_view text);
    // The text without its emoji units; each removed unit logs "Has EmojiCode  " + its index.
    static std::u16string GetShieldEmojiText(std::u16string_view text);
    static bool ShieldEmojiText(std::u16string& text);  // replaces the text; answers false

    // ---- display ----
    // The text for the sprite label (quad tags for emoji when the converter exists), else m_Text.
    std::u16string TryGetTextWithEmoji() const;
    // A screen point in the measuring label's local space (x, y).
    engine::Vector2 ScreenToLocal(engine::Vector2 screen) const;
    bool IsSelectionVisible() const;
    static float SumLineHeights(int endLine, const engine::TextGenerator& gen);
    // The character index under a local point, on the measuring label's (visible) text.
    int GetCharacterIndexFromPosition(engine::Vector2 pos);
    // Positions one line up / down in the whole shown text.
    int LineUpCharacterPosition(int originalPos, bool goToFirstChar);
    int LineDownCharacterPosition(int originalPos, bool goToLastChar);
    int DetermineCharacterLine(int charPos, const engine::TextGenerator& gen) const;
    // The generator of the whole shown text (for scrolling and line moves).
    engine::TextGenerator& cachedInputTextGenerator();
    void UpdateLabel();
    void ForceLabelUpdate() { UpdateLabel(); }
    int drawStart() const { return m_DrawStart; }
    int drawEnd() const { return m_DrawEnd; }
    bool caretVisible() const { return m_CaretVisible; }
    engine::RectTransform* caretRectTrans() const { return caretRectTrans_.Get(); }
    engine::CanvasRenderer* caretRenderer() const { return m_CachedInputRenderer.Get(); }
    void UpdateGeometry();  // fills the caret child's mesh now

    // Tests and the client's log-out: forgets the shared touch keyboard.
    static void ResetSharedKeyboard() { m_Keyboard.reset(); }
    static engine::TouchScreenKeyboard* sharedKeyboard() { return m_Keyboard.get(); }

    // ---- engine entry points ----
    void OnPointerDown(engine::PointerEventData& eventData) override;
    void OnPointerClick(engine::PointerEventData& eventData) override;
    void OnBeginDrag(engine::PointerEventData& eventData) override;
    void OnDrag(engine::PointerEventData& eventData) override;
    void OnEndDrag(engine::PointerEventData& eventData) override;
    void OnSelect(engine::BaseEventData& eventData) override;
    void OnDeselect(engine::BaseEventData& eventData) override;
    void OnSubmit(engine::BaseEventData& eventData) override;
    void OnUpdateSelected(engine::BaseEventData& eventData) override;
    void Rebuild(engine::CanvasUpdate update) override;
    engine::Object* ElementObject() override { return this; }

protected:
    void OnEnable() override;
    void Start() override;
    void LateUpdate() override;  // the end-of-frame step
    void OnDisable() override;
    void OnDestroy() override;
    void DoStateTransition(SelectionState state, bool instant) override;

private:
    int CompositionLength() const;
    int caretPositionInternal() const { return m_CaretPosition + CompositionLength(); }
    int caretSelectPositionInternal() const { return m_CaretSelectPosition + CompositionLength(); }
    void SetCaretPositionInternal(int pos) { m_CaretPosition = ClampPos(pos); }
    void SetCaretSelectPositionInternal(int pos) { m_CaretSelectPosition = ClampPos(pos); }
    bool hasSelection() const { return caretPositionInternal() != caretSelectPositionInternal(); }
    // The selection [first, second) in m_Text, widened so that it splits no surrogate pair.
    std::pair<int, int> SelectionRange() const;
    int ClampPos(int pos) const;
    bool InPlaceEditing() const { return !engine::TouchScreenKeyboard::isSupported(); }
    bool MayDrag(const engine::PointerEventData& eventData) const;
    const engine::Font* LabelFont() const;
    bool IsValidChar(char16_t c) const;

    EditState KeyPressed(const engine::Event& e);
    void Insert(char16_t c);
    void Backspace();
    void ForwardSpace();
    void DeleteSelection();
    void MoveLeft(bool shift, bool ctrl);
    void MoveRight(bool shift, bool ctrl);
    void MoveUp(bool shift, bool goToFirstChar);
    void MoveDown(bool shift, bool goToLastChar);
    int FindNextWordBegin() const;
    int FindPrevWordBegin() const;
    void SendOnValueChanged();
    void SendOnValueChangedAndUpdateLabel();
    void SendOnSubmit();
    // Shields m_Text (with its warnings) and raises onValueChange when that changed it.
    void ShieldOwnText();
    void TextChanged() { m_TextWidth = m_TextEmoji = -1; }
    int TextWidth();
    bool TextHasEmoji();

    void ActivateInputFieldInternal();
    void SyncTouchKeyboard();
    void Deselect();

    // display (vel_input_field_display.cpp)
    void AssignPositioningIfNeeded();
    void SetDrawRangeToContainCaretPosition(int caretPos);
    void MarkGeometryAsDirty();
    void OnFillVBO();
    void GenerateCaret(engine::Vector2 roundingOffset);
    void GenerateHighlight(engine::Vector2 roundingOffset);
    engine::TextGenerator& LabelGenerator();
    int GetUnclampedCharacterLineFromPosition(engine::Vector2 pos, const engine::TextGenerator& gen) const;
    static int GetLineStartPosition(const engine::TextGenerator& gen, int line);
    static int GetLineEndPosition(const engine::TextGenerator& gen, int line);
    void SetCaretVisible();
    void SetCaretActive();
    engine::Routine CaretBlink();
    engine::Routine MouseDragOutsideRect();

    static inline std::shared_ptr<engine::TouchScreenKeyboard> m_Keyboard;

    engine::Ref<engine::Text> m_TextComponent;
    engine::Ref<VelTextIncSprites> m_VelTextComponent;
    engine::Ref<engine::Graphic> m_Placeholder;
    ContentType m_ContentType = ContentType::Standard;
    InputType m_InputType = InputType::Standard;
    char16_t m_AsteriskChar = u'*';
    engine::TouchScreenKeyboardType m_KeyboardType = engine::TouchScreenKeyboardType::Default;
    LineType m_LineType = LineType::SingleLine;
    bool m_HideMobileInput = false;
    CharacterValidation m_CharacterValidation = CharacterValidation::None;
    int m_CharacterLimit = 0;
    TextEvent m_EndEdit;
    TextEvent m_OnValueChange;
    TextEvent m_OnOpenTouchScreenKeyboard;
    engine::Color m_SelectionColor{168 / 255.0f, 206 / 255.0f, 255 / 255.0f, 192 / 255.0f};
    std::u16string m_Text;
    int m_TextWidth = -1;  // display width of m_Text, -1: not known
    int m_TextEmoji = -1;  // whether m_Text holds an emoji unit (0, 1), -1: not known
    float m_CaretBlinkRate = 1.7f;
    int m_CaretPosition = 0;        // anchor
    int m_CaretSelectPosition = 0;  // focus: where the caret is drawn
    engine::Ref<engine::RectTransform> caretRectTrans_;
    engine::Ref<engine::GameObject> m_CaretObject;  // the caret child this field made
    engine::UIVertex m_CursorVerts[4];
    bool m_CursorVertsMade = false;
    std::unique_ptr<engine::TextGenerator> m_InputTextCache;
    engine::Ref<engine::CanvasRenderer> m_CachedInputRenderer;
    bool m_PreventFontCallback = false;
    bool m_DroppedHighSurrogate = false;  // the limit refused a high surrogate: its low half goes too
    bool m_LabelDirtiedHere = false;  // the label's vertices were dirtied by UpdateLabel
    engine::VertexHelper m_Vbo;
    bool m_AllowInput = false;
    bool m_ShouldActivateNextUpdate = false;
    bool m_UpdateDrag = false;
    bool m_DragPositionOutOfBounds = false;
    engine::Vector2 m_DragPosition{};  // the dragging pointer's last screen position
    bool m_CaretVisible = false;
    engine::RoutineHandle m_BlinkCoroutine;
    bool m_BlinkRunning = false;
    float m_BlinkStartTime = 0;
    int m_DrawStart = 0, m_DrawEnd = 0;
    bool m_DragRunning = false;
    std::u16string m_OriginalText;
    bool m_WasCanceled = false;
    bool m_HasDoneFocusTransition = false;
    engine::Event m_ProcessingEvent;
    bool _isStarted = false;
};

// Scripts add it by type (AddComponentE).
QN_TYPE(VelInputField, engine::Behaviour)
