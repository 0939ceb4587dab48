// The header check of a text table against its row class.
#include "config/config_utils.h"

#include "config/config_manager.h"
#include "core/failures.h"

namespace QuarnCore {
namespace {

std::string Quoted(const std::string& s) { return "\"" + s + "\""; }

}  // namespace

bool ConfigUtils::CheckConfig(ConfigType t, const std::vector<std::string>& names, const std::vector<std::string>& types,
                              bool debugMode) {
    const RowType& row = RowTypes::Describe(t);
    bool ok = true;
    for (size_t c = 0; c < names.size(); ++c) {
        if (row.Field(names[c])) continue;
        ConfigManager::Debug("配置表" + row.simpleName + "导入字段名(FieldName)错误（第3行，第" + std::to_string(c + 1) +
                             "列） ： 字段名" + Quoted(names[c]) + "在类" + Quoted(row.simpleName) + "中不存在，导入失败！");
        ok = false;
    }
    if (!ok) return false;
    for (size_t c = 0; c < types.size(); ++c) {
        if (c >= names.size())
            throw core::ArgumentOutOfRangeException("the types line has " + std::to_string(types.size()) +
                                                    " cells but the names line only " + std::to_string(names.size()));
        const RowField* field = row.Field(names[c]);
        if (!debugMode && !field->readonly) {
            ConfigManager::Debug("配置表" + row.simpleName + "写入权限错误（第1行，第" + std::to_string(c + 1) +
                                 "列） ： 字段名" + Quoted(names[c]) + "该字段不是readonly，导入失败！");
            ok = false;
        }
        if (field->shape.kind == CellKind::None || types[c] != field->shape.columnType) {
            ConfigManager::Debug("配置表" + row.simpleName + "导入字段类型(FieldType)错误（第1行，第" + std::to_string(c + 1) +
                                 "列） ： 类型" + Quoted(types[c]) + "与类型" + Quoted(field->shape.columnType) +
                                 "不匹配，导入失败！");
            ok = false;
        }
    }
    return ok;
}

}  // namespace QuarnCore
