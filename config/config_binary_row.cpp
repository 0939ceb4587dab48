// The binary field codec of the tables: one value of a field at the buffer's position.
#include <cctype>
#include <string>

#include "config/cell_text.h"
#include "config/config_manager.h"
#include "config/config_utils.h"
#include "config/row_access.h"
#include "core/failures.h"
#include "core/utf16.h"

namespace QuarnCore {
namespace {


// Decodes recursively: depth is the number of array levels still to unwrap, and at 0 one element
// is read according to its kind. The bytes carry no kind tags, so shape and tools must be those
// the value was written with, or all later reads are out of step. Apart from moving the buffer, a
// call can add asset names and row references to instance.
FieldValue ReadValue(Config* instance, const ColumnShape& shape, int depth, ByteBuffer& b, bool isAsset,
                     const VaryingExtensionPtr& ex, bool tools) {
    const CellKind k = shape.kind;
    if (depth > 0) {
        // Each level has its own 16-bit count. With depth 2, the int arrays {1, 2} and {3} are
        // stored as count 2, count 2, 1, 2, count 1, 3, which is 18 bytes.
        int count = b.ReadUnsignedShort();
        // Every element takes at least one byte: a count the payload cannot hold fails before
        // anything is allocated for it.
        if (count > b.Length())
            throw core::ArgumentOutOfRangeException(b.ToString() + " setOffset, invalid offset:" +
                                                    std::to_string(static_cast<long long>(b.Position()) + count));
        std::vector<FieldValue> items;
        items.reserve(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i) items.push_back(ReadValue(instance, shape, depth - 1, b, isAsset, ex, tools));
        return FieldValue::Array(std::move(items), depth).Of(k, shape.element);
    }
    // Takes nothing from the buffer, in step with WriteValue, which writes nothing for such a
    // shape.
    if (shape.list) return FieldValue::None();
    if (tools) {
        // The one-value codec of ConfigTools: enumerations in 4 bytes, no row references, and the
        // small unsigned kinds and "ulong" answered as signed integers.
        switch (k) {
            case CellKind::Enum: return FieldValue::Enum(b.ReadInt()).Of(k, shape.element);
            case CellKind::Row: return FieldValue::None();
            case CellKind::SByte: return FieldValue::Signed(b.ReadByte()).Of(CellKind::Int);
            case CellKind::UShort: return FieldValue::Signed(b.ReadUnsignedShort()).Of(CellKind::Int);
            case CellKind::UInt: return FieldValue::Signed(b.ReadInt()).Of(CellKind::Int);
            case CellKind::ULong: return FieldValue::Signed(b.ReadLong()).Of(CellKind::Long);
            case CellKind::String: {
                // A missing text stays none and is not turned into an empty one.
                std::optional<std::string> s = b.ReadUtf();
                return s ? FieldValue::String(std::move(*s)).Of(k) : FieldValue::None().Of(k);
            }
            // The remaining kinds have the same form in both codecs and are read by the switch
            // below.
            default: break;
        }
    }
    switch (k) {
        // Table data holds enumerations in 8 bytes, unlike the 4 of the tools codec.
        case CellKind::Enum: return FieldValue::Enum(b.ReadLong()).Of(k, shape.element);
        case CellKind::Row: {
            std::optional<std::string> name = b.ReadUtf();
            // Must return before the id is read: the writer puts a single byte and no id for a
            // missing row.
            if (!name || name->empty()) return FieldValue::None().Of(k, shape.element);
            // The type comes from the name in the data, not from shape.element, and the returned
            // value carries that found type.
            ConfigType type = RowTypes::ByFullName(*name);
            if (!type) throw core::InvalidCastException("the type \"" + *name + "\" is not known");
            int64_t id = b.ReadLong();
            // Name and id are both consumed by now, so a row that is not found gives none and the
            // buffer still stands at the next value. Passing ex on looks the referenced row up for
            // the same extension as the row being read.
            ConfigPtr row = ConfigManager::Instance().GetConfigFromDic(type, id, ex);
            if (!row) return FieldValue::None().Of(k, shape.element);
            if (instance) ConfigUtils::TakeReference(*instance, row);
            return FieldValue::Row(std::move(row)).Of(k, type);
        }
        case CellKind::SByte: return FieldValue::Signed(static_cast<int8_t>(b.ReadByte())).Of(k);
        case CellKind::Byte: return FieldValue::Unsigned(b.ReadByte()).Of(k);
        case CellKind::Bool: return FieldValue::Bool(b.ReadBoolean()).Of(k);
        case CellKind::Char: return FieldValue::Char(b.ReadChar()).Of(k);
        case CellKind::Short: return FieldValue::Signed(b.ReadShort()).Of(k);
        case CellKind::UShort: return FieldValue::Unsigned(static_cast<uint16_t>(b.ReadUnsignedShort())).Of(k);
        case CellKind::Int: return FieldValue::Signed(b.ReadInt()).Of(k);
        case CellKind::UInt: return FieldValue::Unsigned(static_cast<uint32_t>(b.ReadInt())).Of(k);
        case CellKind::Long: return FieldValue::Signed(b.ReadLong()).Of(k);
        case CellKind::ULong: return FieldValue::Unsigned(static_cast<uint64_t>(b.ReadLong())).Of(k);
        case CellKind::Float: return FieldValue::Real(b.ReadFloat()).Of(k);
        case CellKind::Double: return FieldValue::Real(b.ReadDouble()).Of(k);
        case CellKind::String: {
            std::optional<std::string> s = b.ReadUtf();
            if (!s) return FieldValue::None().Of(k);
            // The name has to be copied into the set before the next line moves the text away.
            // Empty names are left out.
            if (isAsset && instance && !s->empty()) instance->Assets().insert(*s);
            return FieldValue::String(std::move(*s)).Of(k);
        }
        case CellKind::None: break;
    }
    // Reached for a kind without a column type once the array levels are unwrapped, so an array
    // with count 0 never gets here.
    throw core::NotSupportedException("a field of this type has no column type and cannot be read from a table");
}

// Cell text parsed back for the encoder, with the widths it writes.
[[noreturn]] void DoesNotFit(const std::string& text, const char* kind) {
    throw core::OverflowException("the value \"" + text + "\" does not fit the type " + kind);
}

// Parses twice on failure to tell two errors apart: for a byte column "300" is a number outside
// lo..hi and raises the overflow, while "abc" is no number and raises the format failure. kind is
// used for the message alone.
int64_t SignedText(const std::string& t, int64_t lo, int64_t hi, const char* kind) {
    if (auto v = CellText::ParseSigned(t, lo, hi)) return *v;
    if (CellText::ParseSigned(t, INT64_MIN, INT64_MAX) || CellText::ParseUnsigned(t, UINT64_MAX)) DoesNotFit(t, kind);
    throw core::FormatException("Input string was not in a correct format: \"" + t + "\"");
}

int64_t AsSigned(const FieldValue& v) {
    switch (v.tag) {
        case FieldValue::Tag::Signed: case FieldValue::Tag::Enum: return v.i;
        // Values above INT64_MAX turn negative but keep their bits, which is what lets a "ulong"
        // pass through WriteLong and be cast back by ReadValue.
        case FieldValue::Tag::Unsigned: return static_cast<int64_t>(v.u);
        case FieldValue::Tag::Bool: return v.b;
        case FieldValue::Tag::Char: return v.c;
        case FieldValue::Tag::Real: return static_cast<int64_t>(v.d);
        default: return 0;
    }
}

// The counterpart of ReadValue, and any change of layout has to be made in both. A value may
// arrive typed or still as cell text; text is parsed here for the column's kind, and a none value
// is written as zero or as a marker so that the field still takes its place in the data.
void WriteValue(const ColumnShape& shape, int depth, const FieldValue& v, ByteBuffer& b, bool tools) {
    using Tag = FieldValue::Tag;
    const CellKind k = shape.kind;
    if (depth > 0) {
        // A missing array and an empty one are stored alike, so a missing one reads back as an
        // array without elements.
        if (v.IsNone()) { b.WriteShort(0); return; }
        // Tested before the count is written, because a larger one would not survive in 16 bits:
        // 65536 would be stored as 0.
        if (v.items.size() > 65535)
            throw core::ArgumentOutOfRangeException("an array of " + std::to_string(v.items.size()) +
                                                    " elements does not fit the 16-bit element count");
        b.WriteShort(static_cast<int>(v.items.size()));
        for (const FieldValue& item : v.items) WriteValue(shape, depth - 1, item, b, tools);
        return;
    }
    if (shape.list || k == CellKind::None) return;
    // True for cell text that still has to be parsed; for a string column the text is the value
    // itself.
    const bool text = v.tag == Tag::String && k != CellKind::String;
    if (tools) {
        if (k == CellKind::Row) return;
        if (k == CellKind::Enum) {
            int64_t n = v.IsNone() ? 0 : text ? SignedText(v.s, INT64_MIN, INT64_MAX, "enum") : AsSigned(v);
            if (text && !CellText::ParseSigned(v.s, INT64_MIN, INT64_MAX))
                if (auto m = RowTypes::EnumByName(shape.element, v.s)) n = *m;
            b.WriteInt(static_cast<int>(n));
            return;
        }
        if (k == CellKind::Bool && text) {
            const std::string l = core::AsciiToLower(v.s);
            // Stricter than the table codec: here "1" or "yes" is a failure, whereas
            // CellText::ParseBool further down takes "1" as true and unknown words as false.
            if (l != "true" && l != "false")
                throw core::FormatException("String '" + v.s + "' was not recognized as a valid Boolean.");
            b.WriteBoolean(l == "true");
            return;
        }
    }
    switch (k) {
        case CellKind::Enum: {
            int64_t n = v.IsNone() ? 0 : text ? SignedText(v.s, INT64_MIN, INT64_MAX, "enum") : AsSigned(v);
            if (text && !CellText::ParseSigned(v.s, INT64_MIN, INT64_MAX))
                if (auto m = RowTypes::EnumByName(shape.element, v.s)) n = *m;
            b.WriteLong(n);
            return;
        }
        case CellKind::Row:
            // One byte stands for the whole reference; the reader stops at the missing name and
            // expects no id after it.
            if (v.IsNone() || !v.row) { b.WriteByte(0x80); return; }
            b.WriteUtf(RowTypes::FullName(shape.element));
            b.WriteLong(v.row->id);
            return;
        case CellKind::SByte: case CellKind::Byte:
            b.WriteByte(static_cast<int>(v.IsNone() ? 0 : text ? SignedText(v.s, 0, 255, k == CellKind::SByte ? "sbyte" : "byte") : AsSigned(v)));
            return;
        case CellKind::Short: case CellKind::UShort:
            b.WriteShort(static_cast<int>(v.IsNone() ? 0 : text ? SignedText(v.s, INT16_MIN, INT16_MAX, k == CellKind::Short ? "short" : "ushort") : AsSigned(v)));
            return;
        case CellKind::Int: case CellKind::UInt:
            // Range checks apply to text; a typed value is just narrowed. An unsigned 4294967295
            // becomes -1 here, and the reader's cast to uint32_t restores it.
            b.WriteInt(static_cast<int>(v.IsNone() ? 0 : text ? SignedText(v.s, INT32_MIN, INT32_MAX, k == CellKind::Int ? "int" : "uint") : AsSigned(v)));
            return;
        case CellKind::Long: case CellKind::ULong:
            b.WriteLong(v.IsNone() ? 0 : text ? SignedText(v.s, INT64_MIN, INT64_MAX, k == CellKind::Long ? "long" : "ulong") : AsSigned(v));
            return;
        case CellKind::Char: {
            // Stays 0 for a none value, so a missing character reads back as U+0000 and not as
            // none.
            char16_t c = 0;
            if (text) {
                auto p = CellText::ParseChar(v.s);
                if (!p) throw core::FormatException("String must be exactly one character long: \"" + v.s + "\"");
                c = *p;
            } else if (!v.IsNone()) {
                c = static_cast<char16_t>(AsSigned(v));
            }
            b.WriteChar(c);
            return;
        }
        case CellKind::Float: case CellKind::Double: {
            double d = 0;
            if (text) {
                std::optional<double> p = CellText::ParseDouble(v.s);
                // Parsed again in single precision, since rounding the decimal text to double and
                // then to float can end on a neighbouring value. The float widens to double
                // without loss and narrows back unchanged below.
                if (k == CellKind::Float) {
                    auto f = CellText::ParseFloat(v.s);
                    p = f ? std::optional<double>(*f) : std::nullopt;
                }
                if (!p) throw core::FormatException("Input string was not in a correct format: \"" + v.s + "\"");
                d = *p;
            } else if (v.tag == Tag::Real) {
                d = v.d;
            } else if (!v.IsNone()) {
                d = static_cast<double>(AsSigned(v));
            }
            if (k == CellKind::Float) b.WriteFloat(static_cast<float>(d));
            else b.WriteDouble(d);
            return;
        }
        case CellKind::Bool: {
            bool x = false;
            // ParseBool has no failure result, so text it does not know is written as false.
            if (text) x = CellText::ParseBool(v.s);
            else if (v.tag == Tag::Bool) x = v.b;
            else if (!v.IsNone()) x = AsSigned(v) != 0;
            b.WriteBoolean(x);
            return;
        }
        case CellKind::String:
            // The marker keeps a missing text apart from an empty one, which goes through
            // WriteUtf.
            if (v.IsNone()) b.WriteByte(0x80);
            else b.WriteUtf(v.s);
            return;
        case CellKind::None: return;
    }
}

}  // namespace

FieldValue ConfigUtils::ReadSimpleBuffer(Config* instance, const ColumnShape& shape, ByteBuffer& buffer, bool isAsset,
                                         const VaryingExtensionPtr& exIn) {
    // A null extension is replaced once, before the recursion, so that all elements of an array
    // resolve their row references against the same one.
    const VaryingExtensionPtr& ex = exIn ? exIn : VaryingExtension::DefaultEx();
    return ReadValue(instance, shape, shape.depth, buffer, isAsset, ex, false);
}

void ConfigUtils::WriteSimpleBuffer(const ColumnShape& shape, const FieldValue& value, ByteBuffer& buffer,
                                    const std::optional<std::string>& fileldName) {
    // The name is an optional prefix that ReadSimpleBuffer does not consume; data written with
    // names needs a reader that takes the name off before each value.
    if (fileldName && !fileldName->empty()) buffer.WriteUtf(*fileldName);
    WriteValue(shape, shape.depth, value, buffer, false);
}

// With no instance there is no row to collect asset names or references. Use it for bytes from
// ToolsCodec::Write: table data differs, for example in the width of enumerations.
FieldValue ToolsCodec::Read(const ColumnShape& shape, ByteBuffer& buffer) {
    return ReadValue(nullptr, shape, shape.depth, buffer, false, VaryingExtension::DefaultEx(), true);
}

void ToolsCodec::Write(const ColumnShape& shape, const FieldValue& value, ByteBuffer& buffer) {
    WriteValue(shape, shape.depth, value, buffer, true);
}

void ConfigUtils::ReadFieldFromBuffer(Config& row, const RowField& field, ByteBuffer& buffer, const VaryingExtensionPtr& ex) {
    // Tested before a byte is consumed, and with the field's name in the message; ReadValue alone
    // would let an empty array of such a kind through.
    if (field.shape.kind == CellKind::None)
        throw core::NotSupportedException("the field \"" + field.name + "\" has no column type and cannot be read from a table");
    // Fields have to be read in the order they were written, as nothing in the data names them
    // here. If decoding throws, the field keeps its old value, but the buffer may have moved and
    // the row may already hold new asset names or references.
    RowTypes::Set(row, field, ReadSimpleBuffer(&row, field.shape, buffer, field.asset, ex));
}

}  // namespace QuarnCore
