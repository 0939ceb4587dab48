// The demo game's battle code as it arrives with the hot update: the module "BattleSystem" of the
// bundle "bytes/bytes_bundle". Its classes carry names of their own (never those of the battle code
// linked into the client).
//
// Its table "BattleSkillCfg" (demo/Startup/Config/BattleSkillCfg.txt) has rows of BattleSkillCfg,
// two levels below Config: the start-up files it under the abstract BattleCfgBase, the key type its
// sibling tables would share. Without this module the table names no known class and is skipped.
#include <optional>
#include <string>

#include "config/config.h"
#include "core/type_of.h"
#include "launch/code_module_entry.h"

namespace BattleSystem {

// The rules of the demo's battles, found by the name "BattleSystem.BattleRules".
class BattleRules {
public:
    virtual ~BattleRules() = default;
    int maxRounds = 30;
    std::string origin = "hot update";
};

QN_TYPE(BattleRules, void, QN_FIELD(maxRounds), QN_FIELD(origin))

}  // namespace BattleSystem

// The battle tables' shared key type.
class BattleCfgBase : public QuarnCore::Config {
public:
    // What a row describes ("skill", ...).
    virtual const char* Kind() const = 0;
};

// One skill of the battles.
class BattleSkillCfg final : public BattleCfgBase {
public:
    const char* Kind() const override { return "skill"; }
    std::optional<std::string> name;
    int damage = 0;
    float cooldown = 0;
};

QN_TYPE(BattleCfgBase, QuarnCore::Config)
QN_TYPE(BattleSkillCfg, BattleCfgBase, QN_FIELD(name).ReadOnly(), QN_FIELD(damage).ReadOnly(),
        QN_FIELD(cooldown).ReadOnly())

QN_CODE_MODULE_ENTRY(BattleSystem::BattleRules, BattleCfgBase, BattleSkillCfg)
