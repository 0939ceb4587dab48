// LocalizationConfigration: the launch configuration's localisation settings: the languages the
// game offers and those of them that ship inside the application.
#pragma once

#include <string>
#include <vector>

#include "launch/launch_configration.h"

namespace XLocalization {

class LocalizationConfigration : public LaunchConfigrationObject {
public:
    static constexpr const char* KEY = "Localization";
    static constexpr const char* LANG_ZH_CN = "zh-CN";

    std::string usedLang = LANG_ZH_CN;
    std::vector<std::string> langs{LANG_ZH_CN};
    std::vector<std::string> appInternalLangs{LANG_ZH_CN};

    // The package's object of this class, taken from the running launcher on first use and kept
    // (none without a launcher or without such an object, asked again next time).
    static LocalizationConfigration* GetInstance();

    static std::string DefaultLang() { return LANG_ZH_CN; }
    // True for exactly "zh-CN" or "zh-cn".
    static bool IsDefaultLang(const std::string& lang);
    bool IsUseDefaultLang() const { return IsDefaultLang(usedLang); }
    // Whether appInternalLangs holds the language (ordinal, ignoring case); the second for usedLang.
    bool IsIncludedInApp(const std::string& lang) const;
    bool IsUseIncludedInApp() const { return IsIncludedInApp(usedLang); }
    // Whether langs holds the language (ordinal, ignoring case).
    bool IsSupport(const std::string& lang) const;

    // The array joined with ","; written, the text split at "," with empty pieces dropped.
    std::string LangsStr() const;
    void SetLangsStr(const std::string& text);
    std::string AppInternalLangsStr() const;
    void SetAppInternalLangsStr(const std::string& text);

    // Copies of the arrays without their first element equal to "zh-CN" (exact case).
    std::vector<std::string> LangsNoDefault() const;
    std::vector<std::string> AppInternalLangsNoDefault() const;

    std::string ToString() const;
};
QN_TYPE(LocalizationConfigration, LaunchConfigrationObject,
        QN_TYPE_MARKER(LaunchConfigrationAttribute("多语言", "Localization")), QN_FIELD(usedLang), QN_FIELD(langs),
        QN_FIELD(appInternalLangs))
}  // namespace XLocalization
