/*
 * Passes the codecs' failures and text conversions on to the core library. Each thrower raises one
 * core exception type with the caller's text, so code using only the header can raise these
 * failures without knowing the exception classes.
 */
#include "core/codec_support.h"

#include "core/failures.h"
#include "core/utf16.h"

namespace FrameWork::codec {

void ThrowArgument(const std::string& text) { throw core::ArgumentException(text); }
void ThrowOutOfRange(const std::string& text) { throw core::ArgumentOutOfRangeException(text); }
void ThrowInvalidOperation(const std::string& text) { throw core::InvalidOperationException(text); }
void ThrowFormat(const std::string& text) { throw core::FormatException(text); }
void ThrowOverflow(const std::string& text) { throw core::OverflowException(text); }
void ThrowNotSupported(const std::string& text) { throw core::NotSupportedException(text); }
void ThrowInvalidCast(const std::string& text) { throw core::InvalidCastException(text); }
void ThrowNullReference(const std::string& text) { throw core::NullReferenceException(text); }
void ThrowArgumentNull(const std::string& text) { throw core::ArgumentNullException(text); }

// These forwarders add no checks of their own; replacement of invalid input happens in the core
// functions.
std::u16string ToUtf16(std::string_view utf8) { return core::ToUtf16(utf8); }
std::string ToUtf8(std::u16string_view utf16) { return core::ToUtf8(utf16); }
size_t Utf16Length(std::string_view utf8) { return core::Utf16Length(utf8); }

}  // namespace FrameWork::codec
