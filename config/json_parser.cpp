/*
 * Builds typed values from a JSON value tree, steered by run-time type descriptions. ParseInto and
 * ParseValue pass a slot to Parser::Into, which picks a way by kind: leaves are converted through
 * their text form, list elements and map entries go back through those entry points, and
 * structures and engine objects go to Parser::Members. A false return means a missing result,
 * which ParseInto turns into the type's default and the value-returning functions into an empty
 * Value; a thrown failure ends the whole parse. Nesting is counted per thread, since each step
 * down starts a new Parser.
 */
#include "config/json_parser.h"

#include <charconv>
#include <cmath>

#include "core/codec_support.h"
#include "config/j_scriptable_object_data_wraper.h"
#include "config/json_encoder.h"
#include "config/json_tree_walk.h"
#include "config/serialize_field.h"
#include "core/type_of.h"
#include "core/value.h"
#include "core/utf16.h"

namespace FrameWork::JSON {
namespace {

using core::TypeInfo;
using core::TypeKind;
using core::Value;

// The text form of a tree leaf, as the parser converts leaves.
std::string TextOf(const JsonValue& v) {
    // The event reader in json_reader.cpp hands over the same "True" and "False", so the two must
    // stay alike. A list or object becomes its compact JSON, and 1.0 stays "1.0", which an integer
    // slot then refuses.
    switch (v.type()) {
        case JsonValue::value_t::string: return v.get_ref<const std::string&>();
        case JsonValue::value_t::boolean: return v.get<bool>() ? "True" : "False";
        case JsonValue::value_t::null: return std::string();
        default: return v.dump();
    }
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || (s.front() >= '\t' && s.front() <= '\r'))) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || (s.back() >= '\t' && s.back() <= '\r'))) s.remove_suffix(1);
    return s;
}

// Succeeds only when the whole text is a number. A false return can still have written to out:
// "12x" leaves 12 there, which is why ByteMember and ParseInto put the default back.
template <class N>
bool ParseNumber(std::string_view text, N& out) {
    // from_chars takes neither leading blanks nor a plus sign, so " +7 " has to be cut down to "7"
    // first.
    std::string_view s = Trim(text);
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    if (s.empty()) return false;
    if constexpr (std::is_floating_point_v<N>) {
        const auto r = std::from_chars(s.data(), s.data() + s.size(), out, std::chars_format::general);
        // from_chars also reads "inf" and "nan"; the finite check turns them away.
        return r.ec == std::errc() && r.ptr == s.data() + s.size() && std::isfinite(out);
    } else {
        // Range is checked for N itself: 300 fails for uint8_t, and so does -1, as a minus sign is
        // not accepted for unsigned types.
        const auto r = std::from_chars(s.data(), s.data() + s.size(), out);
        return r.ec == std::errc() && r.ptr == s.data() + s.size();
    }
}

class Parser {
public:
    // Parses into a slot; false when the result is missing (slot untouched).
    bool Into(void* slot, const TypeInfo& t, const JsonValue* v, int depth);
    // Reads a JSON object member by member; false when the result is missing.
    bool Members(void* slot, const TypeInfo& t, const JsonValue* v, int depth);
};

// Overwrites the slot with a freshly made default, so nothing of an earlier or half-parsed value
// remains.
void Reset(void* slot, const TypeInfo& t) {
    auto fresh = t.NewSlot();
    t.CopySlot(slot, fresh.get());
}

}  // namespace

// Compares descriptions by address, so it relies on TypeOf giving the same object each time.
// ShapeOf uses it to keep these types out of the event reader; Members has the matching branches.
bool IsSpecialStruct(const TypeInfo& t) {
    return &t == &core::TypeOf<engine::Rect>() || &t == &core::TypeOf<engine::Color>() || &t == &core::TypeOf<engine::Color32>();
}

// Shared with the event reader, so both ways agree. Empty text selects the first entry by value,
// or 0 for an enum without members.
bool EnumFromText(void* slot, const TypeInfo& t, std::string_view text) {
    if (text.empty()) {
        const auto& members = t.EnumMembersByValue();
        t.EnumSet(slot, members.empty() ? 0 : members.front().value);
        return true;
    }
    // Names are tried before numbers. A number is stored without a check that some member has that
    // value.
    if (auto n = t.EnumParse(text)) {
        t.EnumSet(slot, *n);
        return true;
    }
    int64_t number = 0;
    if (ParseNumber(text, number)) {
        t.EnumSet(slot, number);
        return true;
    }
    // Unlike an unparsable number, which ends as a default, an unknown enum text fails the whole
    // parse.
    codec::ThrowArgument("Requested value '" + std::string(text) + "' was not found.");
}

// Base data into a slot; false for a missing result.
bool BaseFromText(void* slot, const TypeInfo& t, std::string_view data) {
    // Empty text counts as a result, not as missing: a number field given "" gets its default, and
    // a class gets a new instance.
    if (data.empty()) {
        if (t.Kind() == TypeKind::Class) {
            Value def = t.CreateInstance();
            if (def.IsNone()) return false;
            t.Store(slot, def);
            return true;
        }
        Reset(slot, t);
        return true;
    }
    switch (t.Kind()) {
        // Never missing: any text other than "true" in any case or "1" gives false.
        case TypeKind::Bool: {
            *static_cast<bool*>(slot) = core::AsciiEqualsIgnoreCase(data, "true") || data == "1";
            return true;
        }
        case TypeKind::Char: {
            const std::u16string u = codec::ToUtf16(data);
            // Exactly one UTF-16 unit fits the slot, so a character that needs a surrogate pair is
            // missing.
            if (u.size() != 1) return false;
            *static_cast<char16_t*>(slot) = u[0];
            return true;
        }
// Parses in the slot's own width. 1.5 for an Int32 writes 1 and then returns false, so the caller
// has to reset or drop the slot.
#define QN_JSON_NUMBER(K, T) \
        case TypeKind::K: return ParseNumber(data, *static_cast<T*>(slot));
        QN_JSON_NUMBER(SByte, int8_t)
        QN_JSON_NUMBER(Byte, uint8_t)
        QN_JSON_NUMBER(Int16, int16_t)
        QN_JSON_NUMBER(UInt16, uint16_t)
        QN_JSON_NUMBER(Int32, int32_t)
        QN_JSON_NUMBER(UInt32, uint32_t)
        QN_JSON_NUMBER(Int64, int64_t)
        QN_JSON_NUMBER(UInt64, uint64_t)
        QN_JSON_NUMBER(Float, float)
        QN_JSON_NUMBER(Double, double)
#undef QN_JSON_NUMBER
        case TypeKind::String:
            // The slot holds one of two C++ types, and IsNullable tells which; the cast must match
            // it.
            if (t.IsNullable()) *static_cast<core::NullableString*>(slot) = std::string(data);
            else static_cast<std::string*>(slot)->assign(data);
            return true;
        // A plain class given a JSON object ends here, because the object's text form is not
        // empty.
        default:
            return false;
    }
}

namespace {

bool BaseInto(void* slot, const TypeInfo& t, const std::string& data) { return BaseFromText(slot, t, data); }

// Makes the member mandatory: absence throws. The pointer refers into map and is valid only while
// the tree lives unchanged.
const JsonValue* Member(const JsonValue& map, const std::string& name) {
    auto it = map.find(name);
    if (it == map.end()) codec::ThrowFormat("JSONParser: the JSON object has no member " + name);
    return &*it;
}

float FloatMember(const JsonValue& map, const char* name) {
    float f = 0;
    ParseNumber(TextOf(*Member(map, name)), f);
    return f;
}

// An unparsable or out-of-range channel is 0.
std::uint8_t ByteMember(const JsonValue& map, const char* name) {
    // Values are not clamped: 300 gives 0. 12.5 writes 12 before it is refused, hence the second
    // assignment.
    std::uint8_t b = 0;
    if (!ParseNumber(TextOf(*Member(map, name)), b)) b = 0;
    return b;
}

// Whether a map is the wrapper's reference form: a "Value" object with an "instanceID".
bool IsReferenceForm(const JsonValue& map) {
    auto it = map.find("Value");
    return it != map.end() && it->is_object() && it->contains("instanceID");
}

// An engine object reference: the object of the integer "instanceID" inside "Value", looked up
// through the wrapper. False (a missing result) when no live object has that id or the object is
// not a `t`.
bool ReferenceInto(void* slot, const TypeInfo& t, const JsonValue& map) {
    const JsonValue* value = Member(map, "Value");
    if (!value->is_object()) codec::ThrowFormat("JSONParser: the reference to " + t.FullName() + " is not an object");
    int32_t id = 0;
    if (!ParseNumber(TextOf(*Member(*value, "instanceID")), id))
        codec::ThrowFormat("JSONParser: the reference to " + t.FullName() + " has no integer instanceID");
    // The lookup takes JSON text, so the checked id is put into a new one: 42 gives {"Value":{
    // "instanceID":42}}.
    engine::Object* found =
        JScriptableObjectDataWraper::CreateObjectFromJSON("{\"Value\":{ \"instanceID\":" + std::to_string(id) + "}}");
    if (!found) return false;
    // The Value needs shared ownership of the object; one that no shared_ptr owns counts as
    // missing.
    std::shared_ptr<engine::Object> owner = found->weak_from_this().lock();
    if (!owner) return false;
    const Value object(std::move(owner));
    // A reference type is checked against the type it refers to, any other against itself.
    const TypeInfo& target = t.Referent() ? *t.Referent() : t;
    if (!object.AsObject().type->Is(target)) return false;
    t.Store(slot, object);
    return true;
}

bool Parser::Members(void* slot, const TypeInfo& t, const JsonValue* v, int depth) {
    if (!v || !v->is_object()) return false;
    if (&t == &core::TypeOf<engine::Rect>()) {   // IsSpecialStruct: Rect, Color, Color32
        auto& r = *static_cast<engine::Rect*>(slot);
        r.x = FloatMember(*v, "x");
        r.y = FloatMember(*v, "y");
        r.width = FloatMember(*v, "width");
        r.height = FloatMember(*v, "height");
        return true;
    }
    if (&t == &core::TypeOf<engine::Color>()) {
        auto& c = *static_cast<engine::Color*>(slot);
        c.r = FloatMember(*v, "r");
        c.g = FloatMember(*v, "g");
        c.b = FloatMember(*v, "b");
        c.a = FloatMember(*v, "a");
        return true;
    }
    if (&t == &core::TypeOf<engine::Color32>()) {
        auto& c = *static_cast<engine::Color32*>(slot);
        c.r = ByteMember(*v, "r");
        c.g = ByteMember(*v, "g");
        c.b = ByteMember(*v, "b");
        c.a = ByteMember(*v, "a");
        return true;
    }
    if (t.Is(core::TypeOf<engine::Object>())) {
        // Engine objects are references. A settings asset that the field holds is read member by
        // member, unless it is not one of the framework's and comes in the reference form.
        const bool heldAsset = !t.Referent() && t.Is(core::TypeOf<engine::ScriptableObject>());
        if (!heldAsset || (!IsSettingsAsset(t) && IsReferenceForm(*v))) return ReferenceInto(slot, t, *v);
    }
    // Tested after the special structures: {} is missing for an ordinary structure, but throws for
    // a Rect, which needs its "x".
    if (v->empty()) return false;
    const auto members = JSONEncoder::_getUsefulFieldInfos(t);
    if (members.empty()) return false;
    void* object = slot;
    Value created;
    // A class is built aside and stored at the end, so a failure midway leaves the slot's old
    // object in place. A structure is filled in the slot itself, reset first so that fields
    // outside `members` hold defaults.
    if (t.Kind() == TypeKind::Class) {
        created = t.CreateInstance();
        if (created.IsNone()) return false;
        object = created.AsObject().ptr.get();
    } else {
        Reset(slot, t);
    }
    // The pointer is to the created object, so the upcast must start from that object's own type,
    // not from t.
    const TypeInfo& objectType = t.Kind() == TypeKind::Class ? *created.AsObject().type : t;
    const bool settingsAsset = IsSettingsAsset(t);
    for (const core::FieldInfo* f : members) {
        // The writer leaves a settings asset's own bookkeeping out; it keeps its defaults here.
        if (settingsAsset && (f->Name() == "_status" || f->Name() == "_innerJsonValue")) continue;
        const JsonValue* entry = Member(*v, f->Name());
        // An inherited field is addressed from the part of the object that declares it, which may
        // lie at another address.
        void* holder = objectType.Kind() == TypeKind::Class ? objectType.UpcastTo(object, f->DeclaringType()) : object;
        // A field without an address is set through a Value instead.
        if (void* fs = f->Address(holder)) {
            JSONParser::ParseInto(fs, f->FieldType(), entry);
            (void)depth;
        } else {
            f->SetValue(holder, JSONParser::ParseValue(f->FieldType(), entry));
        }
    }
    if (t.Kind() == TypeKind::Class) t.Store(slot, created);
    return true;
}

// Shared by all Parser objects on the thread; the depth arguments restart at 0 on each step down
// and limit nothing. Leaves count too: a number inside 256 lists is the 257th level and is
// refused.
thread_local int tDepth = 0;

// A constructor that throws gets no destructor call, so it takes back its own increment. For other
// failures the destructor restores the count during unwinding.
struct DepthGuard {
    DepthGuard() {
        if (++tDepth > JSONParser::kMaxDepth) {
            --tDepth;
            codec::ThrowFormat("JSONParser: nesting deeper than " + std::to_string(JSONParser::kMaxDepth));
        }
    }
    ~DepthGuard() { --tDepth; }
};

bool Parser::Into(void* slot, const TypeInfo& t, const JsonValue* v, int depth) {
    DepthGuard guard;
    if (!v || v->is_null()) return false;
    const TypeKind k = t.Kind();
    if (t.IsValueType()) {
        // Enums come before the primitive test, so that their text can be a member name.
        if (k == TypeKind::Enum) return EnumFromText(slot, t, TextOf(*v));
        if (t.IsPrimitive()) return BaseInto(slot, t, TextOf(*v));
        return Members(slot, t, v, depth);
    }
    if (k == TypeKind::Array || k == TypeKind::List) {
        if (!v->is_array()) codec::ThrowInvalidCast("JSONParser: a list is required for " + t.FullName());
        const TypeInfo& et = *t.ElementType();
        const size_t n = v->size();
        // Clearing before the resize keeps old elements from surviving. A null item then gives its
        // element the default: the length of the JSON list is kept.
        t.Clear(slot);
        t.Resize(slot, n);
        for (size_t i = 0; i < n; ++i) {
            const JsonValue* item = &(*v)[i];
            if (void* es = t.ElementAt(slot, i)) {
                JSONParser::ParseInto(es, et, item);
            } else {
                t.SetElement(slot, i, JSONParser::ParseValue(et, item));
            }
        }
        return true;
    }
    if (k == TypeKind::Map) {
        const TypeInfo& kt = *t.KeyType();
        const TypeInfo& vt = *t.ElementType();
        t.Clear(slot);
        // JSON keys are text, so each is wrapped as a JSON string and parsed as the key type: "5"
        // becomes 5 for an integer key.
        auto add = [&](const std::string& key, const JsonValue& value) {
            auto ks = kt.NewSlot();
            auto vs = vt.NewSlot();
            const JsonValue keyText(key);
            JSONParser::ParseInto(ks.get(), kt, &keyText);
            JSONParser::ParseInto(vs.get(), vt, &value);
            t.InsertEntry(slot, ks.get(), vs.get());
        };
        // Two forms are read: [{"1":"a"},{"2":"b"}] gives the same entries as {"1":"a","2":"b"}.
        // Null and empty items add nothing.
        if (v->is_array()) {
            for (const JsonValue& item : *v) {
                if (item.is_null() || (item.is_object() && item.empty())) continue;
                if (!item.is_object()) codec::ThrowInvalidCast("JSONParser: a map entry must be an object in " + t.FullName());
                for (auto it = item.begin(); it != item.end(); ++it) add(it.key(), it.value());
            }
        } else {
            if (!v->is_object()) codec::ThrowInvalidCast("JSONParser: a map is required for " + t.FullName());
            for (auto it = v->begin(); it != v->end(); ++it) add(it.key(), it.value());
        }
        return true;
    }
    if (k == TypeKind::Class && t.Is(core::TypeOf<engine::Object>())) return Members(slot, t, v, depth);
    if (k == TypeKind::Object) return false;  // the object type names no members and no text form
    return BaseInto(slot, t, TextOf(*v));  // text and plain classes
}

}  // namespace

// The reset also removes what a refused conversion left in the slot.
void JSONParser::ParseInto(void* slot, const core::TypeInfo& type, const JsonValue* value) {
    if (!Parser().Into(slot, type, value, 0)) Reset(slot, type);
}

// Parses into a scratch slot, so a missing result can be told from a default, which ParseInto does
// not allow.
core::Value JSONParser::ParseValue(const core::TypeInfo& type, const JsonValue* value) {
    auto slot = type.NewSlot();
    if (!Parser().Into(slot.get(), type, value, 0)) return Value();
    return type.Load(slot.get());
}

void JSONParser::ParseMembersInto(void* object, const core::TypeInfo& type, const JsonValue& map) {
    for (const core::FieldInfo* f : JSONEncoder::_getUsefulFieldInfos(type)) {
        // An absent member is skipped, but one present as null goes through ParseInto and is set
        // to its default. A map that is not an object finds nothing and changes nothing.
        auto it = map.find(f->Name());
        if (it == map.end()) continue;
        void* holder = type.UpcastTo(object, f->DeclaringType());
        if (void* slot = f->Address(holder)) ParseInto(slot, f->FieldType(), &*it);
        else f->SetValue(holder, ParseValue(f->FieldType(), &*it));
    }
}

core::Value JSONParser::_parseBaseData(const core::TypeInfo& type, const std::string& data) {
    auto slot = type.NewSlot();
    // Empty data therefore returns the type's default here, not an empty Value.
    if (!BaseInto(slot.get(), type, data)) return Value();
    return type.Load(slot.get());
}

core::Value JSONParser::_parseStructOrClass(const core::TypeInfo& type, const JsonValue* data) {
    auto slot = type.NewSlot();
    // Calls Members directly, so a plain class is read by its members, whereas Into would treat it
    // as text.
    if (!Parser().Members(slot.get(), type, data, 0)) return Value();
    return type.Load(slot.get());
}

}  // namespace FrameWork::JSON
