// The battle code linked into the application: the module "BattleSystem" that the launch
// registers when no hot-update module replaces it (HotDllLoader::LoadLocalDll).
#pragma once

#include <string>

#include "core/type_of.h"

namespace BattleSystem {

// The battle code's entry point for the game: what the scripts and the configuration import
// reach by the name "BattleSystem.BattleEntry".
class BattleEntry {
public:
    virtual ~BattleEntry() = default;
    // Which build of the battle code runs.
    std::string origin = "linked";
};

QN_TYPE(BattleEntry, void, QN_FIELD(origin))

}  // namespace BattleSystem
