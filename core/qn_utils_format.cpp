#include "core/qn_utils_format.h"

#include <vector>

#include "core/composite_format.h"
#include "core/number_format.h"

namespace QuarnCore::QNUtils {

namespace {

namespace NF = NumberFormat;
using Kind = core::Value::Kind;

bool IsHexSpec(std::string_view spec) { return !spec.empty() && (spec[0] == 'X' || spec[0] == 'x'); }

// Integers under a hexadecimal specifier show the two's complement of their own width.
int64_t HexPattern(const core::Value& v) {
    switch (v.GetKind()) {
        case Kind::SByte: return static_cast<uint8_t>(*v.TryGet<int8_t>());
        case Kind::Int16: return static_cast<uint16_t>(*v.TryGet<int16_t>());
        case Kind::Int32: return static_cast<uint32_t>(*v.TryGet<int32_t>());
        case Kind::UInt64: return static_cast<int64_t>(*v.TryGet<uint64_t>());
        default: return v.AsInt64();
    }
}

std::string Tag(std::string_view pattern, std::initializer_list<core::Value> parts) {
    return format(pattern, std::span<const core::Value>(parts.begin(), parts.size()));
}

std::span<const core::Value> Span(std::initializer_list<core::Value> l) { return {l.begin(), l.size()}; }

}  // namespace

std::string FormatValue(const core::Value& value, std::string_view spec) {
    switch (value.GetKind()) {
        case Kind::None: return "";
        case Kind::Bool: case Kind::Char: case Kind::String: case Kind::Bytes: case Kind::Object:
            return value.ToString();
        case Kind::Float: return NF::FormatReal(*value.TryGet<float>(), spec, true);
        case Kind::Double: return NF::FormatReal(*value.TryGet<double>(), spec, false);
        case Kind::UInt64: {
            const uint64_t u = *value.TryGet<uint64_t>();
            if (u > static_cast<uint64_t>(INT64_MAX) && !IsHexSpec(spec))
                return spec.empty() ? std::to_string(u) : NF::FormatReal(static_cast<double>(u), spec, false);
            return NF::FormatInteger(static_cast<int64_t>(u), spec);
        }
        case Kind::Enum: {
            if (spec == "D" || spec == "d") return std::to_string(value.AsEnum().number);
            if (IsHexSpec(spec)) return NF::FormatInteger(static_cast<uint32_t>(value.AsEnum().number), "X8");
            return value.ToString();
        }
        default:
            return NF::FormatInteger(IsHexSpec(spec) ? HexPattern(value) : value.AsInt64(), spec);
    }
}

std::string format(std::string_view str, std::span<const core::Value> param) {
    if (param.empty()) return std::string(str);
    return CompositeFormat(str, param.size(), [&](size_t index, std::string_view spec) { return FormatValue(param[index], spec); });
}

std::string format(std::string_view str, std::initializer_list<core::Value> param) { return format(str, Span(param)); }

std::string format(std::string_view str, const core::Args& param) {
    if (!param) return std::string(str);
    return format(str, std::span<const core::Value>(*param));
}

std::string bold(std::string_view val, std::span<const core::Value> args) { return Tag("<b>{0}</b>", {format(val, args)}); }
std::string bold(std::string_view val, std::initializer_list<core::Value> args) { return bold(val, Span(args)); }

std::string italic(std::string_view val, std::span<const core::Value> args) { return Tag("<i>{0}</i>", {format(val, args)}); }
std::string italic(std::string_view val, std::initializer_list<core::Value> args) { return italic(val, Span(args)); }

std::string size(std::string_view val, int size, std::span<const core::Value> args) {
    return Tag("<size={0}>{1}</size>", {size, format(val, args)});
}
std::string size(std::string_view val, int size, std::initializer_list<core::Value> args) { return QNUtils::size(val, size, Span(args)); }

std::string color(std::string_view val, std::string_view colour, std::span<const core::Value> args) {
    std::string text = format(val, args);
    if (!use_color) return text;
    return Tag("<color={0}>{1}</color>", {std::string(colour), std::move(text)});
}
std::string color(std::string_view val, std::string_view colour, std::initializer_list<core::Value> args) {
    return color(val, colour, Span(args));
}

#define QN_UTILS_NAMED_COLOUR(name)                                                                  \
    std::string name(std::string_view val, std::span<const core::Value> args) { return color(val, #name, args); } \
    std::string name(std::string_view val, std::initializer_list<core::Value> args) { return color(val, #name, Span(args)); }
QN_UTILS_NAMED_COLOUR(red)
QN_UTILS_NAMED_COLOUR(green)
QN_UTILS_NAMED_COLOUR(yellow)
QN_UTILS_NAMED_COLOUR(lightblue)
QN_UTILS_NAMED_COLOUR(orange)
QN_UTILS_NAMED_COLOUR(cyan)
QN_UTILS_NAMED_COLOUR(teal)
#undef QN_UTILS_NAMED_COLOUR

}  // namespace QuarnCore::QNUtils
