// A text that may be missing: keeps "none" apart from the empty text across codecs and scripts.
#pragma once

#include <optional>
#include <string>

namespace core {

using NullableString = std::optional<std::string>;

}  // namespace core
