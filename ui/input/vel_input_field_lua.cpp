// VelInputField for scripts: texts cross as UTF-8 strings; the events take Lua functions as
// listeners (an id comes back to remove one by); onValidateInput takes a function of (text,
// position, character code) answering a character code, 0 to drop the character.
#include <string>

#include "core/lua_conv.h"
#include "core/utf16.h"
#include "platform/lua/lua_bind.h"
#include "platform/lua/lua_bind_list.h"
#include "ui/controls/vel_text_inc_sprites.h"
#include "ui/input/vel_emoji_handler.h"
#include "ui/input/vel_input_field.h"

namespace {
using Field = VelInputField;
using TextListener = core::Delegate<void(std::string)>;

// Hooks a script listener onto one of the field's text events. The event hands out UTF-16 while
// the listener takes UTF-8, so a closure converts on each call. The id from Add goes straight back
// to the script, which has to keep it: the matching Remove method takes that id, not the function.
int AddTo(Field::TextEvent& e, TextListener d) {
    // The delegate is captured by value because the closure lives on in the event after this call
    // has returned; a reference would dangle. For a text of the single unit 0x00E9 the listener
    // receives the two bytes C3 A9.
    return e.Add([d](const std::u16string& t) { d(core::ToUtf8(t)); });
}
}  // namespace

// Named constants for the contentType property. The quoted names are what scripts depend on, so a
// C++ enumerator can be renamed freely but a string can't.
QN_LUA_CLASS(VelInputFieldContentType, VelInputField::ContentType, "VelInputField.ContentType") {
    using C = Field::ContentType;
    b.Const("Standard", C::Standard).Const("Autocorrected", C::Autocorrected).Const("IntegerNumber", C::IntegerNumber)
        .Const("DecimalNumber", C::DecimalNumber).Const("Alphanumeric", C::Alphanumeric).Const("Name", C::Name)
        .Const("EmailAddress", C::EmailAddress).Const("Password", C::Password).Const("Pin", C::Pin).Const("Custom", C::Custom);
}

QN_LUA_CLASS(VelInputFieldLineType, VelInputField::LineType, "VelInputField.LineType") {
    using L = Field::LineType;
    b.Const("SingleLine", L::SingleLine).Const("MultiLineSubmit", L::MultiLineSubmit).Const("MultiLineNewline", L::MultiLineNewline);
}

// A separate enum from ContentType although both have Standard and Password: each property takes
// its own type, so a script has to pick the constant from the matching table.
QN_LUA_CLASS(VelInputFieldInputType, VelInputField::InputType, "VelInputField.InputType") {
    using I = Field::InputType;
    b.Const("Standard", I::Standard).Const("AutoCorrect", I::AutoCorrect).Const("Password", I::Password);
}

// The numeric values are Integer and Decimal here but IntegerNumber and DecimalNumber in
// ContentType, so names can't be carried over from one table to the other.
QN_LUA_CLASS(VelInputFieldCharacterValidation, VelInputField::CharacterValidation, "VelInputField.CharacterValidation") {
    using V = Field::CharacterValidation;
    b.Const("None", V::None).Const("Integer", V::Integer).Const("Decimal", V::Decimal).Const("Alphanumeric", V::Alphanumeric)
        .Const("Name", V::Name).Const("EmailAddress", V::EmailAddress);
}

// Members bound with a getter alone, such as isFocused, wasCanceled and multiLine, give scripts no
// setter. Text is converted at this boundary, but the caret and selection positions pass through
// as plain integers, so they need not be byte offsets into the UTF-8 string once the text holds
// non-ASCII characters.
QN_LUA_CLASS(VelInputField, VelInputField, "VelInputField") {
    // keyboardType and asteriskChar cross as integers and are cast on the way in: 42 sets '*', and
    // a code has to fit in the 16 bits of char16_t. HasEmojiCharacter and GetShieldEmojiText are
    // called on an instance but ignore it, since they forward to static functions.
    b.Base<engine::Behaviour>()
        .Property("text", [](Field& f) { return f.GetTextUtf8(); }, [](Field& f, std::string s) { f.SetTextUtf8(s); })
        .Property("isFocused", [](Field& f) { return f.isFocused(); })
        .Property("wasCanceled", [](Field& f) { return f.wasCanceled(); })
        .Property("multiLine", [](Field& f) { return f.multiLine(); })
        .Property("contentType", [](Field& f) { return f.contentType(); }, [](Field& f, Field::ContentType t) { f.SetContentType(t); })
        .Property("lineType", [](Field& f) { return f.lineType(); }, [](Field& f, Field::LineType t) { f.SetLineType(t); })
        .Property("inputType", [](Field& f) { return f.inputType(); }, [](Field& f, Field::InputType t) { f.SetInputType(t); })
        .Property("characterValidation", [](Field& f) { return f.characterValidation(); },
                  [](Field& f, Field::CharacterValidation v) { f.SetCharacterValidation(v); })
        .Property("keyboardType", [](Field& f) { return static_cast<int>(f.keyboardType()); },
                  [](Field& f, int t) { f.SetKeyboardType(static_cast<engine::TouchScreenKeyboardType>(t)); })
        .Property("characterLimit", [](Field& f) { return f.characterLimit(); }, [](Field& f, int n) { f.SetCharacterLimit(n); })
        .Property("asteriskChar", [](Field& f) { return static_cast<int>(f.asteriskChar()); },
                  [](Field& f, int c) { f.SetAsteriskChar(static_cast<char16_t>(c)); })
        .Property("caretBlinkRate", [](Field& f) { return f.caretBlinkRate(); }, [](Field& f, float r) { f.SetCaretBlinkRate(r); })
        .Property("caretPosition", [](Field& f) { return f.caretPosition(); }, [](Field& f, int p) { f.SetCaretPosition(p); })
        .Property("selectionAnchorPosition", [](Field& f) { return f.selectionAnchorPosition(); },
                  [](Field& f, int p) { f.SetSelectionAnchorPosition(p); })
        .Property("selectionFocusPosition", [](Field& f) { return f.selectionFocusPosition(); },
                  [](Field& f, int p) { f.SetSelectionFocusPosition(p); })
        .Property("shouldHideMobileInput", [](Field& f) { return f.shouldHideMobileInput(); },
                  [](Field& f, bool on) { f.SetShouldHideMobileInput(on); })
        .Property("textComponent", [](Field& f) { return f.textComponent(); }, [](Field& f, engine::Text* t) { f.SetTextComponent(t); })
        .Property("VelTextInc", [](Field& f) { return f.VelTextInc(); }, [](Field& f, VelTextIncSprites* t) { f.SetVelTextInc(t); })
        .Property("placeholder", [](Field& f) { return f.placeholder(); }, [](Field& f, engine::Graphic* g) { f.SetPlaceholder(g); })
        QN_LUA_FIELDS(Field, ShieldEmoji, MobileEmojiCompatibility)
        .Method("AddValueChangeListener", [](Field& f, TextListener d) { return AddTo(f.onValueChange(), std::move(d)); })
        .Method("RemoveValueChangeListener", [](Field& f, int id) { f.onValueChange().Remove(id); })
        .Method("AddEndEditListener", [](Field& f, TextListener d) { return AddTo(f.onEndEdit(), std::move(d)); })
        .Method("RemoveEndEditListener", [](Field& f, int id) { f.onEndEdit().Remove(id); })
        .Method("AddOpenTouchScreenKeyboardListener", [](Field& f, TextListener d) { return AddTo(f.onOpenTouchScreenKeyboard(), std::move(d)); })
        .Method("RemoveOpenTouchScreenKeyboardListener", [](Field& f, int id) { f.onOpenTouchScreenKeyboard().Remove(id); })
        .Method("SetValidateInput",
                [](Field& f, core::Delegate<int(std::string, int, int)> d) {
                    // An empty delegate clears the validator. Wrapped like a real one, it would
                    // leave the field calling a function that isn't there.
                    if (d.IsNone()) {
                        f.onValidateInput = nullptr;
                        return;
                    }
                    // The field holds one validator, so this assignment replaces the earlier one
                    // and needs no id, unlike the listeners above. The closure keeps its own copy
                    // of the delegate.
                    f.onValidateInput = [d](const std::u16string& t, int pos, char16_t c) {
                        // For a typed 'a' the function gets code 97; an answer of 65 gives 'A',
                        // and 0 becomes the null character that drops the input. The whole text is
                        // converted again on each call.
                        return static_cast<char16_t>(d(core::ToUtf8(t), pos, static_cast<int>(c)));
                    };
                })
        QN_LUA_METHODS(Field, ActivateInputField, DeactivateInputField, SelectAll, MoveTextStart, MoveTextEnd,
            ForceLabelUpdate)
        .Method("Append", [](Field& f, std::string s) { f.Append(std::u16string_view(core::ToUtf16(s))); })
        .Method("HasEmojiCharacter", [](Field&, std::string s) { return Field::HasEmojiCharacter(core::ToUtf16(s)); })
        .Method("GetShieldEmojiText", [](Field&, std::string s) { return core::ToUtf8(Field::GetShieldEmojiText(core::ToUtf16(s))); })
        .Method("TryGetTextWithEmoji", [](Field& f) { return core::ToUtf8(f.TryGetTextWithEmoji()); })
        .StaticProperty("clipboard", [] { return core::ToUtf8(Field::clipboard()); },
                        [](std::string s) { Field::SetClipboard(core::ToUtf16(s)); });
}

QN_LUA_CLASS(VelEmojiHandler, VelEmojiHandler, "VelEmojiHandler") {
    // Initialization and instance belong to the class and need no object, while the text methods
    // run on a handler, which a script can get from instance. getTagStr passes its name and result
    // through unconverted, unlike DoEmojiTextToVelRichText.
    b.StaticMethod("Initialization",
                   [](std::vector<std::shared_ptr<engine::Sprite>> sprites) { return VelEmojiHandler::Initialization(sprites); })
        .StaticProperty("instance", [] { return VelEmojiHandler::instance(); })
        .Method("DoEmojiTextToVelRichText",
                [](VelEmojiHandler& h, std::string s, int size) { return core::ToUtf8(h.DoEmojiTextToVelRichText(core::ToUtf16(s), size)); })
        .Method("getTagStr", [](VelEmojiHandler& h, std::string name, int size) { return h.getTagStr(name, size); })
        QN_LUA_FIELDS(VelEmojiHandler, FillQuadDefaultSize, FillQuadTempStr);
}
