#include "launch/hot_dll_loader.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "core/log.h"
#include "core/runtime.h"
#include "core/type_info.h"
#include "launch/code_module_entry.h"
#include "launch/launcher.h"
#include "platform/engine/asset.h"
#include "platform/engine/asset_bundle.h"
#include "platform/modules/code_module_loader.h"
#include "platform/modules/module_manifest.h"
#include "resource/path_manager.h"
#include "resource/resource_manager.h"

using QuarnCore::Log;

std::function<bool()> HotDllLoader::IsDynamicUpdateOpen;

namespace {

// What this process has loaded: modules by the digest of their bytes (a failed load too, so that
// the same bytes are never opened twice), metadata results by digest, linked modules by name.
struct Loaded {
    struct HotModule {
        // Kept also when the load was refused: code that did load may refer to it.
        std::unique_ptr<core::CodeModule> module;
        bool loaded = false;
        std::string error;
    };
    std::mutex mutex;
    std::map<std::string, HotModule> hot;
    std::map<std::string, modules::MetadataResult> metadata;
    std::map<std::string, core::CodeModule*> linked;
};

Loaded& State() {
    static Loaded s;
    return s;
}

template <class Registry>
void AddOnce(core::CodeModule& module) {
    const auto list = Registry::AssemblyList();
    if (std::find(list.begin(), list.end(), &module) == list.end()) Registry::Add(module);
}

// The module loaded from `bytes` (of digest `digest`), loaded now unless this process has it.
core::CodeModule* HotModule(const std::string& name, const std::string& bytes, const std::string& digest,
                            std::string& error) {
    Loaded& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    auto it = s.hot.find(digest);
    if (it == s.hot.end()) {
        Loaded::HotModule entry;
        auto module = std::make_unique<core::CodeModule>(name);
        modules::LoadedModule* library = nullptr;
        {
            // The module's own static registrations join it while it loads.
            core::CodeModule::LoadingScope scope(*module);
            library = modules::CodeModuleLoader::LoadFromBytes(name, bytes, entry.error);
        }
        entry.loaded = library && FrameWork::RegisterCodeModuleTypes(
                                      *module, library->Symbol(FrameWork::kCodeModuleEntrySymbol), entry.error);
        entry.module = std::move(module);
        it = s.hot.emplace(digest, std::move(entry)).first;
    }
    if (!it->second.loaded) {
        error = it->second.error;
        return nullptr;
    }
    return it->second.module.get();
}

modules::MetadataResult Metadata(const std::string& bytes, const std::string& digest) {
    Loaded& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    auto it = s.metadata.find(digest);
    if (it == s.metadata.end())
        it = s.metadata
                 .emplace(digest, modules::CodeModuleLoader::LoadMetadataForAOTAssembly(bytes, modules::MetadataMode::SuperSet))
                 .first;
    return it->second;
}

core::CodeModule* LinkedModule(const modules::LinkedModule& linked, std::string& error) {
    Loaded& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    auto it = s.linked.find(linked.name);
    if (it != s.linked.end()) return it->second;
    core::CodeModule& module = core::CodeModule::Named(linked.name);
    if (!FrameWork::RegisterCodeModuleTypes(module, linked.entry, error)) return nullptr;
    s.linked.emplace(linked.name, &module);
    return &module;
}

void Refuse(const std::string& name, const std::string& why) {
    Log::Error("The code module \"", name, "\" is refused: ", why);
}

std::string ReadFile(const std::string& path, bool& found) {
    std::ifstream in(path, std::ios::binary);
    found = static_cast<bool>(in);
    if (!found) return {};
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct Module {
    std::string name;
    const std::string* bytes;
    std::string digest;
};

// Every module of the bundle is listed in a manifest that verifies, with its digest; each refusal
// is logged.
bool Trusted(const std::vector<Module>& mods) {
    const CodeModuleSettings& settings = HotDllLoader::Settings();
    const std::string path = ResourceLoad::PathManager::URL(settings.manifestPath, nullptr);
    bool found = false;
    const std::string text = path.empty() ? std::string() : ReadFile(path, found);
    std::string error;
    modules::ModuleManifest manifest;
    if (!found) {
        error = "the module manifest \"" + path + "\" can't be read";
    } else if (!modules::ModuleManifest::ReadVerified(text, settings.publicKey, manifest, error)) {
        error = "the module manifest \"" + path + "\" is refused: " + error;
    }
    if (!error.empty()) {
        for (const Module& m : mods) Refuse(m.name, error);
        return false;
    }
    bool all = true;
    for (const Module& m : mods) {
        const modules::ModuleManifestEntry* entry = manifest.Find(m.name);
        std::string why;
        if (!modules::IsPlainModuleName(m.name)) why = "its name is not a plain name";
        else if (!entry) why = "it is not listed in the module manifest";
        else if (entry->sha256 != m.digest) why = "its SHA-256 " + m.digest + " differs from the module manifest's";
        if (!why.empty()) {
            Refuse(m.name, why);
            all = false;
        }
    }
    return all;
}

std::string Lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Unloads the bundle with its assets when the load is over, also when the completion throws.
struct BundleUnload {
    engine::AssetBundle* bundle;
    void Now() {
        if (bundle) bundle->Unload(true);
        bundle = nullptr;
    }
    ~BundleUnload() { Now(); }
};

}  // namespace

bool CodeModuleSettings::ReadPublicKey(const std::string& path) {
    bool found = false;
    std::string text = ReadFile(path, found);
    if (!found) return false;
    const auto blank = [](char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; };
    while (!text.empty() && blank(text.back())) text.pop_back();
    std::size_t start = 0;
    while (start < text.size() && blank(text[start])) ++start;
    text.erase(0, start);
    if (text.size() != 64 || !std::all_of(text.begin(), text.end(), [](char c) {
            return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
        }))
        return false;
    publicKey = std::move(text);
    return true;
}

CodeModuleSettings& HotDllLoader::Settings() {
    static CodeModuleSettings settings;
    return settings;
}

void HotDllLoader::LoadHotDll(QuarnCore::CallBack<> acton) {
    Log::Debug("尝试加载热更程序集");
    const bool usedAssetBundle = Launcher::Inst && Launcher::Inst->UsedAssetBundle;
    const LauncherServices& services = Launcher::Services();
    const bool dynamicUpdateOpen = IsDynamicUpdateOpen ? IsDynamicUpdateOpen()
                                                       : services.isDynamicUpdateOpen && services.isDynamicUpdateOpen();
    if (!(usedAssetBundle && dynamicUpdateOpen)) {
        LoadLocalDll(std::move(acton));
        return;
    }
    Log::Debug("加载热更程序集 ", kBundlePath);
    ResourceLoad::ResourceLoadConfig* config = ResourceLoad::ResourceManager::Config();
    const std::string suffix = config ? config->ASSETBUNDLE_SUFFIX_NAME : "";
    const std::string location = ResourceLoad::PathManager::URL(kBundlePath + suffix, nullptr);
    engine::AssetBundle* bundle = location.empty() ? nullptr : engine::AssetBundle::LoadFromFile(location);
    if (!bundle) {
        Log::Debug(location, " 加载失败");
        LoadLocalDll(std::move(acton));
        return;
    }
    BundleUnload unload{bundle};

    std::vector<std::shared_ptr<engine::TextAsset>> assets;
    std::set<std::string> delivered;
    for (const auto& object : bundle->LoadAllAssets(engine::ClassOf<engine::Object>())) {
        if (!object) continue;
        delivered.insert(Lower(object->Name()));
        auto text = std::dynamic_pointer_cast<engine::TextAsset>(object);
        if (text) assets.push_back(std::move(text));
        else Refuse(object->Name(), "it is not a text asset");
    }
    // An entry of the bundle that could not be read (a damaged archive) is refused like a module
    // whose digest differs: the modules the bundle brings are not the ones that were signed.
    bool damaged = false;
    for (const std::string& name : bundle->GetAllAssetNames()) {
        if (delivered.count(Lower(name))) continue;
        Refuse(name, "its bytes can't be read from the bundle");
        damaged = true;
    }
    std::vector<Module> mods;
    for (const auto& a : assets) mods.push_back(Module{a->Name(), &a->Bytes(), modules::Sha256Hex(a->Bytes())});
    if (damaged || !Trusted(mods)) {
        unload.Now();
        LoadLocalDll(std::move(acton));
        return;
    }

    std::vector<const Module*> metadata;
    for (const Module& m : mods) {
        Log::Info("Assembly:", m.name);
        if (m.name == kBattleSystem) {
            Log::Debug("加载BattleSystem热更");
            std::string error;
            core::CodeModule* module = HotModule(m.name, *m.bytes, m.digest, error);
            if (!module) {
                Refuse(m.name, error);
                unload.Now();
                LoadLocalDll(std::move(acton));
                return;
            }
            AddOnce<FrameWork::Runtime>(*module);
            AddOnce<QuarnCore::QNRuntime>(*module);
        } else {
            metadata.push_back(&m);
        }
    }
    for (const Module* m : metadata) {
        const modules::MetadataResult result = Metadata(*m->bytes, m->digest);
        Log::Info("补元数据:", m->name, "结果:", modules::MetadataResultName(result));
    }
    if (!acton.IsNone()) acton();
}

void HotDllLoader::LoadLocalDll(QuarnCore::CallBack<> acton) {
    Log::Debug("编辑器必须使用本地程序集");
    bool added = false;
    for (const modules::LinkedModule& linked : modules::LinkedModules::List()) {
        if (linked.name == kBattleSystem) {
            std::string error;
            if (core::CodeModule* module = LinkedModule(linked, error)) {
                AddOnce<FrameWork::Runtime>(*module);
                added = true;
            } else {
                Refuse(linked.name, error);
            }
            break;
        }
        Log::Debug("Assembly：", linked.name);
    }
    if (!added) Log::Error("添加BattleSystem失败");
    if (!acton.IsNone()) acton();
}
