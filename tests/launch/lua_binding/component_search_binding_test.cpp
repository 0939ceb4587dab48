// The component searches as scripts call them, with the type as a type object: the same finds,
// order, null results, filter and action as the C++ templates, for transforms and scene objects.
#include <gtest/gtest.h>

#include <lua.hpp>

#include <string>

#include "core/lua_conv.h"
#include "launch/lua/lua_behaviour.h"
#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"
#include "tests/launch/lua/lua_fixture.h"

namespace {

// root ─┬─ a (inactive, a LuaBehaviour) ── a1 (a LuaBehaviour)
//       └─ b (a LuaBehaviour)
class ComponentSearchBindingTest : public LuaFixture {
protected:
    // LuaFixture::SetUp has to come first, because Global and AddLuaBehaviour below work through
    // the Lua host that the base fixture holds.
    void SetUp() override {
        LuaFixture::SetUp();
        auto* root = engine::GameObject::Create("root");
        auto* a = Child("a", root);
        auto* a1 = Child("a1", a);
        auto* b = Child("b", root);
        Global("root", root);
        Global("a", a);
        Global("a1", a1);
        Global("b", b);
        Global("la", LuaBehaviour::AddLuaBehaviour(a, "A"));
        Global("la1", LuaBehaviour::AddLuaBehaviour(a1, "A1"));
        Global("lb", LuaBehaviour::AddLuaBehaviour(b, "B"));
        // Switched off only after its behaviour is attached. a1 keeps its own active flag but now
        // sits below an inactive parent.
        a->SetActive(false);
    }
    // Parenting goes through the transforms. Children are added in call order, so a precedes b,
    // and the expected lists depend on that.
    engine::GameObject* Child(const char* name, engine::GameObject* parent) {
        auto* go = engine::GameObject::Create(name);
        go->GetTransform()->SetParent(parent->GetTransform());
        return go;
    }
    // T is deduced, so a scene object and a LuaBehaviour are each pushed through their own
    // conversion. The script compares with rawequal, so pushing the same object again must give
    // the identical Lua value.
    template <class T>
    void Global(const char* name, T* obj) {
        lua_State* L = host->luaEnv->L();
        lua::bind::Conv<T*>::Push(L, obj);
        lua_setglobal(L, name);
    }
    // Looks at the first result only. An empty or non-text result becomes "(no text)", which fails
    // the comparison instead of dereferencing an empty optional.
    std::string Run(const std::string& chunk) {
        auto r = host->luaEnv->DoStringResults(chunk);
        return r.empty() || !r[0].AsString() ? std::string("(no text)") : *r[0].AsString();
    }
};

// The parts between the bars follow the calls in order. "a1 a" is the parent walk, nearest first.
// The next "a a1 b" starts from a1 yet covers the whole tree, so FindAllComponentsInOrder begins
// at the top object. "nil|3" shows that a filter rejecting everything gives nil, not an empty
// list, while the action still ran three times. In the last part the pattern keeps just the
// leading letters, digits and dots of the error, which is the function's name.
TEST_F(ComponentSearchBindingTest, SearchesFollowTheTemplatesForTheNamedType) {
    EXPECT_EQ(Run(R"(
        local T, S, L = TransformExtends, SceneObjectExtends, LuaBehaviour
        local function names(list)
            if list == nil then return "nil" end
            local out = {}
            for i = 0, list.Length - 1 do
                local c = list[i]
                out[#out + 1] = rawequal(c, la) and "a" or rawequal(c, la1) and "a1" or rawequal(c, lb) and "b" or "?"
            end
            return table.concat(out, " ")
        end
        local out = {}
        -- the engine subtree skips the inactive a; the descent walk does not
        out[#out + 1] = tostring(rawequal(S.FindComponent(root, L), lb))
        out[#out + 1] = names(S.FindComponentListInChildren(root, L, false))
        out[#out + 1] = names(T.FindComponentsInParent(S.FindComponent(a1, Engine.Transform), L, true))
        out[#out + 1] = names(S.FindAllComponentsInOrder(a1, L))
        out[#out + 1] = names(S.FindAllComponentsInChildrenInOrder(root, L))
        out[#out + 1] = tostring(S.FindComponent(root, LuaBehaviour) ~= nil and S.FindComponentIncParent(a1, L) ~= nil)
        -- a filter that keeps nothing: nil, and the action saw every component of the type
        local seen = 0
        out[#out + 1] = names(S.FindComponentListInChildren(root, L, true, function(c) return false end,
                                                             function(c) seen = seen + 1 end))
        out[#out + 1] = seen
        local ok, e = pcall(S.FindComponent, root, QuarnCore.ByteBuffer)
        out[#out + 1] = tostring(ok) .. ":" .. tostring(e):match("^[%w%.]+")
        return table.concat(out, "|")
    )"),
              "true|a a1 b|a1 a|a a1 b|a a1 b|true|nil|3|false:SceneObjectExtends.FindComponent");
}

}  // namespace
