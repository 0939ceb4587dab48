#include "core/utf16.h"

#include <locale.h>
#include <wctype.h>

#include <algorithm>

#include "core/failures.h"

namespace core {

namespace {


// Units that the code point at `pos` takes, and its byte length, without building anything.
struct Step {
  std::size_t bytes;
  int units;
};

inline Step StepAt(std::string_view s, std::size_t pos) {
  const unsigned char b = static_cast<unsigned char>(s[pos]);
  if (b < 0x80) return {1, 1};
  std::size_t p = pos;
  char32_t cp = DecodeUtf8(s, p);
  return {p - pos, cp >= 0x10000 ? 2 : 1};
}

// Where unit `index` lies: its byte offset, and whether it is the low half of a pair that starts
// at that offset.
struct Place {
  std::size_t byte;
  bool inside_pair;
};

Place Locate(std::string_view s, std::size_t index) {
  std::size_t pos = 0, units = 0;
  while (pos < s.size()) {
    if (units == index) return {pos, false};
    Step st = StepAt(s, pos);
    if (st.units == 2 && units + 1 == index) return {pos, true};
    units += st.units;
    pos += st.bytes;
  }
  if (units == index) return {pos, false};
  throw ArgumentOutOfRangeException("Index was out of range. Must be non-negative and less than the size of the text.");
}

}  // namespace

char32_t DecodeUtf8(std::string_view s, std::size_t& pos) {
  const unsigned char b0 = static_cast<unsigned char>(s[pos]);
  if (b0 < 0x80) {
    ++pos;
    return b0;
  }
  int need;
  char32_t cp;
  unsigned char lo = 0x80, hi = 0xBF;  // allowed range of the second byte
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    need = 1;
    cp = b0 & 0x1F;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    need = 2;
    cp = b0 & 0x0F;
    if (b0 == 0xE0) lo = 0xA0;
    if (b0 == 0xED) hi = 0x9F;  // no surrogates
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    need = 3;
    cp = b0 & 0x07;
    if (b0 == 0xF0) lo = 0x90;
    if (b0 == 0xF4) hi = 0x8F;
  } else {
    ++pos;
    return kReplacementChar;
  }
  std::size_t p = pos + 1;
  for (int i = 0; i < need; ++i, ++p) {
    if (p >= s.size()) {
      pos = p;
      return kReplacementChar;
    }
    const unsigned char b = static_cast<unsigned char>(s[p]);
    const unsigned char l = i == 0 ? lo : 0x80, h = i == 0 ? hi : 0xBF;
    if (b < l || b > h) {
      pos = p;  // the maximal subpart ends before this byte
      return kReplacementChar;
    }
    cp = (cp << 6) | (b & 0x3F);
  }
  pos = p;
  return cp;
}

bool IsValidUtf8(std::string_view s) {
  std::size_t pos = 0;
  while (pos < s.size()) {
    std::size_t start = pos;
    char32_t cp = DecodeUtf8(s, pos);
    if (cp == kReplacementChar) {
      // A real U+FFFD is three valid bytes EF BF BD.
      if (!(pos - start == 3 && static_cast<unsigned char>(s[start]) == 0xEF)) return false;
    }
  }
  return true;
}

void AppendUtf8(std::string& out, char32_t cp) {
  if ((cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) cp = kReplacementChar;
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

std::u16string ToUtf16(std::string_view s) {
  std::u16string out;
  out.reserve(s.size());
  std::size_t pos = 0;
  while (pos < s.size()) {
    char32_t cp = DecodeUtf8(s, pos);
    if (cp >= 0x10000) {
      cp -= 0x10000;
      out += static_cast<char16_t>(0xD800 + (cp >> 10));
      out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
    } else {
      out += static_cast<char16_t>(cp);
    }
  }
  return out;
}

std::string ToUtf8(std::u16string_view s) {
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) {
    char16_t c = s[i];
    if (IsHighSurrogate(c) && i + 1 < s.size() && IsLowSurrogate(s[i + 1])) {
      char32_t cp = 0x10000 + ((static_cast<char32_t>(c) - 0xD800) << 10) + (s[i + 1] - 0xDC00);
      AppendUtf8(out, cp);
      ++i;
    } else {
      AppendUtf8(out, c);  // a lone surrogate becomes U+FFFD
    }
  }
  return out;
}

std::string ToUtf8(char16_t unit) {
  std::string out;
  AppendUtf8(out, unit);
  return out;
}

std::size_t Utf16Length(std::string_view s) {
  std::size_t pos = 0, units = 0;
  while (pos < s.size()) {
    if (static_cast<unsigned char>(s[pos]) < 0x80) {
      ++pos;
      ++units;
      continue;
    }
    Step st = StepAt(s, pos);
    pos += st.bytes;
    units += st.units;
  }
  return units;
}

char16_t Utf16At(std::string_view s, std::size_t index) {
  std::size_t pos = 0, units = 0;
  while (pos < s.size()) {
    std::size_t p = pos;
    char32_t cp = DecodeUtf8(s, p);
    if (cp >= 0x10000) {
      if (units == index) return static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10));
      if (units + 1 == index) return static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
      units += 2;
    } else {
      if (units == index) return static_cast<char16_t>(cp);
      ++units;
    }
    pos = p;
  }
  throw ArgumentOutOfRangeException("Index was out of range. Must be non-negative and less than the size of the text.");
}

std::string Utf16Substring(std::string_view s, std::size_t start) {
  Place a = Locate(s, start);
  if (!a.inside_pair) return std::string(s.substr(a.byte));
  std::string out;
  AppendUtf8(out, kReplacementChar);  // the low half alone
  std::size_t pos = a.byte;
  DecodeUtf8(s, pos);
  out.append(s.substr(pos));
  return out;
}

std::string Utf16Substring(std::string_view s, std::size_t start, std::size_t length) {
  Place a = Locate(s, start);
  Place b = Locate(s, start + length);
  if (!a.inside_pair && !b.inside_pair) return std::string(s.substr(a.byte, b.byte - a.byte));
  // A cut through a pair: go through UTF-16 so that the halves become U+FFFD.
  std::size_t from = a.byte;
  std::size_t to = b.byte;
  if (b.inside_pair) {
    DecodeUtf8(s, to);
  }
  std::u16string u = ToUtf16(s.substr(from, to - from));
  std::size_t skip = a.inside_pair ? 1 : 0;
  return ToUtf8(std::u16string_view(u).substr(skip, length));
}

long Utf16IndexOf(std::string_view s, std::string_view value, std::size_t start) {
  std::size_t from = Utf16ToByteOffset(s, start);
  std::size_t hit = s.find(value, from);
  if (hit == std::string_view::npos) return -1;
  return static_cast<long>(ByteToUtf16Offset(s, hit));
}

long Utf16IndexOf(std::string_view s, char16_t unit, std::size_t start) {
  std::size_t pos = 0, units = 0;
  while (pos < s.size()) {
    std::size_t p = pos;
    char32_t cp = DecodeUtf8(s, p);
    if (cp >= 0x10000) {
      char16_t hi = static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10));
      char16_t lo = static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
      if (units >= start && hi == unit) return static_cast<long>(units);
      if (units + 1 >= start && lo == unit) return static_cast<long>(units + 1);
      units += 2;
    } else {
      if (units >= start && cp == unit) return static_cast<long>(units);
      ++units;
    }
    pos = p;
  }
  if (start > units) throw ArgumentOutOfRangeException("Index was out of range. Must be non-negative and less than the size of the text.");
  return -1;
}

long Utf16LastIndexOf(std::string_view s, std::string_view value) {
  std::size_t hit = s.rfind(value);
  if (hit == std::string_view::npos) return -1;
  return static_cast<long>(ByteToUtf16Offset(s, hit));
}

std::size_t Utf16ToByteOffset(std::string_view s, std::size_t unit_index) {
  return Locate(s, unit_index).byte;
}

std::size_t ByteToUtf16Offset(std::string_view s, std::size_t byte_offset) {
  byte_offset = std::min(byte_offset, s.size());
  std::size_t pos = 0, units = 0;
  while (pos < byte_offset) {
    Step st = StepAt(s, pos);
    pos += st.bytes;
    units += st.units;
  }
  return units;
}

namespace {
char16_t MapUnit(char16_t c, wint_t (*map)(wint_t, locale_t)) {
  if (IsSurrogate(c)) return c;
  static const locale_t loc = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
  if (!loc) return c;
  const wint_t mapped = map(static_cast<wint_t>(c), loc);
  if (mapped > 0xFFFF || IsSurrogate(static_cast<char16_t>(mapped))) return c;
  return static_cast<char16_t>(mapped);
}
}  // namespace

char16_t ToLowerUnit(char16_t c) {
  if (c < 0x80) return c >= 'A' && c <= 'Z' ? static_cast<char16_t>(c + 32) : c;
  return MapUnit(c, towlower_l);
}

char16_t ToUpperUnit(char16_t c) {
  if (c < 0x80) return c >= 'a' && c <= 'z' ? static_cast<char16_t>(c - 32) : c;
  return MapUnit(c, towupper_l);
}

bool IsWhiteSpace(char16_t c) {
  if (c <= 0x20) return c == 0x20 || (c >= 0x09 && c <= 0x0D);
  switch (c) {
    case 0x85: case 0xA0: case 0x1680: case 0x2028: case 0x2029: case 0x202F: case 0x205F:
    case 0x3000:
      return true;
    default:
      return c >= 0x2000 && c <= 0x200A;
  }
}

bool IsDigit(char16_t c) {
  if (c < 0x80) return c >= '0' && c <= '9';
  // First units of the ten-digit runs of category Nd in the basic plane.
  static constexpr char16_t kRuns[] = {
      0x0660, 0x06F0, 0x07C0, 0x0966, 0x09E6, 0x0A66, 0x0AE6, 0x0B66, 0x0BE6, 0x0C66, 0x0CE6,
      0x0D66, 0x0DE6, 0x0E50, 0x0ED0, 0x0F20, 0x1040, 0x1090, 0x17E0, 0x1810, 0x1946, 0x19D0,
      0x1A80, 0x1A90, 0x1B50, 0x1BB0, 0x1C40, 0x1C50, 0xA620, 0xA8D0, 0xA900, 0xA9D0, 0xA9F0,
      0xAA50, 0xABF0, 0xFF10};
  for (char16_t r : kRuns) {
    if (c < r) return false;
    if (c < r + 10) return true;
  }
  return false;
}

std::string AsciiToLower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = AsciiToLower(c);
  return out;
}

std::string RemoveAll(std::string_view text, std::string_view what) {
  if (what.empty()) return std::string(text);
  std::string out;
  out.reserve(text.size());
  std::size_t pos = 0;
  for (std::size_t hit; (hit = text.find(what, pos)) != std::string_view::npos; pos = hit + what.size())
    out.append(text.substr(pos, hit - pos));
  out.append(text.substr(pos));
  return out;
}

bool AsciiEqualsIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (AsciiToLower(a[i]) != AsciiToLower(b[i])) return false;
  return true;
}

}  // namespace core
