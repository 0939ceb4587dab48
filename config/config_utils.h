// ConfigUtils: building rows from table cells and binary payloads, field access by name, field arithmetic.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "config/config.h"
#include "config/field_value.h"
#include "config/operator_math.h"
#include "config/row_type.h"
#include "config/varying_extension.h"
#include "net/byte_buffer.h"

namespace QuarnCore {

// The one-value codec of ConfigTools, which differs from the table codec in a few encodings.
struct ToolsCodec {
    static FieldValue Read(const ColumnShape& shape, ByteBuffer& buffer);
    static void Write(const ColumnShape& shape, const FieldValue& value, ByteBuffer& buffer);
};

class ConfigUtils {
public:
    using OperatorCode = QuarnCore::OperatorCode;

    // ---- field access by name ---------------------------------------------------------------------
    // Stores what the cell parser makes of `strValue` (nothing for a missing or empty text); a text
    // that does not parse stores the field's empty value.
    static void SetConfigStrValue(Config& cfg, const std::string& propName, const std::optional<std::string>& strValue,
                                  const VaryingExtensionPtr& ex = nullptr);
    static void SetConfigValue(Config& cfg, const std::string& propName, const FieldValue& value);
    static FieldValue GetConfigValue(const Config& cfg, const std::string& propName);

    // ---- text form ----------------------------------------------------------------------------------
    // The value a cell gives for a field of shape `shape`, or none when it does not parse. `row` is
    // the row being built: it receives references and asset names.
    static std::optional<FieldValue> ParseConfigField(Config& row, const ColumnShape& shape, std::string_view cell,
                                                      const VaryingExtensionPtr& ex);
    // Builds one row from its cells; none when the row fails (after its messages).
    static ConfigPtr StrInfoChangeToData(int line, const std::vector<std::string>& cells,
                                         const std::vector<std::string>& names, ConfigType t,
                                         const VaryingExtensionPtr& ex);
    // Header check of a text table against the row class; logs every failing column.
    static bool CheckConfig(ConfigType t, const std::vector<std::string>& names, const std::vector<std::string>& types,
                            bool debugMode);
    // One cell of the exporter's text.
    static std::string FormatCell(const ColumnShape& shape, const FieldValue& value);

    // ---- binary form --------------------------------------------------------------------------------
    static FieldValue ReadSimpleBuffer(Config* instance, const ColumnShape& shape, ByteBuffer& buffer, bool isAsset,
                                       const VaryingExtensionPtr& ex);
    // Appends one value (typed, or cell text as a String value); a non-empty `fileldName` goes first.
    static void WriteSimpleBuffer(const ColumnShape& shape, const FieldValue& value, ByteBuffer& buffer,
                                  const std::optional<std::string>& fileldName = std::nullopt);
    // The same for a value of type `t` (a field's declared type).
    static FieldValue ReadSimpleBuffer(Config* instance, ConfigType t, ByteBuffer& buffer, bool isAsset,
                                       const VaryingExtensionPtr& ex) {
        return ReadSimpleBuffer(instance, RowTypes::ShapeOf(t), buffer, isAsset, ex);
    }
    static void WriteSimpleBuffer(ConfigType t, const FieldValue& value, ByteBuffer& buffer,
                                  const std::optional<std::string>& fileldName = std::nullopt) {
        WriteSimpleBuffer(RowTypes::ShapeOf(t), value, buffer, fileldName);
    }
    static void ReadFieldFromBuffer(Config& row, const RowField& field, ByteBuffer& buffer, const VaryingExtensionPtr& ex);

    // ---- copying and arithmetic ---------------------------------------------------------------------
    // Set gives the second value; Add/Sub/Mul/Div/Mod combine integers (wrapping in their width),
    // reals (in their precision) and text (Add joins); other kinds, and any other code, keep the
    // first value. Values of different types, or a missing one, give the first value. Arrays and
    // lists combine element by element into a new array or list, the longer one's extra elements
    // kept as they are.
    static FieldValue ConfigOperator(const FieldValue& a, const FieldValue& b, OperatorCode operatorCode);
    // Copies every public field of `type` (declared or inherited) from one row to another.
    static void CopyFields(ConfigType type, const Config& from, Config& to);
    template <class M>
    static std::shared_ptr<M> DeepCopy(const std::shared_ptr<M>& cfg) {
        return std::static_pointer_cast<M>(DeepCopyRow(cfg));
    }
    static ConfigPtr DeepCopyRow(const ConfigPtr& cfg);

    static void LogError(const std::string& message);
    // A row that a cell references joins the building row's reference list (with its own list) and
    // gives it its asset names.
    static void TakeReference(Config& row, const ConfigPtr& referenced);
};

}  // namespace QuarnCore
