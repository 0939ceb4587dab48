// KestNetworkBean: the parsed reply envelope of the SDK's servers, {"status": n, "msg": text,
// "data": object}. Parsing never fails: a reply of another form reads as status 0 with the
// message "数据解析错误" and an empty data map.
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace KestSpace {

// Parses an integer text the invariant way ([white][sign]digits[white]) into 32 bits; false for
// anything else, also for a value out of range.
bool TryParseInt32(std::string_view text, int& out);

class KestNetworkBean {
public:
    static KestNetworkBean Parse(std::string_view text);

    bool IsSuccess() const { return Status == 1; }
    int GetStatus() const { return Status; }
    const std::string& GetMsg() const { return Msg; }
    // The data object; none when the reply's data is not an object.
    const std::optional<nlohmann::ordered_json>& GetData() const { return Data; }

    int Status = 0;
    std::string Msg;
    std::optional<nlohmann::ordered_json> Data;
};

}  // namespace KestSpace
