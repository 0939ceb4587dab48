/*
 * Forwards the calls of the PBUtilities interface to the Lua functions of the same names in the
 * table behind the bridge. The template argument of Call is the C++ type wanted for the Lua
 * result, void where there is none. Arguments go through unchecked and no state is kept here, so
 * the behaviour of each operation is decided by the script.
 */
#include "launch/lua/pb_utilities.h"

void PBUtilitiesBridge::Register() {
    // The key is the interface's type and not the bridge's: callers ask for a PBUtilities, and the
    // creation function supplies a PBUtilitiesBridge for it.
    lua::RegisterBridge(typeid(PBUtilities), "PBUtilities", 1, &lua::CreateBridge<PBUtilitiesBridge>);
}

void PBUtilitiesBridge::PrintAllTypeName() { lua::bridge::Call<void>(*this, "PrintAllTypeName"); }

core::NullableString PBUtilitiesBridge::GetTypeInfo(const core::NullableString& type) {
    // The text is the name of the Lua function, so renaming the C++ method alone changes nothing
    // for the script, while changing the text needs the same change in the Lua table.
    return lua::bridge::Call<core::NullableString>(*this, "GetTypeInfo", type);
}

core::NullableString PBUtilitiesBridge::GetTypeBaseName(const core::NullableString& type) {
    return lua::bridge::Call<core::NullableString>(*this, "GetTypeBaseName", type);
}

lua::LuaTable PBUtilitiesBridge::GetTypeFieldsInfo(const core::NullableString& type) {
    return lua::bridge::Call<lua::LuaTable>(*this, "GetTypeFieldsInfo", type);
}

core::NullableString PBUtilitiesBridge::GetFieldType(const core::NullableString& type,
                                                     const core::NullableString& fieldname) {
    return lua::bridge::Call<core::NullableString>(*this, "GetFieldType", type, fieldname);
}

core::NullableString PBUtilitiesBridge::GetFieldLable(const core::NullableString& type,
                                                      const core::NullableString& fieldname) {
    // "GetFieldLable" is spelled as the Lua function is looked up; another spelling here would ask
    // for a different function.
    return lua::bridge::Call<core::NullableString>(*this, "GetFieldLable", type, fieldname);
}

lua::LuaTable PBUtilitiesBridge::GetPBDefaultTable(const core::NullableString& type) {
    return lua::bridge::Call<lua::LuaTable>(*this, "GetPBDefaultTable", type);
}

lua::LuaTable PBUtilitiesBridge::GetTypeDefaultTable(const core::NullableString& type) {
    return lua::bridge::Call<lua::LuaTable>(*this, "GetTypeDefaultTable", type);
}

lua::LuaTable PBUtilitiesBridge::GetDeepCopyCorrectPBMessage(const lua::LuaTable& messagedata) {
    // The copying itself happens in the script; this side passes the source table in and returns
    // the table it gets back.
    return lua::bridge::Call<lua::LuaTable>(*this, "GetDeepCopyCorrectPBMessage", messagedata);
}

void PBUtilitiesBridge::SendPBMessage(const core::NullableString& messagename, const lua::LuaTable& messagedata) {
    lua::bridge::Call<void>(*this, "SendPBMessage", messagename, messagedata);
}

bool PBUtilitiesBridge::InsertPBTable(const lua::LuaTable& parenttable, const core::NullableString& type) {
    return lua::bridge::Call<bool>(*this, "InsertPBTable", parenttable, type);
}

bool PBUtilitiesBridge::RemovePBTable(const lua::LuaTable& parenttable, const lua::LuaTable& luatable) {
    return lua::bridge::Call<bool>(*this, "RemovePBTable", parenttable, luatable);
}

void PBUtilitiesBridge::UpdateTableIndexValue(const lua::LuaTable& pbtable, int index, const lua::LuaValue& newvalue) {
    // The index goes to Lua as given, with no shift between counting from 0 and counting from 1,
    // so callers must use the script function's own convention.
    lua::bridge::Call<void>(*this, "UpdateTableIndexValue", pbtable, index, newvalue);
}

lua::LuaValue PBUtilitiesBridge::GetTableIndexValue(const lua::LuaTable& pbtable, int index) {
    // LuaValue leaves the type of the result open, because the entry read may be a number, a
    // string, a table or another Lua value.
    return lua::bridge::Call<lua::LuaValue>(*this, "GetTableIndexValue", pbtable, index);
}

void PBUtilitiesBridge::RemoveTableIndexValue(const lua::LuaTable& pbtable, int index) {
    lua::bridge::Call<void>(*this, "RemoveTableIndexValue", pbtable, index);
}

void PBUtilitiesBridge::PrintPBTable(const lua::LuaTable& pbtable) {
    lua::bridge::Call<void>(*this, "PrintPBTable", pbtable);
}
