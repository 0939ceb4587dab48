// ConfigTools: argument strings (key:value|key:value), array and collection depth, a one-value codec.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace QuarnCore {

class ConfigTools {
public:
    using Dic = std::map<std::string, std::string>;
    using DicAr = std::map<std::string, std::vector<std::string>>;

    // none for a missing or empty string; a part without ":" or a repeated key fails the call.
    static std::optional<Dic> getDic(const std::optional<std::string>& scriptArgss);
    static std::optional<DicAr> getDicAr(const std::optional<std::string>& scriptArgss);    // values split at "+"
    static std::optional<DicAr> getSDicAr(const std::optional<std::string>& scriptArgss);   // values split at "~"
};

}  // namespace QuarnCore
