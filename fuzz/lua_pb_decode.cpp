// Decodes arbitrary bytes as one fixed message type through the Lua "pb" module; whatever decodes
// must encode again and decode to the same table.
#include "platform/lua/pb/lua_pb.h"

#include <google/protobuf/descriptor.pb.h>
#include <google/protobuf/text_format.h>

#include <lua.hpp>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// A FileDescriptorSet in protobuf text form. M contains itself through "child", "kids" and the
// values of "byname", so input can nest messages. Maps appear as descriptors hold them: repeated
// messages whose entry type is marked map_entry. "one_a" and "one_b" share oneof 0, so setting one
// excludes the other.
const char* kFile = R"pb(
  file {
    name: "fuzz.proto" package: "fz" syntax: "proto3"
    enum_type { name: "E" value { name: "ZERO" number: 0 } value { name: "ONE" number: 1 } }
    message_type {
      name: "M"
      field { name: "i32" number: 1 label: LABEL_OPTIONAL type: TYPE_INT32 }
      field { name: "u64" number: 2 label: LABEL_OPTIONAL type: TYPE_UINT64 }
      field { name: "s64" number: 3 label: LABEL_OPTIONAL type: TYPE_SINT64 }
      field { name: "f32" number: 4 label: LABEL_OPTIONAL type: TYPE_FIXED32 }
      field { name: "fl" number: 5 label: LABEL_OPTIONAL type: TYPE_FLOAT }
      field { name: "db" number: 6 label: LABEL_OPTIONAL type: TYPE_DOUBLE }
      field { name: "b" number: 7 label: LABEL_OPTIONAL type: TYPE_BOOL }
      field { name: "str" number: 8 label: LABEL_OPTIONAL type: TYPE_STRING }
      field { name: "raw" number: 9 label: LABEL_OPTIONAL type: TYPE_BYTES }
      field { name: "e" number: 10 label: LABEL_OPTIONAL type: TYPE_ENUM type_name: ".fz.E" }
      field { name: "child" number: 11 label: LABEL_OPTIONAL type: TYPE_MESSAGE type_name: ".fz.M" }
      field { name: "kids" number: 12 label: LABEL_REPEATED type: TYPE_MESSAGE type_name: ".fz.M" }
      field { name: "nums" number: 13 label: LABEL_REPEATED type: TYPE_SINT32 }
      field { name: "es" number: 14 label: LABEL_REPEATED type: TYPE_ENUM type_name: ".fz.E" }
      field { name: "words" number: 15 label: LABEL_REPEATED type: TYPE_STRING }
      field { name: "byname" number: 16 label: LABEL_REPEATED type: TYPE_MESSAGE type_name: ".fz.M.BynameEntry" }
      field { name: "flags" number: 17 label: LABEL_REPEATED type: TYPE_MESSAGE type_name: ".fz.M.FlagsEntry" }
      field { name: "one_a" number: 18 label: LABEL_OPTIONAL type: TYPE_INT64 oneof_index: 0 }
      field { name: "one_b" number: 19 label: LABEL_OPTIONAL type: TYPE_STRING oneof_index: 0 }
      nested_type {
        name: "BynameEntry" options { map_entry: true }
        field { name: "key" number: 1 label: LABEL_OPTIONAL type: TYPE_STRING }
        field { name: "value" number: 2 label: LABEL_OPTIONAL type: TYPE_MESSAGE type_name: ".fz.M" }
      }
      nested_type {
        name: "FlagsEntry" options { map_entry: true }
        field { name: "key" number: 1 label: LABEL_OPTIONAL type: TYPE_INT64 }
        field { name: "value" number: 2 label: LABEL_OPTIONAL type: TYPE_BOOL }
      }
      oneof_decl { name: "one" }
    }
  })pb";

// The chunk returns the checking function, which finds "pb" as a global. A refusal must be nil
// with a string message; anything else fails the assert. In same, NaN equals NaN, which plain ==
// would deny, and math.type keeps integer 1 apart from float 1.0. The second loop is needed for
// keys found only in b: {x=1} against {x=1, y=2} passes the first loop and fails on y.
const char* kCheck = R"lua(
local function same(a, b)
  if type(a) ~= type(b) then return false end
  if type(a) == 'number' then return (a ~= a and b ~= b) or (a == b and math.type(a) == math.type(b)) end
  if type(a) ~= 'table' then return a == b end
  for k, v in pairs(a) do if not same(v, b[k]) then return false end end
  for k in pairs(b) do if a[k] == nil then return false end end
  return true
end
return function(bytes)
  local t, err = pb.decode('fz.M', bytes)
  if t == nil then
    assert(type(err) == 'string')
    return
  end
  local again = pb.decode('fz.M', pb.encode('fz.M', t))
  assert(same(t, again), 'decode, encode and decode disagree')
end
)lua";

// Loads the schema into a new state and leaves the stack empty, with the check stored in the
// registry. Any setup failure aborts, so no input runs without its schema.
lua_State* MakeState() {
    google::protobuf::FileDescriptorSet set;
    if (!google::protobuf::TextFormat::ParseFromString(kFile, &set)) std::abort();
    const std::string bytes = set.SerializeAsString();
    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
    // The final 1 also sets the global "pb" that the check script uses. The module stays on the
    // stack for the next line to take "load" from.
    luaL_requiref(L, "pb", luaopen_pb, 1);
    lua_getfield(L, -1, "load");
    lua_pushlstring(L, bytes.data(), bytes.size());
    // This call is unprotected: an error raised by "load" reaches Lua's panic handler and ends the
    // process.
    lua_call(L, 1, 1);
    if (!lua_toboolean(L, -1)) std::abort();
    lua_settop(L, 0);
    if (luaL_dostring(L, kCheck) != LUA_OK) std::abort();
    // Pops the function that the chunk returned; the registry reference keeps it from being
    // collected between inputs.
    lua_setfield(L, LUA_REGISTRYINDEX, "fuzz.check");
    return L;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Built on the first input and reused for the rest, so each run must leave the stack as it
    // found it.
    static lua_State* L = MakeState();
    lua_getfield(L, LUA_REGISTRYINDEX, "fuzz.check");
    lua_pushlstring(L, reinterpret_cast<const char*>(data), size);
    // Success pops the function and its argument and pushes nothing. Failed asserts and errors
    // raised inside the module both arrive here as a message; the abort makes popping it
    // unnecessary.
    if (lua_pcall(L, 1, 0, 0) != LUA_OK) {
        std::fprintf(stderr, "%s\n", lua_tostring(L, -1));
        std::abort();
    }
    // The tables and strings of each run become garbage in the shared state, so the collector
    // advances a step per input.
    lua_gc(L, LUA_GCSTEP, 0);
    return 0;
}
