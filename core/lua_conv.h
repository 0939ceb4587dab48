// How the framework's own kinds cross the binding layer (platform/lua/lua_bind.h):
// - core::Delegate and core::MulticastDelegate (so every callback type, QuarnCore::CallBack
//   included): one generic adapter turns a Lua function into any of them; it calls the function with
//   the converted arguments through a protected call and converts its first result (nil gives 0,
//   "" or false; a result of another kind is refused with core::InvalidCastException). A Lua error
//   comes out as lua::LuaException, an exception raised under the call as itself. nil clears a
//   delegate. A delegate read back by Lua is a callable object (`d(...)`, `d:Invoke(...)`).
// - core::Value (boxed values): nil, booleans, integers, numbers, strings, bytes (strings),
//   enumeration values (their number); an object value as nil. Argument arrays are arrays (0-based
//   references). Event values are their numbers.
#pragma once

#include <memory>
#include <string>
#include <type_traits>
#include <utility>

#include "core/delegate.h"
#include "core/event_type.h"
#include "core/failures.h"
#include "core/type_info.h"
#include "core/value.h"
#include "platform/lua/lua_bind.h"

namespace lua::bind {

template <>
struct Conv<core::Value> {
    static constexpr bool Nilable = true;
    static const char* Name() { return "value"; }
    static bool Is(lua_State*, int) { return true; }
    static core::Value Get(lua_State* L, int i) {
        switch (lua_type(L, i)) {
            case LUA_TBOOLEAN: return core::Value(lua_toboolean(L, i) != 0);
            case LUA_TNUMBER:
                if (lua_isinteger(L, i)) return core::Value(static_cast<std::int64_t>(lua_tointeger(L, i)));
                return core::Value(static_cast<double>(lua_tonumber(L, i)));
            case LUA_TSTRING: return core::Value(std::string(Conv<std::string_view>::Get(L, i)));
            case LUA_TNIL:
            case LUA_TNONE: return core::Value();
            default: throw ArgError{i, Name()};
        }
    }
    static void Push(lua_State* L, const core::Value& v) {
        using K = core::Value::Kind;
        switch (v.GetKind()) {
            case K::None: lua_pushnil(L); break;
            case K::Bool: lua_pushboolean(L, v.AsBool() ? 1 : 0); break;
            case K::Char: lua_pushinteger(L, static_cast<lua_Integer>(v.AsChar())); break;
            case K::UInt64: lua_pushinteger(L, static_cast<lua_Integer>(v.AsUInt64())); break;
            case K::Float:
            case K::Double: lua_pushnumber(L, v.AsDouble()); break;
            case K::String: Conv<std::string>::Push(L, v.AsString()); break;
            case K::Bytes: Conv<std::vector<std::uint8_t>>::Push(L, v.AsBytes()); break;
            case K::Enum:
            case K::Object:
                if (v.GetKind() == K::Enum) lua_pushinteger(L, static_cast<lua_Integer>(v.AsInt64()));
                else lua_pushnil(L);
                break;
            default: lua_pushinteger(L, static_cast<lua_Integer>(v.AsInt64())); break;
        }
    }
};

// Type objects: a class table, or a type's full name.
template <>
struct Conv<const core::TypeInfo*> {
    static constexpr bool Nilable = true;
    static const char* Name() { return "type"; }
    static bool Is(lua_State* L, int i) {
        return lua_isnoneornil(L, i) || lua_type(L, i) == LUA_TSTRING || ClassOfTable(L, i) != nullptr;
    }
    static const core::TypeInfo* Get(lua_State* L, int i) {
        if (lua_isnoneornil(L, i)) return nullptr;
        const core::TypeInfo* t = nullptr;
        if (lua_type(L, i) == LUA_TSTRING) t = core::TypeInfo::FindByName(lua_tostring(L, i));
        else if (const ClassInfo* c = ClassOfTable(L, i)) t = core::TypeInfo::Find(*c->cppType);
        if (!t) throw ArgError{i, "a known type"};
        return t;
    }
    static void Push(lua_State* L, const core::TypeInfo* t) {
        if (t) Conv<std::string>::Push(L, t->FullName());
        else lua_pushnil(L);
    }
};
template <>
struct Conv<core::TypeInfo*> : Conv<const core::TypeInfo*> {};

// Event values reach Lua as their numbers; scripts cannot make one.
template <>
struct Conv<QuarnCore::EventType> {
    static constexpr bool Nilable = false;
    static const char* Name() { return "event value"; }
    static bool Is(lua_State*, int) { return false; }
    static QuarnCore::EventType Get(lua_State*, int i) { throw ArgError{i, Name()}; }
    static void Push(lua_State* L, const QuarnCore::EventType& e) { lua_pushinteger(L, static_cast<lua_Integer>(e.Value())); }
};

namespace detail {

// The first result of a Lua call as R (the result sits at `idx`).
template <class R>
R LuaResult(lua_State* L, int idx) {
    if constexpr (std::is_same_v<R, bool>) {
        return lua_toboolean(L, idx) != 0;
    } else if constexpr (std::is_arithmetic_v<R> || std::is_enum_v<R>) {
        if (lua_isnoneornil(L, idx)) return R{};
        if (!Conv<R>::Is(L, idx)) throw core::InvalidCastException("The Lua result is not a number");
        if constexpr (std::is_floating_point_v<R>) return static_cast<R>(lua_tonumber(L, idx));
        else if (lua_isinteger(L, idx)) return static_cast<R>(lua_tointeger(L, idx));
        else return static_cast<R>(static_cast<std::int64_t>(lua_tonumber(L, idx)));
    } else if constexpr (std::is_same_v<R, std::string>) {
        if (lua_isnoneornil(L, idx)) return {};
        if (lua_type(L, idx) != LUA_TSTRING && lua_type(L, idx) != LUA_TNUMBER)
            throw core::InvalidCastException("The Lua result is not a string");
        return Conv<std::string>::Get(L, idx);
    } else {
        try {
            return Conv<R>::Get(L, idx);
        } catch (const ArgError& e) {
            throw core::InvalidCastException("The Lua result is not " + e.expected);
        }
    }
}

// Calls the Lua function `fn` with `args`; gives its first result as R.
template <class R, class... A>
R CallLua(const LuaFunction& fn, A&&... args) {
    lua::detail::CallFrame frame(fn);
    lua_State* L = frame.L();
    (Conv<Plain<A>>::Push(L, args), ...);
    frame.Call(static_cast<int>(sizeof...(A)), std::is_void_v<R> ? 0 : 1);
    if constexpr (!std::is_void_v<R>) return LuaResult<R>(L, frame.Base());
}

template <class Sig>
struct LuaAdapter;
template <class R, class... A>
struct LuaAdapter<R(A...)> {
    LuaFunction fn;
    R operator()(A... args) const { return CallLua<R>(fn, std::forward<A>(args)...); }
};

template <class D>
void DescribeCallable() {
    ClassInfo& info = ClassOf<D>();
    if (!info.fullName.empty()) return;
    ClassBuilder<D>(std::string("Callback<") + typeid(D).name() + ">").Shared().Method("Invoke", &D::Invoke);
}

}  // namespace detail

template <class R, class... A>
struct Conv<core::Delegate<R(A...)>> {
    using D = core::Delegate<R(A...)>;
    static constexpr bool Nilable = true;
    static const char* Name() { return "function"; }
    static bool Is(lua_State* L, int i) {
        return lua_isnoneornil(L, i) || lua_isfunction(L, i) || ObjectConv<D>::Is(L, i);
    }
    static D Get(lua_State* L, int i) {
        if (lua_isnoneornil(L, i)) return D();
        if (lua_isfunction(L, i))
            return D(detail::LuaAdapter<R(A...)>{*lua::detail::ReadValue(L, i).AsFunction()});
        if (D* d = ObjectConv<D>::Ptr(L, i)) return *d;
        throw ArgError{i, Name()};
    }
    static void Push(lua_State* L, const D& d) {
        if (d.IsNone()) {
            lua_pushnil(L);
            return;
        }
        detail::DescribeCallable<D>();
        auto copy = std::make_shared<D>(d);
        D* p = copy.get();
        PushShared(L, &ClassOf<D>(), p, std::move(copy));
    }
};

template <class R, class... A>
struct Conv<core::MulticastDelegate<R(A...)>> {
    using M = core::MulticastDelegate<R(A...)>;
    using D = core::Delegate<R(A...)>;
    static constexpr bool Nilable = true;
    static const char* Name() { return "function"; }
    static bool Is(lua_State* L, int i) { return Conv<D>::Is(L, i) || ObjectConv<M>::Is(L, i); }
    static M Get(lua_State* L, int i) {
        if (ToBox(L, i) && ObjectConv<M>::Is(L, i)) {
            if (M* m = ObjectConv<M>::Ptr(L, i)) return *m;
        }
        D d = Conv<D>::Get(L, i);
        return d.IsNone() ? M() : M(std::move(d));
    }
    static void Push(lua_State* L, const M& m) {
        if (m.IsNone()) {
            lua_pushnil(L);
            return;
        }
        detail::DescribeCallable<M>();
        auto copy = std::make_shared<M>(m);
        M* p = copy.get();
        PushShared(L, &ClassOf<M>(), p, std::move(copy));
    }
};

}  // namespace lua::bind
