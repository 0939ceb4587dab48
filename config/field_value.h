// FieldValue: one decoded value of a row field (scalar, enumeration, row reference, array or list).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "config/config.h"
#include "config/row_type.h"

namespace QuarnCore {

// Scalars keep their kind's natural carrier (signed and unsigned integers widened to 64 bits, reals
// as double, a float's value exactly representable); the field's declared type narrows them when
// they are stored. Arrays and lists hold their elements in order.
struct FieldValue {
    enum class Tag : uint8_t { None, Signed, Unsigned, Real, Bool, Char, String, Enum, Row, Array, List };

    Tag tag = Tag::None;
    CellKind kind = CellKind::None;   // the declared scalar kind (of the elements, for arrays and lists)
    ConfigType type = nullptr;        // the enumeration or row type, when the kind is one of those
    uint8_t depth = 0;                // array levels of an Array value (1 to 3)
    int64_t i = 0;          // Signed, Enum
    uint64_t u = 0;         // Unsigned
    double d = 0;           // Real
    bool b = false;         // Bool
    char16_t c = 0;         // Char
    std::string s;          // String
    ConfigPtr row;          // Row
    std::vector<FieldValue> items;   // Array, List

    static FieldValue None() { return {}; }
    static FieldValue Signed(int64_t v) { FieldValue f; f.tag = Tag::Signed; f.i = v; return f; }
    static FieldValue Unsigned(uint64_t v) { FieldValue f; f.tag = Tag::Unsigned; f.u = v; return f; }
    static FieldValue Real(double v) { FieldValue f; f.tag = Tag::Real; f.d = v; return f; }
    static FieldValue Bool(bool v) { FieldValue f; f.tag = Tag::Bool; f.b = v; return f; }
    static FieldValue Char(char16_t v) { FieldValue f; f.tag = Tag::Char; f.c = v; return f; }
    static FieldValue String(std::string v) { FieldValue f; f.tag = Tag::String; f.s = std::move(v); return f; }
    static FieldValue Enum(int64_t v) { FieldValue f; f.tag = Tag::Enum; f.i = v; return f; }
    static FieldValue Row(ConfigPtr v) { FieldValue f; f.tag = Tag::Row; f.row = std::move(v); return f; }
    static FieldValue Array(std::vector<FieldValue> v, int levels) {
        FieldValue f;
        f.tag = Tag::Array;
        f.items = std::move(v);
        f.depth = static_cast<uint8_t>(levels);
        return f;
    }
    static FieldValue List(std::vector<FieldValue> v) { FieldValue f; f.tag = Tag::List; f.items = std::move(v); return f; }

    bool IsNone() const { return tag == Tag::None; }
    FieldValue& Of(CellKind k, ConfigType t = nullptr) & { kind = k; type = t; return *this; }
    FieldValue&& Of(CellKind k, ConfigType t = nullptr) && { kind = k; type = t; return std::move(*this); }
};

}  // namespace QuarnCore
