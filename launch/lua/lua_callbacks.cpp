/*
 * Converts framework values to Lua values by their kind, with arrays converted element by element
 * through the single-value overload.
 */
#include "launch/lua/lua_callbacks.h"

#include <variant>

lua::LuaValue LuaCallbacks::ToLua(const core::Value& value) {
    using K = core::Value::Kind;
    switch (value.GetKind()) {
        case K::None: return {};
        case K::Bool: return lua::LuaValue(value.AsBool());
        case K::Char: return lua::LuaValue(static_cast<std::int64_t>(value.AsChar()));
        // The cast keeps the bits, so values above the signed range turn negative:
        // 18446744073709551615 reaches Lua as -1.
        case K::UInt64: return lua::LuaValue(static_cast<std::int64_t>(value.AsUInt64()));
        case K::SByte:
        case K::Byte:
        case K::Int16:
        case K::UInt16:
        case K::Int32:
        case K::UInt32:
        case K::Int64:
        case K::Enum: return lua::LuaValue(value.AsInt64());
        case K::Float:
        case K::Double: return lua::LuaValue(value.AsDouble());
        case K::String: return lua::LuaValue(value.AsString());
        case K::Bytes: {
            const core::Bytes& b = value.AsBytes();
            // Built from the iterator range, so zero bytes inside the data do not cut the string
            // short.
            return lua::LuaValue(std::string(b.begin(), b.end()));
        }
        case K::Object: return {};
    }
    return {};
}

lua::LuaValue LuaCallbacks::ToLua(const core::ValueArray& values) {
    lua::LuaValue::Seq items;
    items.reserve(values.size());
    // A none or object element still takes its place as nil, so later arguments keep their
    // positions.
    for (const core::Value& v : values) items.push_back(ToLua(v));
    return lua::LuaValue::Sequence(std::move(items));
}
