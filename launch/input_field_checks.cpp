#include "launch/input_field_checks.h"

#include "core/utf16.h"
#include "platform/engine/console.h"
#include "platform/engine/game_object.h"
#include "script_helpers/text_utils.h"

using engine::Console;

// ---- CheckInput ----

std::vector<std::string> CheckInput::patten = {"\\p{Cs}", "\\p{Co}", "\\p{Cn}", "[\\u2702-\\u27B0]"};

void CheckInput::Awake() {
    if (engine::InputField* field = input.Get())
        field->onValidateInput = [this](const std::string& text, int index, char16_t c) {
            return MyOnValidateInput(text, index, c);
        };
}

char16_t CheckInput::MyOnValidateInput(const std::string&, int, char16_t addedChar) {
    if (patten.empty()) return addedChar;
    if (FilterEmoji(std::u16string_view(&addedChar, 1))) {
        Console::Log("输入emoji，验证不通过");
        return u'\0';
    }
    return addedChar;
}

bool CheckInput::FilterEmoji(std::u16string_view addedChar) const {
    return !patten.empty() && TextUtils::AnyPatternMatches(patten, addedChar);
}

void CheckInput::SetLength(int _length) {
    Console::Log("设置新长度" + std::to_string(_length));
    length = _length;
}

void CheckInput::SetLimit(int _limit) {
    Console::Log("设置限制" + std::to_string(_limit));
    limit = _limit;
}

// ---- CharNumTransf ----

void CharNumTransf::Awake() {
    if (!inputField && GetGameObject()) inputField = GetGameObject()->GetComponent<engine::InputField>();
}

void CharNumTransf::Start() {
    if (engine::InputField* field = inputField.Get())
        field->onValidateInput = [this](const std::string& text, int index, char16_t c) {
            return _OnValidateInput(text, index, c);
        };
}

int CharNumTransf::SingleCharTrans(char16_t singChar) { return singChar < 0x80 ? 1 : 2; }

int CharNumTransf::GetTransCharNum(std::u16string_view text) {
    int n = 0;
    for (char16_t c : text) n += SingleCharTrans(c);
    return n;
}

char16_t CharNumTransf::_OnValidateInput(const std::string& text, int, char16_t addedChar) {
    return GetTransCharNum(core::ToUtf16(text)) + SingleCharTrans(addedChar) > MaxLimit ? u'\0' : addedChar;
}

// ---- CheckNameLength ----

namespace {

using Weight = int (*)(char16_t);

// The units of temp while the weights add up to at most CHARACTER_LIMIT; a pair whole or not at all.
std::string Split(std::string_view temp, Weight weight, bool trace) {
    const std::u16string units = core::ToUtf16(temp);
    std::size_t taken = 0;
    int sum = 0;
    while (taken < units.size()) {
        const bool pair = core::IsHighSurrogate(units[taken]) && taken + 1 < units.size() &&
                          core::IsLowSurrogate(units[taken + 1]);
        const std::size_t n = pair ? 2 : 1;
        int w = 0;
        for (std::size_t k = 0; k < n; ++k) {
            const char16_t u = units[taken + k];
            if (trace) {
                const std::string bytes = core::ToUtf8(u);
                std::string line = "[" + std::string(temp) + "]";
                for (unsigned char b : bytes) {
                    std::string bits;
                    for (unsigned v = b; v != 0; v >>= 1) bits.insert(bits.begin(), static_cast<char>('0' + (v & 1)));
                    line += (bits.empty() ? "0" : bits) + "  ";
                }
                Console::Log(line);
                Console::Log("字节数=" + std::to_string(bytes.size()));
            }
            w += weight(u);
        }
        if (sum + w > CheckNameLength::CHARACTER_LIMIT) break;
        sum += w;
        taken += n;
    }
    return core::ToUtf8(std::u16string_view(units).substr(0, taken));
}

int AsciiWeight(char16_t u) { return u < 0x80 && u != u'?' ? 1 : 2; }
int SevenBitWeight(char16_t u) { return u < 0x80 ? 1 : 2; }
int Latin1Weight(char16_t u) { return u < 0x100 ? 1 : 2; }

}  // namespace

void CheckNameLength::Check() {
    if (engine::InputField* field = input.Get()) field->SetText(GetSplitName(static_cast<int>(m_SplitType)));
}

std::string CheckNameLength::GetSplitName(int checkType) const {
    const engine::InputField* field = input.Get();
    if (field == nullptr) return "";
    std::u16string units = field->Units();
    if (units.size() > static_cast<std::size_t>(CHARACTER_LIMIT + 1)) units.resize(CHARACTER_LIMIT + 1);
    const std::string temp = core::ToUtf8(units);
    switch (checkType) {
        case 1: return SplitNameByASCII(temp);
        case 2: return SplitNameByGB(temp);
        case 3: return SplitNameByUnicode(temp);
        case 4: return SplitNameByUTF8(temp);
        default: return "";
    }
}

std::string CheckNameLength::SplitNameByASCII(std::string_view temp) { return Split(temp, AsciiWeight, false); }
std::string CheckNameLength::SplitNameByGB(std::string_view temp) { return Split(temp, SevenBitWeight, false); }
std::string CheckNameLength::SplitNameByUnicode(std::string_view temp) { return Split(temp, Latin1Weight, false); }
std::string CheckNameLength::SplitNameByUTF8(std::string_view temp) { return Split(temp, SevenBitWeight, true); }
