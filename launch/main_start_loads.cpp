// The four start-up loads of Main: hot version, configuration tables, Lua chunks, protocol
// descriptors. A load that waits creates a handle of the start-up combiner and finishes it on
// every path (a failure is logged, never left hanging), so the start-up always completes.
#include <google/protobuf/descriptor.pb.h>

#include <algorithm>
#include <charconv>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "config/config.h"
#include "config/config_manager.h"
#include "core/log.h"
#include "core/runtime.h"
#include "core/utf16.h"
#include "launch/deny_word_model.h"
#include "launch/launcher.h"
#include "launch/lua/lua_manager.h"
#include "launch/main.h"
#include "launch/startup_tables.h"
#include "platform/engine/application.h"
#include "platform/engine/asset.h"
#include "platform/engine/asset_bundle.h"
#include "platform/engine/console.h"
#include "resource/h_res.h"
#include "resource/path_manager.h"
#include "resource/resource_manager.h"

namespace fs = std::filesystem;
using QuarnCore::ConfigManager;
using QuarnCore::ConfigType;

namespace {

// Fills the version strings, the configuration store and the two byte caches that the rest of the
// start-up reads. UsedAssetBundle picks the route: start-up bundles are opened through
// OpenStartupBundle, read and unloaded within the call, while the folder route lists files under
// the data path and imports tables from LoadText callbacks. Loads that take a combiner handle
// finish it through HandleScope when they work within the call and through FinishOnce when a
// callback ends them. A missing bundle or a table that fails to import does not stop the other
// loads.
bool Debugging() { return Launcher::Inst && Launcher::Inst->AppSetting_DEBUG; }
bool AllowBinary() { return Launcher::Inst && Launcher::Inst->allowBinary; }

// Finishes a combiner handle when it goes out of scope, whatever happened before.
class HandleScope {
public:
    explicit HandleScope(AsyncCombiner::AsyncHandle h) : h_(std::move(h)) {}
    ~HandleScope() { h_.Finish(); }
    // Copying is ruled out because the destructor of a copy would finish the same handle a second
    // time.
    HandleScope(const HandleScope&) = delete;
    HandleScope& operator=(const HandleScope&) = delete;

private:
    AsyncCombiner::AsyncHandle h_;
};

// A combiner handle as a callback that finishes it once (later calls do nothing).
QuarnCore::CallBack<> FinishOnce(AsyncCombiner::AsyncHandle h) {
    // Copies of the callback share this one optional, so a call through one copy uses up the
    // handle for all of them.
    auto held = std::make_shared<std::optional<AsyncCombiner::AsyncHandle>>(std::move(h));
    return QuarnCore::CallBack<>([held] {
        if (!*held) return;
        // The handle is taken out and the optional emptied before Finish() runs, so a call that
        // comes back in during Finish() already finds nothing to do.
        AsyncCombiner::AsyncHandle taken = std::move(**held);
        held->reset();
        taken.Finish();
    });
}

// The span only borrows the string's storage, so the string has to outlive the import that reads
// it.
std::span<const uint8_t> AsSpan(const std::string& bytes) {
    return {reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()};
}

void Release(const std::shared_ptr<ResourceLoad::ResRef>& ref) {
    if (ref) ref->Release();
}

// Every "*.txt" file below `folder`, in path order (so which of two equal names comes first does
// not depend on the file system); nothing when the folder does not exist.
std::vector<fs::path> ListTextFiles(const std::string& folder) {
    std::vector<fs::path> files;
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) return files;
    // With the error_code overloads a failing step ends the walk instead of throwing, and the
    // files found up to then are still sorted and returned.
    for (fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec), end;
         !ec && it != end; it.increment(ec)) {
        if (it->is_regular_file(ec) && it->path().extension() == ".txt") files.push_back(it->path());
    }
    if (ec) QuarnCore::Log::Error("The folder \"", folder, "\" can't be listed whole: ", ec.message());
    // generic_string() uses forward slashes on every platform, so the order does not change with
    // the path separator.
    std::sort(files.begin(), files.end(), [](const fs::path& a, const fs::path& b) { return a.generic_string() < b.generic_string(); });
    return files;
}

std::string Slashed(std::string s) {
    std::replace(s.begin(), s.end(), '\\', '/');
    return s;
}

void LogImportFailure(const std::string& table, const std::exception& e) {
    QuarnCore::Log::Error("The table \"", table, "\" can't be imported: ", std::string(e.what()));
}

}  // namespace

// ---- hot version ----------------------------------------------------------------------------------

void Main::ParseHotVersion(std::string_view text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.remove_suffix(1);
    // The text is split at each bar and empty fields are kept: "a|12|b" gives three fields, "a||b"
    // gives three with an empty number, and an empty text gives one empty field.
    std::vector<std::string_view> fields;
    for (std::size_t start = 0;;) {
        std::size_t bar = text.find('|', start);
        fields.push_back(text.substr(start, bar == std::string_view::npos ? std::string_view::npos : bar - start));
        if (bar == std::string_view::npos) break;
        start = bar + 1;
    }
    // Fields past the third are ignored, and the first is counted but not read. Both checks come
    // before any member is written, so a rejected text leaves all three version members as they
    // were.
    if (fields.size() < 3) {
        QuarnCore::Log::Error("The hot version \"", std::string(text), "\" has ", std::to_string(fields.size()),
                              " fields, not three; the version stays ", FullVersion);
        return;
    }
    const std::string_view number = fields[1];
    uint32_t hot = 0;
    auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), hot);
    // from_chars stops at the first character that is no digit, so the comparison with the end
    // rejects "12a". For "-1" or " 12" it finds no number at all, and 4294967296 is out of range
    // for uint32_t; `ec` reports both.
    if (number.empty() || ec != std::errc() || end != number.data() + number.size()) {
        QuarnCore::Log::Error("The hot version \"", std::string(number), "\" is not an unsigned number; the version stays ",
                              FullVersion);
        return;
    }
    HotVersion = hot;
    AssetBundleHotVersion = std::string(fields[2]);
    const std::string sdk = Launcher::Inst ? Launcher::Inst->SdkUpdateVersion : std::string();
    // With "1.2.0" from GetFullVersion(), an SDK version of "7" and a hot version of 12 this gives
    // "v1.2.0.r7.12". Without a launcher the SDK part is empty: "v1.2.0.r.12".
    FullVersion = "v" + GetFullVersion() + ".r" + sdk + "." + std::to_string(HotVersion);
}

void Main::InitVersion(const std::shared_ptr<AsyncCombiner>& combiner) {
    // Without bundles there is no hot version to read, so the plain version is used and no handle
    // is made.
    if (!UsedAssetBundle) {
        FullVersion = GetFullVersion();
        return;
    }
    // Made ahead of the first early return, so a missing bundle still finishes the handle on the
    // way out.
    HandleScope handle(combiner->CreateAsyncHandle());
    engine::AssetBundle* bundle = OpenStartupBundle(kVersionBundle);
    if (!bundle) return;
    try {
        std::shared_ptr<engine::TextAsset> text = bundle->LoadAsset<engine::TextAsset>(kVersionAsset);
        if (text)
            ParseHotVersion(text->Text());
        else
            QuarnCore::Log::Error("The bundle \"", std::string(kVersionBundle), "\" holds no text asset \"",
                                  std::string(kVersionAsset), "\"; the version stays ", FullVersion);
    } catch (const std::exception& e) {
        QuarnCore::Log::Error("The hot version can't be read: ", std::string(e.what()));
    }
    // Placed after the try block so that a failed read reaches it too; `text` has gone out of
    // scope by then.
    bundle->Unload(true);
}

// ---- configuration tables -------------------------------------------------------------------------

void Main::InitAllCfgs(const std::shared_ptr<AsyncCombiner>& combiner) {
    if (Debugging()) QuarnCore::Log::Info("初始化配置");
    if (UsedAssetBundle)
        InitAllCfgsFromBundle(combiner);
    else
        InitAllCfgsFromFolder(combiner);
}

void Main::InitAllCfgsFromBundle(const std::shared_ptr<AsyncCombiner>& combiner) {
    HandleScope handle(combiner->CreateAsyncHandle());
    engine::AssetBundle* bundle = OpenStartupBundle(kConfigBundle);
    if (!bundle) return;
    ConfigManager& store = ConfigManager::Instance();
    // Declared outside the try block: if the read throws, the list stays empty, the loop does
    // nothing and the bundle is still unloaded.
    std::vector<std::shared_ptr<engine::Object>> assets;
    try {
        assets = bundle->LoadAllAssets(engine::ClassOf<engine::TextAsset>());
    } catch (const std::exception& e) {
        QuarnCore::Log::Error("The bundle \"", std::string(kConfigBundle), "\" can't be read: ", std::string(e.what()));
    }
    for (const std::shared_ptr<engine::Object>& object : assets) {
        auto asset = std::dynamic_pointer_cast<engine::TextAsset>(object);
        if (!asset) continue;
        const std::string& name = asset->Name();
        // The try block sits inside the loop, so a table that throws is logged and the ones after
        // it are still imported.
        try {
            switch (StartupTables::BundleRoute(name)) {
                case StartupTables::Route::Skip: break;
                case StartupTables::Route::Text: {
                    // A text table is matched to its row class by the asset's own name. An unknown
                    // name, or a class that is not a configuration class, is logged and skipped.
                    const core::TypeInfo* type = FrameWork::Runtime::GetType(name, false);
                    if (!type || !ConfigManager::IsConfigClass(type)) {
                        QuarnCore::Log::Error("Config error:", name);
                        break;
                    }
                    store.ImportStrInfo(type, asset->Text(), nullptr, nullptr);
                    break;
                }
                case StartupTables::Route::DenyWord: DenyWordModel::Instance().Init(asset->Text()); break;
                case StartupTables::Route::Binary: {
                    std::optional<StartupTable> table = StartupTables::Resolve(name);
                    if (!table) {
                        QuarnCore::Log::Error("Config error:", StartupTables::TypeName(name));
                        break;
                    }
                    // A battle table keeps its own row class, so that its siblings fill one table
                    // under their shared key type (as the data-folder mode does).
                    store.ImportBinaryInfo(table->keyType, AsSpan(asset->Bytes()), table->battle ? table->type : nullptr,
                                           nullptr);
                    break;
                }
            }
        } catch (const std::exception& e) {
            LogImportFailure(name, e);
        }
    }
    // The assets are let go before the bundle they came from is unloaded.
    assets.clear();
    bundle->Unload(true);
}

void Main::InitAllCfgsFromFolder(const std::shared_ptr<AsyncCombiner>& combiner) {
    const bool allowBinary = AllowBinary();
    // The launcher's flag picks the folder for all tables; whether a single file is then read as
    // binary is decided for each file below.
    const std::string sub = allowBinary ? "/Resources/ConfigByte" : "/Resources/Config";
    const std::string dataPath = engine::Application::DataPath();
    const std::string folder = dataPath + sub;
    const std::string prefix = Slashed(dataPath + sub + "/");
    for (const fs::path& file : ListTextFiles(folder)) {
        const std::string name = file.stem().string();
        // Gives the path below the configuration folder without its extension: with the data path
        // "/d", "/d/Resources/Config/Sub/Hero.txt" becomes "Sub/Hero". Slashes are unified on both
        // sides first, since the prefix would not match a path with backslashes.
        const std::string tablePath = core::RemoveAll(core::RemoveAll(Slashed(file.string()), ".txt"), prefix);
        if (name == "AnimationConfig") {
            // The text itself is not used here: its arrival is only the signal to run
            // RoleAnimatorControllerInit. The handler is tested at that moment, so it can still be
            // installed while the load is under way.
            InitCommonCfgToText(name, combiner, QuarnCore::CallBack<std::string>([](std::string) {
                                    if (!RoleAnimatorControllerInit.IsNone()) RoleAnimatorControllerInit();
                                }));
            continue;
        }
        if (name == "DenyWordConfig") {
            InitCommonCfgToText(name, combiner, QuarnCore::CallBack<std::string>([](std::string text) {
                                    DenyWordModel::Instance().Init(text);
                                }));
            continue;
        }
        std::optional<StartupTable> table = StartupTables::Resolve(name);
        if (!table) {
            QuarnCore::Log::Error("Config error:", StartupTables::TypeName(name));
            continue;
        }
        // Binary needs both the launcher's flag and "BattleSystem" in the folder path, so other
        // files under ConfigByte are still imported as text.
        const bool binary = allowBinary && Slashed(file.parent_path().string()).find("BattleSystem") != std::string::npos;
        // Each table gets a handle of its own, made before its load is asked for, and the load's
        // callback finishes it whether or not the import worked.
        QuarnCore::CallBack<> finish = FinishOnce(combiner->CreateAsyncHandle());
        // A plain table is stored under its own type; a battle table also passes the key type it
        // shares with its siblings.
        if (!table->battle)
            _ImportConfig(tablePath, table->type, binary, finish);
        else
            _ImportBattleConfig(table->keyType, table->type, tablePath, finish, binary);
    }
}

void Main::InitCommonCfgToText(const std::string& cfgName, const std::shared_ptr<AsyncCombiner>& combiner,
                               QuarnCore::CallBack<std::string> callback) {
    QuarnCore::CallBack<> finish = FinishOnce(combiner->CreateAsyncHandle());
    const std::string path = GetConfigPath(cfgName);
    ResourceLoad::ResourceManager::Instance().LoadText(
        path,
        ResourceLoad::Loaded<engine::TextAsset>(
            [cfgName, path, callback, finish](std::shared_ptr<engine::TextAsset> text, std::shared_ptr<ResourceLoad::ResRef> ref) {
                if (!text) {
                    QuarnCore::Log::Error("The table \"", cfgName, "\" can't be loaded from \"", path, "\"; it keeps its defaults");
                } else if (!callback.IsNone()) {
                    // An exception from the callback is caught here because finish() and Release()
                    // below still have to run; otherwise the handle would stay open.
                    try {
                        callback(text->Text());
                    } catch (const std::exception& e) {
                        LogImportFailure(cfgName, e);
                    }
                }
                // Finished only after the callback has used the text, so the start-up's completion
                // finds the data in place. The resource reference goes last, when nothing reads
                // the asset any more.
                finish();
                Release(ref);
            }),
        false);
}

void Main::_ImportConfig(const std::string& path, ConfigType type, bool allowBinary, QuarnCore::CallBack<> call) {
    // Bundle mode forces binary whatever the caller passes. InitAllCfgsFromFolder runs only
    // outside that mode, so there its choice for each file decides.
    const bool binary = UsedAssetBundle || allowBinary;
    ResourceLoad::ResourceManager::Instance().LoadText(
        GetConfigPath(path),
        ResourceLoad::Loaded<engine::TextAsset>(
            [path, type, binary, call](std::shared_ptr<engine::TextAsset> text, std::shared_ptr<ResourceLoad::ResRef> ref) {
                // A text that did not load skips the import, yet `call` still runs below, so the
                // table's handle does not hold up the start-up.
                if (text) {
                    try {
                        if (binary)
                            ConfigManager::Instance().ImportBinaryInfo(type, AsSpan(text->Bytes()), nullptr, nullptr);
                        else
                            ConfigManager::Instance().ImportStrInfo(type, text->Text(), nullptr, nullptr);
                    } catch (const std::exception& e) {
                        LogImportFailure(path, e);
                    }
                }
                if (!call.IsNone()) call();
                Release(ref);
            }),
        false);
}

void Main::_ImportBattleConfig(ConfigType baseType, ConfigType targetType, const std::string& path, QuarnCore::CallBack<> call,
                               bool allowBinary) {
    const bool binary = UsedAssetBundle || allowBinary;
    ResourceLoad::ResourceManager::Instance().LoadText(
        GetConfigPath(path),
        ResourceLoad::Loaded<engine::TextAsset>([path, baseType, targetType, binary, call](std::shared_ptr<engine::TextAsset> text,
                                                                                        std::shared_ptr<ResourceLoad::ResRef> ref) {
            if (!text) {
                QuarnCore::Log::Error("配置错误：", targetType->Name());
            } else {
                // The rows are stored under baseType while targetType names their class, so two
                // tables with the same key type fill one table. _ImportConfig passes null in that
                // place. As there, a throw is caught so that the handle is finished and the
                // reference released.
                try {
                    if (binary)
                        ConfigManager::Instance().ImportBinaryInfo(baseType, AsSpan(text->Bytes()), targetType, nullptr);
                    else
                        ConfigManager::Instance().ImportStrInfo(baseType, text->Text(), targetType, nullptr);
                } catch (const std::exception& e) {
                    LogImportFailure(path, e);
                }
            }
            if (!call.IsNone()) call();
            Release(ref);
        }),
        false);
}

// ---- Lua chunks and protocol descriptors -------------------------------------------------------------

void Main::LoadLuaAB(const std::shared_ptr<AsyncCombiner>&) {
    if (LuaManager* host = LuaManager::Instance()) host->isActive = true;
    // The cache is present but empty from here on, which lets FillCache write through it and lets
    // OnStartOver pass on an empty one when no bundle was read. The work is done before this
    // method returns, so it takes no handle from the combiner.
    LuaBytesCache = BytesCache{};
    if (!UsedAssetBundle) return;
    engine::AssetBundle* bundle = OpenStartupBundle(kLuaBundle);
    if (!bundle) return;
    FillCache(*bundle, *LuaBytesCache, false);
    bundle->Unload(true);
}

void Main::LoadProtoAB(const std::shared_ptr<AsyncCombiner>& combiner) {
    // Starting from a new cache keeps descriptors of an earlier load from mixing with these, and
    // makes names that AddUnique finds taken true duplicates within this load.
    protoDataCache = BytesCache{};
    if (UsedAssetBundle) {
        HandleScope handle(combiner->CreateAsyncHandle());
        engine::AssetBundle* bundle = OpenStartupBundle(kProtoBundle);
        if (!bundle) return;
        FillCache(*bundle, *protoDataCache, true);
        bundle->Unload(true);
        return;
    }
    for (const fs::path& file : ListTextFiles(engine::Application::DataPath() + "/Resources/PBData")) {
        // The handle belongs to one pass of the loop and is finished at its end, also when
        // `continue` skips the file.
        HandleScope handle(combiner->CreateAsyncHandle());
        std::ifstream in(file, std::ios::binary);
        core::Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // The buffer iterators leave the stream's own state alone, so this catches a file that did
        // not open: it has the fail bit set without the end-of-file bit.
        if (!in && !in.eof()) {
            QuarnCore::Log::Error("The descriptor file \"", file.string(), "\" can't be read");
            continue;
        }
        const std::string name = file.stem().string();
        google::protobuf::FileDescriptorSet set;
        // Parsing serves only as a check: `set` is thrown away and the raw bytes are cached. An
        // empty file counts as a valid, empty set.
        if (!set.ParseFromArray(bytes.data(), static_cast<int>(bytes.size()))) {
            QuarnCore::Log::Error("The descriptor set \"", name, "\" does not parse and is skipped");
            continue;
        }
        AddUnique(*protoDataCache, name, std::move(bytes));
    }
}

// ---- bundles ---------------------------------------------------------------------------------------

engine::AssetBundle* Main::OpenStartupBundle(const std::string& bundlePath) {
    const std::string url = ResourceLoad::PathManager::URL(bundlePath + BundleSuffix());
    std::error_code ec;
    // Testing the file first gives a missing bundle its own message, apart from one that exists
    // but can't be opened. A file system error counts as missing, since the error_code overload
    // does not throw.
    if (url.empty() || !fs::is_regular_file(url, ec)) {
        QuarnCore::Log::Error("The start-up bundle \"", bundlePath, "\" is missing (", url, ")");
        return nullptr;
    }
    engine::AssetBundle* bundle = engine::AssetBundle::LoadFromFile(url);
    if (!bundle) QuarnCore::Log::Error("The start-up bundle \"", bundlePath, "\" can't be opened (", url, ")");
    // Null has already been logged, so callers simply return; a bundle that is not null is theirs
    // to unload.
    return bundle;
}

void Main::AddUnique(BytesCache& cache, const std::string& name, core::Bytes bytes) {
    // try_emplace keeps the entry that came first and the later bytes are dropped. For files
    // listed in path order, "a/x.txt" therefore wins over "b/x.txt", as both are stored under "x".
    if (!cache.try_emplace(name, std::move(bytes)).second) engine::Console::LogError("Lua脚本同名:" + name);
}

void Main::FillCache(engine::AssetBundle& bundle, BytesCache& cache, bool descriptors) {
    std::vector<std::shared_ptr<engine::Object>> assets = bundle.LoadAllAssets(engine::ClassOf<engine::TextAsset>());
    // Room for the upper bound: assets that are skipped or share a name leave some of it unused.
    cache.reserve(cache.size() + assets.size());
    for (const std::shared_ptr<engine::Object>& object : assets) {
        auto asset = std::dynamic_pointer_cast<engine::TextAsset>(object);
        if (!asset) continue;
        const std::string& bytes = asset->Bytes();
        // Only descriptors are checked by parsing; Lua chunks go into the cache as they are. A
        // descriptor asset that fails is skipped and the rest are still added.
        if (descriptors) {
            google::protobuf::FileDescriptorSet set;
            if (!set.ParseFromArray(bytes.data(), static_cast<int>(bytes.size()))) {
                QuarnCore::Log::Error("The descriptor set \"", asset->Name(), "\" does not parse and is skipped");
                continue;
            }
        }
        // The bytes are copied because both callers unload the bundle as soon as this returns,
        // while the cache lives on.
        AddUnique(cache, asset->Name(), core::Bytes(bytes.begin(), bytes.end()));
    }
}
