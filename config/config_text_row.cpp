// Building a row from the cells of a text table.
#include <string>

#include "config/cell_text.h"
#include "config/config_level_var.h"
#include "config/config_manager.h"
#include "config/config_utils.h"
#include "config/row_access.h"
#include "config/table_text.h"
#include "core/failures.h"

namespace QuarnCore {
namespace {

using Tag = FieldValue::Tag;


// The kinds whose text goes through CellText::Underscores before parsing. The unsigned kinds and
// SByte are left out, so an underscore in such a cell reaches their parser unchanged.
bool Underscored(CellKind k) {
    return k == CellKind::Short || k == CellKind::Int || k == CellKind::Long || k == CellKind::Float ||
           k == CellKind::Double;
}

// Resolves a Double cell that points at a ConfigLevelVar row. There are three outcomes: nullopt
// means the text is no level reference and the caller parses it as a plain number, None means the
// row is missing and the cell fails, and otherwise the value is returned. For "@-level:12" the
// prefix takes 8 characters, row 12 is looked up, and a value of 3.5 comes back as -3.5.
std::optional<FieldValue> Level(std::string_view text, const VaryingExtensionPtr& ex) {
    bool negate = false;
    std::string_view rest;
    if (text.starts_with("@level:")) rest = text.substr(7);
    else if (text.starts_with("@-level:")) { rest = text.substr(8); negate = true; }
    else return std::nullopt;
    std::optional<int64_t> id = CellText::ParseSigned(rest, INT64_MIN, INT64_MAX);
    if (!id) return std::nullopt;
    // The level row itself is fetched under the default extension; the caller's extension matters
    // only when GetValue computes the number.
    auto level = ConfigManager::Instance().GetConfigFromDic<ConfigLevelVar>(*id, VaryingExtension::DefaultEx());
    if (!level) return FieldValue::None();   // a level reference whose row is missing gives no value
    double v = level->GetValue(ex);
    return FieldValue::Real(negate ? -v : v).Of(CellKind::Double);
}

// One scalar (an element, or a whole scalar cell): none when the text does not parse.
std::optional<FieldValue> ParseBase(Config& row, const ColumnShape& shape, std::string_view text,
                                    const VaryingExtensionPtr& ex) {
    const CellKind k = shape.kind;
    // An enum cell is tried as a name first and as a number second. Text that is neither throws
    // instead of returning nullopt, so it ends the whole row parse and not just this cell.
    if (k == CellKind::Enum) {
        if (text.empty()) return FieldValue::Enum(RowTypes::EnumMin(shape.element)).Of(k, shape.element);
        if (auto v = RowTypes::EnumByName(shape.element, text)) return FieldValue::Enum(*v).Of(k, shape.element);
        if (auto n = CellText::ParseSigned(text, INT64_MIN, INT64_MAX)) return FieldValue::Enum(*n).Of(k, shape.element);
        throw core::ArgumentException("Requested value '" + std::string(text) + "' was not found in " +
                                      RowTypes::FullName(shape.element) + ".");
    }
    if (k == CellKind::Row) {
        const std::string simple = RowTypes::SimpleName(shape.element);
        std::optional<int64_t> id = CellText::ParseSigned(text, INT64_MIN, INT64_MAX);
        if (!id) {
            ConfigManager::Error("引用的Config类型" + simple + "的id（" + std::string(text) + "）格式有误，返回空值");
            return std::nullopt;
        }
        // This look-up may parse the referenced row on the spot, re-entering this code for another
        // table. The extension is passed on, so the referenced row is built under the same one.
        ConfigPtr referenced = ConfigManager::Instance().GetConfigFromDic(shape.element, *id, ex);
        if (!referenced) {
            ConfigManager::Error("引用的Config类型" + simple + "的id（" + std::string(text) + "）不存在，返回空值");
            return std::nullopt;
        }
        // Must run before the move below, which leaves referenced empty.
        ConfigUtils::TakeReference(row, referenced);
        return FieldValue::Row(std::move(referenced)).Of(k, shape.element);
    }
    // Empty text means the zero value of the kind, not a failure, so an Int element without text
    // becomes 0. Enum and Row were dealt with above and have their own rules for it.
    if (text.empty()) {
        switch (k) {
            case CellKind::String: return FieldValue::String("").Of(k);
            case CellKind::SByte: case CellKind::Short: case CellKind::Int: case CellKind::Long:
                return FieldValue::Signed(0).Of(k);
            case CellKind::Byte: case CellKind::UShort: case CellKind::UInt: case CellKind::ULong:
                return FieldValue::Unsigned(0).Of(k);
            case CellKind::Float: case CellKind::Double: return FieldValue::Real(0).Of(k);
            case CellKind::Bool: return FieldValue::Bool(false).Of(k);
            case CellKind::Char: return FieldValue::Char(0).Of(k);
            default: return std::nullopt;
        }
    }
    // Declared outside the if because text is a view into it for the rest of the function.
    std::string owned;
    if (Underscored(k) && text.find('_') != std::string_view::npos) {
        owned = CellText::Underscores(text);
        text = owned;
    }
    // Emptiness is tested again because text may have been replaced just above. Text starting with
    // '@' that Level does not recognise goes on to ParseDouble.
    if (k == CellKind::Double && !text.empty() && text.front() == '@')
        if (auto level = Level(text, ex)) {
            if (level->IsNone()) return std::nullopt;
            return level;
        }
    // The bounds carry the width of the field: one signed parser serves SByte with -128..127 as
    // well as Long with the full 64-bit range.
    auto sgn = [&](int64_t lo, int64_t hi) -> std::optional<FieldValue> {
        if (auto v = CellText::ParseSigned(text, lo, hi)) return FieldValue::Signed(*v).Of(k);
        return std::nullopt;
    };
    auto uns = [&](uint64_t hi) -> std::optional<FieldValue> {
        if (auto v = CellText::ParseUnsigned(text, hi)) return FieldValue::Unsigned(*v).Of(k);
        return std::nullopt;
    };
    switch (k) {
        case CellKind::SByte: return sgn(INT8_MIN, INT8_MAX);
        case CellKind::Short: return sgn(INT16_MIN, INT16_MAX);
        case CellKind::Int: return sgn(INT32_MIN, INT32_MAX);
        case CellKind::Long: return sgn(INT64_MIN, INT64_MAX);
        case CellKind::Byte: return uns(UINT8_MAX);
        case CellKind::UShort: return uns(UINT16_MAX);
        case CellKind::UInt: return uns(UINT32_MAX);
        case CellKind::ULong: return uns(UINT64_MAX);
        case CellKind::Float:
            if (auto v = CellText::ParseFloat(text)) return FieldValue::Real(*v).Of(k);
            return std::nullopt;
        case CellKind::Double:
            if (auto v = CellText::ParseDouble(text)) return FieldValue::Real(*v).Of(k);
            return std::nullopt;
        // ParseBool returns a plain bool, so a Bool cell has no failure path here, unlike the
        // numeric kinds.
        case CellKind::Bool: return FieldValue::Bool(CellText::ParseBool(text)).Of(k);
        case CellKind::Char:
            if (auto c = CellText::ParseChar(text)) return FieldValue::Char(*c).Of(k);
            return std::nullopt;
        case CellKind::String: return FieldValue::String(std::string(text)).Of(k);
        default: return std::nullopt;
    }
}

// An array of `depth` levels, the outermost split at the first of `seps`.
std::optional<FieldValue> ParseArray(Config& row, const ColumnShape& shape, std::string_view cell, int depth,
                                     const VaryingExtensionPtr& ex) {
    // Indexed by depth - 1, so the innermost level splits at '#', the second at '|' and the third
    // at '&'. With depth 2, "1#2|3" becomes {{1,2},{3}}. The table has three entries, so depth
    // must stay within 1 to 3.
    static constexpr char kSeps[] = {'#', '|', '&'};
    std::vector<FieldValue> items;
    // Only an empty whole cell gives an empty array here; an empty inner piece has a smaller depth
    // than the shape and goes through Split.
    if (cell.empty() && depth == shape.depth) return FieldValue::Array({}, depth).Of(shape.kind, shape.element);
    for (std::string_view part : TableText::Split(cell, kSeps[depth - 1])) {
        std::optional<FieldValue> v = depth == 1 ? ParseBase(row, shape, part, ex) : ParseArray(row, shape, part, depth - 1, ex);
        // One bad element fails the whole cell; no partly filled array is returned.
        if (!v) return std::nullopt;
        items.push_back(std::move(*v));
    }
    return FieldValue::Array(std::move(items), depth).Of(shape.kind, shape.element);
}

// Records each piece of an asset cell as raw text in the row's asset set. The separators have to
// match those of ParseArray and of the list branch in ParseConfigField, or the recorded names
// would differ from the parsed elements.
void CollectAssets(Config& row, const ColumnShape& shape, std::string_view cell) {
    auto add = [&](std::string_view piece) { row.Assets().emplace(piece); };
    auto hashes = [&](std::string_view s) { for (auto p : TableText::Split(s, '#')) add(p); };
    auto bars = [&](std::string_view s) { for (auto p : TableText::Split(s, '|')) hashes(p); };
    if (shape.depth == 3) for (auto p : TableText::Split(cell, '&')) bars(p);
    else if (shape.depth == 2) bars(cell);
    else if (shape.depth == 1 || shape.list) hashes(cell);
    else add(cell);
}

}  // namespace

// Turns one cell into a value by its shape: array, list or scalar. nullopt means failure, which
// StrInfoChangeToData turns into a rejected row and SetConfigStrValue into a stored None. The row
// is passed in because row references found on the way are registered on it.
std::optional<FieldValue> ConfigUtils::ParseConfigField(Config& row, const ColumnShape& shape, std::string_view cell,
                                                        const VaryingExtensionPtr& exIn) {
    const VaryingExtensionPtr& ex = exIn ? exIn : VaryingExtension::DefaultEx();
    if (shape.kind == CellKind::None) return std::nullopt;
    if (shape.depth > 0) return ParseArray(row, shape, cell, shape.depth, ex);
    if (shape.list) {
        std::vector<FieldValue> items;
        if (!cell.empty())
            for (std::string_view part : TableText::Split(cell, '#')) {
                std::optional<FieldValue> v = ParseBase(row, shape, part, ex);
                if (!v) return std::nullopt;
                items.push_back(std::move(*v));
            }
        // An empty cell skips the split and arrives here with no items, giving an empty list.
        return FieldValue::List(std::move(items)).Of(shape.kind, shape.element);
    }
    return ParseBase(row, shape, cell, ex);
}

// Builds a row of class t from one text line; cells and names run in parallel, and column 0 is the
// id whatever its name. Returns null when t cannot be created or when a cell failed to parse,
// while a layout that does not fit the class throws.
ConfigPtr ConfigUtils::StrInfoChangeToData(int line, const std::vector<std::string>& cells,
                                           const std::vector<std::string>& names, ConfigType t,
                                           const VaryingExtensionPtr& ex) {
    ConfigPtr row = RowTypes::New(t);
    if (!row) return nullptr;
    // Done before the cells are parsed, so the row already knows its extension while its fields
    // are filled.
    if (auto* ref = dynamic_cast<IVaryingExtensionRef*>(row.get())) ref->SetVaryingExtension(ex);
    const RowType& desc = RowTypes::Describe(t);
    // line is 0-based and the messages count from 1, so index 4 is reported as row 5.
    const std::string n = std::to_string(line + 1);
    // Both arms are lasting const strings, so the reference does not bind to a temporary; this is
    // why the shared emptyString is used and not a literal.
    const std::string& idCell = cells.empty() ? ConfigManager::emptyString : cells[0];
    if (idCell.empty()) {
        ConfigManager::Debug("配置表" + desc.simpleName + "导入数据错误（第" + n + "行 , 第1列） ： 数据的ID不能为空，导入数据失败!");
    } else if (auto id = CellText::ParseSigned(CellText::Underscores(idCell), INT64_MIN, INT64_MAX)) {
        row->id = *id;
    } else {
        ConfigManager::Debug("配置表" + desc.simpleName + "导入配置数据id错误（第" + n + "行 , 第1列） ： 数据id号（" + idCell +
                             "）的格式不符合要求，导入配置数据失败!");
    }
    // The fields of the columns, resolved once per table layout and row class on this thread.
    struct Resolved {
        ConfigType type = nullptr;
        std::vector<std::string> names;
        std::vector<const RowField*> fields;
    };
    thread_local Resolved resolved;
    if (resolved.type != t || resolved.names != names) {
        resolved.type = t;
        resolved.names = names;
        resolved.fields.clear();
        for (const std::string& name : names) resolved.fields.push_back(desc.Field(name));
    }
    bool failed = false;
    // The loop runs over the cells, not the names: a short line leaves its remaining fields as the
    // constructor set them, while a line with more cells than names throws.
    for (size_t k = 1; k < cells.size(); ++k) {
        if (k >= names.size())
            throw core::ArgumentOutOfRangeException("row " + idCell + " has " + std::to_string(cells.size()) +
                                                    " cells but the table names " + std::to_string(names.size()) + " columns");
        const RowField* field = resolved.fields[k];
        if (!field)
            throw core::NullReferenceException("the row class " + desc.fullName + " has no public field \"" + names[k] + "\"");
        const std::string& cell = cells[k];
        // An empty cell keeps what the constructor left: a single row reference stays unset
        // without an error being logged, and an existing value such as a default of 5 is kept.
        // Only a field that holds nothing goes on to the parser, which turns an empty array, list
        // or string cell into an empty value instead of none.
        if (cell.empty()) {
            if (field->shape.kind == CellKind::Row && !field->shape.depth && !field->shape.list) continue;
            FieldValue current = RowTypes::Get(*row, *field);
            if (!current.IsNone()) continue;
        }
        if (field->asset && !cell.empty()) CollectAssets(*row, field->shape, cell);
        std::optional<FieldValue> v = ParseConfigField(*row, field->shape, cell, ex);
        if (v) {
            RowTypes::Set(*row, *field, *v);
            continue;
        }
        ConfigManager::Debug("配置表" + desc.simpleName + "解析配置数据错误（第" + n + "行 , 第" + std::to_string(k + 1) +
                             "列） ： （字段名：" + names[k] + "）的数据\"" + cell + "\"的解析失败，导入id为" + idCell +
                             "的配置数据失败!");
        // The loop goes on after a failure so that one import reports the other bad cells of the
        // row too; the row is dropped at the end.
        failed = true;
    }
    return failed ? nullptr : row;
}

// Absent or empty text changes nothing, so this call cannot be used to blank a field. Text that is
// present but does not parse stores None.
void ConfigUtils::SetConfigStrValue(Config& cfg, const std::string& propName, const std::optional<std::string>& strValue,
                                    const VaryingExtensionPtr& ex) {
    if (!strValue || strValue->empty()) return;
    const RowType& desc = RowTypes::Describe(RowTypes::TypeOf(cfg));
    const RowField* field = desc.Field(propName);
    if (!field) {
        LogError(desc.fullName + "类中不存在" + propName + "属性，修改失败！");
        return;
    }
    std::optional<FieldValue> v = ParseConfigField(cfg, field->shape, *strValue, ex);
    RowTypes::Set(cfg, *field, v ? *v : FieldValue::None());
}

// Hands the value to the field without any parsing or check of its kind here; an unknown name is
// logged and leaves the row unchanged.
void ConfigUtils::SetConfigValue(Config& cfg, const std::string& propName, const FieldValue& value) {
    const RowType& desc = RowTypes::Describe(RowTypes::TypeOf(cfg));
    const RowField* field = desc.Field(propName);
    if (!field) {
        LogError(desc.fullName + "类中不存在" + propName + "属性，修改失败！");
        return;
    }
    RowTypes::Set(cfg, *field, value);
}

// None is the answer both for an unknown name and for a field that holds nothing; only the log
// message tells the two apart.
FieldValue ConfigUtils::GetConfigValue(const Config& cfg, const std::string& propName) {
    const RowType& desc = RowTypes::Describe(RowTypes::TypeOf(cfg));
    const RowField* field = desc.Field(propName);
    if (!field) {
        LogError(desc.fullName + "类中不存在" + propName + "属性，获取失败！");
        return FieldValue::None();
    }
    return RowTypes::Get(cfg, *field);
}

// Registers a referenced row, which must not be null, on the row that refers to it. The referenced
// row's own list is appended as well, so the list is flat: if B already holds C, a row referring
// to B gets B and C. Repeats are not filtered out.
void ConfigUtils::TakeReference(Config& row, const ConfigPtr& referenced) {
    if (auto* holder = dynamic_cast<IConfigRef*>(&row)) {
        if (std::vector<ConfigPtr>* list = holder->ConfigRef()) {
            list->push_back(referenced);
            if (auto* inner = dynamic_cast<IConfigRef*>(referenced.get()))
                if (std::vector<ConfigPtr>* more = inner->ConfigRef())
                    list->insert(list->end(), more->begin(), more->end());
        }
    }
    // Runs even when the row keeps no reference list, so a row's assets include those of the rows
    // it refers to.
    row.Assets().insert(referenced->Assets().begin(), referenced->Assets().end());
}

}  // namespace QuarnCore
