// UTF-16 view of UTF-8 text: lengths, indexes, cuts and character tests counted in UTF-16 code
// units, and the conversions between UTF-8 and UTF-16.
//
// Decoding UTF-8 replaces each maximal invalid subpart by U+FFFD (one unit); encoding replaces an
// unpaired surrogate by U+FFFD. A cut that splits a surrogate pair keeps the half as U+FFFD.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace core {

inline constexpr char32_t kReplacementChar = 0xFFFD;

std::u16string ToUtf16(std::string_view utf8);
std::string ToUtf8(std::u16string_view utf16);
std::string ToUtf8(char16_t unit);
// Appends one code point as UTF-8 (a surrogate or a value above U+10FFFF becomes U+FFFD).
void AppendUtf8(std::string& out, char32_t code_point);
// Decodes the code point at byte `pos` and advances `pos` past it (past a maximal invalid subpart,
// answering U+FFFD). Requires pos < utf8.size().
char32_t DecodeUtf8(std::string_view utf8, std::size_t& pos);
bool IsValidUtf8(std::string_view utf8);

// Number of UTF-16 code units of the text.
std::size_t Utf16Length(std::string_view utf8);
// The code unit at `index`; ArgumentOutOfRangeException when index >= length.
char16_t Utf16At(std::string_view utf8, std::size_t index);
// `length` units from `start` (or all from `start`); ArgumentOutOfRangeException when the range
// lies outside the text.
std::string Utf16Substring(std::string_view utf8, std::size_t start);
std::string Utf16Substring(std::string_view utf8, std::size_t start, std::size_t length);
// Ordinal search; the unit index of the first match at or after `start`, or -1.
long Utf16IndexOf(std::string_view utf8, std::string_view value, std::size_t start = 0);
long Utf16IndexOf(std::string_view utf8, char16_t unit, std::size_t start = 0);
long Utf16LastIndexOf(std::string_view utf8, std::string_view value);
// Byte offset where the unit at `unit_index` starts (utf8.size() for the length);
// ArgumentOutOfRangeException past the end. An index inside a pair gives the pair's start.
std::size_t Utf16ToByteOffset(std::string_view utf8, std::size_t unit_index);
// Number of units before byte offset `byte_offset` (clamped to the text).
std::size_t ByteToUtf16Offset(std::string_view utf8, std::size_t byte_offset);

// Character tests on one UTF-16 code unit.
constexpr bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
constexpr bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }
constexpr bool IsSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDFFF; }
// Unicode White_Space.
bool IsWhiteSpace(char16_t c);
// The simple (one unit to one unit) lower- and upper-case mappings of a UTF-16 unit; surrogate halves
// and units whose mapping is not a single unit stay as they are.
char16_t ToLowerUnit(char16_t c);
char16_t ToUpperUnit(char16_t c);
// Unicode decimal digits (category Nd) of the basic plane.
bool IsDigit(char16_t c);
// Control characters (category Cc).
constexpr bool IsControl(char16_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }
constexpr bool IsAsciiLetter(char16_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
constexpr bool IsAsciiDigit(char16_t c) { return c >= '0' && c <= '9'; }

// ASCII case folding: only A-Z change; every other byte (UTF-8 sequences included) stays as it is.
constexpr char AsciiToLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
std::string AsciiToLower(std::string_view s);
bool AsciiEqualsIgnoreCase(std::string_view a, std::string_view b);
// `text` without any occurrence of `what` (searched left to right, without overlaps).
std::string RemoveAll(std::string_view text, std::string_view what);

}  // namespace core
