// GameMain: a scene entry that starts the Lua game on its first frame (LuaManager::Startup).
#pragma once

#include "platform/engine/component.h"

class GameMain : public engine::Behaviour {
protected:
    void Start() override;
};
