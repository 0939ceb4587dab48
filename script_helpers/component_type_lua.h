// The component type that scripts name with a class table (Engine.Transform, a bound component
// class), as an argument of the bound searches.
#pragma once

#include "platform/engine/component.h"
#include "platform/lua/lua_bind.h"

// A component type named by a script: a bound engine class.
struct ComponentType {
    const lua::bind::ClassInfo* cls = nullptr;
    bool Has(const engine::Component* c) const {
        return c != nullptr && cls->fromObject(const_cast<engine::Component*>(c)) != nullptr;
    }
};

namespace lua::bind {
template <>
struct Conv<ComponentType> {
    static constexpr bool Nilable = false;
    static const char* Name() { return "component type"; }
    static const ClassInfo* Component(lua_State* L, int i) {
        const ClassInfo* c = ClassOfTable(L, i);
        return c && c->kind == ClassInfo::Kind::Engine && c->fromObject &&
                       c->DerivesFrom(&ClassOf<engine::Component>())
                   ? c
                   : nullptr;
    }
    static bool Is(lua_State* L, int i) { return Component(L, i) != nullptr; }
    static ComponentType Get(lua_State* L, int i) {
        if (const ClassInfo* c = Component(L, i)) return ComponentType{c};
        throw ArgError{i, Name()};
    }
    static void Push(lua_State* L, const ComponentType&) { lua_pushnil(L); }
};
template <>
struct HasOwnConv<ComponentType> : std::true_type {};
}  // namespace lua::bind
