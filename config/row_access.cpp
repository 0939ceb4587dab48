#include "config/row_access.h"

#include <cmath>
#include <limits>

#include "core/failures.h"

namespace QuarnCore::RowTypes {
namespace {

using core::TypeInfo;
using core::TypeKind;
using Tag = FieldValue::Tag;

[[noreturn]] void CannotHold(const TypeInfo& t, const char* why) {
    throw core::InvalidCastException(std::string("a field of type ") + t.FullName() + " cannot hold " + why);
}

// An integer value as signed 128-bit-safe pair: (negative, magnitude) folded into int64/uint64 checks.
template <class S>
S Integer(const TypeInfo& t, const FieldValue& v) {
    if (v.IsNone()) return S{};
    long double x;
    switch (v.tag) {
        case Tag::Signed: case Tag::Enum:
            if constexpr (std::is_signed_v<S>) {
                if (v.i < static_cast<int64_t>(std::numeric_limits<S>::min()) ||
                    v.i > static_cast<int64_t>(std::numeric_limits<S>::max()))
                    CannotHold(t, "this number");
            } else {
                if (v.i < 0 || static_cast<uint64_t>(v.i) > static_cast<uint64_t>(std::numeric_limits<S>::max()))
                    CannotHold(t, "this number");
            }
            return static_cast<S>(v.i);
        case Tag::Unsigned:
            if (v.u > static_cast<uint64_t>(std::numeric_limits<S>::max())) CannotHold(t, "this number");
            return static_cast<S>(v.u);
        case Tag::Char: return Integer<S>(t, FieldValue::Unsigned(v.c));
        case Tag::Real:
            x = v.d;
            if (!(x >= static_cast<long double>(std::numeric_limits<S>::min()) &&
                  x <= static_cast<long double>(std::numeric_limits<S>::max())) || std::trunc(v.d) != v.d)
                CannotHold(t, "this number");
            return static_cast<S>(v.d);
        default: CannotHold(t, "a value of another kind");
    }
}

double Real(const TypeInfo& t, const FieldValue& v) {
    switch (v.tag) {
        case Tag::None: return 0;
        case Tag::Real: return v.d;
        case Tag::Signed: return static_cast<double>(v.i);
        case Tag::Unsigned: return static_cast<double>(v.u);
        default: CannotHold(t, "a value of another kind");
    }
}

core::Value ToValue(const TypeInfo& t, const FieldValue& v);

void Store(const TypeInfo& t, void* slot, const FieldValue& v) {
    switch (t.Kind()) {
        case TypeKind::Bool:
            if (v.tag != Tag::Bool && !v.IsNone()) CannotHold(t, "a value of another kind");
            *static_cast<bool*>(slot) = v.b;
            return;
        case TypeKind::Char:
            if (v.tag == Tag::Char || v.IsNone()) *static_cast<char16_t*>(slot) = v.c;
            else *static_cast<char16_t*>(slot) = static_cast<char16_t>(Integer<uint16_t>(t, v));
            return;
        case TypeKind::SByte: *static_cast<int8_t*>(slot) = Integer<int8_t>(t, v); return;
        case TypeKind::Byte: *static_cast<uint8_t*>(slot) = Integer<uint8_t>(t, v); return;
        case TypeKind::Int16: *static_cast<int16_t*>(slot) = Integer<int16_t>(t, v); return;
        case TypeKind::UInt16: *static_cast<uint16_t*>(slot) = Integer<uint16_t>(t, v); return;
        case TypeKind::Int32: *static_cast<int32_t*>(slot) = Integer<int32_t>(t, v); return;
        case TypeKind::UInt32: *static_cast<uint32_t*>(slot) = Integer<uint32_t>(t, v); return;
        case TypeKind::Int64: *static_cast<int64_t*>(slot) = Integer<int64_t>(t, v); return;
        case TypeKind::UInt64: *static_cast<uint64_t*>(slot) = Integer<uint64_t>(t, v); return;
        case TypeKind::Float: *static_cast<float*>(slot) = static_cast<float>(Real(t, v)); return;
        case TypeKind::Double: *static_cast<double*>(slot) = Real(t, v); return;
        case TypeKind::String:
            if (!v.IsNone() && v.tag != Tag::String) CannotHold(t, "a value of another kind");
            if (t.IsNullable()) {
                auto& s = *static_cast<core::NullableString*>(slot);
                if (v.IsNone()) s.reset();
                else s = v.s;
            } else {
                *static_cast<std::string*>(slot) = v.s;
            }
            return;
        case TypeKind::Enum:
            if (v.tag == Tag::Enum && v.type && v.type != &t) CannotHold(t, "a member of another enumeration");
            t.EnumSet(slot, v.IsNone() ? 0 : Integer<int64_t>(t, v.tag == Tag::Enum ? FieldValue::Signed(v.i) : v));
            return;
        case TypeKind::Array:
        case TypeKind::List: {
            if (v.IsNone()) {
                t.Clear(slot);
                return;
            }
            if (v.tag != Tag::Array && v.tag != Tag::List) CannotHold(t, "a single value");
            const TypeInfo& e = *t.ElementType();
            t.Clear(slot);
            t.Resize(slot, v.items.size());
            for (size_t i = 0; i < v.items.size(); ++i) {
                if (void* p = t.ElementAt(slot, i)) Store(e, p, v.items[i]);
                else t.SetElement(slot, i, ToValue(e, v.items[i]));
            }
            return;
        }
        case TypeKind::Class:
            if (v.IsNone() || (v.tag == Tag::Row && !v.row)) {
                t.Store(slot, core::Value());
                return;
            }
            if (v.tag != Tag::Row) CannotHold(t, "a value of another kind");
            t.Store(slot, core::Value(v.row));
            return;
        default:
            t.Store(slot, ToValue(t, v));
            return;
    }
}

core::Value ToValue(const TypeInfo& t, const FieldValue& v) {
    switch (v.tag) {
        case Tag::None: return {};
        case Tag::Bool: return core::Value(v.b);
        case Tag::Char: return core::Value(v.c);
        case Tag::Signed: return core::Value(v.i);
        case Tag::Unsigned: return core::Value(v.u);
        case Tag::Real: return core::Value(v.d);
        case Tag::String: return core::Value(v.s);
        case Tag::Enum: return core::Value(core::EnumValue{v.type ? v.type : &t, v.i});
        case Tag::Row: return core::Value(v.row);
        default: CannotHold(t, "a collection");
    }
}

int DepthOf(const TypeInfo& t) {
    int d = 0;
    for (const TypeInfo* x = &t; x->Kind() == TypeKind::Array; x = x->ElementType()) ++d;
    return d;
}

FieldValue Load(const TypeInfo& t, const void* slot) {
    const CellKind k = CellKindOf(t.Kind());
    switch (t.Kind()) {
        case TypeKind::Bool: return FieldValue::Bool(*static_cast<const bool*>(slot)).Of(k);
        case TypeKind::Char: return FieldValue::Char(*static_cast<const char16_t*>(slot)).Of(k);
        case TypeKind::SByte: return FieldValue::Signed(*static_cast<const int8_t*>(slot)).Of(k);
        case TypeKind::Byte: return FieldValue::Unsigned(*static_cast<const uint8_t*>(slot)).Of(k);
        case TypeKind::Int16: return FieldValue::Signed(*static_cast<const int16_t*>(slot)).Of(k);
        case TypeKind::UInt16: return FieldValue::Unsigned(*static_cast<const uint16_t*>(slot)).Of(k);
        case TypeKind::Int32: return FieldValue::Signed(*static_cast<const int32_t*>(slot)).Of(k);
        case TypeKind::UInt32: return FieldValue::Unsigned(*static_cast<const uint32_t*>(slot)).Of(k);
        case TypeKind::Int64: return FieldValue::Signed(*static_cast<const int64_t*>(slot)).Of(k);
        case TypeKind::UInt64: return FieldValue::Unsigned(*static_cast<const uint64_t*>(slot)).Of(k);
        case TypeKind::Float: return FieldValue::Real(*static_cast<const float*>(slot)).Of(k);
        case TypeKind::Double: return FieldValue::Real(*static_cast<const double*>(slot)).Of(k);
        case TypeKind::String:
            if (t.IsNullable()) {
                const auto& s = *static_cast<const core::NullableString*>(slot);
                return s ? FieldValue::String(*s).Of(k) : FieldValue::None().Of(k);
            }
            return FieldValue::String(*static_cast<const std::string*>(slot)).Of(k);
        case TypeKind::Enum: return FieldValue::Enum(t.EnumGet(slot)).Of(k, &t);
        case TypeKind::Class: {
            core::Value v = t.Load(slot);
            if (v.IsNone()) return FieldValue::None().Of(k, &t);
            ConfigPtr row = v.AsObject().As<Config>();
            if (!row) return FieldValue::None();
            return FieldValue::Row(std::move(row)).Of(k, &t);
        }
        case TypeKind::Array:
        case TypeKind::List: {
            const TypeInfo& e = *t.ElementType();
            std::vector<FieldValue> items;
            size_t n = t.Count(slot);
            items.reserve(n);
            for (size_t i = 0; i < n; ++i) {
                if (const void* p = t.ElementAt(slot, i)) items.push_back(Load(e, p));
                else items.push_back(FieldValue::Bool(t.GetElement(slot, i).AsBool()).Of(CellKind::Bool));
            }
            const TypeInfo* inner = &e;
            while (inner->Kind() == TypeKind::Array || inner->Kind() == TypeKind::List) inner = inner->ElementType();
            FieldValue out = t.Kind() == TypeKind::List ? FieldValue::List(std::move(items))
                                                        : FieldValue::Array(std::move(items), DepthOf(t));
            const bool named = inner->Kind() == TypeKind::Enum || inner->Kind() == TypeKind::Class;
            return out.Of(CellKindOf(inner->Kind()), named ? inner : nullptr);
        }
        default: return FieldValue::None();
    }
}

}  // namespace

FieldValue Get(const Config& row, const RowField& field) {
    const void* slot = Slot(row, field);
    if (!slot) throw core::InvalidOperationException("the field \"" + field.name + "\" cannot be read");
    return Load(*field.type, slot);
}

void Set(Config& row, const RowField& field, const FieldValue& value) {
    void* slot = Slot(row, field);
    if (!slot) throw core::InvalidOperationException("the field \"" + field.name + "\" cannot be written");
    Store(*field.type, slot, value);
}

std::optional<int64_t> EnumByName(ConfigType enumType, std::string_view name) { return enumType->EnumParse(name); }

int64_t EnumMin(ConfigType enumType) {
    const auto& members = enumType->EnumMembersByValue();
    return members.empty() ? 0 : members.front().value;
}

}  // namespace QuarnCore::RowTypes
