// PBUtilities: the script side's utilities over protocol message tables (type names and
// descriptions, field types and labels, default tables, a corrected deep copy, sending, editing and
// printing message tables). Implemented by a Lua table only, through PBUtilitiesBridge.
#pragma once

#include "core/lua_bridge.h"
#include "core/nullable_string.h"
#include "platform/lua/lua_base.h"
#include "platform/lua/lua_env.h"

// C++ callers can work with this interface without knowing that a script stands behind it. The
// method names double as the names of Lua functions, so a new operation needs three parts: the
// declaration here, the override in the bridge and the function in the script's table.
class PBUtilities {
public:
    // Virtual, so that deleting a bridge through a PBUtilities pointer also runs the destructor of
    // its LuaBase part.
    virtual ~PBUtilities() = default;
    virtual void PrintAllTypeName() = 0;
    virtual core::NullableString GetTypeInfo(const core::NullableString& type) = 0;
    virtual core::NullableString GetTypeBaseName(const core::NullableString& type) = 0;
    // The result is a plain Lua table: its layout is set by the script, and no C++ type describes
    // or checks it.
    virtual lua::LuaTable GetTypeFieldsInfo(const core::NullableString& type) = 0;
    // The message type comes first and the field name second. Both have the same C++ type, so the
    // compiler does not notice when they are swapped.
    virtual core::NullableString GetFieldType(const core::NullableString& type,
                                              const core::NullableString& fieldname) = 0;
    virtual core::NullableString GetFieldLable(const core::NullableString& type,
                                               const core::NullableString& fieldname) = 0;
    virtual lua::LuaTable GetPBDefaultTable(const core::NullableString& type) = 0;
    // Has the same signature as GetPBDefaultTable, so calling one in place of the other compiles;
    // what sets them apart lies wholly in the two script functions.
    virtual lua::LuaTable GetTypeDefaultTable(const core::NullableString& type) = 0;
    virtual lua::LuaTable GetDeepCopyCorrectPBMessage(const lua::LuaTable& messagedata) = 0;
    virtual void SendPBMessage(const core::NullableString& messagename, const lua::LuaTable& messagedata) = 0;
    // The const covers only the C++ handle. The Lua table it refers to is shared with the script,
    // which can still change its contents during the call.
    virtual bool InsertPBTable(const lua::LuaTable& parenttable, const core::NullableString& type) = 0;
    // The entry is given as the table itself, whereas RemoveTableIndexValue takes a position.
    virtual bool RemovePBTable(const lua::LuaTable& parenttable, const lua::LuaTable& luatable) = 0;
    // The new value is a LuaValue, so numbers, strings and tables pass through the same method
    // without an overload for each.
    virtual void UpdateTableIndexValue(const lua::LuaTable& pbtable, int index, const lua::LuaValue& newvalue) = 0;
    virtual lua::LuaValue GetTableIndexValue(const lua::LuaTable& pbtable, int index) = 0;
    virtual void RemoveTableIndexValue(const lua::LuaTable& pbtable, int index) = 0;
    virtual void PrintPBTable(const lua::LuaTable& pbtable) = 0;
};

// Names the interface, not the bridge, and uses the same text that PBUtilitiesBridge::Register
// passes; keep the two in step.
QN_LUA_SCRIPT_INTERFACE(PBUtilities, "PBUtilities")

class PBUtilitiesBridge final : public lua::LuaBase, public PBUtilities {
public:
    using LuaBase::LuaBase;
    // Registers the creation function of PBUtilities (second of the script-implemented interfaces).
    static void Register();

    // The overrides repeat the interface's signatures. With override, a signature that drifts
    // apart is a compile error, and a method left out keeps this class abstract, so that no bridge
    // could be created.
    virtual void PrintAllTypeName() override;
    virtual core::NullableString GetTypeInfo(const core::NullableString& type) override;
    virtual core::NullableString GetTypeBaseName(const core::NullableString& type) override;
    virtual lua::LuaTable GetTypeFieldsInfo(const core::NullableString& type) override;
    virtual core::NullableString GetFieldType(const core::NullableString& type,
                                              const core::NullableString& fieldname) override;
    virtual core::NullableString GetFieldLable(const core::NullableString& type,
                                               const core::NullableString& fieldname) override;
    virtual lua::LuaTable GetPBDefaultTable(const core::NullableString& type) override;
    virtual lua::LuaTable GetTypeDefaultTable(const core::NullableString& type) override;
    virtual lua::LuaTable GetDeepCopyCorrectPBMessage(const lua::LuaTable& messagedata) override;
    virtual void SendPBMessage(const core::NullableString& messagename, const lua::LuaTable& messagedata) override;
    virtual bool InsertPBTable(const lua::LuaTable& parenttable, const core::NullableString& type) override;
    virtual bool RemovePBTable(const lua::LuaTable& parenttable, const lua::LuaTable& luatable) override;
    virtual void UpdateTableIndexValue(const lua::LuaTable& pbtable, int index, const lua::LuaValue& newvalue) override;
    virtual lua::LuaValue GetTableIndexValue(const lua::LuaTable& pbtable, int index) override;
    virtual void RemoveTableIndexValue(const lua::LuaTable& pbtable, int index) override;
    virtual void PrintPBTable(const lua::LuaTable& pbtable) override;
};
