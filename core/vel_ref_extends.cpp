/*
 * Finds fields, properties and methods by name through run-time type information, then reads,
 * writes or invokes them on a boxed object. One group of calls collects serializable members along
 * the chain of base types; the other goes through getField, setField and invokeMethod, with thin
 * wrappers that fix the static and public flags. Results are remembered in function-local static
 * maps keyed by type, shared by all callers. The maps are not locked, so calls must not overlap
 * between threads.
 */
#include "core/vel_ref_extends.h"

#include <unordered_map>

#include "core/serialize_field.h"
#include "core/failures.h"
#include "core/type_of.h"

namespace {

using core::FieldInfo;
using core::MethodInfo;
using core::TypeInfo;

// Type, then member name, then the member found. A null pointer is a valid entry and records that
// the name was looked up without success.
template <class V>
using PerType = std::unordered_map<const TypeInfo*, std::unordered_map<std::string, const V*>>;

std::unordered_map<const TypeInfo*, VelRefExtends::MemberMap>& AllSerializePropertiesCache() {
    static std::unordered_map<const TypeInfo*, VelRefExtends::MemberMap> c;
    return c;
}
std::unordered_map<const TypeInfo*, VelRefExtends::MemberMap>& AllSerializeFieldsCache() {
    static std::unordered_map<const TypeInfo*, VelRefExtends::MemberMap> c;
    return c;
}
PerType<FieldInfo>& AllSingleFieldsCache() {
    static PerType<FieldInfo> c;
    return c;
}
PerType<MethodInfo>& AllSingleMethodInfoCache() {
    static PerType<MethodInfo> c;
    return c;
}

bool Marked(const FieldInfo& f) { return f.HasMarker<FrameWork::SerializeField>(); }
// A marker admits a property that cannot be written; for fields, in the next line, it admits one
// that is not public.
bool SerializableProperty(const FieldInfo& p) { return p.CanWrite() || Marked(p); }
bool SerializableField(const FieldInfo& f) { return f.IsPublic() || Marked(f); }

// The own instance member `name` (public or not) of one type, without its bases.
const FieldInfo* OwnInstance(const std::vector<const FieldInfo*>& members, std::string_view name) {
    for (const FieldInfo* m : members)
        if (!m->IsStatic() && m->Name() == name) return m;
    return nullptr;
}

// Goes from the type itself up to its last base, so a derived member is inserted before a base
// member of the same name and emplace then ignores the later one.
void Walk(const TypeInfo& t, VelRefExtends::MemberMap& out, bool properties) {
    for (const TypeInfo* cur = &t; cur; cur = cur->BaseType()) {
        const auto& members = properties ? cur->DeclaredProperties() : cur->DeclaredFields();
        for (const FieldInfo* m : members) {
            if (m->IsStatic()) continue;
            if (!(properties ? SerializableProperty(*m) : SerializableField(*m))) continue;
            out.emplace(m->Name(), m);  // an existing (more derived) name stays
        }
    }
}

// Walks up the bases until one declares the name. The hit is stored in the map of the declaring
// type, not of `t`: a field declared in a base is found again through that base's map, after the
// derived type's own members have been searched once more.
const FieldInfo* FindSerializable(const TypeInfo& t, std::string_view name, bool properties) {
    auto& cache = properties ? AllSerializePropertiesCache() : AllSerializeFieldsCache();
    for (const TypeInfo* cur = &t; cur; cur = cur->BaseType()) {
        auto& map = cache[cur];
        if (auto it = map.find(name); it != map.end()) return it->second;
        const FieldInfo* m = OwnInstance(properties ? cur->DeclaredProperties() : cur->DeclaredFields(), name);
        if (!m) continue;
        const bool qualifies = properties ? m->CanWrite() : SerializableField(*m);
        // The nearest declaration decides: a private, unmarked field `x` in a derived type ends
        // the search with null, even when a base has a public `x`.
        if (!qualifies) return nullptr;
        map.emplace(std::string(name), m);
        return m;
    }
    return nullptr;
}

// Picks one flag from each pair, so (false, true) asks for public instance members only.
unsigned Filter(bool isStatic, bool isPublic) {
    return (isStatic ? core::kStatic : core::kInstance) | (isPublic ? core::kPublic : core::kNonPublic);
}

// An object is needed even for static members, because its run-time type is where the search
// starts. A number or text is refused just as none is. The returned reference points into `obj`,
// which has to outlive its use.
const core::ObjectRef& Target(const core::Value& obj) {
    if (!obj.IsObject()) throw core::ArgumentNullException("VelRefExtends: the object is missing");
    return obj.AsObject();
}

// The first look-up of a name on a type decides, found or not.
template <class V, class Look>
const V* Cached(PerType<V>& cache, const TypeInfo& type, const std::string& name, Look look) {
    auto& map = cache[&type];
    // The key is type and name alone. The static and public flags matter only on the first
    // look-up; later calls get the remembered answer whatever flags they pass.
    if (auto it = map.find(name); it != map.end()) return it->second;
    const V* found = look();
    map.emplace(name, found);
    return found;
}

// A static member needs no object. For an instance member the pointer is converted to the
// declaring type, since a base part can lie at a different address than the whole object.
void* Holder(const core::ObjectRef& ref, const TypeInfo& declaring, bool isStatic) {
    if (isStatic) return nullptr;
    return ref.type->UpcastTo(ref.ptr.get(), declaring);
}

}  // namespace

const VelRefExtends::MemberMap& VelRefExtends::GetAllSerializeProperties(const core::TypeInfo& t) {
    auto& cache = AllSerializePropertiesCache();
    if (auto it = cache.find(&t); it != cache.end()) return it->second;
    // References to elements of an unordered_map survive rehashing, so the map returned here stays
    // valid while other types are added to the cache.
    MemberMap& map = cache[&t];
    Walk(t, map, true);
    return map;
}

const VelRefExtends::MemberMap& VelRefExtends::GetAllSerializeFields(const core::TypeInfo& t) {
    auto& cache = AllSerializeFieldsCache();
    if (auto it = cache.find(&t); it != cache.end()) return it->second;
    MemberMap& map = cache[&t];
    Walk(t, map, false);
    return map;
}

const core::FieldInfo* VelRefExtends::GetSerializePropertie(const core::TypeInfo& t, std::string_view name) {
    return FindSerializable(t, name, true);
}

const core::FieldInfo* VelRefExtends::GetSerializeField(const core::TypeInfo& t, std::string_view name) {
    return FindSerializable(t, name, false);
}

core::Value VelRefExtends::getField(const core::Value& obj, const std::string& name, bool isStatic, bool isPublic) {
    const core::ObjectRef& ref = Target(obj);
    const FieldInfo* f = Cached(AllSingleFieldsCache(), *ref.type, name,
                                [&] { return ref.type->FindField(name, Filter(isStatic, isPublic)); });
    // A missing field reads as none, which a caller cannot tell from a field that holds none.
    if (!f) return core::Value();
    // Static or not is taken from the field found, not from the parameter, so the holder always
    // fits the member.
    return f->GetValue(Holder(ref, f->DeclaringType(), f->IsStatic()));
}

bool VelRefExtends::setField(const core::Value& obj, const std::string& name, const core::Value& value, bool isStatic,
                             bool isPublic) {
    const core::ObjectRef& ref = Target(obj);
    const FieldInfo* f = Cached(AllSingleFieldsCache(), *ref.type, name,
                                [&] { return ref.type->FindField(name, Filter(isStatic, isPublic)); });
    // False means only that no field was found; nothing is written in that case.
    if (!f) return false;
    f->SetValue(Holder(ref, f->DeclaringType(), f->IsStatic()), value);
    return true;
}

// Overloads are not chosen by the parameters: a name must lead to a single method on its most
// derived declaring type. The look-up is written out here rather than using Cached because it
// first has to narrow the list.
core::Value VelRefExtends::invokeMethod(const core::Value& obj, const std::string& name,
                                        std::span<const core::Value> parameters, bool isStatic, bool isPublic) {
    const core::ObjectRef& ref = Target(obj);
    auto& map = AllSingleMethodInfoCache()[ref.type];
    const MethodInfo* m = nullptr;
    if (auto it = map.find(name); it != map.end()) {
        m = it->second;
    } else {
        auto found = ref.type->FindMethods(name, Filter(isStatic, isPublic));
        // An override hides the declarations of its bases: keep the most derived declarer's.
        if (!found.empty()) {
            // Relies on FindMethods listing the most derived type first. When both a derived type
            // and its base declare Run, the base's entry is erased and one candidate is left.
            const TypeInfo* first = &found.front()->DeclaringType();
            std::erase_if(found, [&](const MethodInfo* m) { return &m->DeclaringType() != first; });
        }
        // Thrown before the result is stored, so an ambiguous name fails again on each call
        // instead of being remembered as missing.
        if (found.size() > 1) throw core::InvalidOperationException("Ambiguous match found for " + name + ".");
        m = found.empty() ? nullptr : found.front();
        map.emplace(name, m);
    }
    // An unknown method does not throw: the call returns none, just as a method whose result is
    // none would.
    if (!m) return core::Value();
    return m->Invoke(Holder(ref, m->DeclaringType(), m->IsStatic()), parameters);
}

// In these wrappers the two flags are isStatic and isPublic, in that order.
core::Value VelRefExtends::GetPublicField(const core::Value& o, const std::string& n) { return getField(o, n, false, true); }
core::Value VelRefExtends::GetNonPublicField(const core::Value& o, const std::string& n) { return getField(o, n, false, false); }
core::Value VelRefExtends::GetPublicStaticField(const core::Value& o, const std::string& n) { return getField(o, n, true, true); }
core::Value VelRefExtends::GetNonPublicStaticField(const core::Value& o, const std::string& n) { return getField(o, n, true, false); }
bool VelRefExtends::SetPublicField(const core::Value& o, const std::string& n, const core::Value& v) { return setField(o, n, v, false, true); }
bool VelRefExtends::SetNonPublicField(const core::Value& o, const std::string& n, const core::Value& v) { return setField(o, n, v, false, false); }
bool VelRefExtends::SetPublicStaticField(const core::Value& o, const std::string& n, const core::Value& v) { return setField(o, n, v, true, true); }
bool VelRefExtends::SetNonPublicStaticField(const core::Value& o, const std::string& n, const core::Value& v) { return setField(o, n, v, true, false); }
core::Value VelRefExtends::InvokePublicMethod(const core::Value& o, const std::string& n, std::span<const core::Value> p) {
    return invokeMethod(o, n, p, false, true);
}
core::Value VelRefExtends::InvokeNonPublicMethod(const core::Value& o, const std::string& n, std::span<const core::Value> p) {
    return invokeMethod(o, n, p, false, false);
}
// The object supplies only the type to search; Holder passes null to a static method in its place.
core::Value VelRefExtends::InvokePublicStaticMethod(const core::Value& o, const std::string& n, std::span<const core::Value> p) {
    return invokeMethod(o, n, p, true, true);
}
core::Value VelRefExtends::InvokeNonPublicStaticMethod(const core::Value& o, const std::string& n, std::span<const core::Value> p) {
    return invokeMethod(o, n, p, true, false);
}
