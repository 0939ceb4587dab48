/*
 * Gives Lua code protobuf encoding and decoding for message types whose descriptors arrive at run
 * time as a serialized FileDescriptorSet. Encoding looks up the type, walks a Lua table field by
 * field through reflection into a dynamic message and serializes that; decoding parses bytes into
 * such a message and walks it back into fresh tables. Both directions work on the set of
 * descriptors that is current when the call starts, so loading has to come first. Loading builds a
 * complete new set beside the old one and swaps it in as its last step, so a failed load changes
 * nothing.
 */
#include "platform/lua/pb/lua_pb.h"

#include <google/protobuf/descriptor.h>
#include <google/protobuf/descriptor.pb.h>
#include <google/protobuf/dynamic_message.h>
#include <google/protobuf/message.h>

#include <lua.hpp>

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <vector>

// Lua raises errors with longjmp, which skips C++ destructors. So every C++ object that lives while
// a Lua call may raise is owned by a Lua userdata with a __gc (the state, and the message box of one
// encode or decode); the other locals of those paths are trivially destructible. C++ exceptions are
// caught at each entry point and turned into a Lua error after the handler is left.

namespace {

namespace gp = google::protobuf;
using gp::FieldDescriptor;

// The top message is level 0, so level 100 still passes and level 101 raises. On encode this also
// ends the walk of a table that contains itself.
constexpr int kMaxDepth = 100;
constexpr const char* kStateMeta = "pb.state";
constexpr const char* kBoxMeta = "pb.message";
const char kRegistryKey = 0;  // its address keys the state in the registry

// One set of loaded descriptors. load and clear replace it whole; a message in flight keeps the
// one it was made from alive. Members are destroyed in reverse: the factory before the pool.
struct Generation {
    // Starts out empty, with no fallback to descriptors compiled into the program, so imports such
    // as google/protobuf/timestamp.proto have to be loaded like any other file.
    gp::DescriptorPool pool;
    // Owns the prototypes and memory layouts of the messages it makes, so those messages must be
    // gone before it is.
    gp::DynamicMessageFactory factory;
    std::vector<gp::FileDescriptorProto> files;  // every loaded file, dependencies first
};

// The module's state, one per Lua state (a userdata, upvalue of every function).
struct PbState {
    std::shared_ptr<Generation> gen;
};

// The message of one encode or decode, with the generation it belongs to and scratch room for
// string reads.
struct MessageBox {
    std::shared_ptr<Generation> gen;
    std::unique_ptr<gp::Message> msg;  // destroyed before gen
    std::string scratch;
};

// Serves as __gc for both userdata types. It runs the destructor in place and frees nothing
// itself, because the block belongs to Lua's collector.
template <class T>
int Destroy(lua_State* L) {
    static_cast<T*>(lua_touserdata(L, 1))->~T();
    return 0;
}

// Runs a Lua C function, turning a C++ exception into a Lua error raised outside the handler.
template <lua_CFunction F>
int Guarded(lua_State* L) {
    // Points at string literals, so the text outlives the caught exception.
    const char* failure = nullptr;
    try {
        return F(L);
    } catch (const std::bad_alloc&) {
        failure = "not enough memory";
    } catch (...) {
        failure = "internal failure";
    }
    // Raised here because a longjmp out of a catch block would skip the release of the exception
    // object.
    return luaL_error(L, "pb: %s", failure);
}

// Valid only inside functions that Open registers, since it relies on the state being their first
// upvalue.
PbState* State(lua_State* L) {
    return static_cast<PbState*>(lua_touserdata(L, lua_upvalueindex(1)));
}

// Pushes an empty box holding the current generation.
MessageBox* NewBox(lua_State* L) {
    PbState* st = State(L);
    auto* box = static_cast<MessageBox*>(lua_newuserdatauv(L, sizeof(MessageBox), 0));
    // Construction comes straight after allocation and before the metatable is set: a __gc on raw
    // memory would destroy an object that was never built.
    new (box) MessageBox();
    luaL_setmetatable(L, kBoxMeta);
    // Copying the pointer pins this generation. If load or clear runs before the box is collected,
    // the descriptors and prototypes behind the message stay valid, and the old generation is
    // freed with its last holder.
    box->gen = st->gen;
    return box;
}

// The message type named by argument `arg` (a leading "." is allowed); raises when unknown.
const gp::Descriptor* FindType(lua_State* L, const Generation& gen, int arg) {
    size_t len = 0;
    const char* name = luaL_checklstring(L, arg, &len);
    std::string_view full(name, len);
    // Strips one dot, so ".pkg.Msg" and "pkg.Msg" find the same type. The view has no destructor
    // to skip if the lookup below ends in a Lua error.
    if (!full.empty() && full.front() == '.') full.remove_prefix(1);
    const gp::Descriptor* type = gen.pool.FindMessageTypeByName(std::string(full));
    if (type == nullptr) luaL_error(L, "unknown message type '%s'", name);
    return type;
}

// Whether bytes are well-formed UTF-8 (shortest forms, no surrogates, at most U+10FFFF).
bool IsUtf8(const unsigned char* s, size_t n) {
    size_t i = 0;
    while (i < n) {
        unsigned c = s[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        size_t len;
        // Later bytes may be 80..BF; the lead byte narrows this range for the second one where an
        // overlong form, a surrogate or too large a code point would fit. For example ED A0 80
        // would be U+D800, but after ED the upper bound is 9F, so A0 fails.
        unsigned lo = 0x80, hi = 0xBF;  // bounds of the second byte
        if (c >= 0xC2 && c <= 0xDF) {
            len = 2;
        } else if (c >= 0xE0 && c <= 0xEF) {
            len = 3;
            if (c == 0xE0) lo = 0xA0;
            if (c == 0xED) hi = 0x9F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            len = 4;
            if (c == 0xF0) lo = 0x90;
            if (c == 0xF4) hi = 0x8F;
        } else {
            // Reached by stray continuation bytes 80..BF, by C0 and C1, which could only start
            // overlong forms, and by F5 and up, which would pass U+10FFFF.
            return false;
        }
        // The length test comes first, so a sequence cut off at the end of the input is refused
        // before s[i + 1] is read.
        if (n - i < len || s[i + 1] < lo || s[i + 1] > hi) return false;
        for (size_t k = 2; k < len; ++k)
            if ((s[i + k] & 0xC0) != 0x80) return false;
        i += len;
    }
    return true;
}

// ---- encode: Lua table -> message ----

// Raises "bad value for field 'F' [at index I]: WHAT".
[[noreturn]] void BadValue(lua_State* L, const FieldDescriptor* f, lua_Integer index, const char* what) {
    // Element numbers start at 1, so 0 means a singular field, a map part or the container itself,
    // and the text then leaves the index out.
    if (index > 0)
        luaL_error(L, "bad value for field '%s' at index %I: %s", f->full_name().c_str(),
                   static_cast<LUAI_UACINT>(index), what);
    luaL_error(L, "bad value for field '%s': %s", f->full_name().c_str(), what);
    std::abort();  // not reached: luaL_error does not return
}

// The text is built on the Lua stack, not in a std::string, so there is nothing to destroy when
// the error jumps away.
[[noreturn]] void BadKind(lua_State* L, int v, const FieldDescriptor* f, lua_Integer index, const char* expected) {
    BadValue(L, f, index, lua_pushfstring(L, "%s expected, got %s", expected, luaL_typename(L, v)));
}

// Strings are refused even when they look like numbers. A float passes if its value is integral:
// 3.0 gives 3, while 2.5 raises.
lua_Integer CheckInteger(lua_State* L, int v, const FieldDescriptor* f, lua_Integer index) {
    if (lua_type(L, v) != LUA_TNUMBER) BadKind(L, v, f, index, "integer");
    int ok = 0;
    lua_Integer x = lua_tointegerx(L, v, &ok);
    if (!ok) BadValue(L, f, index, "number has no integer representation");
    return x;
}

// Both bounds are inclusive and compared as 64-bit values before the caller narrows the result:
// for a uint32 field 4294967295 passes, 4294967296 and -1 raise.
lua_Integer CheckRange(lua_State* L, int v, const FieldDescriptor* f, lua_Integer index, lua_Integer lo,
                       lua_Integer hi) {
    lua_Integer x = CheckInteger(L, v, f, index);
    if (x < lo || x > hi) BadValue(L, f, index, lua_pushfstring(L, "%I is out of range", static_cast<LUAI_UACINT>(x)));
    return x;
}

double CheckNumber(lua_State* L, int v, const FieldDescriptor* f, lua_Integer index) {
    if (lua_type(L, v) != LUA_TNUMBER) BadKind(L, v, f, index, "number");
    return lua_tonumber(L, v);
}

void FillMessage(lua_State* L, int t, gp::Message* msg, int depth);

// Stores the Lua value at `v` into field f of msg: appended when `add` (repeated fields), else set.
// `index` (1-based, or 0) names the element in errors; `depth` is msg's nesting level.
void SetValue(lua_State* L, int v, gp::Message* msg, const FieldDescriptor* f, bool add, lua_Integer index,
              int depth) {
    // Each case checks the Lua type before it converts. This matters for map keys: lua_tolstring
    // would turn a number into a string in place, and doing that to a key in mid-traversal
    // confuses lua_next.
    const gp::Reflection* r = msg->GetReflection();
    switch (f->cpp_type()) {
    case FieldDescriptor::CPPTYPE_INT32: {
        auto x = static_cast<int32_t>(CheckRange(L, v, f, index, INT32_MIN, INT32_MAX));
        add ? r->AddInt32(msg, f, x) : r->SetInt32(msg, f, x);
        break;
    }
    case FieldDescriptor::CPPTYPE_INT64: {
        auto x = static_cast<int64_t>(CheckInteger(L, v, f, index));
        add ? r->AddInt64(msg, f, x) : r->SetInt64(msg, f, x);
        break;
    }
    case FieldDescriptor::CPPTYPE_UINT32: {
        auto x = static_cast<uint32_t>(CheckRange(L, v, f, index, 0, UINT32_MAX));
        add ? r->AddUInt32(msg, f, x) : r->SetUInt32(msg, f, x);
        break;
    }
    case FieldDescriptor::CPPTYPE_UINT64: {  // the bit pattern of the Lua integer
        // No sign check: -1 is stored as 18446744073709551615, and PushValue casts it back to -1
        // on decode.
        auto x = static_cast<uint64_t>(CheckInteger(L, v, f, index));
        add ? r->AddUInt64(msg, f, x) : r->SetUInt64(msg, f, x);
        break;
    }
    case FieldDescriptor::CPPTYPE_DOUBLE: {
        double x = CheckNumber(L, v, f, index);
        add ? r->AddDouble(msg, f, x) : r->SetDouble(msg, f, x);
        break;
    }
    case FieldDescriptor::CPPTYPE_FLOAT: {
        double d = CheckNumber(L, v, f, index);
        // Infinity and NaN pass through, as float can hold them. A finite value beyond FLT_MAX,
        // such as 1e39, has to stop here because converting it to float is undefined.
        if (std::isfinite(d) && std::fabs(d) > FLT_MAX) BadValue(L, f, index, "number is out of range of float");
        auto x = static_cast<float>(d);
        add ? r->AddFloat(msg, f, x) : r->SetFloat(msg, f, x);
        break;
    }
    case FieldDescriptor::CPPTYPE_BOOL: {
        if (lua_type(L, v) != LUA_TBOOLEAN) BadKind(L, v, f, index, "boolean");
        bool x = lua_toboolean(L, v) != 0;
        add ? r->AddBool(msg, f, x) : r->SetBool(msg, f, x);
        break;
    }
    case FieldDescriptor::CPPTYPE_STRING: {
        if (lua_type(L, v) != LUA_TSTRING) BadKind(L, v, f, index, "string");
        size_t len = 0;
        const char* s = lua_tolstring(L, v, &len);
        // Only proto3 `string` fields are checked; `bytes` shares this C++ type and may hold
        // anything, and proto2 strings are stored as they are.
        if (f->type() == FieldDescriptor::TYPE_STRING && f->file()->syntax() == gp::FileDescriptor::SYNTAX_PROTO3 &&
            !IsUtf8(reinterpret_cast<const unsigned char*>(s), len))
            BadValue(L, f, index, "string is not valid UTF-8");
        add ? r->AddString(msg, f, std::string(s, len)) : r->SetString(msg, f, std::string(s, len));
        break;
    }
    case FieldDescriptor::CPPTYPE_ENUM: {
        const gp::EnumDescriptor* type = f->enum_type();
        int number = 0;
        if (lua_type(L, v) == LUA_TSTRING) {
            size_t len = 0;
            const char* s = lua_tolstring(L, v, &len);
            const gp::EnumValueDescriptor* ev = type->FindValueByName(std::string(s, len));
            if (ev == nullptr) BadValue(L, f, index, lua_pushfstring(L, "unknown enum value '%s'", s));
            number = ev->number();
        } else if (lua_type(L, v) == LUA_TNUMBER) {
            number = static_cast<int>(CheckRange(L, v, f, index, INT32_MIN, INT32_MAX));
            // A proto2 enum is closed: a number without a name cannot be stored.
            if (type->FindValueByNumber(number) == nullptr && type->file()->syntax() != gp::FileDescriptor::SYNTAX_PROTO3)
                BadValue(L, f, index, lua_pushfstring(L, "enum has no value %d", number));
        } else {
            BadKind(L, v, f, index, "enum name or number");
        }
        add ? r->AddEnumValue(msg, f, number) : r->SetEnumValue(msg, f, number);
        break;
    }
    case FieldDescriptor::CPPTYPE_MESSAGE: {
        if (lua_type(L, v) != LUA_TTABLE) BadKind(L, v, f, index, "table");
        // MutableMessage marks the field as present even if the table turns out empty, so {} is
        // encoded as an empty submessage, not left out. The parent owns the result, so an error
        // further down leaves nothing to free here.
        gp::Message* sub = add ? r->AddMessage(msg, f) : r->MutableMessage(msg, f);
        FillMessage(L, v, sub, depth + 1);
        break;
    }
    }
}

// An empty table adds no elements and so encodes the same as an absent field.
void FillRepeated(lua_State* L, int v, gp::Message* msg, const FieldDescriptor* f, int depth) {
    if (lua_type(L, v) != LUA_TTABLE) BadKind(L, v, f, 0, "table");
    // The raw length ignores __len. A nil within 1..n is not skipped: SetValue's type check raises
    // and names its index.
    lua_Integer n = static_cast<lua_Integer>(lua_rawlen(L, v));
    for (lua_Integer i = 1; i <= n; ++i) {
        lua_rawgeti(L, v, i);
        SetValue(L, lua_gettop(L), msg, f, true, i, depth);
        lua_pop(L, 1);
    }
}

void FillMap(lua_State* L, int v, gp::Message* msg, const FieldDescriptor* f, int depth) {
    if (lua_type(L, v) != LUA_TTABLE) BadKind(L, v, f, 0, "table");
    const gp::Descriptor* entry = f->message_type();
    const FieldDescriptor* key = entry->map_key();
    const FieldDescriptor* value = entry->map_value();
    // An entry is a message of its own on the wire, so it takes a level: a map in a message at
    // level 3 has entries at level 4, and message values inside them at level 5.
    int entry_depth = depth + 1;
    lua_pushnil(L);
    while (lua_next(L, v) != 0) {
        // Checked here because entries are filled directly by SetValue and don't go through
        // FillMessage, which does this test for other messages.
        if (entry_depth > kMaxDepth) luaL_error(L, "messages nest deeper than %d levels", kMaxDepth);
        int top = lua_gettop(L);
        gp::Message* e = msg->GetReflection()->AddMessage(msg, f);
        SetValue(L, top - 1, e, key, false, 0, entry_depth);
        SetValue(L, top, e, value, false, 0, entry_depth);
        // Drops the value and anything above it but keeps the key, which lua_next needs to find
        // the next pair.
        lua_settop(L, top - 1);
    }
}

// Fills msg from the table at absolute index t; depth is msg's nesting level (0 for the top).
void FillMessage(lua_State* L, int t, gp::Message* msg, int depth) {
    if (depth > kMaxDepth) luaL_error(L, "messages nest deeper than %d levels", kMaxDepth);
    // Reserved anew at each level, as every nested message adds its own values to the same Lua
    // stack.
    luaL_checkstack(L, 8, "messages nest too deep");
    const gp::Descriptor* type = msg->GetDescriptor();
    // The loop is driven by the descriptor, so table keys that match no field are never looked at.
    // If the table sets two members of a oneof, the one declared later wins, since setting it
    // clears the other.
    for (int i = 0; i < type->field_count(); ++i) {
        const FieldDescriptor* f = type->field(i);
        lua_pushlstring(L, f->name().data(), f->name().size());
        // A raw read, so defaults supplied through __index are not seen. It replaces the name with
        // the value, nil included, which is why one pop at the end of the loop fits both outcomes.
        if (lua_rawget(L, t) != LUA_TNIL) {
            int v = lua_gettop(L);
            if (f->is_map())
                FillMap(L, v, msg, f, depth);
            else if (f->is_repeated())
                FillRepeated(L, v, msg, f, depth);
            else
                SetValue(L, v, msg, f, false, 0, depth);
        }
        lua_pop(L, 1);
    }
}

int Encode(lua_State* L) {
    luaL_checktype(L, 2, LUA_TTABLE);
    // Drops extra arguments so that the box lands at index 3 and the table stays at the absolute
    // index 2 that FillMessage needs.
    lua_settop(L, 2);
    MessageBox* box = NewBox(L);  // index 3
    const gp::Descriptor* type = FindType(L, *box->gen, 1);
    // New returns an object the caller must delete. The box takes it at once, so __gc cleans up a
    // half-filled message if FillMessage raises.
    box->msg.reset(box->gen->factory.GetPrototype(type)->New());
    FillMessage(L, 2, box->msg.get(), 0);
    // Also caches the sizes of nested messages, which the serialize call below relies on. The
    // message must not change between the two.
    size_t size = box->msg->ByteSizeLong();
    if (size > static_cast<size_t>(INT_MAX)) luaL_error(L, "message '%s' is too large to encode", type->full_name().c_str());
    luaL_Buffer b;
    // The bytes go straight into memory owned by Lua, with no std::string between. Required proto2
    // fields that are missing raise no error on this path.
    char* out = luaL_buffinitsize(L, &b, size);
    box->msg->SerializeWithCachedSizesToArray(reinterpret_cast<uint8_t*>(out));
    luaL_pushresultsize(&b, size);
    return 1;
}

// ---- decode: message -> Lua table ----

void PushMessage(lua_State* L, const gp::Message& msg, int depth, std::string* scratch);

// Pushes field f of msg (element `index` of a repeated field, or the singular value when negative).
void PushValue(lua_State* L, const gp::Message& msg, const FieldDescriptor* f, int index, int depth,
               std::string* scratch) {
    // The getters come in pairs, singular and repeated, and using the wrong one for a field is a
    // fatal error in protobuf, so `index` has to match the kind of field.
    const gp::Reflection* r = msg.GetReflection();
    bool one = index < 0;
    switch (f->cpp_type()) {
    case FieldDescriptor::CPPTYPE_INT32:
        lua_pushinteger(L, one ? r->GetInt32(msg, f) : r->GetRepeatedInt32(msg, f, index));
        break;
    case FieldDescriptor::CPPTYPE_INT64:
        lua_pushinteger(L, one ? r->GetInt64(msg, f) : r->GetRepeatedInt64(msg, f, index));
        break;
    case FieldDescriptor::CPPTYPE_UINT32:
        lua_pushinteger(L, one ? r->GetUInt32(msg, f) : r->GetRepeatedUInt32(msg, f, index));
        break;
    case FieldDescriptor::CPPTYPE_UINT64:
        lua_pushinteger(L, static_cast<lua_Integer>(one ? r->GetUInt64(msg, f) : r->GetRepeatedUInt64(msg, f, index)));
        break;
    case FieldDescriptor::CPPTYPE_DOUBLE:
        lua_pushnumber(L, one ? r->GetDouble(msg, f) : r->GetRepeatedDouble(msg, f, index));
        break;
    case FieldDescriptor::CPPTYPE_FLOAT:
        lua_pushnumber(L, one ? r->GetFloat(msg, f) : r->GetRepeatedFloat(msg, f, index));
        break;
    case FieldDescriptor::CPPTYPE_BOOL:
        lua_pushboolean(L, one ? r->GetBool(msg, f) : r->GetRepeatedBool(msg, f, index));
        break;
    case FieldDescriptor::CPPTYPE_STRING: {
        // Reflection returns either its own string or `scratch`, which the next read may
        // overwrite, so the value is pushed at once. The scratch string lives in the box because
        // lua_pushlstring can raise on lack of memory.
        const std::string& s =
            one ? r->GetStringReference(msg, f, scratch) : r->GetRepeatedStringReference(msg, f, index, scratch);
        lua_pushlstring(L, s.data(), s.size());
        break;
    }
    case FieldDescriptor::CPPTYPE_ENUM: {
        int number = one ? r->GetEnumValue(msg, f) : r->GetRepeatedEnumValue(msg, f, index);
        // A number without a name, possible in proto3 enums, comes out as an integer, which
        // SetValue accepts again on encode. Where several names share a number, the first one
        // declared is returned.
        const gp::EnumValueDescriptor* ev = f->enum_type()->FindValueByNumber(number);
        if (ev != nullptr)
            lua_pushlstring(L, ev->name().data(), ev->name().size());
        else
            lua_pushinteger(L, number);
        break;
    }
    case FieldDescriptor::CPPTYPE_MESSAGE:
        PushMessage(L, one ? r->GetMessage(msg, f) : r->GetRepeatedMessage(msg, f, index), depth + 1, scratch);
        break;
    }
}

// Pushes a table of every field of msg that is set; depth is msg's nesting level.
void PushMessage(lua_State* L, const gp::Message& msg, int depth, std::string* scratch) {
    // Raises, unlike malformed input, for which Decode returns nil and a message.
    if (depth > kMaxDepth) luaL_error(L, "messages nest deeper than %d levels", kMaxDepth);
    luaL_checkstack(L, 8, "messages nest too deep");
    const gp::Descriptor* type = msg.GetDescriptor();
    const gp::Reflection* r = msg.GetReflection();
    lua_createtable(L, 0, 0);
    for (int i = 0; i < type->field_count(); ++i) {
        const FieldDescriptor* f = type->field(i);
        if (f->is_map()) {
            int n = r->FieldSize(msg, f);
            // Skipping before anything is pushed keeps the stack level. An empty map or repeated
            // field therefore has no key in the result, not an empty table.
            if (n == 0) continue;
            const FieldDescriptor* key = f->message_type()->map_key();
            const FieldDescriptor* value = f->message_type()->map_value();
            lua_createtable(L, 0, n);
            for (int j = 0; j < n; ++j) {
                const gp::Message& e = r->GetRepeatedMessage(msg, f, j);
                // The entry counts as a level here too, matching FillMap. Key and value are read
                // as singular fields of the entry message.
                PushValue(L, e, key, -1, depth + 1, scratch);
                PushValue(L, e, value, -1, depth + 1, scratch);
                // Protobuf allows only integer, bool and string map keys, so the key can't be nil
                // or NaN, which Lua would refuse.
                lua_rawset(L, -3);
            }
        } else if (f->is_repeated()) {
            int n = r->FieldSize(msg, f);
            if (n == 0) continue;
            lua_createtable(L, n, 0);
            for (int j = 0; j < n; ++j) {
                PushValue(L, msg, f, j, depth, scratch);
                // Protobuf counts elements from 0 and Lua from 1.
                lua_rawseti(L, -2, j + 1);
            }
        } else {
            // For fields without presence, such as a plain proto3 int32, this is false at the
            // default value, so a 0 yields no key. A proto2 or `optional` field explicitly set to
            // 0 does appear.
            if (!r->HasField(msg, f)) continue;
            PushValue(L, msg, f, -1, depth, scratch);
        }
        lua_setfield(L, -2, f->name().c_str());
    }
}

int Decode(lua_State* L) {
    size_t len = 0;
    const char* data = luaL_checklstring(L, 2, &len);
    // The input string stays at index 2, which keeps `data` alive while the parser reads it.
    lua_settop(L, 2);
    MessageBox* box = NewBox(L);  // index 3
    const gp::Descriptor* type = FindType(L, *box->gen, 1);
    box->msg.reset(box->gen->factory.GetPrototype(type)->New());
    // The parser refuses lengths beyond the input and nesting beyond 100 levels.
    if (len > static_cast<size_t>(INT_MAX) || !box->msg->ParsePartialFromArray(data, static_cast<int>(len))) {
        // Malformed bytes are reported as nil plus a message, so callers can test for them; an
        // unknown type name raises from FindType instead. Missing required fields count as
        // neither, because the partial parse accepts them.
        lua_pushnil(L);
        lua_pushfstring(L, "cannot decode '%s': bad wire data", type->full_name().c_str());
        return 2;
    }
    PushMessage(L, *box->msg, 0, &box->scratch);
    return 1;
}

// ---- load and clear ----

// Keeps the first error of a file build.
class FirstError : public gp::DescriptorPool::ErrorCollector {
public:
    void AddError(const std::string& filename, const std::string& element_name, const gp::Message*, ErrorLocation,
                  const std::string& message) override {
        // One build can report several errors. LoadSet stops at the first file that fails, so the
        // text kept belongs to that file.
        if (!text.empty()) return;
        text = "file '" + filename + "'";
        if (!element_name.empty()) text += ", '" + element_name + "'";
        text += ": " + message;
    }
    std::string text;
};

// The result points into `files` and is good only until that vector changes. Null means the name
// is not there.
const gp::FileDescriptorProto* FindFile(const std::vector<gp::FileDescriptorProto>& files, const std::string& name) {
    for (const auto& f : files)
        if (f.name() == name) return &f;
    return nullptr;
}

// Adds the files of a serialized set to st's generation, all or none. No Lua calls in here.
std::string LoadSet(PbState& st, const char* data, size_t len) {
    gp::FileDescriptorSet set;
    if (len > static_cast<size_t>(INT_MAX) || !set.ParseFromArray(data, static_cast<int>(len)))
        return "bad descriptor set: the bytes are not a FileDescriptorSet";
    const Generation& old = *st.gen;
    // These point into `set`, which must outlive the loop that builds them.
    std::vector<const gp::FileDescriptorProto*> pending;
    for (const auto& file : set.file()) {
        // A file already known, from an earlier load or from earlier in this same set, is skipped
        // if its bytes match and is an error if they differ. Loading the same set twice therefore
        // succeeds and changes nothing.
        const gp::FileDescriptorProto* known = FindFile(old.files, file.name());
        if (known == nullptr)
            for (const auto* p : pending)
                if (p->name() == file.name()) known = p;
        if (known == nullptr) {
            pending.push_back(&file);
        } else if (known->SerializeAsString() != file.SerializeAsString()) {
            return "file '" + file.name() + "' is already loaded with other contents";
        }
    }
    if (pending.empty()) return {};

    auto next = std::make_shared<Generation>();
    FirstError errors;
    // A pool can't take back a file once it is built, so the known files are rebuilt into a fresh
    // one. Their stored order puts imports first, so each build finds what it needs.
    for (const auto& file : old.files) {
        if (next->pool.BuildFileCollectingErrors(file, &errors) == nullptr) return errors.text;
        next->files.push_back(file);
    }
    // Build the new files once their imports are in, whatever their order in the set.
    while (!pending.empty()) {
        // Each pass builds the files whose imports are all in the new pool. If a imports b and b
        // imports c, and the set lists a, b, c, the first pass adds only c, the second b and the
        // third a.
        bool progress = false;
        for (auto it = pending.begin(); it != pending.end();) {
            const gp::FileDescriptorProto& file = **it;
            bool ready = true;
            for (const auto& dep : file.dependency())
                if (next->pool.FindFileByName(dep) == nullptr) ready = false;
            if (!ready) {
                ++it;
                continue;
            }
            if (next->pool.BuildFileCollectingErrors(file, &errors) == nullptr) return errors.text;
            next->files.push_back(file);
            it = pending.erase(it);
            progress = true;
        }
        // A whole pass added nothing, so the first pending file still lacks an import and the loop
        // below is sure to return. Files that import each other in a circle end here as well.
        if (!progress) {
            const gp::FileDescriptorProto& file = *pending.front();
            for (const auto& dep : file.dependency())
                if (next->pool.FindFileByName(dep) == nullptr)
                    return "file '" + file.name() + "' imports '" + dep + "', which is not loaded";
        }
    }
    // The only change to the state, made after everything that can fail. `old` may dangle from
    // here on.
    st.gen = std::move(next);
    return {};
}

int Load(lua_State* L) {
    size_t len = 0;
    const char* data = luaL_checklstring(L, 1, &len);
    // A plain array, so the message survives the block below, where the std::string is destroyed
    // before any Lua call that could raise. Longer texts are cut to 511 characters.
    char error[512] = {0};
    {
        std::string text;
        try {
            text = LoadSet(*State(L), data, len);
        } catch (const std::bad_alloc&) {
            // Running out of memory while loading is thus returned as false plus a message; other
            // exceptions pass on to Guarded and raise.
            std::snprintf(error, sizeof error, "not enough memory");
        }
        if (!text.empty()) std::snprintf(error, sizeof error, "%s", text.c_str());
    }
    // An empty message stands for success, as in LoadSet's return value.
    if (error[0] == 0) {
        lua_pushboolean(L, 1);
        return 1;
    }
    lua_pushboolean(L, 0);
    lua_pushstring(L, error);
    return 2;
}

int Clear(lua_State* L) {
    // The new generation is built before the old one is let go, so if allocation fails the loaded
    // types remain.
    State(L)->gen = std::make_shared<Generation>();
    return 0;
}

int Open(lua_State* L) {
    // The metatable lives in the registry and is created once per Lua state; NewBox finds it there
    // by name.
    if (luaL_newmetatable(L, kBoxMeta)) {
        lua_pushcfunction(L, Destroy<MessageBox>);
        lua_setfield(L, -2, "__gc");
    }
    lua_pop(L, 1);
    // Opening the module again in the same Lua state finds the existing userdata, so the new
    // function table shares the types already loaded.
    if (lua_rawgetp(L, LUA_REGISTRYINDEX, &kRegistryKey) != LUA_TUSERDATA) {
        lua_pop(L, 1);
        auto* st = static_cast<PbState*>(lua_newuserdatauv(L, sizeof(PbState), 0));
        new (st) PbState();
        if (luaL_newmetatable(L, kStateMeta)) {
            lua_pushcfunction(L, Destroy<PbState>);
            lua_setfield(L, -2, "__gc");
        }
        lua_setmetatable(L, -2);
        // Allocated only once __gc is in place, so it has an owner whatever raises next. The
        // registry entry is written last: if this allocation throws, a later open starts afresh.
        st->gen = std::make_shared<Generation>();
        lua_pushvalue(L, -1);
        lua_rawsetp(L, LUA_REGISTRYINDEX, &kRegistryKey);
    }
    static const luaL_Reg functions[] = {
        {"load", Guarded<Load>},
        {"encode", Guarded<Encode>},
        {"decode", Guarded<Decode>},
        {"clear", Guarded<Clear>},
        {nullptr, nullptr},
    };
    luaL_newlibtable(L, functions);
    // The state now sits just below the new library table; this copy becomes the one upvalue
    // shared by the functions, the slot State reads.
    lua_pushvalue(L, -2);
    luaL_setfuncs(L, functions, 1);
    return 1;
}

}  // namespace

extern "C" int luaopen_pb(lua_State* L) {
    return Guarded<Open>(L);
}
