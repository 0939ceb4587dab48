// Fixture of the facade tests: a fresh engine and a Lua state with the script helpers bound; Lua
// results come back joined as text ("1,0,nil"), numbers with up to six significant digits.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/console.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"
#include "platform/lua/lua_bind.h"
#include "platform/lua/lua_env.h"
#include "script_helpers/engine_object_extends.h"
#include "script_helpers/lua_bindings.h"

class FacadeFixture : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Engine::Reset();
        engine::Console::Reset();
        engine::Console::SetEcho(false);
        RegisterScriptHelpersLua();
        lua::bind::Install(env);
        env.DoString(R"(
            function J(...)
                local n = select('#', ...)
                local out = {}
                for i = 1, n do
                    local v = select(i, ...)
                    if math.type(v) == 'float' then v = string.format('%.6g', v == 0 and 0.0 or v) end
                    out[i] = tostring(v)
                end
                return table.concat(out, ',')
            end
        )");
        errors.clear();
        EngineObjectExtends::LogError = [this](const std::string& m) { errors.push_back(m); };
    }
    void TearDown() override {
        EngineObjectExtends::LogError = nullptr;
        engine::Engine::Reset();
    }
    // The chunk's results joined; the chunk is an expression list.
    std::string Lua(const std::string& exprs) {
        auto r = env.DoStringResults("return J(" + exprs + ")");
        return r.empty() || !r.front().AsString() ? "<none>" : *r.front().AsString();
    }
    static engine::GameObject* Make(const char* name, engine::GameObject* parent = nullptr) {
        engine::GameObject* go = engine::GameObject::Create(name);
        if (parent) go->GetTransform()->SetParent(parent->GetTransform(), false);
        return go;
    }
    void SetGlobal(const char* name, engine::Object* obj) {
        lua_State* L = env.L();
        lua::bind::Conv<engine::Object*>::Push(L, obj);
        lua_setglobal(L, name);
    }

    lua::LuaEnv env;
    std::vector<std::string> errors;
};
