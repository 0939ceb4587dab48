// The demo game's battle code as it arrives with the hot update: the module "BattleSystem" of the
// bundle "bytes/bytes_bundle". Its classes carry names of their own (never those of the battle code
// linked into the client).
#include <string>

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

QN_CODE_MODULE_ENTRY(BattleSystem::BattleRules)
