/*
 * Starts the Lua host, or does nothing when there is none.
 */
#include "launch/lua/game_main.h"

#include "launch/lua/lua_manager.h"

void GameMain::Start() {
    if (LuaManager* host = LuaManager::Instance()) host->Startup();
}
