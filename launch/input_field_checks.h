// Three components beside a text input field that police what the player types, all on UTF-16
// units (a character outside the basic plane arrives as two surrogate units):
//   CheckInput      refuses emoji and other unwanted units as they are typed;
//   CharNumTransf   refuses a unit once the weighted length would pass MaxLimit (a unit below
//                   U+0080 weighs 1, any other 2);
//   CheckNameLength cuts the field's text down to a weighted length of CHARACTER_LIMIT (10).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/input_field.h"
#include "platform/engine/object.h"

class CheckInput : public engine::Behaviour {
public:
    engine::Ref<engine::InputField> input;  // set in the scene, before the component wakes
    int length = 0;  // stored by SetLength; the check does not use it
    int limit = 0;   // stored by SetLimit; the check does not use it
    // The refusal patterns: "\p{Cs}", "\p{Co}", "\p{Cn}", "[\u2702-\u27B0]".
    static std::vector<std::string> patten;

    // addedChar, or U+0000 (with the debug line "输入emoji，验证不通过") when FilterEmoji refuses it.
    char16_t MyOnValidateInput(const std::string& text, int charIndex, char16_t addedChar);
    // Whether any pattern matches somewhere in the text; false while patten is empty.
    bool FilterEmoji(std::u16string_view addedChar) const;
    void SetLength(int _length);  // debug line "设置新长度<n>"
    void SetLimit(int _limit);    // debug line "设置限制<n>"

protected:
    void Awake() override;  // installs MyOnValidateInput on input
};

class CharNumTransf : public engine::Behaviour {
public:
    engine::Ref<engine::InputField> inputField;  // unset: the input field on the same object
    int MaxLimit = 16;

    static int SingleCharTrans(char16_t singChar);          // UTF-8 bytes of the unit, at most 2
    static int GetTransCharNum(std::u16string_view text);  // the sum over the units
    char16_t _OnValidateInput(const std::string& text, int charIndex, char16_t addedChar);

protected:
    void Awake() override;
    void Start() override;  // installs _OnValidateInput
};

class CheckNameLength : public engine::Behaviour {
public:
    enum class SplitType { ASCII = 1, GB = 2, Unicode = 3, UTF8 = 4 };
    static constexpr int CHARACTER_LIMIT = 10;

    engine::Ref<engine::InputField> input;
    SplitType m_SplitType = SplitType::ASCII;

    // Sets the field's text to GetSplitName(m_SplitType).
    void Check();
    // The field's text, cut to its first CHARACTER_LIMIT + 1 units, then split by the rule of
    // `checkType` (1 to 4); "" for another type or without a field.
    std::string GetSplitName(int checkType) const;

    // Each takes the units of `temp` while the sum of their weights stays at 10 or below; a
    // surrogate pair is taken whole or not at all. Weights (1, else 2):
    static std::string SplitNameByASCII(std::string_view temp);    // below U+0080 except '?'
    static std::string SplitNameByGB(std::string_view temp);       // below U+0080
    static std::string SplitNameByUnicode(std::string_view temp);  // below U+0100
    static std::string SplitNameByUTF8(std::string_view temp);     // below U+0080; debug lines per unit
};
