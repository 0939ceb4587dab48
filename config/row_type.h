// Row types of the configuration store: the column shape of each public field, read from the type registry.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "config/config.h"
#include "core/value.h"

namespace QuarnCore {

using ConfigType = const core::TypeInfo*;

template <class M>
ConfigType RowTypeOf() {
    return &core::TypeOf<M>();
}

// The kind of one scalar cell (or of the elements of an array or list).
enum class CellKind : uint8_t {
    None,   // no column type: the field can never pass the header check
    SByte, Byte, Short, UShort, Int, UInt, Long, ULong, Float, Double, Bool, Char, String, Enum, Row,
};

// The cell kind of a value of the type kind `k`; every class counts as a row here.
CellKind CellKindOf(core::TypeKind k);

// How a field's values are written in a table: scalar kind, array depth (0 to 3) or list.
struct ColumnShape {
    CellKind kind = CellKind::None;
    int depth = 0;
    bool list = false;
    ConfigType element = nullptr;   // the scalar, enumeration or row type of the elements
    std::string columnType;         // the types-line name; empty when the field has none
};

// One public field of a row type.
struct RowField {
    std::string name;
    bool readonly = false;
    bool asset = false;                   // marked ConfigAssetAttribute and its column type holds "string"
    std::optional<std::string> comment;   // ConfigCommentAttribute text
    ConfigType declaringType = nullptr;
    ConfigType type = nullptr;
    ColumnShape shape;
    ConfigType refElement = nullptr;      // element type through up to three array levels or a generic's first argument
    const core::FieldInfo* info = nullptr;
};

// The description the store works from; built once per type from the registry.
struct RowType {
    ConfigType type = nullptr;
    std::string simpleName;
    std::string fullName;
    ConfigType base = nullptr;
    bool isAbstract = false;
    bool isConfig = false;                 // not an interface, and Config is the type or a base of it
    std::vector<RowField> fields;          // own fields first in declaration order, then the bases'
    std::vector<const RowField*> exportColumns;   // readonly fields, topmost class first
    std::unordered_map<std::string_view, const RowField*> byName;

    const RowField* Field(std::string_view name) const {
        auto it = byName.find(name);
        return it == byName.end() ? nullptr : it->second;
    }
};

namespace RowTypes {

const RowType& Describe(ConfigType type);
std::string SimpleName(ConfigType type);
std::string FullName(ConfigType type);
ConfigType ByFullName(std::string_view fullName);   // none when the registry has no such type
ConfigPtr New(ConfigType type);                     // a default instance, none when none can be made
ConfigType TypeOf(const Config& row);               // the row's own class
ColumnShape ShapeOf(ConfigType fieldType);          // the column shape of a field of that type
// The row as the object of the field's declaring type, for slot access.
void* Slot(Config& row, const RowField& field);
const void* Slot(const Config& row, const RowField& field);

}  // namespace RowTypes
}  // namespace QuarnCore
