// Writing the parsed rows of a table back in the text form.
#include <string>

#include "config/cell_text.h"
#include "config/config_manager.h"
#include "config/config_utils.h"
#include "config/row_access.h"
#include "core/failures.h"

namespace QuarnCore {
namespace {

std::string Scalar(const FieldValue& v) {
    using Tag = FieldValue::Tag;
    switch (v.tag) {
        case Tag::None: return "";
        case Tag::Signed: case Tag::Enum: return std::to_string(v.i);
        case Tag::Unsigned: return std::to_string(v.u);
        case Tag::Real: return v.kind == CellKind::Float ? CellText::FormatFloat(static_cast<float>(v.d)) : CellText::FormatDouble(v.d);
        case Tag::Bool: return v.b ? "1" : "0";
        case Tag::Char: return CellText::FormatChar(v.c);
        case Tag::String: return v.s;
        case Tag::Row: return std::to_string(v.row->id);
        case Tag::Array: case Tag::List: break;
    }
    throw core::InvalidCastException("a nested collection is not a table cell");
}

void Join(std::string& out, const FieldValue& v, int depth, bool rows) {
    static constexpr char kSeps[] = {'#', '|', '&'};
    for (size_t i = 0; i < v.items.size(); ++i) {
        if (i) out += kSeps[depth - 1];
        const FieldValue& item = v.items[i];
        if (depth > 1) {
            if (item.tag != FieldValue::Tag::Array)
                throw core::NullReferenceException("an inner array of the cell is none");
            Join(out, item, depth - 1, rows);
        } else {
            if (rows && item.tag != FieldValue::Tag::Row)
                throw core::NullReferenceException("an element of an array of rows is none");
            out += Scalar(item);
        }
    }
}

}  // namespace

std::string ConfigUtils::FormatCell(const ColumnShape& shape, const FieldValue& value) {
    if (value.IsNone()) return "";
    if (value.tag == FieldValue::Tag::List) {
        // Row ids for a list of rows; the elements' own text for a list of other values, which
        // the reader takes back the same way.
        std::string out;
        for (size_t i = 0; i < value.items.size(); ++i) {
            const FieldValue& item = value.items[i];
            if (shape.kind == CellKind::Row && item.tag != FieldValue::Tag::Row)
                throw core::NullReferenceException("an element of a list of rows is none");
            if (i) out += '#';
            out += Scalar(item);
        }
        return out;
    }
    if (value.tag == FieldValue::Tag::Array) {
        std::string out;
        Join(out, value, value.depth ? value.depth : shape.depth, shape.kind == CellKind::Row);
        return out;
    }
    return Scalar(value);
}

std::optional<std::string> ConfigManager::ExportStrInfo(ConfigType type) {
    if (!IsConfigClass(type)) {
        Debug("导出类型" + (type ? RowTypes::SimpleName(type) : std::string()) + "错误！该类型未继承Config或不是Config");
        return std::nullopt;
    }
    IdMap<ExMap>* ids = mParsed.Find(type);
    if (!ids) {
        Debug("导出类型" + RowTypes::SimpleName(type) + "不存在！该类型未在数据字典中");
        return std::nullopt;
    }
    const RowType& desc = RowTypes::Describe(type);
    std::string out;
    auto line = [&](auto&& cell) {
        for (size_t c = 0; c < desc.exportColumns.size(); ++c) {
            if (c) out += '\t';
            out += cell(c, *desc.exportColumns[c]);
        }
        out += "\r\n";
    };
    line([](size_t, const RowField& f) { return f.shape.columnType; });
    line([](size_t c, const RowField& f) { return f.comment ? *f.comment : "注释" + std::to_string(c + 1); });
    line([](size_t, const RowField& f) { return f.name; });
    std::vector<int64_t> order;
    for (auto& e : *ids) order.push_back(e.id);
    for (int64_t id : order) {
        ConfigPtr* row = FindParsed(type, id, VaryingExtension::DefaultEx());
        if (!row)
            throw core::ArgumentException("row " + std::to_string(id) + " of " + desc.simpleName +
                                          " is cached only under other extensions");
        const Config& r = **row;
        line([&](size_t, const RowField& f) { return ConfigUtils::FormatCell(f.shape, RowTypes::Get(r, f)); });
    }
    return out;
}

}  // namespace QuarnCore
