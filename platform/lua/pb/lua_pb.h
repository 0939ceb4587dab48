// The Lua protocol-buffer module "pb": message types come from serialized descriptor sets loaded at
// run time, and messages cross between Lua tables and wire bytes.
//
// Lua interface (one descriptor pool per process, shared by every Lua state that opens the module):
//   pb.load(bytes)            adds the files of a serialized FileDescriptorSet; true, or false and a
//                             message for bad bytes or files that do not fit the pool. Files already
//                             loaded with the same contents are skipped.
//   pb.encode(type, table)    the wire bytes of message `type` (full name, leading "." allowed) built
//                             from a table keyed by field names; raises for an unknown type or a value
//                             of the wrong kind (the message names the field).
//   pb.decode(type, bytes)    a table of every field that is set; nil and a message for bad bytes;
//                             raises for an unknown type.
//   pb.clear()                drops every loaded descriptor.
#pragma once

struct lua_State;

// Opens the module: pushes its table and returns 1 (a Lua C function, for luaL_requiref / preload).
extern "C" int luaopen_pb(lua_State* L);
