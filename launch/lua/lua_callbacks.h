// LuaCallbacks: turns Lua functions into the framework's delegates and framework values into Lua
// values, for the hooks and callbacks that scripts install.
//
// Values cross as: none -> nil, bool, integers (a code unit and an enumeration value as their
// number; an unsigned 64-bit value keeps its bits as a Lua integer), float and double -> number,
// text and bytes -> string, an argument array -> a new table at keys 1..n. Framework objects have
// no Lua form yet and cross as nil.
// A delegate made from a Lua function calls it with the converted arguments and converts its first
// result to the delegate's result type: bool (Lua truth), an integer type (nil gives 0), float or
// double, std::string (nil gives ""), lua::LuaTable (anything else gives an invalid handle),
// std::vector<std::string> (a sequence of strings; nil gives an empty list) or lua::LuaValue.
// Another kind of result is refused with core::InvalidCastException. A Lua error comes out as
// lua::LuaException; a call after the environment is disposed fails the same way.
#pragma once

#include <cmath>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/delegate.h"
#include "core/failures.h"
#include "core/value.h"
#include "platform/lua/lua_env.h"

class LuaCallbacks {
public:
    static lua::LuaValue ToLua(const core::Value& value);
    static lua::LuaValue ToLua(const core::ValueArray& values);

    // One argument for a call into Lua.
    template <class T>
    static lua::LuaValue Arg(const T& x) {
        using D = std::decay_t<T>;
        if constexpr (std::is_same_v<D, lua::LuaValue>) return x;
        else if constexpr (std::is_same_v<D, core::Value> || std::is_same_v<D, core::ValueArray>) return ToLua(x);
        else if constexpr (std::is_same_v<D, bool>) return lua::LuaValue(x);
        else if constexpr (std::is_integral_v<D>) return lua::LuaValue(static_cast<std::int64_t>(x));
        else if constexpr (std::is_floating_point_v<D>) return lua::LuaValue(static_cast<double>(x));
        else if constexpr (std::is_enum_v<D>) return ToLua(core::Value(x));
        else return lua::LuaValue(x);  // strings, tables, functions
    }

    // The first result of a call, as R.
    template <class R, class Results>
    static R Result(const Results& results) {
        static const lua::LuaValue nil;
        const lua::LuaValue& v = results.empty() ? nil : results.front();
        if constexpr (std::is_same_v<R, lua::LuaValue>) {
            return v;
        } else if constexpr (std::is_same_v<R, bool>) {
            return v.Truthy();
        } else if constexpr (std::is_integral_v<R>) {
            if (v.IsNil()) return R{};
            if (const auto* i = v.AsInteger()) return static_cast<R>(*i);
            if (const auto* d = v.AsNumber()) {
                if (std::isfinite(*d) && std::trunc(*d) == *d && *d >= -9.2e18 && *d <= 9.2e18)
                    return static_cast<R>(static_cast<std::int64_t>(*d));
            }
            throw core::InvalidCastException("The Lua result is not an integer");
        } else if constexpr (std::is_floating_point_v<R>) {
            if (v.IsNil()) return R{};
            if (const auto* i = v.AsInteger()) return static_cast<R>(*i);
            if (const auto* d = v.AsNumber()) return static_cast<R>(*d);
            throw core::InvalidCastException("The Lua result is not a number");
        } else if constexpr (std::is_same_v<R, std::string>) {
            if (v.IsNil()) return {};
            if (const auto* s = v.AsString()) return *s;
            throw core::InvalidCastException("The Lua result is not a string");
        } else if constexpr (std::is_same_v<R, lua::LuaTable>) {
            if (const auto* t = v.AsTable()) return *t;
            return {};
        } else if constexpr (std::is_same_v<R, std::vector<std::string>>) {
            std::vector<std::string> out;
            if (v.IsNil()) return out;
            const auto* t = v.AsTable();
            if (!t) throw core::InvalidCastException("The Lua result is not a table");
            const std::int64_t n = t->Length();
            for (std::int64_t k = 1; k <= n; ++k) {
                auto s = t->GetString(k);
                if (!s) throw core::InvalidCastException("The Lua result is not a list of strings");
                out.push_back(std::move(*s));
            }
            return out;
        } else {
            static_assert(sizeof(R) == 0, "no conversion from a Lua result to this type");
        }
    }

    // A delegate calling `fn`; none for an invalid handle.
    template <class Sig>
    static core::Delegate<Sig> ToDelegate(const lua::LuaFunction& fn) {
        return Make(fn, static_cast<Sig*>(nullptr));
    }
    // The same for a value that holds a function; none for anything else.
    template <class Sig>
    static core::Delegate<Sig> ToDelegate(const lua::LuaValue& value) {
        const lua::LuaFunction* fn = value.AsFunction();
        return fn ? ToDelegate<Sig>(*fn) : core::Delegate<Sig>();
    }

private:
    template <class R, class... A>
    static core::Delegate<R(A...)> Make(const lua::LuaFunction& fn, R (*)(A...)) {
        if (!fn.Valid()) return {};
        return core::Delegate<R(A...)>([fn](A... args) -> R {
            std::vector<lua::LuaValue> in;
            in.reserve(sizeof...(A));
            (in.push_back(Arg(args)), ...);
            auto out = fn.Call(in);
            if constexpr (!std::is_void_v<R>) return Result<R>(out);
        });
    }
};
