// Leaf conversions of the framework JSON reader, shared by the tree walk (json_parser.cpp) and the
// event reader (json_reader.cpp) so that both turn the same text form into the same value.
#pragma once

#include <string_view>

namespace core {
class TypeInfo;
}  // namespace core

namespace FrameWork::JSON {

// Rect, Color and Color32: read member by member with their own rules.
bool IsSpecialStruct(const core::TypeInfo& t);
// A primitive or text from its text form into `slot`; false for a missing result.
bool BaseFromText(void* slot, const core::TypeInfo& t, std::string_view data);
// An enum from its text form (a member name or a number; the empty text is the first member);
// an argument failure for any other text.
bool EnumFromText(void* slot, const core::TypeInfo& t, std::string_view text);

}  // namespace FrameWork::JSON
