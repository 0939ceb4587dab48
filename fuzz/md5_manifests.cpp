// The md5 manifest of hot-fixed assets and the AllFileMD5 data, as their bundles hold them (JSON).
// Any text is read or refused; what was read, written back in the stored form, reads the same.
#include <cstdint>
#include <exception>
#include <nlohmann/json.hpp>
#include <string>

#include "fuzz/fuzz_support.h"
#include "hotfix_build/asset_build_md5_manifest.h"
#include "launch/tools/all_file_md5.h"

namespace {

using json = nlohmann::json;

std::string Written(const HotfixBuild::AssetBuildMd5Manifest& m) {
    json list = json::array();
    for (const auto& e : m.mList) list.push_back({{"path", e.path}, {"md5Path", e.md5Path}});
    return json{{"mList", list}}.dump(-1, ' ', false, json::error_handler_t::replace);
}

std::string Written(const AllFileMD5& a) {
    return json{{"Paths", a.Paths}, {"Md5s", a.Md5s}, {"ABPaths", a.ABPaths}, {"ABMd5s", a.ABMd5s}}.dump(
        -1, ' ', false, json::error_handler_t::replace);
}

template <class T>
void RoundTrip(const std::string& text, const char* what) {
    T first;
    if (!first.FromJson(text)) return;
    const std::string once = Written(first);
    T second;
    if (!second.FromJson(once)) fuzzing::Mismatch(what, once, "(refused)");
    const std::string again = Written(second);
    T third;
    if (!third.FromJson(again) || Written(third) != again) fuzzing::Mismatch(what, again, Written(third));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::Quiet();
    const std::string text(reinterpret_cast<const char*>(data), size);
    RoundTrip<HotfixBuild::AssetBuildMd5Manifest>(text, "the md5 manifest");
    RoundTrip<AllFileMD5>(text, "the AllFileMD5 data");

    HotfixBuild::AssetBuildMd5Manifest manifest;
    if (manifest.FromJson(text)) {
        core::NullableString value;
        for (const auto& e : manifest.mList) {
            if (!manifest.TryGetValue(e.path, value)) fuzzing::Mismatch("a listed path", e.path, "(not found)");
        }
    }
    // The tables: loaded from the arrays and saved back, they give the arrays they came from.
    AllFileMD5 files;
    if (!files.FromJson(text)) return 0;
    const auto paths = files.Paths, md5s = files.Md5s, abPaths = files.ABPaths, abMd5s = files.ABMd5s;
    try {
        files.LoadData();
    } catch (const std::exception&) {
        return 0;  // a repeated path or arrays of different lengths
    }
    files.SaveData();
    files.SaveABData();
    if (files.Paths != paths || files.Md5s != md5s || files.ABPaths != abPaths || files.ABMd5s != abMd5s)
        fuzzing::Mismatch("the AllFileMD5 tables", text, Written(files));
    return 0;
}
