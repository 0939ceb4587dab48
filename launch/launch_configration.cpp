#include "launch/launch_configration.h"

#include "config/json_parser.h"
#include "platform/engine/console.h"

using FrameWork::JSON::JSONParser;
using FrameWork::JSON::JsonValue;

bool LaunchConfigrationObject::FromJson(const std::string& json) {
    const auto tree = JsonValue::parse(json, nullptr, /*allow_exceptions=*/false);
    if (tree.is_discarded() || !tree.is_object()) return false;
    engine::ScriptableObject::FromJson(json);
    JSONParser::ParseMembersInto(const_cast<void*>(dynamic_cast<const void*>(this)), RuntimeType(), tree);
    return true;
}

const core::TypeInfo& LaunchConfigrationObject::RuntimeType() const {
    const core::TypeInfo* t = core::TypeInfo::Find(typeid(*this));
    return t ? *t : core::TypeOf<LaunchConfigrationObject>();
}

std::string RemotePackageConfigration::ToString() const {
    return "[RemotePackageConfigration] 远程资源地址cdn:" + RemoteUrl + ",远程资源版本号:" + RemoteVersion;
}

void LaunchConfigrationPakcage::Register() {
    static const bool once = [] {
        engine::ScriptableObject::RegisterType(kTypeName, [] { return std::make_shared<LaunchConfigrationPakcage>(); });
        return true;
    }();
    (void)once;
}

void LaunchConfigrationPakcage::CheckInit() {
    if (init) return;
    init = true;
    configrationMap.clear();
    configrationTypeMap.clear();
    configrationMap.reserve(configrations.size());
    configrationTypeMap.reserve(configrations.size());
    for (const auto& c : configrations) {
        if (!c) continue;
        if (!configrationMap.emplace(c->Key(), c.get()).second)
            engine::Console::LogWarning("LaunchConfigrationPakcage: two settings objects are named \"" + c->Key() +
                                        "\"; the first one is used");
        configrationTypeMap.emplace(c->RuntimeType().Name(), c.get());
    }
}

ILaunchConfigration* LaunchConfigrationPakcage::GetConfigration(const std::string& key) {
    CheckInit();
    auto it = configrationMap.find(key);
    return it == configrationMap.end() ? nullptr : it->second;
}

bool LaunchConfigrationPakcage::ContainsConfigration(const std::string& key) {
    CheckInit();
    return configrationMap.contains(key);
}

bool LaunchConfigrationPakcage::FromJson(const std::string& json) {
    const auto tree = JsonValue::parse(json, nullptr, /*allow_exceptions=*/false);
    if (tree.is_discarded() || !tree.is_object()) return false;
    std::vector<std::shared_ptr<LaunchConfigrationObject>> objects;
    auto list = tree.find("configrations");
    if (list != tree.end() && !list->is_null()) {
        if (!list->is_array()) return false;
        const core::TypeInfo& base = core::TypeOf<LaunchConfigrationObject>();
        for (const JsonValue& entry : *list) {
            if (entry.is_null()) {
                objects.push_back(nullptr);
                continue;
            }
            auto type = entry.find("type");
            auto name = entry.find("name");
            auto value = entry.find("value");
            if (!entry.is_object() || type == entry.end() || !type->is_string() || (name != entry.end() && !name->is_string()) ||
                (value != entry.end() && !value->is_object()))
                return false;
            const core::TypeInfo* t = core::TypeInfo::FindByName(type->get_ref<const std::string&>());
            if (!t || !t->Is(base) || !t->CanCreate()) {
                engine::Console::LogError("LaunchConfigrationPakcage: \"" + type->get_ref<const std::string&>() +
                                          "\" is no settings class");
                return false;
            }
            auto object = t->CreateInstance().AsObject().As<LaunchConfigrationObject>();
            if (!object) return false;
            if (name != entry.end()) object->SetName(name->get<std::string>());
            if (value != entry.end()) {
                if (!object->FromJson(value->dump())) return false;
            }
            objects.push_back(std::move(object));
        }
    }
    engine::ScriptableObject::FromJson(json);
    configrations = std::move(objects);
    init = false;
    return true;
}
