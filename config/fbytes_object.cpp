// Reflective object encoding of FBytes: values walked by their run-time type descriptions.
//
// Value encoding by declared type T (first matching row):
//   integer kinds u8 i16 u16 i32 u32 i64, enumerations   tagged integer of the value widened to i64
//   bool                                                 one byte 1 / 0
//   float, double                                        Write(float) / Write(double)
//   text                                                 Write(string), a missing text as empty
//   object type, abstract class                          concrete full name as text, then the value
//                                                        encoded again with the concrete class
//   FBytes                                               its first Length bytes as a byte array
//   array of bytes                                       Write(byte[])
//   array                                                count (tagged), then each element
//   map                                                  count (tagged), then key and value per entry
//   list                                                 count (tagged), then each item
//   any other class or structure                         object section:
//       count of records (tagged), then per public instance field with a value:
//       name (text), [declared type's full name (text) when it is a class other than text], value
#include <algorithm>
#include <limits>

#include "core/codec_support.h"
#include "config/fbytes.h"
#include "config/serial_types.h"
#include "core/failures.h"
#include "core/type_of.h"
#include "core/value.h"

namespace FrameWork {
namespace {

using core::TypeInfo;
using core::TypeKind;
using core::Value;

constexpr int kMaxDepth = FBytes::kMaxDecodeDepth;

[[noreturn]] void FailDepth() {
    codec::ThrowFormat("FBytes: nesting deeper than " + std::to_string(kMaxDepth) + " levels");
}

const TypeInfo& FBytesType() { return core::TypeOf<FBytes>(); }

bool IsTaggedIntegerKind(TypeKind k) {
    switch (k) {
        case TypeKind::Byte: case TypeKind::Int16: case TypeKind::UInt16:
        case TypeKind::Int32: case TypeKind::UInt32: case TypeKind::Int64: case TypeKind::Enum:
            return true;
        default:
            return false;
    }
}

// The declared type does not fix the concrete class: the name of the value's class goes first.
bool IsPolymorphic(const TypeInfo& t) {
    return t.Kind() == TypeKind::Object || (t.Kind() == TypeKind::Class && t.IsAbstract() && &t != &FBytesType());
}

// Field records name the declared type when it is a class other than text.
bool NamesDeclaredType(const TypeInfo& t) { return t.IsClass() && t.Kind() != TypeKind::String; }

int64_t LoadInteger(const TypeInfo& t, const void* slot) {
    switch (t.Kind()) {
        case TypeKind::Byte: return *static_cast<const uint8_t*>(slot);
        case TypeKind::Int16: return *static_cast<const int16_t*>(slot);
        case TypeKind::UInt16: return *static_cast<const uint16_t*>(slot);
        case TypeKind::Int32: return *static_cast<const int32_t*>(slot);
        case TypeKind::UInt32: return *static_cast<const uint32_t*>(slot);
        case TypeKind::Int64: return *static_cast<const int64_t*>(slot);
        default: return t.EnumGet(slot);
    }
}

void StoreInteger(const TypeInfo& t, void* slot, int64_t v) {
    switch (t.Kind()) {
        case TypeKind::Byte: *static_cast<uint8_t*>(slot) = static_cast<uint8_t>(v); break;
        case TypeKind::Int16: *static_cast<int16_t*>(slot) = static_cast<int16_t>(v); break;
        case TypeKind::UInt16: *static_cast<uint16_t*>(slot) = static_cast<uint16_t>(v); break;
        case TypeKind::Int32: *static_cast<int32_t*>(slot) = static_cast<int32_t>(v); break;
        case TypeKind::UInt32: *static_cast<uint32_t*>(slot) = static_cast<uint32_t>(v); break;
        case TypeKind::Int64: *static_cast<int64_t*>(slot) = v; break;
        default: t.EnumSet(slot, v); break;
    }
}

// Fewest bytes a value of `t` takes in the stream (0 for none); bounds forged counts.
int MinEncodedBytes(const TypeInfo& t) {
    if (IsTaggedIntegerKind(t.Kind())) return 2;
    switch (t.Kind()) {
        case TypeKind::Bool: return 1;
        case TypeKind::Float: return 4;
        case TypeKind::Double: return 8;
        default: return 2;  // text head, count heads, object sections
    }
}

// The object held by a class slot, as a pointer to an object of `as` (a base of its class).
struct HeldObject {
    std::shared_ptr<void> object;  // most derived
    const TypeInfo* dynamic = nullptr;
};

HeldObject SlotObject(const TypeInfo& t, const void* slot) {
    HeldObject h;
    h.object = t.SlotObject(slot, h.dynamic);
    return h;
}

class Writer {
public:
    explicit Writer(FBytes& out) : out_(out) {}

    void Value(const void* slot, const TypeInfo& t, int depth);
    void Object(const void* object, const TypeInfo& t, int depth);  // object section of a class/struct

private:
    void Element(const void* container, const TypeInfo& ct, const TypeInfo& et, size_t i, int depth);
    FBytes& out_;
};

void Writer::Element(const void* container, const TypeInfo& ct, const TypeInfo& et, size_t i, int depth) {
    const void* es = ct.ElementAt(container, i);
    if (es) {
        if (et.Kind() == TypeKind::String && et.IsNullable() && !*static_cast<const core::NullableString*>(es)) {
            out_.Write(std::string_view());
            return;
        }
        if (et.Kind() == TypeKind::Class && !SlotObject(et, es).object)
            codec::ThrowNullReference("FBytes.EncodeWrite: a missing element of " + ct.FullName());
        if (et.Kind() == TypeKind::Object && static_cast<const core::Value*>(es)->IsNone())
            codec::ThrowNullReference("FBytes.EncodeWrite: a missing element of " + ct.FullName());
        Value(es, et, depth);
        return;
    }
    // Elements without an address (bit vectors): through a temporary slot.
    auto tmp = et.NewSlot();
    et.Store(tmp.get(), ct.GetElement(container, i));
    Value(tmp.get(), et, depth);
}

void Writer::Value(const void* slot, const TypeInfo& t, int depth) {
    if (depth > kMaxDepth) FailDepth();
    const TypeKind k = t.Kind();
    if (IsTaggedIntegerKind(k)) {
        out_.WriteInteger(LoadInteger(t, slot));
        return;
    }
    switch (k) {
        case TypeKind::Bool: out_.Write(*static_cast<const bool*>(slot)); return;
        case TypeKind::Float: out_.Write(*static_cast<const float*>(slot)); return;
        case TypeKind::Double: out_.Write(*static_cast<const double*>(slot)); return;
        case TypeKind::String:
            if (t.IsNullable()) out_.Write(*static_cast<const core::NullableString*>(slot));
            else out_.Write(*static_cast<const std::string*>(slot));
            return;
        default: break;
    }
    if (k == TypeKind::Object) {
        const core::Value& v = *static_cast<const core::Value*>(slot);
        const TypeInfo* concrete = v.Type();
        if (!concrete) codec::ThrowNullReference("FBytes.EncodeWrite: a missing value of the object type");
        out_.Write(concrete->FullName());
        auto tmp = concrete->NewSlot();
        concrete->Store(tmp.get(), v);
        Value(tmp.get(), *concrete, depth + 1);
        return;
    }
    if (k == TypeKind::Class && &t == &FBytesType()) {
        const HeldObject h = SlotObject(t, slot);
        if (!h.object) codec::ThrowNullReference("FBytes.EncodeWrite: a missing FBytes");
        const auto* b = static_cast<const FBytes*>(h.object.get());
        out_.Write(b->GetRealSizeBytes());
        return;
    }
    if (k == TypeKind::Class && t.IsAbstract()) {
        const HeldObject h = SlotObject(t, slot);
        if (!h.object) codec::ThrowNullReference("FBytes.EncodeWrite: a missing value of " + t.FullName());
        out_.Write(h.dynamic->FullName());
        Object(h.object.get(), *h.dynamic, depth + 1);
        return;
    }
    if (k == TypeKind::Array || k == TypeKind::List) {
        const TypeInfo& et = *t.ElementType();
        const size_t n = t.Count(slot);
        if (k == TypeKind::Array && et.Kind() == TypeKind::Byte) {
            out_.Write(*static_cast<const std::vector<uint8_t>*>(slot));
            return;
        }
        out_.WriteInteger(static_cast<int64_t>(n));
        for (size_t i = 0; i < n; ++i) Element(slot, t, et, i, depth + 1);
        return;
    }
    if (k == TypeKind::Map) {
        const TypeInfo& kt = *t.KeyType();
        const TypeInfo& vt = *t.ElementType();
        out_.WriteInteger(static_cast<int64_t>(t.Count(slot)));
        t.ForEachEntry(slot, [&](const void* key, const void* value) {
            Value(key, kt, depth + 1);
            if (vt.Kind() == TypeKind::String && vt.IsNullable() && !*static_cast<const core::NullableString*>(value)) {
                out_.Write(std::string_view());
                return;
            }
            if ((vt.Kind() == TypeKind::Class && !SlotObject(vt, value).object) ||
                (vt.Kind() == TypeKind::Object && static_cast<const core::Value*>(value)->IsNone()))
                codec::ThrowNullReference("FBytes.EncodeWrite: a missing value in " + t.FullName());
            Value(value, vt, depth + 1);
        });
        return;
    }
    if (k == TypeKind::Class) {
        const HeldObject h = SlotObject(t, slot);
        if (!h.object) codec::ThrowNullReference("FBytes.EncodeWrite: a missing value of " + t.FullName());
        // Written as the declared class, whatever the concrete one.
        Object(h.dynamic->UpcastTo(h.object.get(), t), t, depth + 1);
        return;
    }
    // Structures, and every kind without a row of its own (u64, i8, char): an object section.
    Object(slot, t, depth + 1);
}

// Whether a field's value counts as missing (skipped in object sections).
bool IsMissing(const TypeInfo& ft, const void* fs) {
    switch (ft.Kind()) {
        case TypeKind::String: return ft.IsNullable() && !*static_cast<const core::NullableString*>(fs);
        case TypeKind::Object: return static_cast<const core::Value*>(fs)->IsNone();
        case TypeKind::Class: return !SlotObject(ft, fs).object;
        default: return false;
    }
}

// The slot of field f in object (a temporary one for fields without storage of their own).
const void* FieldSlot(const core::FieldInfo& f, const void* holder, std::shared_ptr<void>& tmp) {
    if (const void* fs = f.Address(holder)) return fs;
    const TypeInfo& ft = f.FieldType();
    tmp = ft.NewSlot();
    ft.Store(tmp.get(), f.GetValue(holder));
    return tmp.get();
}

void Writer::Object(const void* object, const TypeInfo& t, int depth) {
    if (depth > kMaxDepth) FailDepth();
    const bool hasMembers = t.Kind() == TypeKind::Class || t.Kind() == TypeKind::Struct;
    if (!hasMembers) {
        out_.WriteInteger(0);
        return;
    }
    // The count of records goes first: fields whose value is missing write none.
    const auto& fields = t.Fields();
    const bool isClass = t.Kind() == TypeKind::Class;
    auto holderOf = [&](const core::FieldInfo* f) -> const void* {
        return isClass ? t.UpcastTo(const_cast<void*>(object), f->DeclaringType()) : object;
    };
    int64_t count = 0;
    for (const core::FieldInfo* f : fields) {
        std::shared_ptr<void> tmp;
        if (!IsMissing(f->FieldType(), FieldSlot(*f, holderOf(f), tmp))) ++count;
    }
    out_.WriteInteger(count);
    for (const core::FieldInfo* f : fields) {
        const TypeInfo& ft = f->FieldType();
        std::shared_ptr<void> tmp;
        const void* fs = FieldSlot(*f, holderOf(f), tmp);
        if (IsMissing(ft, fs)) continue;
        out_.Write(f->Name());
        if (NamesDeclaredType(ft)) out_.Write(ft.FullName());
        Value(fs, ft, depth + 1);
    }
}

class Reader {
public:
    explicit Reader(FBytes& in) : in_(in) {}
    // Decodes a value of `t` into `slot` (a slot of type t).
    void Value(void* slot, const TypeInfo& t, int depth);
    core::Value NewValue(const TypeInfo& t, int depth) {
        auto tmp = t.NewSlot();
        Value(tmp.get(), t, depth);
        return t.Load(tmp.get());
    }
    // A type named in the stream: resolved through the registry and accepted only as `declared`
    // (or anything serialisable where the object type is declared).
    const TypeInfo& NamedType(const TypeInfo& declared);
    // Object section into an existing object of `t`.
    void Object(void* object, const TypeInfo& t, int depth);

private:
    size_t Count(const TypeInfo& elementType);
    FBytes& in_;
};

size_t Reader::Count(const TypeInfo& elementType) {
    const int64_t n = in_.ReadInteger();
    const int64_t room = static_cast<int64_t>(in_.Capacity()) - in_.Position;
    if (n < 0 || n > room / std::max(MinEncodedBytes(elementType), 1))
        codec::ThrowFormat("FBytes.DecodeRead invalid count " + std::to_string(n));
    return static_cast<size_t>(n);
}

const TypeInfo& Reader::NamedType(const TypeInfo& declared) {
    const std::string name = in_.ReadString();
    if (name == declared.FullName()) return declared;
    const TypeInfo* t = FBytes::ResolveSerializableType(name);
    if (!t) codec::ThrowInvalidOperation("not found type data");
    if (declared.Kind() != TypeKind::Object && !t->Is(declared))
        codec::ThrowInvalidCast("FBytes.DecodeRead type " + name + " is not a " + declared.FullName());
    return *t;
}

void Reader::Value(void* slot, const TypeInfo& t, int depth) {
    if (depth > kMaxDepth) FailDepth();
    const TypeKind k = t.Kind();
    if (IsTaggedIntegerKind(k)) {
        StoreInteger(t, slot, in_.ReadInteger());
        return;
    }
    switch (k) {
        case TypeKind::Bool: *static_cast<bool*>(slot) = in_.ReadBool(); return;
        case TypeKind::Float: *static_cast<float*>(slot) = in_.ReadFloat(); return;
        case TypeKind::Double: *static_cast<double*>(slot) = in_.ReadDouble(); return;
        case TypeKind::String:
            if (t.IsNullable()) *static_cast<core::NullableString*>(slot) = in_.ReadString();
            else *static_cast<std::string*>(slot) = in_.ReadString();
            return;
        default: break;
    }
    if (k == TypeKind::Object || (k == TypeKind::Class && t.IsAbstract() && &t != &FBytesType())) {
        const TypeInfo& concrete = NamedType(t);
        if (IsPolymorphic(concrete))
            codec::ThrowInvalidCast("FBytes.DecodeRead type " + concrete.FullName() + " is not a concrete class");
        t.Store(slot, NewValue(concrete, depth + 1));
        return;
    }
    if (k == TypeKind::Class && &t == &FBytesType()) {
        auto b = std::make_shared<FBytes>(FBytes(in_.ReadBytes(), true));
        t.Store(slot, core::Value(b));
        return;
    }
    if (k == TypeKind::Array || k == TypeKind::List) {
        const TypeInfo& et = *t.ElementType();
        if (k == TypeKind::Array && et.Kind() == TypeKind::Byte) {
            *static_cast<std::vector<uint8_t>*>(slot) = in_.ReadBytes();
            return;
        }
        const size_t n = Count(et);
        t.Clear(slot);
        if (k == TypeKind::List) t.Reserve(slot, n);
        t.Resize(slot, n);
        for (size_t i = 0; i < n; ++i) {
            if (void* es = t.ElementAt(slot, i)) Value(es, et, depth + 1);
            else t.SetElement(slot, i, NewValue(et, depth + 1));
        }
        return;
    }
    if (k == TypeKind::Map) {
        const TypeInfo& kt = *t.KeyType();
        const TypeInfo& vt = *t.ElementType();
        const size_t n = Count(kt);
        t.Clear(slot);
        for (size_t i = 0; i < n; ++i) {
            auto key = kt.NewSlot();
            auto value = vt.NewSlot();
            Value(key.get(), kt, depth + 1);
            Value(value.get(), vt, depth + 1);
            t.InsertEntry(slot, key.get(), value.get());
        }
        return;
    }
    if (k == TypeKind::Class) {
        core::Value obj = t.CreateInstance();
        if (obj.IsNone()) codec::ThrowInvalidOperation("FBytes.DecodeRead cannot create " + t.FullName());
        const core::ObjectRef& ref = obj.AsObject();
        Object(ref.type->UpcastTo(ref.ptr.get(), t), t, depth + 1);
        t.Store(slot, obj);
        return;
    }
    // Structures start from a default instance; kinds written as an empty object section (u64,
    // i8, char) decode as their default value.
    auto fresh = t.NewSlot();
    t.CopySlot(slot, fresh.get());
    Object(slot, t, depth + 1);
}

void Reader::Object(void* object, const TypeInfo& t, int depth) {
    if (depth > kMaxDepth) FailDepth();
    const int64_t n = in_.ReadInteger();
    const int64_t room = static_cast<int64_t>(in_.Capacity()) - in_.Position;
    if (n < 0 || n > room / 4) codec::ThrowFormat("FBytes.DecodeRead invalid field count " + std::to_string(n));
    const bool hasMembers = t.Kind() == TypeKind::Class || t.Kind() == TypeKind::Struct;
    for (int64_t i = 0; i < n; ++i) {
        const std::string name = in_.ReadString();
        const core::FieldInfo* f = hasMembers ? t.FindField(name, core::kPublicInstance) : nullptr;
        if (!f) codec::ThrowInvalidOperation("FBytes.DecodeRead not found field " + name);
        const TypeInfo& ft = f->FieldType();
        const TypeInfo& vt = NamesDeclaredType(ft) ? NamedType(ft) : ft;
        void* holder = t.Kind() == TypeKind::Class ? t.UpcastTo(object, f->DeclaringType()) : object;
        void* fs = f->Address(holder);
        if (fs && &vt == &ft) {
            Value(fs, ft, depth + 1);
        } else {
            f->SetValue(holder, NewValue(vt, depth + 1));
        }
    }
}

}  // namespace

const core::TypeInfo* FBytes::ResolveSerializableType(const std::string& name) {
    return SerialTypes::Resolve(name);
}

FBytes& FBytes::EncodeObject(const core::Value& obj, FBytes& bytes) {
    const TypeInfo* t = obj.Type();
    if (!t) codec::ThrowArgumentNull("FBytes.EncodeObject: a missing object cannot be encoded");
    bytes.Write(t->FullName());
    return Encode(obj, bytes);
}

FBytes FBytes::EncodeObject(const core::Value& obj) {
    FBytes bytes(32);
    EncodeObject(obj, bytes);
    return bytes;
}

FBytes& FBytes::Encode(const core::Value& obj, FBytes& bytes) {
    const TypeInfo* t = obj.Type();
    if (!t) codec::ThrowArgumentNull("FBytes.Encode: a missing object cannot be encoded");
    EncodeWrite(bytes, obj, *t);
    return bytes;
}

FBytes FBytes::Encode(const core::Value& obj) {
    FBytes bytes(32);
    Encode(obj, bytes);
    return bytes;
}

core::Value FBytes::DecodeObject(FBytes& bytes) {
    const std::string name = bytes.ReadString();
    const TypeInfo* t = ResolveSerializableType(name);
    if (!t) codec::ThrowInvalidOperation("not found type data");
    return DecodeRead(bytes, *t);
}

core::Value FBytes::Decode(FBytes& bytes, const core::TypeInfo& t) { return DecodeRead(bytes, t); }

void FBytes::EncodeWrite(FBytes& bytes, const core::Value& obj, const core::TypeInfo& t) {
    // An object of exactly this class or structure is walked in place.
    if (obj.IsObject() && obj.AsObject().type == &t && &t != &FBytesType() &&
        (t.Kind() == TypeKind::Struct || (t.Kind() == TypeKind::Class && !t.IsAbstract()))) {
        Writer(bytes).Object(obj.AsObject().ptr.get(), t, 1);
        return;
    }
    auto slot = t.NewSlot();
    t.Store(slot.get(), obj);
    Writer(bytes).Value(slot.get(), t, 0);
}

core::Value FBytes::DecodeRead(FBytes& bytes, const core::TypeInfo& t) { return Reader(bytes).NewValue(t, 0); }

void FBytes::Decode(const core::Value& obj, FBytes& bytes) {
    if (!obj.IsObject()) codec::ThrowArgumentNull("FBytes.Decode: a missing object cannot be filled");
    const core::ObjectRef& ref = obj.AsObject();
    const TypeInfo& t = *ref.type;
    const auto fields = t.GetFields(core::kPublic | core::kInstance | core::kStatic);
    if (fields.size() > 255) codec::ThrowNotSupported("FBytes.Decode: more than 255 public fields in " + t.FullName());
    Reader reader(bytes);
    constexpr uint8_t kNone = 255;
    uint8_t pending = kNone;
    for (size_t i = 0; i < fields.size(); ++i) {
        if (pending == kNone) pending = bytes.ReadByte();
        if (pending != i) continue;
        const core::FieldInfo* f = fields[i];
        void* holder = f->IsStatic() ? nullptr : t.UpcastTo(ref.ptr.get(), f->DeclaringType());
        if (void* fs = f->Address(holder)) reader.Value(fs, f->FieldType(), 1);
        else f->SetValue(holder, reader.NewValue(f->FieldType(), 1));
        pending = kNone;
    }
}

}  // namespace FrameWork
