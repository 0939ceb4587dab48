// Templates and scene files may name "RedPointItem" with its bound key: {"ID": id, "param": param}.
#include <nlohmann/json.hpp>

#include "launch/red_point_manager.h"
#include "platform/engine/asset.h"
#include "platform/engine/console.h"
#include "platform/engine/json_read.h"

namespace {

// The constant exists for its initialiser, which registers the handler during static
// initialisation; its value is never read.
[[maybe_unused]] const bool registered = [] {
    engine::RegisterTemplateComponent("RedPointItem", [](engine::GameObject* go, const std::string& fields) {
        const auto j = engine::TryParseJson<nlohmann::json>(fields);
        if (!j.is_object()) return false;
        const auto id = j.find("ID");
        const auto param = j.find("param");
        // Checked before AddComponent, so a refused text adds no component. ID 5 and param -1
        // pass; ID -1 or 1.0 fails. A missing key passes and leaves the field's default, 0 or -1.
        if ((id != j.end() && !id->is_number_unsigned()) || (param != j.end() && !param->is_number_integer())) {
            engine::Console::LogError("RedPointItem: ID must be an unsigned integer and param an integer");
            return false;
        }
        auto* item = go->AddComponent<RedPointItem>();
        if (id != j.end()) item->ID = id->get<std::uint64_t>();
        if (param != j.end()) item->param = param->get<std::int64_t>();
        return true;
    });
    return true;
}();

}  // namespace
