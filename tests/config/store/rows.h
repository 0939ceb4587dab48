// Row classes of the store tests.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "config/config.h"
#include "config/config_level_var.h"

namespace cfgtest {

using QuarnCore::Config;
using QuarnCore::ConfigPtr;

enum class Rarity { Common = 0, Rare = 3, Epic = 7 };

// A table that other tables reference.
class SkillCfg : public Config {
public:
    int power = 0;
    std::optional<std::string> icon;   // asset
};

// A row with one field of every kind the formats know.
class ItemCfg : public Config, public QuarnCore::IConfigRef {
public:
    ItemCfg() { refs = std::vector<ConfigPtr>(); }
    int8_t s8 = 0;
    uint8_t u8 = 0;
    int16_t s16 = 0;
    uint16_t u16 = 0;
    int hp = 5;   // an empty cell keeps 5
    uint32_t u32 = 0;
    int64_t big = 0;
    uint64_t u64 = 0;
    float f = 0;
    double power = 0;
    bool flag = false;
    char16_t letter = 0;
    std::optional<std::string> name;
    Rarity rarity = Rarity::Common;
    std::shared_ptr<SkillCfg> skill;
    std::vector<int> tags;
    std::vector<std::vector<int>> grid;
    std::vector<std::vector<std::vector<int>>> cube;
    std::vector<std::optional<std::string>> icons;   // asset
    std::vector<std::shared_ptr<SkillCfg>> skills;
    core::List<int> nums;                            // a list
    int scratch = 0;                                 // not readonly

    std::vector<ConfigPtr>* ConfigRef() override { return refs ? &*refs : nullptr; }
    std::optional<std::vector<ConfigPtr>> refs;
};

// Rows that vary with the level they are built for.
class UnitCfg : public Config, public QuarnCore::IVaryingExtensionRef {
public:
    double attack = 0;
    QuarnCore::VaryingExtensionPtr VaryingExtension() const override { return ex; }
    void SetVaryingExtension(QuarnCore::VaryingExtensionPtr e) override { ex = std::move(e); }
    QuarnCore::VaryingExtensionPtr ex;
};

// A base table and a subclass whose file adds rows to it.
class BuildingCfg : public Config {
public:
    int size = 0;
};
class TowerCfg : public BuildingCfg {
public:
    int range = 0;
};

// Two tables that reference each other.
class LoopB;
class LoopA : public Config {
public:
    std::shared_ptr<LoopB> b;
};
class LoopB : public Config {
public:
    std::shared_ptr<LoopA> a;
};

QN_ENUM(Rarity, Common, Rare, Epic)
QN_TYPE(SkillCfg, Config, QN_FIELD(power).ReadOnly(), QN_FIELD(icon).ReadOnly().Marker(QuarnCore::ConfigAssetAttribute{}))
QN_TYPE(ItemCfg, Config, QN_FIELD(s8).ReadOnly(), QN_FIELD(u8).ReadOnly(), QN_FIELD(s16).ReadOnly(),
        QN_FIELD(u16).ReadOnly(), QN_FIELD(hp).ReadOnly().Marker(QuarnCore::ConfigCommentAttribute{"生命"}),
        QN_FIELD(u32).ReadOnly(), QN_FIELD(big).ReadOnly(), QN_FIELD(u64).ReadOnly(), QN_FIELD(f).ReadOnly(),
        QN_FIELD(power).ReadOnly(), QN_FIELD(flag).ReadOnly(), QN_FIELD(letter).ReadOnly(), QN_FIELD(name).ReadOnly(),
        QN_FIELD(rarity).ReadOnly(), QN_FIELD(skill).ReadOnly(), QN_FIELD(tags).ReadOnly(), QN_FIELD(grid).ReadOnly(),
        QN_FIELD(cube).ReadOnly(), QN_FIELD(icons).ReadOnly().Marker(QuarnCore::ConfigAssetAttribute{}),
        QN_FIELD(skills).ReadOnly(), QN_FIELD(nums).ReadOnly(), QN_FIELD(scratch))
QN_TYPE(UnitCfg, Config, QN_FIELD(attack).ReadOnly())
QN_TYPE(BuildingCfg, Config, QN_FIELD(size).ReadOnly())
QN_TYPE(TowerCfg, BuildingCfg, QN_FIELD(range).ReadOnly())
QN_TYPE(LoopA, Config, QN_FIELD(b).ReadOnly())
QN_TYPE(LoopB, Config, QN_FIELD(a).ReadOnly())

// A table that references the item table, which references the skill table.
class ChainCfg : public Config {
public:
    std::vector<std::shared_ptr<ItemCfg>> items;
};
QN_TYPE(ChainCfg, Config, QN_FIELD(items).ReadOnly())

}  // namespace cfgtest
