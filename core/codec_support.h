// Failure and text helpers shared by the codecs (FBytes, ByteData, the JSON codec) and the file helpers.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace FrameWork::codec {

// Failure kinds raised by the codecs.
[[noreturn]] void ThrowArgument(const std::string& text);
[[noreturn]] void ThrowOutOfRange(const std::string& text);
[[noreturn]] void ThrowInvalidOperation(const std::string& text);
[[noreturn]] void ThrowFormat(const std::string& text);
[[noreturn]] void ThrowOverflow(const std::string& text);
[[noreturn]] void ThrowNotSupported(const std::string& text);
[[noreturn]] void ThrowInvalidCast(const std::string& text);
[[noreturn]] void ThrowNullReference(const std::string& text);
[[noreturn]] void ThrowArgumentNull(const std::string& text);

// UTF-8 <-> UTF-16 (invalid sequences and lone surrogates become U+FFFD).
std::u16string ToUtf16(std::string_view utf8);
std::string ToUtf8(std::u16string_view utf16);
// Number of UTF-16 code units of a UTF-8 text.
size_t Utf16Length(std::string_view utf8);

}  // namespace FrameWork::codec
