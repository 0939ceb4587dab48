/*
 * Loads assets from one bundle file that is opened on first need and then kept in a process-wide
 * state. Load and LoadAll both get it through Bundle, which swaps it when the data path changes,
 * and both shorten asset names through Named. A ResourceRequest only remembers its path and kind;
 * the actual Load runs in Finish, at the latest when asset() is read.
 */
#include "platform/engine/resources.h"

#include <filesystem>
#include <system_error>

#include "platform/engine/application.h"
#include "platform/engine/asset_bundle.h"
#include "platform/engine/time.h"

namespace engine {
namespace {

struct Builtin {
    Ref<AssetBundle> bundle;
    std::string path;  // of the open bundle
    // A file that failed to open, remembered with its time so that it is tried again once changed.
    std::string failedPath;
    std::filesystem::file_time_type failedTime;
};

Builtin& State() {
    static Builtin s;
    return s;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

// `name` is `path` itself or lies below the folder `path`.
bool Under(std::string_view name, std::string_view path) {
    // An empty path takes in the whole bundle.
    if (path.empty()) return true;
    if (name.size() < path.size() || !EqualsNoCase(name.substr(0, path.size()), path)) return false;
    // The character after the prefix must end a folder name: "UI/Icons" matches "UI/Icons/star"
    // but not "UI/IconsOld/star", where an 'O' follows.
    return name.size() == path.size() || name[path.size()] == '/' || path.back() == '/';
}

AssetBundle* Bundle() {
    Builtin& s = State();
    const std::string path = Resources::BuiltinBundlePath();
    if (AssetBundle* b = s.bundle.Get()) {
        if (s.path == path) return b;
        b->Unload(false);
        s.bundle.Reset();
    }
    // With no data path the file name would be just "resources", looked up relative to the working
    // directory.
    if (Application::DataPath().empty()) return nullptr;
    std::error_code ec;
    // The error_code overload reports failure without throwing. A missing file is not remembered
    // as failed, so the next load looks again.
    if (!std::filesystem::is_regular_file(path, ec)) return nullptr;
    auto time = std::filesystem::last_write_time(path, ec);
    // The same file with the same write time is not opened again, which keeps a damaged file from
    // being reported on every load.
    if (s.failedPath == path && s.failedTime == time) return nullptr;
    AssetBundle* b = AssetBundle::LoadFromFile(path);  // a damaged file reports itself
    if (b == nullptr) {
        s.failedPath = path;
        s.failedTime = time;
        return nullptr;
    }
    s.bundle = b;
    s.path = path;
    return b;
}

// A loaded asset that carries its path as its name (every kind but shaders and templates that
// name themselves) is known by the last part of it.
std::shared_ptr<Object> Named(std::shared_ptr<Object> asset, std::string_view path) {
    if (!asset) return asset;
    const std::string& name = asset->Name();
    std::size_t slash = name.find_last_of('/');
    if (slash == std::string::npos) return asset;
    std::string_view bare = path;
    // Cuts the extension only when the dot lies in the last part and doesn't start it:
    // "UI/star.png" gives "UI/star", while "UI/.star" and "a.b/star" stay whole. Without a slash,
    // npos + 1 wraps to 0, so the same test works.
    if (std::size_t dot = bare.find_last_of('.'); dot != std::string_view::npos && dot > bare.find_last_of('/') + 1)
        bare = bare.substr(0, dot);
    if (EqualsNoCase(name, path) || EqualsNoCase(name, bare)) asset->SetName(name.substr(slash + 1));
    return asset;
}

}  // namespace

std::string Resources::BuiltinBundlePath() {
    return (std::filesystem::path(Application::DataPath()) / "resources").string();
}

std::shared_ptr<Object> Resources::Load(std::string_view path, const AssetClass& cls) {
    AssetBundle* b = Bundle();
    return b ? Named(b->LoadAsset(path, cls), path) : nullptr;
}

std::vector<std::shared_ptr<Object>> Resources::LoadAll(std::string_view path, const AssetClass& cls) {
    std::vector<std::shared_ptr<Object>> out;
    AssetBundle* b = Bundle();
    if (b == nullptr) return out;
    for (const std::string& name : b->GetAllAssetNames()) {
        if (!Under(name, path)) continue;
        std::shared_ptr<Object> asset = b->LoadAsset(name, cls);
        if (asset && cls.is(asset.get())) {
            // Two names may lead to the same object; comparing pointers keeps it in the result
            // once.
            bool seen = false;
            for (const auto& o : out) seen = seen || o == asset;
            if (!seen) out.push_back(Named(std::move(asset), name));
        }
    }
    return out;
}

std::shared_ptr<ResourceRequest> Resources::LoadAsync(std::string_view path, const AssetClass& cls) {
    return std::make_shared<ResourceRequest>(std::string(path), cls);
}

// Only the address of cls is kept, so it must outlive the request. The hold is looked up with
// path_, since path has been moved from by then.
ResourceRequest::ResourceRequest(std::string path, const AssetClass& cls)
    : path_(std::move(path)), cls_(&cls), frame_(Time::FrameCount()), hold_(detail::HoldFor(path_)) {}

// A request made in frame 10 is done from frame 11, unless held. Asking doesn't load anything.
bool ResourceRequest::IsDone() const { return finished_ || ((!hold_ || !hold_->held) && Time::FrameCount() > frame_); }

std::shared_ptr<Object> ResourceRequest::asset() {
    Finish();
    return asset_;
}

void ResourceRequest::Finish() {
    if (finished_) return;
    // Set before loading, so a nested call made from Load or Complete returns instead of loading
    // twice.
    finished_ = true;
    asset_ = Resources::Load(path_, *cls_);
    Complete();
}

}  // namespace engine
