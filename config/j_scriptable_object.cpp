#include "config/j_scriptable_object.h"

#include "core/codec_support.h"
#include "config/json_encoder.h"
#include "config/json_parser.h"
#include "platform/engine/console.h"

namespace FrameWork {

bool IsSettingsAsset(const core::TypeInfo& t) { return t.Is(core::TypeOf<JScriptableObject>()); }

const core::TypeInfo& JScriptableObject::RuntimeType() const {
    const core::TypeInfo* t = core::TypeInfo::Find(typeid(*this));
    return t ? *t : core::TypeOf<JScriptableObject>();
}

void JScriptableObject::OnEnable() {
    if (_status.isInit()) return;
    if (!_innerJsonValue.empty()) {
        ClearSerializeData();
        SetupFormJson(_innerJsonValue);
    }
    _status = JScriptableObjectStatus(true);
}

void JScriptableObject::SetupFormJson(const std::string& jsonText) {
    const auto map = JSON::JSONParser::DecodeToDic(jsonText);
    if (!map) codec::ThrowNullReference("JScriptableObject.SetupFormJson: the text is not a JSON object");
    const core::TypeInfo& type = RuntimeType();
    std::vector<std::pair<const core::FieldInfo*, const JSON::JsonValue*>> found;
    found.reserve(map->size());
    for (auto it = map->begin(); it != map->end(); ++it) {
        const core::FieldInfo* f = type.FindField(it.key(), core::kPublic | core::kInstance);
        if (!f) f = type.FindField(it.key(), core::kNonPublic | core::kInstance);
        if (!f) {
            engine::Console::LogError("*** JScriptableObject.SetupFormJson Error :: JSON Text to Object Faild");
            return;
        }
        found.emplace_back(f, &it.value());
    }
    void* self = const_cast<void*>(dynamic_cast<const void*>(this));
    for (const auto& [f, value] : found) {
        void* holder = type.UpcastTo(self, f->DeclaringType());
        if (void* slot = f->Address(holder)) JSON::JSONParser::ParseInto(slot, f->FieldType(), value);
        else f->SetValue(holder, JSON::JSONParser::ParseValue(f->FieldType(), value));
    }
}

bool JScriptableObject::FromJson(const std::string& json) {
    const auto tree = JSON::JsonValue::parse(json, nullptr, /*allow_exceptions=*/false);
    if (tree.is_discarded() || !tree.is_object()) return false;
    engine::ScriptableObject::FromJson(json);
    JSON::JSONParser::ParseMembersInto(const_cast<void*>(dynamic_cast<const void*>(this)), RuntimeType(), tree);
    OnEnable();
    return true;
}

std::shared_ptr<JScriptableObject> JScriptableObject::CreateFormJson(const std::string& jsonText, const core::TypeInfo& type) {
    if (!IsSettingsAsset(type)) return nullptr;
    const core::Value made = type.CreateInstance();
    if (!made.IsObject()) return nullptr;
    std::shared_ptr<JScriptableObject> asset = made.AsObject().As<JScriptableObject>();
    if (!asset || asset->IsDestroyed()) return nullptr;
    asset->OnEnable();  // the engine enables a new asset while creating it
    asset->SetupFormJson(jsonText);
    return asset;
}

}  // namespace FrameWork
