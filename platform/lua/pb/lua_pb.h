// The Lua protocol-buffer module "pb": message types come from serialized descriptor sets loaded at
// run time, and messages cross between Lua tables and wire bytes.
//
// Lua interface (one descriptor pool per Lua state, shared by every opening of the module in it):
//   pb.load(bytes)            adds the files of a serialized FileDescriptorSet; true, or false and a
//                             message for bad bytes or files that do not fit the pool (then nothing
//                             of the set is added). Files already loaded with the same contents are
//                             skipped; a file of the same name with other contents is refused.
//   pb.encode(type, table)    the wire bytes of message `type` (full name, leading "." allowed) built
//                             from a table keyed by field names (other keys are ignored); raises for
//                             an unknown type or a value of the wrong kind (the message names the field).
//   pb.decode(type, bytes)    a table of every field that is set (proto3 fields without presence at
//                             their default are absent, as on the wire); nil and a message for bad
//                             bytes; raises for an unknown type.
//   pb.clear()                drops every loaded descriptor.
//
// Values: integers of every width are Lua integers (a float with an integral value is accepted; a
// value outside the field's range is refused). uint64 travels as its bit pattern, so values above
// math.maxinteger read as negative integers (compare them with math.ult). float and double are Lua
// numbers; bool is a boolean (no numbers); string and bytes are Lua strings (proto3 strings must be
// UTF-8). An enum is given by value name or number and read back as its name, or as a number when
// it has none. A message is a table, a repeated field an array 1..n, a map field a table of
// key -> value. Messages nest at most 100 levels below the top one (a map entry counts as a level),
// on both ways; deeper input is refused.
#pragma once

struct lua_State;

// Opens the module: pushes its table and returns 1 (a Lua C function, for luaL_requiref / preload).
extern "C" int luaopen_pb(lua_State* L);
