#include "battle_system/battle_system.h"

#include "launch/code_module_entry.h"

QN_LINKED_CODE_MODULE("BattleSystem", BattleSystem::BattleEntry)
