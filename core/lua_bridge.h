// Typed members of the interface bridges (platform/lua/lua_base.h) and the conversion of Lua
// tables to script-implemented interfaces.
//
// A bridge member is one line: `return bridge::Call<int>(*this, "GetPlayerPositionUID");`,
// `bridge::Get<float>(*this, "DelayTime")`, `bridge::Set(*this, "DelayTime", v)`. Values cross by
// this table (BridgeConv):
//   integer  Lua integer; read by Lua's integer conversion, nil and non-numbers as 0
//   number   Lua number; read narrowed to 32 bits, nil and non-numbers as 0
//   boolean  Lua boolean; read by Lua's truth
//   text     (core::NullableString) Lua string, null as nil; read from a string or a number (its
//            text), anything else as null
//   LuaTable the table itself; read as a new handle, anything but a table as null
//   LuaValue any value, by the binding layer's general conversion
//   interfaces (std::shared_ptr<I> of an interface declared with QN_LUA_SCRIPT_INTERFACE): a bridge
//            as its own Lua value, another implementation as a reference to the object, null as nil;
//            a table is read as a new bridge through the interface's creation function, a reference
//            to an object implementing I as that object, nil as null; anything else, or a table
//            when no creation function is registered, is refused with core::InvalidCastException
//   the rest (vectors, engine objects, arrays, maps): the binding layer's conversion (lua_bind.h),
//            nil read as null or empty; a value it refuses gives core::InvalidCastException.
#pragma once

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <utility>

#include "core/failures.h"
#include "core/nullable_string.h"
#include "platform/lua/lua_base.h"
#include "platform/lua/lua_bind.h"

namespace lua {

template <class T, class = void>
struct BridgeConv {  // the binding layer's conversion
    static void Push(lua_State* L, const T& v) { bind::Conv<T>::Push(L, v); }
    static T Read(lua_State* L, int i) {
        if (lua_isnoneornil(L, i)) return T{};
        try {
            return bind::Conv<T>::Get(L, i);
        } catch (const bind::ArgError& e) {
            throw core::InvalidCastException("The Lua value is not " + e.expected);
        }
    }
};

template <>
struct BridgeConv<int> {
    static void Push(lua_State* L, int v) { lua_pushinteger(L, v); }
    static int Read(lua_State* L, int i) {
        // wraps to 32 bits as a cast of the 64-bit integer does
        return static_cast<int>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(lua_tointegerx(L, i, nullptr))));
    }
};

template <>
struct BridgeConv<float> {
    static void Push(lua_State* L, float v) { lua_pushnumber(L, static_cast<lua_Number>(v)); }
    static float Read(lua_State* L, int i) { return static_cast<float>(lua_tonumberx(L, i, nullptr)); }
};

template <>
struct BridgeConv<bool> {
    static void Push(lua_State* L, bool v) { lua_pushboolean(L, v ? 1 : 0); }
    static bool Read(lua_State* L, int i) { return lua_toboolean(L, i) != 0; }
};

template <>
struct BridgeConv<core::NullableString> {
    static void Push(lua_State* L, const core::NullableString& v) {
        if (v) lua_pushlstring(L, v->data(), v->size());
        else lua_pushnil(L);
    }
    static core::NullableString Read(lua_State* L, int i) {
        const int t = lua_type(L, i);
        if (t != LUA_TSTRING && t != LUA_TNUMBER) return std::nullopt;
        std::size_t n = 0;
        const char* s = lua_tolstring(L, i, &n);  // a number becomes its text in place
        return std::string(s, n);
    }
};

template <>
struct BridgeConv<LuaTable> {
    static void Push(lua_State* L, const LuaTable& v) {
        if (!v.Valid()) lua_pushnil(L);
        else lua::detail::PushValue(L, LuaValue(v));
    }
    static LuaTable Read(lua_State* L, int i) {
        if (!lua_istable(L, i)) return {};
        return *lua::detail::ReadValue(L, i).AsTable();
    }
};

template <>
struct BridgeConv<LuaValue> {
    static void Push(lua_State* L, const LuaValue& v) { lua::detail::PushValue(L, v); }
    static LuaValue Read(lua_State* L, int i) { return lua::detail::ReadValue(L, i); }
};

// The name of a script-implemented interface in failures (QN_LUA_SCRIPT_INTERFACE sets it).
template <class I>
struct InterfaceName {
    static constexpr const char* value = nullptr;
};

// Script-implemented interfaces.
template <class I>
struct InterfaceConv {
    static constexpr bool Nilable = true;
    static const char* Name() { return Label(); }
    static bool Is(lua_State* L, int i) {
        if (lua_isnoneornil(L, i) || lua_istable(L, i)) return true;
        const bind::Box* b = bind::ToBox(L, i);
        return b && b->cls->DerivesFrom(&bind::ClassOf<I>());
    }
    static void Push(lua_State* L, const std::shared_ptr<I>& v) {
        if (!v) {
            lua_pushnil(L);
        } else if (const auto* handle = dynamic_cast<const LuaBase*>(v.get())) {
            handle->Push(L);
        } else {
            const auto [cls, ptr] = bind::SharedClassOf(v.get());
            bind::PushShared(L, cls, ptr, v);
        }
    }
    static std::shared_ptr<I> Get(lua_State* L, int i) {
        if (lua_isnoneornil(L, i)) return nullptr;
        if (lua_istable(L, i)) {
            std::shared_ptr<LuaBase> bridge = MakeBridge(L, i, typeid(I));
            if (!bridge) throw core::InvalidCastException(std::string("No bridge is registered for ") + Label());
            auto out = std::dynamic_pointer_cast<I>(bridge);
            if (!out) throw core::InvalidCastException(std::string("The bridge registered for ") + Label() +
                                                       " does not implement it");
            return out;
        }
        if (const bind::Box* b = bind::ToBox(L, i)) {
            if (void* p = bind::CastBox(b, &bind::ClassOf<I>())) {
                if (b->owner) return std::shared_ptr<I>(b->owner, static_cast<I*>(p));
                return std::shared_ptr<I>(std::shared_ptr<I>(), static_cast<I*>(p));  // borrowed
            }
        }
        throw core::InvalidCastException(std::string("A Lua ") + bind::LuaTypeName(L, i) + " is not " + Label());
    }
    static std::shared_ptr<I> Read(lua_State* L, int i) { return Get(L, i); }

    static const char* Label() { return InterfaceName<I>::value ? InterfaceName<I>::value : typeid(I).name(); }
};

namespace bridge {

// Calls method `name` of the bridge's table with `args`; its result as R (none for void).
template <class R, class... A>
R Call(const LuaBase& self, const char* name, const A&... args) {
    MethodFrame frame(self, name);
    lua_State* L = frame.L();
    if (!lua_checkstack(L, static_cast<int>(sizeof...(A)) + 4)) throw LuaException("The Lua stack cannot grow any further");
    (BridgeConv<A>::Push(L, args), ...);
    frame.Call(static_cast<int>(sizeof...(A)), std::is_void_v<R> ? 0 : 1);
    if constexpr (!std::is_void_v<R>) return BridgeConv<R>::Read(L, frame.Result());
}

// The field `name` of the bridge's table as T (a field the table lacks reads as nil).
template <class T>
T Get(const LuaBase& self, const char* name) {
    FieldScope scope(self);
    scope.Read(name);
    return BridgeConv<T>::Read(scope.L(), -1);
}

// table[name] = value.
template <class T>
void Set(const LuaBase& self, const char* name, const T& value) {
    FieldScope scope(self);
    BridgeConv<T>::Push(scope.L(), value);
    scope.Write(name);
}

}  // namespace bridge

}  // namespace lua

// Declares interface `Type` (named `label` in failures) as one that Lua tables implement through
// a registered bridge: the binding layer and the bridges convert std::shared_ptr<Type> by the
// table above. At global scope, right after the interface.
#define QN_LUA_SCRIPT_INTERFACE(Type, label)                                       \
    template <>                                                                    \
    struct lua::InterfaceName<Type> {                                              \
        static constexpr const char* value = label;                                \
    };                                                                             \
    template <>                                                                    \
    struct lua::bind::Conv<std::shared_ptr<Type>> : ::lua::InterfaceConv<Type> {}; \
    template <>                                                                    \
    struct lua::BridgeConv<std::shared_ptr<Type>> : ::lua::InterfaceConv<Type> {};
QN_LUA_SCRIPT_INTERFACE(lua::IEnumerator, "IEnumerator")
