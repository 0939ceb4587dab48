// Configuration tables through the resource path, and the key:value argument strings.
//  - A table travels as a text asset of a bundle, as the client loads its tables: the bundle is
//    written, opened and the asset loaded, then imported; the exported rows import and export to
//    the same text.
//  - An argument string parses or fails cleanly; the maps written back parse to the same maps.
#include <cstdint>
#include <exception>
#include <optional>
#include <string>

#include "config/config_manager.h"
#include "config/config_tools.h"
#include "fuzz/fuzz_support.h"
#include "launch/global_config.h"
#include "platform/engine/asset_bundle.h"
#include "platform/engine/bundle_packer.h"

namespace {

using QuarnCore::ConfigManager;
using QuarnCore::ConfigTools;

const char kHeader[] =
    "long\tstring\tlong\tstring\tbool\tbool\r\nc\tc\tc\tc\tc\tc\r\nid\tnote\taudio_type\taudio_res\tbutton\tisLoop\r\n";

// The table text as the bundle gives it back; none when the bundle can't be made or read.
std::optional<std::string> ThroughBundle(const std::string& table) {
    engine::PackBundle pack;
    pack.name = "config/audio";
    pack.assets.push_back(engine::PackAsset::Text("audio_cfg", table));
    std::string error;
    const std::string dir = fuzzing::Scratch().string();
    if (!engine::BundlePacker::WriteBundle(pack, dir, error)) return std::nullopt;
    engine::AssetBundle* bundle = engine::AssetBundle::LoadFromFile(dir + "/" + pack.FullName());
    if (!bundle) return std::nullopt;
    auto text = bundle->LoadAsset<engine::TextAsset>("audio_cfg");
    std::optional<std::string> out;
    if (text) out = text->Text();
    bundle->Unload(true);
    return out;
}

std::optional<std::string> RowsOnce(const std::string& table) {
    ConfigManager::Reset();
    auto& store = ConfigManager::Instance();
    try {
        store.ImportStrInfo<audio_cfg>(table);
        store.GetConfigDic<audio_cfg>();
        return store.ExportStrInfo<audio_cfg>();
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

void Table(const std::string& input) {
    const auto carried = ThroughBundle(input);
    if (!carried) return;
    if (*carried != input) fuzzing::Mismatch("the table carried by a bundle", input, *carried);
    const auto first = RowsOnce(*carried);
    if (first) {
        const auto second = RowsOnce(*first);
        const auto third = second ? RowsOnce(*second) : std::nullopt;
        if (!second || !third || *second != *third)
            fuzzing::Mismatch("the table's rows", second.value_or("(refused)"), third.value_or("(refused)"));
    }
    ConfigManager::Reset();
    ConfigManager::Reset();
}

std::string Written(const ConfigTools::Dic& d) {
    std::string s;
    for (const auto& [k, v] : d) s += (s.empty() ? "" : "|") + k + ":" + v;
    return s;
}

std::string Written(const ConfigTools::DicAr& d, char sep) {
    std::string s;
    for (const auto& [k, values] : d) {
        s += (s.empty() ? "" : "|") + k + ":";
        for (size_t i = 0; i < values.size(); ++i) s += (i ? std::string(1, sep) : "") + values[i];
    }
    return s;
}

void Arguments(const std::string& text) {
    std::optional<ConfigTools::Dic> dic;
    try {
        dic = ConfigTools::getDic(text);
    } catch (const std::exception&) {
        return;
    }
    if (!dic) return;
    const std::string once = Written(*dic);
    if (ConfigTools::getDic(once) != dic) fuzzing::Mismatch("the argument string", once, Written(*ConfigTools::getDic(once)));
    for (char sep : {'+', '~'}) {
        const auto ar = sep == '+' ? ConfigTools::getDicAr(text) : ConfigTools::getSDicAr(text);
        const std::string written = Written(*ar, sep);
        const auto back = sep == '+' ? ConfigTools::getDicAr(written) : ConfigTools::getSDicAr(written);
        if (back != ar) fuzzing::Mismatch("the argument string's lists", written, Written(*back, sep));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::Quiet();
    const std::string input(reinterpret_cast<const char*>(data), size);
    if (size > 0 && data[0] == '#') {
        Arguments(input.substr(1));
    } else {
        Table(size > 0 && (data[0] & 1) ? input : kHeader + input);
    }
    return 0;
}
