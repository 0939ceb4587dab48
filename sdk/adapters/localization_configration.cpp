/*
 * Answers which languages the game offers and which ship inside the application, from two string
 * lists that can also be read and written as comma-joined text. Lookups ignore case, whereas the
 * test for the default language and its removal from a list compare exact spellings. The settings
 * object belongs to the launcher and is remembered here once found.
 */
#include "sdk/adapters/localization_configration.h"

#include "core/utf16.h"
#include "launch/launcher.h"

namespace XLocalization {
namespace {

// Ordinal comparison ignoring case: the UTF-16 units equal after their simple upper-case mapping.
bool OrdinalEqualsIgnoreCase(const std::string& a, const std::string& b) {
    const std::u16string x = core::ToUtf16(a), y = core::ToUtf16(b);
    // The mapping works unit by unit and never changes a length, so texts of different UTF-16
    // length can't be equal; "ß" does not match "SS".
    if (x.size() != y.size()) return false;
    for (std::size_t i = 0; i < x.size(); ++i)
        if (core::ToUpperUnit(x[i]) != core::ToUpperUnit(y[i])) return false;
    return true;
}

bool HoldsIgnoringCase(const std::vector<std::string>& list, const std::string& lang) {
    for (const std::string& l : list)
        if (OrdinalEqualsIgnoreCase(l, lang)) return true;
    return false;
}

// Undone by SplitDroppingEmpty only while no element is empty or holds a comma.
std::string Joined(const std::vector<std::string>& list) {
    std::string out;
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (i) out += ',';
        out += list[i];
    }
    return out;
}

std::vector<std::string> SplitDroppingEmpty(const std::string& text) {
    std::vector<std::string> out;
    std::size_t start = 0;
    // The bound includes size() so that the end of the text closes the last piece; start then
    // becomes size() + 1 and ends the loop. For "a,,b" the pieces start at 0, 2 and 3; the one at
    // 2 is empty and dropped, which leaves "a" and "b". An empty text gives an empty list.
    while (start <= text.size()) {
        std::size_t comma = text.find(',', start);
        if (comma == std::string::npos) comma = text.size();
        if (comma > start) out.push_back(text.substr(start, comma - start));
        start = comma + 1;
    }
    return out;
}

// Takes the list by value, so the caller's settings stay untouched. {"zh-CN", "en", "zh-CN"}
// becomes {"en", "zh-CN"}, and a "zh-cn" entry stays.
std::vector<std::string> WithoutFirstDefault(std::vector<std::string> list) {
    for (auto it = list.begin(); it != list.end(); ++it)
        if (*it == LocalizationConfigration::LANG_ZH_CN) {
            list.erase(it);
            // The erase invalidates the iterator, so the loop must not go on with it.
            break;
        }
    return list;
}

}  // namespace

LocalizationConfigration* LocalizationConfigration::GetInstance() {
    static engine::Ref<LocalizationConfigration> INSTANCE;
    if (LocalizationConfigration* c = INSTANCE.Get()) return c;
    // Callers have to allow for null, here and when the package holds no such object.
    if (!Launcher::Inst) return nullptr;
    LocalizationConfigration* c = Launcher::Inst->GetConfigration<LocalizationConfigration>();
    INSTANCE = engine::Ref<LocalizationConfigration>(c);
    return c;
}

// Narrower than the list lookups: "ZH-CN" is not the default language here, though IsSupport finds
// it in a list that holds "zh-CN".
bool LocalizationConfigration::IsDefaultLang(const std::string& lang) { return lang == "zh-CN" || lang == "zh-cn"; }

bool LocalizationConfigration::IsIncludedInApp(const std::string& lang) const { return HoldsIgnoringCase(appInternalLangs, lang); }

bool LocalizationConfigration::IsSupport(const std::string& lang) const { return HoldsIgnoringCase(langs, lang); }

std::string LocalizationConfigration::LangsStr() const { return Joined(langs); }
void LocalizationConfigration::SetLangsStr(const std::string& text) { langs = SplitDroppingEmpty(text); }
std::string LocalizationConfigration::AppInternalLangsStr() const { return Joined(appInternalLangs); }
void LocalizationConfigration::SetAppInternalLangsStr(const std::string& text) { appInternalLangs = SplitDroppingEmpty(text); }

std::vector<std::string> LocalizationConfigration::LangsNoDefault() const { return WithoutFirstDefault(langs); }
std::vector<std::string> LocalizationConfigration::AppInternalLangsNoDefault() const {
    return WithoutFirstDefault(appInternalLangs);
}

std::string LocalizationConfigration::ToString() const {
    return "LocalizationConfigration{usedLang='" + usedLang + "', langs size=" + std::to_string(langs.size()) +
           ", appInternalLangs size=" + std::to_string(appInternalLangs.size()) + "}";
}

}  // namespace XLocalization
