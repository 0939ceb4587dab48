// JSONEncoder: the framework JSON writer: compact JSON of values by their run-time type
// descriptions, with an optional head line.
#pragma once

#include <string>

namespace FrameWork::JSON {

class JSONEncoder {
public:
    // "//////>" + headTagContent + "\n" + json.
    static std::string InsertJsonHeadTag(const std::string& headTagContent, const std::string& json);
};

}  // namespace FrameWork::JSON
