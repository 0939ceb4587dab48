// Text forms of the framework JSON: quoted strings, numbers and the head line.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace FrameWork::JSON {

// Quotation mark, reverse solidus and control characters below U+0020 escaped.
void AppendJsonString(std::string& out, std::string_view text);
// Integers plainly.
void AppendJsonInteger(std::string& out, int64_t v);
void AppendJsonUnsigned(std::string& out, uint64_t v);
// Shortest text that reads back to the same value, "." as decimal point, an exponent for very
// small or very large magnitudes. Non-finite values have no JSON form: an argument failure.
void AppendJsonFloat(std::string& out, float v);
void AppendJsonDouble(std::string& out, double v);

// "//////>" + content + "\n" + json.
inline constexpr std::string_view kJsonHeadMark = "//////>";

}  // namespace FrameWork::JSON
