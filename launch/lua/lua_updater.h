// LuaUpdater: the per-frame relay from the engine to the Lua globals Update, LateUpdate and
// FixedUpdate. An error of one of them is logged every time it happens and the function is called
// again on the next step.
#pragma once

#include <memory>

#include "core/delegate.h"
#include "platform/engine/component.h"
#include "platform/lua/lua_env.h"

class LuaUpdater : public engine::Behaviour {
public:
    core::Delegate<void(float, float)> luaUpdate;  // (deltaTime, unscaledDeltaTime)
    core::Delegate<void()> luaLateUpdate;
    core::Delegate<void(float)> luaFixedUpdate;  // (fixedDeltaTime)

    // Binds the three callbacks to the environment's globals "Update", "LateUpdate" and
    // "FixedUpdate"; after reading all three, fails with ArgumentNullException naming the first
    // missing one (the ones found stay bound).
    void OnInit(const std::shared_ptr<lua::LuaEnv>& env);
    // Drops the callbacks.
    void OnDispose();

protected:
    void Update() override;
    void LateUpdate() override;
    void FixedUpdate() override;
    void OnDestroy() override { OnDispose(); }
};
