#include "config/j_scriptable_object_data_wraper.h"

#include <nlohmann/json.hpp>

#include <limits>

#include "core/failures.h"
#include "platform/engine/json_read.h"

namespace FrameWork::JSON {

std::shared_ptr<JScriptableObjectDataWraper> JScriptableObjectDataWraper::CreateInstance() {
    return std::make_shared<JScriptableObjectDataWraper>();
}

std::string JScriptableObjectDataWraper::EncodeJSON(engine::Object* obj) {
    if (obj == nullptr || obj->IsDestroyed()) return "";
    auto wrapper = CreateInstance();
    wrapper->Value = engine::Ref<engine::Object>(obj);
    std::string json = wrapper->ToJson();
    wrapper->Dispose();
    return json;
}

engine::Object* JScriptableObjectDataWraper::CreateObjectFromJSON(const core::NullableString& json) {
    if (!json || json->empty()) return nullptr;
    auto wrapper = CreateInstance();
    const bool read = wrapper->FromJson(*json);
    engine::Object* value = wrapper->Value.Get();
    wrapper->Dispose();
    if (!read) throw core::ArgumentException("JSON parse error: the text is not a reference object: " + *json);
    return value;
}

void JScriptableObjectDataWraper::Dispose() { engine::DestroyImmediate(this); }

std::string JScriptableObjectDataWraper::ToJson() const {
    const engine::Object* obj = Value.Get();
    return "{\"Value\":{\"instanceID\":" + std::to_string(obj ? obj->GetInstanceID() : 0) + "}}";
}

bool JScriptableObjectDataWraper::FromJson(const std::string& json) {
    const nlohmann::json tree = engine::TryParseJson<nlohmann::json>(json);
    if (tree.is_discarded() || !tree.is_object()) return false;
    auto it = tree.find("Value");
    if (it == tree.end() || it->is_null()) {
        Value = nullptr;
        return true;
    }
    if (!it->is_object()) return false;
    int id = 0;
    auto idIt = it->find("instanceID");
    if (idIt != it->end() && idIt->is_number_integer()) {
        const auto n = idIt->get<std::int64_t>();
        if (n >= std::numeric_limits<int>::min() && n <= std::numeric_limits<int>::max()) id = static_cast<int>(n);
    }
    Value = engine::Ref<engine::Object>(id == 0 ? nullptr : engine::FindObjectFromInstanceID(id));
    return true;
}

}  // namespace FrameWork::JSON
