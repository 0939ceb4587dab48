// LuaManager: the script host. A scene-bound singleton that owns the one Lua environment in which
// the game's scripts run; the environment exists from the host's creation step until Dispose.
#pragma once

#include <memory>

#include "core/scene_singleton.h"
#include "platform/lua/lua_env.h"

class LuaManager : public SceneSingleton<LuaManager> {
public:
    // The environment; none before the creation step and after Dispose.
    const std::shared_ptr<lua::LuaEnv>& GetLuaEnv() const { return luaEnv; }
    // Creates the environment (replacing any earlier one) and clears the start flags.
    void InitLuaEnv();
    // A new empty table of the environment, to fill at keys 1, 2, ... and hand to scripts.
    // InvalidOperationException when there is no environment.
    lua::LuaTable CreateNewTable();

    bool HasGameStart() const { return hasGameStart_; }
    bool HasHotfix() const { return hasHotfix_; }

    std::shared_ptr<lua::LuaEnv> luaEnv;

protected:
    // Creation step (from the base): InitLuaEnv.
    void Init() override;
    // Ends the environment and forgets it; a second call does nothing more.
    void Dispose() override;

private:
    bool hasGameStart_ = false;
    bool hasHotfix_ = false;
};
