// Registers the linked battle code with the platform's list of linked modules at start.
#include "battle_system/battle_system.h"

#include "launch/code_module_entry.h"

QN_LINKED_CODE_MODULE("BattleSystem", BattleSystem::BattleEntry)
