// Level-dependent numbers: rows of the level-value table and their value for a varying extension.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "config/config.h"
#include "config/varying_extension.h"

namespace QuarnCore {

// A number of the game data whose value depends on the extension a row is built for.
class ConfigVaryingNumber : public Config {
public:
    virtual double GetValue(const VaryingExtensionPtr& ex) const = 0;
};

// A row of the level-value table: FirstItem + Tolerance * (level - 1) + ExtendArray[level - 1], the
// correction staying at the last element beyond the array; level 0 and below give FirstItem alone,
// and so does the default extension's level 1 apart from the first correction.
class ConfigLevelVar : public ConfigVaryingNumber {
public:
    std::optional<std::string> Name;
    double FirstItem = 0;
    double Tolerance = 0;
    std::vector<double> ExtendArray{0.0};

    double GetValue(const VaryingExtensionPtr& ex) const override;
    double GetValue(int grade, std::vector<int> lv) const;
};

}  // namespace QuarnCore

namespace QuarnCore {
QN_TYPE(ConfigVaryingNumber, Config)
QN_TYPE(ConfigLevelVar, ConfigVaryingNumber, QN_FIELD(Name).ReadOnly(), QN_FIELD(FirstItem).ReadOnly(),
        QN_FIELD(Tolerance).ReadOnly(), QN_FIELD(ExtendArray).ReadOnly())
}  // namespace QuarnCore
