// Composite formatting: expands "{index[,width][:format]}" items and "{{" / "}}" escapes.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace QuarnCore {

// Expands `pattern` with `argCount` arguments. For every item, `argText(index, format)` gives the
// argument's text under the item's format (empty when it has none); a width pads that text with
// blanks to the width in UTF-16 code units, on the left when positive, on the right when negative.
// A malformed pattern, or an index not below `argCount`, raises the format failure.
std::string CompositeFormat(std::string_view pattern, size_t argCount,
                            const std::function<std::string(size_t index, std::string_view format)>& argText);

}  // namespace QuarnCore
