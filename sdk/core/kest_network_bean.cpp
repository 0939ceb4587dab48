#include "sdk/core/kest_network_bean.h"

#include <limits>
#include <stdexcept>

#include "core/number_format.h"
#include "platform/engine/console.h"

namespace KestSpace {

bool TryParseInt32(std::string_view text, int& out) {
    int64_t v = 0;
    if (QuarnCore::NumberFormat::ParseInt64(text, v) != QuarnCore::NumberFormat::ParseStatus::Ok) return false;
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) return false;
    out = static_cast<int>(v);
    return true;
}

namespace {

std::string AsText(const nlohmann::ordered_json& v) { return v.is_string() ? v.get<std::string>() : v.dump(); }

const nlohmann::ordered_json& Required(const nlohmann::ordered_json& j, const char* key) {
    auto it = j.find(key);
    if (it == j.end()) throw std::runtime_error(std::string("The given key '") + key + "' was not present in the reply.");
    return *it;
}

}  // namespace

KestNetworkBean KestNetworkBean::Parse(std::string_view text) {
    KestNetworkBean bean;
    try {
        nlohmann::ordered_json j = nlohmann::ordered_json::parse(text);
        if (!j.is_object()) throw std::runtime_error("The reply is not a JSON object.");
        int status = 0;
        const std::string statusText = AsText(Required(j, "status"));
        if (!TryParseInt32(statusText, status))
            throw std::runtime_error("The reply's status \"" + statusText + "\" is not an integer.");
        std::string msg = AsText(Required(j, "msg"));
        const nlohmann::ordered_json& data = Required(j, "data");
        bean.Status = status;
        bean.Msg = std::move(msg);
        if (data.is_object()) bean.Data = data;
    } catch (const std::exception& e) {
        engine::Console::LogError(e.what());
        bean.Status = 0;
        bean.Msg = "数据解析错误";
        bean.Data = nlohmann::ordered_json::object();
    }
    return bean;
}

}  // namespace KestSpace
