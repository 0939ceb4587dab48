// The text input field: what the player types arrives one UTF-16 unit at a time, at the caret (the
// end of the text), through the character limit and the validation callback.
//
// For each unit: when characterLimit is above 0 and the text already holds that many units, the
// unit is refused; otherwise onValidateInput(text, caret, unit), when set, answers the unit to
// insert or U+0000 to refuse it. A surrogate pair goes in whole or not at all: both halves are
// offered (two calls), it needs room for two units under the limit, and when either half is
// refused neither stays, so the text never holds half a character.
// Setting the text by code cuts it to the limit (never inside a pair) and skips the validation.
// Typing does not need the focus (tests type into any field).
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/component.h"

namespace engine {

class InputField final : public Behaviour {
public:
    using OnValidateInput = std::function<char16_t(const std::string& text, int charIndex, char16_t addedChar)>;
    using Listener = std::function<void(const std::string& text)>;

    OnValidateInput onValidateInput;
    std::vector<Listener> onValueChanged;  // after a change of the text
    std::vector<Listener> onEndEdit;       // EndEdit

    int CharacterLimit() const { return character_limit_; }
    void SetCharacterLimit(int limit);  // 0 or less: none; cuts the text as SetText does
    std::string GetText() const;
    const std::u16string& Units() const { return text_; }
    void SetText(std::string_view text);

    // Types `typed` unit by unit as the player would (UTF-8; TypeUnits takes raw units, so a lone
    // surrogate half can be typed too). Returns the number of units that went in.
    int Type(std::string_view typed);
    int TypeUnits(std::u16string_view units);
    // The player leaves the field: runs onEndEdit with the text.
    void EndEdit();

    // Focus: the field has it while its object is the current event system's selected object (a
    // click on it, or ActivateInputField); without an event system no field has it.
    bool isFocused() const;
    void ActivateInputField();

private:
    bool Offer(char16_t unit, std::u16string& into) const;
    void Changed();

    std::u16string text_;
    int character_limit_ = 0;
};

}  // namespace engine
