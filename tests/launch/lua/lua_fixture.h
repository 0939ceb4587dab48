// Shared fixture of the Lua host tests: a fresh engine, a quiet console, the host's instance with a
// real environment, and every script hook cleared afterwards.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "core/qn_event.h"
#include "launch/lua/lua_behaviour.h"
#include "launch/lua/lua_manager.h"
#include "launch/lua/qn_event_lua_helper.h"
#include "platform/engine/console.h"
#include "platform/engine/engine.h"

// Gives a test a clean world around the single Lua host. SetUp resets the engine and console
// before it fetches the host, and TearDown resets them again and empties the static script hooks,
// which would otherwise carry over into the next test. Tests feed script texts in through
// SetCache, run them through `host`, and read the outcome back from Lua globals and console
// entries.
class LuaFixture : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Engine::Reset();
        engine::Console::Reset();
        engine::Console::SetEcho(false);
        LuaManager::mApplicationIsQuitting = false;
        host = LuaManager::Instance();
        // A fatal failure in SetUp makes GoogleTest skip the test body, so tests use `host` and
        // its environment without checking them.
        ASSERT_NE(host, nullptr);
        ASSERT_NE(host->luaEnv, nullptr);
    }
    void TearDown() override {
        engine::Engine::Reset();
        LuaManager::mApplicationIsQuitting = false;
        // A test may install a lambda that captures its own locals by reference, which must not
        // stay callable after that test.
        LuaManager::LuaReimport = nullptr;
        luaComponent::luaAwake = luaComponent::luaStart = luaComponent::luaOnEnable = nullptr;
        luaComponent::luaDisable = luaComponent::luaOnDestory = nullptr;
        luaComponent::GetLuaTableById = nullptr;
        luaComponent::GetViewTable = nullptr;
        QNEventLuaHelper::CSDispatchEventToLuaHandler = nullptr;
        QNEventLuaHelper::EnumName.clear();
        QuarnCore::QNEvent::CSDispatchEventHandler = nullptr;
        engine::Console::Reset();
    }

    // The host's chunk cache, from script texts.
    void SetCache(const std::map<std::string, std::string>& chunks) {
        LuaManager::LuaChunkCache cache;
        for (const auto& [name, text] : chunks) cache[name] = core::Bytes(text.begin(), text.end());
        host->SetLuaBytesCache(std::move(cache));
    }
    // A global of the host's environment.
    lua::LuaValue Global(const std::string& name) { return host->luaEnv->Global().Get(name); }
    bool GlobalIs(const std::string& name, const std::string& text) {
        auto v = Global(name);
        return v.AsString() && *v.AsString() == text;
    }
    std::int64_t GlobalInt(const std::string& name) {
        auto v = Global(name);
        // The fallback makes a counter that was never set fail its comparison instead of
        // dereferencing an empty value.
        return v.AsInteger() ? *v.AsInteger() : -999;
    }
    static int ErrorCount() {
        int n = 0;
        for (const auto& e : engine::Console::Entries()) n += e.type == engine::LogType::Error;
        return n;
    }
    static bool AnyLineContains(const std::string& part) {
        for (const auto& e : engine::Console::Entries())
            if (e.text.find(part) != std::string::npos) return true;
        return false;
    }

    LuaManager* host = nullptr;
};
