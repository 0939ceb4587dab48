/*
 * Binds three Lua globals as delegates and calls them from the engine's frame steps. OnInit fills
 * the delegates, each step does nothing while its own is empty, and OnDispose empties them again.
 * The calls run through Guarded, which turns an exception into an error log line so that it does
 * not reach the engine.
 */
#include "launch/lua/lua_updater.h"

#include <exception>
#include <string>

#include "core/failures.h"
#include "launch/lua/lua_callbacks.h"
#include "platform/engine/console.h"
#include "platform/engine/time.h"

namespace {

template <class F>
void Guarded(const char* what, F&& call) {
    // The std::exception handler must stay last: it matches whatever derives from it and logs no
    // stack trace.
    try {
        call();
    } catch (const lua::LuaException& e) {
        engine::Console::LogError(std::string(what) + e.what() + "\n" + e.StackTrace());
    } catch (const core::Exception& e) {
        engine::Console::LogError(std::string(what) + e.what() + "\n" + e.StackTrace());
    } catch (const std::exception& e) {
        engine::Console::LogError(std::string(what) + e.what() + "\n");
    }
}

}  // namespace

void LuaUpdater::OnInit(const std::shared_ptr<lua::LuaEnv>& env) {
    lua::LuaTable globals = env ? env->Global() : lua::LuaTable();
    luaUpdate = LuaCallbacks::ToDelegate<void(float, float)>(globals.Get("Update"));
    luaLateUpdate = LuaCallbacks::ToDelegate<void()>(globals.Get("LateUpdate"));
    luaFixedUpdate = LuaCallbacks::ToDelegate<void(float)>(globals.Get("FixedUpdate"));
    // The first empty delegate in this order gives the name: with LateUpdate and FixedUpdate both
    // missing, the message says 'LateUpdate'.
    const char* missing = !luaUpdate ? "Update" : !luaLateUpdate ? "LateUpdate" : !luaFixedUpdate ? "FixedUpdate" : nullptr;
    if (missing) throw core::ArgumentNullException(std::string("Value cannot be null. (Parameter '") + missing + "')");
}

void LuaUpdater::OnDispose() {
    luaUpdate = nullptr;
    luaLateUpdate = nullptr;
    luaFixedUpdate = nullptr;
}

void LuaUpdater::Update() {
    if (!luaUpdate) return;
    // The local copy keeps the callback usable while it runs, since the script may cause OnDispose
    // or OnInit to overwrite the member during the call.
    const auto call = luaUpdate;
    Guarded("luaUpdate err : ", [&] { call(engine::Time::DeltaTime(), engine::Time::UnscaledDeltaTime()); });
}

void LuaUpdater::LateUpdate() {
    if (!luaLateUpdate) return;
    const auto call = luaLateUpdate;
    Guarded("luaLateUpdate err : ", [&] { call(); });
}

void LuaUpdater::FixedUpdate() {
    if (!luaFixedUpdate) return;
    const auto call = luaFixedUpdate;
    Guarded("luaFixedUpdate err : ", [&] { call(engine::Time::FixedDeltaTime()); });
}
