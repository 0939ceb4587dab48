// The demo game's configuration rows: the "skill" table and the "item" table, whose rows name a skill.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "config/config.h"

namespace demo {

class SkillCfg : public QuarnCore::Config {
public:
    std::optional<std::string> name;
    int power = 0;
};

class ItemCfg : public QuarnCore::Config {
public:
    std::optional<std::string> name;
    int price = 0;
    std::shared_ptr<SkillCfg> skill;
};

QN_TYPE(SkillCfg, QuarnCore::Config, QN_FIELD(name).ReadOnly(), QN_FIELD(power).ReadOnly())
QN_TYPE(ItemCfg, QuarnCore::Config, QN_FIELD(name).ReadOnly(), QN_FIELD(price).ReadOnly(), QN_FIELD(skill).ReadOnly())

}  // namespace demo
