// UTF-16 helpers over arbitrary bytes: counting, indexing and cutting agree with the UTF-16 form,
// and the conversions round-trip once the text is valid.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/utf16.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::u16string units = core::ToUtf16(text);
  if (core::Utf16Length(text) != units.size()) std::abort();
  const std::string valid = core::ToUtf8(units);
  if (!core::IsValidUtf8(valid)) std::abort();
  if (core::ToUtf16(valid) != units) std::abort();
  if (!units.empty()) {
    const std::size_t i = data[0] % units.size();
    if (core::Utf16At(text, i) != units[i]) std::abort();
    const std::size_t len = (size > 1 ? data[1] : 0) % (units.size() - i + 1);
    const std::string cut = core::Utf16Substring(valid, i, len);
    if (core::ToUtf16(cut).size() != len) std::abort();
  }
  return 0;
}
