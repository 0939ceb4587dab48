#include "config/config_tools.h"

#include "core/failures.h"

#include "config/config_utils.h"
#include "config/table_text.h"

namespace QuarnCore {
namespace {

// Calls add(key, value) for every part of key:value|key:value, refusing a part without ":".
template <class Add>
void Parts(const std::string& text, Add&& add) {
    for (std::string_view part : TableText::Split(text, '|')) {
        std::vector<std::string_view> kv = TableText::Split(part, ':');
        if (kv.size() < 2)
            throw core::ArgumentOutOfRangeException("argument part \"" + std::string(part) + "\" has no \":\"");
        add(std::string(kv[0]), kv[1]);
    }
}

template <class Map, class V>
void AddUnique(Map& map, std::string key, V value) {
    if (!map.emplace(key, std::move(value)).second)
        throw core::ArgumentException("An item with the same key has already been added. Key: " + key);
}

std::optional<ConfigTools::DicAr> SplitValues(const std::optional<std::string>& s, char sep) {
    if (!s || s->empty()) return std::nullopt;
    ConfigTools::DicAr dic;
    Parts(*s, [&](std::string key, std::string_view value) {
        std::vector<std::string> pieces;
        for (std::string_view p : TableText::Split(value, sep)) pieces.emplace_back(p);
        AddUnique(dic, std::move(key), std::move(pieces));
    });
    return dic;
}

}  // namespace

std::optional<ConfigTools::Dic> ConfigTools::getDic(const std::optional<std::string>& s) {
    if (!s || s->empty()) return std::nullopt;
    Dic dic;
    Parts(*s, [&](std::string key, std::string_view value) { AddUnique(dic, std::move(key), std::string(value)); });
    return dic;
}

std::optional<ConfigTools::DicAr> ConfigTools::getDicAr(const std::optional<std::string>& s) {
    return SplitValues(s, '+');
}

std::optional<ConfigTools::DicAr> ConfigTools::getSDicAr(const std::optional<std::string>& s) {
    return SplitValues(s, '~');
}

const core::TypeInfo* ConfigTools::GetArrayElementType(const core::TypeInfo* t) {
    while (t && t->Kind() == core::TypeKind::Array) t = t->ElementType();
    return t;
}

int ConfigTools::GetArrayDimension(const core::TypeInfo* t) {
    int n = 0;
    for (; t && t->Kind() == core::TypeKind::Array; t = t->ElementType()) ++n;
    return n;
}

namespace {
const core::TypeInfo* FirstArgument(const core::TypeInfo* t) {
    return t->Kind() == core::TypeKind::Map ? t->KeyType() : t->ElementType();
}
bool IsGenericCollection(const core::TypeInfo* t) {
    return t && (t->Kind() == core::TypeKind::List || t->Kind() == core::TypeKind::Map);
}
}  // namespace

const core::TypeInfo* ConfigTools::GetGenericElementType(const core::TypeInfo* t) {
    while (IsGenericCollection(t)) t = FirstArgument(t);
    return t;
}

int ConfigTools::GetGenericDimension(const core::TypeInfo* t) {
    int n = 0;
    for (; IsGenericCollection(t); t = FirstArgument(t)) ++n;
    return n;
}

void ConfigTools::WriteSimpleBuffer(const core::TypeInfo* t, const FieldValue& value, ByteBuffer& buffer) {
    ColumnShape shape = RowTypes::ShapeOf(t);
    if (shape.kind == CellKind::None) return;
    ToolsCodec::Write(shape, value, buffer);
}

FieldValue ConfigTools::ReadSimpleBuffer(const core::TypeInfo* t, ByteBuffer& buffer) {
    ColumnShape shape = RowTypes::ShapeOf(t);
    if (shape.kind == CellKind::None) return FieldValue::None();
    return ToolsCodec::Read(shape, buffer);
}

}  // namespace QuarnCore
