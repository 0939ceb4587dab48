// The launch configuration package (JSON of its settings objects) and the GlobalConfig rows (a
// text table). Any input is read or refused; the package written back from what was read reads the
// same, and the exported rows import and export to the same text.
#include <cstdint>
#include <exception>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "config/config_manager.h"
#include "config/json_encoder.h"
#include "fuzz/fuzz_support.h"
#include "launch/global_config.h"
#include "launch/launch_configration.h"

namespace {

using json = nlohmann::json;

// The package in its stored form.
std::optional<std::string> Written(const LaunchConfigrationPakcage& p) {
    json list = json::array();
    try {
        for (const auto& c : p.configrations) {
            if (!c) {
                list.push_back(nullptr);
                continue;
            }
            // The object's fields by its description, each written by the framework JSON.
            json value = json::object();
            const void* instance = dynamic_cast<const void*>(c.get());
            for (const core::FieldInfo* f : FrameWork::JSON::JSONEncoder::_getUsefulFieldInfos(c->RuntimeType()))
                value[f->Name()] = json::parse(FrameWork::JSON::JSONEncoder::ToJSON(f->GetValue(instance)));
            list.push_back({{"type", c->RuntimeType().Name()}, {"name", c->Name()}, {"value", value}});
        }
    } catch (const std::exception&) {
        return std::nullopt;
    }
    return json{{"configrations", list}}.dump(-1, ' ', false, json::error_handler_t::replace);
}

void Package(const std::string& text) {
    LaunchConfigrationPakcage first;
    if (!first.FromJson(text)) return;
    first.CheckInit();
    first.GetConfigration<NetConfigration>();
    first.GetConfigration<SDKConfigration>();
    for (const auto& c : first.configrations)
        if (c && !first.ContainsConfigration(c->Key())) fuzzing::Mismatch("a settings key", c->Key(), "(not found)");
    const auto once = Written(first);
    if (!once) return;
    LaunchConfigrationPakcage second, third;
    if (!second.FromJson(*once)) fuzzing::Mismatch("the launch configuration (written text refused)", *once, "");
    const auto twice = Written(second);
    if (!twice || !third.FromJson(*twice)) fuzzing::Mismatch("the launch configuration (written text refused)", *once, "");
    const auto thrice = Written(third);
    if (twice != thrice) fuzzing::Mismatch("the launch configuration", *twice, thrice.value_or("(none)"));
}

const char kHeader[] = "long\tstring\tstring\r\nc\tc\tc\r\nid\tvalue\tdesc\r\n";

std::optional<std::string> RowsOnce(const std::string& text) {
    QuarnCore::ConfigManager::Reset();
    auto& store = QuarnCore::ConfigManager::Instance();
    try {
        store.ImportStrInfo<GlobalConfig>(text);
        store.GetConfigDic<GlobalConfig>();
        GlobalConfig::get(2);
        return store.ExportStrInfo<GlobalConfig>();
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

void Rows(const std::string& text) {
    const auto first = RowsOnce(text);
    if (first) {
        const auto second = RowsOnce(*first);
        const auto third = second ? RowsOnce(*second) : std::nullopt;
        if (!second || !third || *second != *third)
            fuzzing::Mismatch("the GlobalConfig rows", second.value_or("(refused)"), third.value_or("(refused)"));
    }
    QuarnCore::ConfigManager::Reset();
    QuarnCore::ConfigManager::Reset();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::Quiet();
    const std::string input(reinterpret_cast<const char*>(data), size);
    if (size > 0 && data[0] == '{') {
        Package(input);
    } else {
        // Half the tables keep their own header lines; the others get the table's, so that the
        // rows reach the cell parser.
        Rows(size > 0 && (data[0] & 1) ? input : kHeader + input);
    }
    return 0;
}
