// VelRefExtends: reads and writes fields and calls methods of objects by member name, through the
// run-time type descriptions, with class-wide caches keyed by type and member name.
#pragma once

#include <map>
#include <span>
#include <string>
#include <string_view>

#include "core/value.h"

namespace core {
class FieldInfo;
class MethodInfo;
class TypeInfo;
}  // namespace core

// Only members that a type's description lists can be reached: a member that is not described
// (with QN_FIELD, QN_PROPERTY or QN_METHOD) does not exist for these operations. The caches hold
// the first look-up of a name on a type, found or not, whatever the choices of that request.
// Not thread-safe: main thread only.
class VelRefExtends {
public:
    using MemberMap = std::map<std::string, const core::FieldInfo*, std::less<>>;

    // Serialisable instance members of t and its bases (the most derived of a name wins):
    // properties that are writable or marked SerializeField; fields that are public or marked.
    static const MemberMap& GetAllSerializeProperties(const core::TypeInfo& t);
    static const MemberMap& GetAllSerializeFields(const core::TypeInfo& t);
    // One writable property / serialisable field by name, or none.
    static const core::FieldInfo* GetSerializePropertie(const core::TypeInfo& t, std::string_view name);
    static const core::FieldInfo* GetSerializeField(const core::TypeInfo& t, std::string_view name);

    // Field values by name on obj's run-time type; none when no such field.
    static core::Value GetPublicField(const core::Value& obj, const std::string& fieldName);
    static core::Value GetNonPublicField(const core::Value& obj, const std::string& fieldName);
    static core::Value GetPublicStaticField(const core::Value& obj, const std::string& fieldName);
    static core::Value GetNonPublicStaticField(const core::Value& obj, const std::string& fieldName);
    // true after storing value; false when no such field.
    static bool SetPublicField(const core::Value& obj, const std::string& fieldName, const core::Value& value);
    static bool SetNonPublicField(const core::Value& obj, const std::string& fieldName, const core::Value& value);
    static bool SetPublicStaticField(const core::Value& obj, const std::string& fieldName, const core::Value& value);
    static bool SetNonPublicStaticField(const core::Value& obj, const std::string& fieldName, const core::Value& value);
    // The method's result (none without one); none when no such method.
    static core::Value InvokePublicMethod(const core::Value& obj, const std::string& MethodName, std::span<const core::Value> parameters);
    static core::Value InvokeNonPublicMethod(const core::Value& obj, const std::string& MethodName, std::span<const core::Value> parameters);
    static core::Value InvokePublicStaticMethod(const core::Value& obj, const std::string& MethodName, std::span<const core::Value> parameters);
    static core::Value InvokeNonPublicStaticMethod(const core::Value& obj, const std::string& MethodName, std::span<const core::Value> parameters);

    static core::Value ref_GetField_Inst_Public(const core::Value& o, const std::string& n) { return GetPublicField(o, n); }
    static core::Value ref_GetField_Inst_NonPublic(const core::Value& o, const std::string& n) { return GetNonPublicField(o, n); }
    static core::Value ref_GetField_Static_Public(const core::Value& o, const std::string& n) { return GetPublicStaticField(o, n); }
    static core::Value ref_GetField_Static_NonPublic(const core::Value& o, const std::string& n) { return GetNonPublicStaticField(o, n); }
    static bool ref_SetField_Inst_Public(const core::Value& o, const std::string& n, const core::Value& v) { return SetPublicField(o, n, v); }
    static bool ref_SetField_Inst_NonPublic(const core::Value& o, const std::string& n, const core::Value& v) { return SetNonPublicField(o, n, v); }
    static bool ref_SetField_Static_Public(const core::Value& o, const std::string& n, const core::Value& v) { return SetPublicStaticField(o, n, v); }
    static bool ref_SetField_Static_NonPublic(const core::Value& o, const std::string& n, const core::Value& v) { return SetNonPublicStaticField(o, n, v); }
    static core::Value ref_InvokeMethod_Inst_Public(const core::Value& o, const std::string& n, std::span<const core::Value> p) { return InvokePublicMethod(o, n, p); }
    static core::Value ref_InvokeMethod_Inst_NonPublic(const core::Value& o, const std::string& n, std::span<const core::Value> p) { return InvokeNonPublicMethod(o, n, p); }
    static core::Value ref_InvokeMethod_Static_Public(const core::Value& o, const std::string& n, std::span<const core::Value> p) { return InvokePublicStaticMethod(o, n, p); }
    static core::Value ref_InvokeMethod_Static_NonPublic(const core::Value& o, const std::string& n, std::span<const core::Value> p) { return InvokeNonPublicStaticMethod(o, n, p); }

private:
    static core::Value getField(const core::Value& obj, const std::string& name, bool isStatic, bool isPublic);
    static bool setField(const core::Value& obj, const std::string& name, const core::Value& value, bool isStatic, bool isPublic);
    static core::Value invokeMethod(const core::Value& obj, const std::string& name, std::span<const core::Value> parameters,
                                    bool isStatic, bool isPublic);
};
