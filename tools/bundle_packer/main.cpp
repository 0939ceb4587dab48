// bundle_packer LAYOUT SOURCE_ROOT OUT_DIR: builds the bundles a layout file lists, and their
// manifest, from the folders and files below SOURCE_ROOT into OUT_DIR; a layout with a "startup"
// entry also builds the four start-up bundles:
//   "startup": {"out": "Assetbundle", "hotversion": "Startup/hotversion.txt", "config": "Startup/Config",
//               "lua": "Startup/Lua", "proto": "Startup/Proto", "suffix": ""}
// (sources relative to SOURCE_ROOT, "out" relative to OUT_DIR; a source left out is not packed).
// bundle_packer --startup GAME_FOLDER OUT_DIR: the start-up bundles of a game folder laid out as
// hotversion.txt, Config/, Lua/ and Proto/.
// bundle_packer --resources FOLDER OUT_DIR: packs FOLDER as the built-in resources OUT_DIR/resources.
// bundle_packer --remote LAYOUT SOURCE_ROOT OUT_DIR: the layout's bundles as remote packages (one
// single-bundle package each, at OUT_DIR/<bundle name>) and the catalogue "ABConfig.bytes" listing them.
// Before the arguments, any number of --module NAME=FILE: a code module (shared library) whose row
// classes join the type registry, so that the tables of a hot-update module's classes are written
// in binary form too (the module is the one the bundle "bytes/bytes_bundle" carries).
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <nlohmann/json.hpp>
#include <span>
#include <stdexcept>
#include <sstream>
#include <string>
#include <vector>

// The framework's start-up row classes, so that their tables can be written in binary form.
#include "config/config_level_var.h"
#include "core/runtime.h"
#include "launch/code_module_entry.h"
#include "launch/global_config.h"
#include "platform/modules/code_module_loader.h"
#include "platform/engine/bundle_packer.h"
#include "remote_package/package_info.h"
#include "remote_package/package_manager.h"
#include "remote_package/package_utils.h"
#include "remote_package/remote_res_config.h"
#include "tools/bundle_packer/startup_bundles.h"

namespace {

namespace fs = std::filesystem;

int PackStartup(const StartupBundles::Sources& sources, const std::string& outDir) {
    std::string error;
    std::vector<std::string> warnings;
    const bool ok = StartupBundles::Pack(sources, outDir, error, &warnings);
    for (const std::string& w : warnings) std::fprintf(stderr, "bundle_packer: warning: %s\n", w.c_str());
    if (!ok) {
        std::fprintf(stderr, "bundle_packer: %s\n", error.c_str());
        return 1;
    }
    return 0;
}

// The "startup" entry of a layout; false when the layout has none.
bool StartupOfLayout(const std::string& layoutPath, const std::string& sourceRoot, const std::string& outDir,
                     StartupBundles::Sources& sources, std::string& out) {
    std::ifstream in(layoutPath, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    const nlohmann::json j = nlohmann::json::parse(text.str());
    if (!j.contains("startup")) return false;
    const nlohmann::json& s = j.at("startup");
    auto source = [&](const char* key) {
        return s.contains(key) ? (fs::path(sourceRoot) / s.at(key).get<std::string>()).string() : std::string();
    };
    sources.hotversion = source("hotversion");
    sources.config = source("config");
    sources.lua = source("lua");
    sources.proto = source("proto");
    sources.suffix = s.value("suffix", std::string());
    out = (fs::path(outDir) / s.value("out", std::string())).string();
    return true;
}

// Loads a code module for its row classes; false with `error` set when it can't be loaded.
bool LoadModule(const std::string& nameAndFile, std::string& error) {
    const auto eq = nameAndFile.find('=');
    if (eq == std::string::npos || eq == 0) {
        error = "--module takes NAME=FILE";
        return false;
    }
    const std::string name = nameAndFile.substr(0, eq), file = nameAndFile.substr(eq + 1);
    std::ifstream in(file, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in.good() && !in.eof()) {
        error = "can't read the module " + file;
        return false;
    }
    // Kept for the process: the loaded code refers to it.
    static std::vector<std::unique_ptr<core::CodeModule>> kept;
    auto module = std::make_unique<core::CodeModule>(name);
    modules::LoadedModule* library = nullptr;
    {
        core::CodeModule::LoadingScope scope(*module);
        library = modules::CodeModuleLoader::LoadFromBytes(name, bytes, error);
    }
    if (!library || !FrameWork::RegisterCodeModuleTypes(*module, library->Symbol(FrameWork::kCodeModuleEntrySymbol), error)) {
        error = "the module " + file + " can't be loaded: " + error;
        return false;
    }
    FrameWork::Runtime::Add(*module);
    kept.push_back(std::move(module));
    return true;
}

}  // namespace

// The layout's bundles as one remote package each, beside the catalogue "ABConfig.bytes" that lists
// them (path, size, CRC), in OUT_DIR: what the content server serves to the package manager.
int PackRemote(const std::string& layout, const std::string& sourceRoot, const std::string& outDir) {
    namespace fs = std::filesystem;
    const fs::path stage = fs::path(outDir) / ".stage";
    std::error_code ec;
    fs::remove_all(stage, ec);
    std::string error;
    if (!engine::BundlePacker::PackLayout(layout, sourceRoot, stage.string(), error)) {
        std::fprintf(stderr, "bundle_packer: %s\n", error.c_str());
        return 1;
    }
    try {
        std::ifstream in(layout);
        const nlohmann::json j = nlohmann::json::parse(in);
        RemoteResConfig config;
        int32_t id = 0;
        for (const auto& b : j.at("bundles")) {
            const std::string name = b.at("name").get<std::string>();
            std::ifstream file(stage / name, std::ios::binary);
            const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
            if (!file.good() && !file.eof()) throw std::runtime_error("cannot read the packed bundle " + name);
            fs::create_directories((fs::path(outDir) / name).parent_path());
            std::ofstream(fs::path(outDir) / name, std::ios::binary | std::ios::trunc) << bytes;
            auto info = std::make_shared<SingleABPackageInfo>();
            info->Id = id++;
            info->Path = name;
            info->Size = static_cast<int32_t>(bytes.size());
            info->Crc = PackageUtils::StreamCrc(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
            config.AddRemotePackage(info);
            std::printf("bundle_packer: remote package %s (%d bytes, crc %08x)\n", name.c_str(), info->Size, info->Crc);
        }
        const std::vector<uint8_t> catalogue = config.ToBytes();
        std::ofstream(fs::path(outDir) / PackageManager::CONFIG_NAME, std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(catalogue.data()), static_cast<std::streamsize>(catalogue.size()));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bundle_packer: the remote layout \"%s\" can't be packed: %s\n", layout.c_str(), e.what());
        return 1;
    }
    fs::remove_all(stage, ec);
    return 0;
}

int main(int argc, char** argv) {
    while (argc >= 3 && std::string(argv[1]) == "--module") {
        if (std::string error; !LoadModule(argv[2], error)) {
            std::fprintf(stderr, "bundle_packer: %s\n", error.c_str());
            return 2;
        }
        argv[2] = argv[0];
        argv += 2;
        argc -= 2;
    }
    if (argc == 4 && std::string(argv[1]) == "--startup") return PackStartup(StartupBundles::FromGameFolder(argv[2]), argv[3]);
    if (argc == 5 && std::string(argv[1]) == "--remote") return PackRemote(argv[2], argv[3], argv[4]);
    if (argc == 4 && std::string(argv[1]) == "--resources") {
        std::string error;
        if (!engine::BundlePacker::PackResources(argv[2], argv[3], error)) {
            std::fprintf(stderr, "bundle_packer: %s\n", error.c_str());
            return 1;
        }
        return 0;
    }
    if (argc != 4) {
        std::fprintf(stderr,
                     "usage: bundle_packer LAYOUT SOURCE_ROOT OUT_DIR | --startup GAME_FOLDER OUT_DIR | --resources FOLDER OUT_DIR"
                     " | --remote LAYOUT SOURCE_ROOT OUT_DIR\n");
        return 2;
    }
    std::string error;
    if (!engine::BundlePacker::PackLayout(argv[1], argv[2], argv[3], error)) {
        std::fprintf(stderr, "bundle_packer: %s\n", error.c_str());
        return 1;
    }
    StartupBundles::Sources sources;
    std::string out;
    try {
        if (!StartupOfLayout(argv[1], argv[2], argv[3], sources, out)) return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bundle_packer: the layout \"%s\" is not valid: %s\n", argv[1], e.what());
        return 1;
    }
    return PackStartup(sources, out);
}
