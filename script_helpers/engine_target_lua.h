// The facade target for the binding layer: nil, a scene object or a component (a transform
// included); a destroyed one reads as the missing target.
#pragma once

#include "platform/engine/component.h"
#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"
#include "platform/lua/lua_bind.h"
#include "script_helpers/engine_object_extends.h"

namespace lua::bind {
// A facade target: nil, a scene object or a component; a destroyed one is the missing target.
template <>
struct Conv<EngineTarget> {
    static constexpr bool Nilable = true;
    static const char* Name() { return "scene object or component"; }
    static const ClassInfo* ObjectClass() { return &ClassOf<engine::Object>(); }
    static bool Is(lua_State* L, int i) {
        if (lua_isnoneornil(L, i)) return true;
        const Box* b = ToBox(L, i);
        return b && b->engine &&
               (b->cls == &ClassOf<engine::Transform>() || b->cls == &ClassOf<engine::GameObject>() ||
                b->cls->DerivesFrom(&ClassOf<engine::Component>()));
    }
    static EngineTarget Get(lua_State* L, int i) {
        const Box* b = ToBox(L, i);   // first: a bound object is the usual argument
        if (!b) {
            if (lua_isnoneornil(L, i)) return {};
            throw ArgError{i, Name()};
        }
        if (!b->engine) throw ArgError{i, Name()};
        if (b->ref.IsMissing()) return {};
        if (b->cls == &ClassOf<engine::Transform>()) return static_cast<engine::Transform*>(b->ptr);
        if (b->cls == &ClassOf<engine::GameObject>()) return static_cast<engine::GameObject*>(b->ptr);
        if (b->cls->DerivesFrom(&ClassOf<engine::Component>())) return static_cast<engine::Component*>(CastBox(b, &ClassOf<engine::Component>()));
        throw ArgError{i, Name()};
    }
    static void Push(lua_State* L, const EngineTarget& t) { Conv<engine::Transform*>::Push(L, t.tran); }
};
template <>
struct HasOwnConv<EngineTarget> : std::true_type {};
}  // namespace lua::bind

// How a facade operation is offered to scripts: as a function of the facade table and a method of
// scene objects and components (M), or of transforms only (T), or as a function alone (Fn). Every
// operation takes missing objects (nil, destroyed) in its object parameters: the facade gives them
// their missing results, or fails itself where it tests no target.
struct EngineObjectOffer {
    lua::bind::ClassBuilder<EngineObjectExtends>& fx;
    lua::bind::ClassBuilder<engine::GameObject> go{"Engine.GameObject"};
    lua::bind::ClassBuilder<engine::Component> comp{"Engine.Component"};
    lua::bind::ClassBuilder<engine::Transform> tran{"Engine.Transform"};

    template <class F>
    EngineObjectOffer& M(const char* name, F f) {
        const auto form = lua::bind::AcceptsMissing(std::move(f));
        fx.StaticMethod(name, form);
        go.Method(name, form);
        comp.Method(name, form);
        return *this;
    }
    template <class F>
    EngineObjectOffer& T(const char* name, F f) {
        const auto form = lua::bind::AcceptsMissing(std::move(f));
        fx.StaticMethod(name, form);
        tran.Method(name, form);
        return *this;
    }
    template <class F>
    EngineObjectOffer& Fn(const char* name, F f) {
        fx.StaticMethod(name, lua::bind::AcceptsMissing(std::move(f)));
        return *this;
    }
};
