// LocalizationConfigration: the localisation settings object of the launch configuration package.
#pragma once

#include "launch/launch_configration.h"

class LocalizationConfigration : public LaunchConfigrationObject {
public:
    // The package's object of this class, taken from the running launcher on first use (none
    // without a launcher or without such an object).
    static LocalizationConfigration* Get();
};
QN_TYPE(LocalizationConfigration, LaunchConfigrationObject,
        QN_TYPE_MARKER(LaunchConfigrationAttribute("多语言", "Localization")))
