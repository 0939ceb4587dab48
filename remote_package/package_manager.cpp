#include "remote_package/package_manager.h"

#include <algorithm>

#include "core/failures.h"
#include "platform/engine/application.h"
#include "platform/engine/console.h"
#include "platform/engine/game_object.h"
#include "resource/path_manager.h"

namespace {
engine::Ref<PackageManager> g_instance;
}

PackageManager* PackageManager::Instance() {
    if (PackageManager* pm = g_instance.Get()) return pm;
    engine::GameObject* go = engine::GameObject::Create("RemoteBundleManager");
    engine::DontDestroyOnLoad(go);
    g_instance = go->AddComponent<PackageManager>();
    return g_instance.Get();
}

PackageManager* PackageManager::Existing() { return g_instance.Get(); }

void PackageManager::AddTick(ITick* tick) {
    if (!tick) throw core::ArgumentNullException("tick");
    std::lock_guard<std::mutex> g(ticksLock);
    ticks.push_back(tick);
}

void PackageManager::RemoveTick(ITick* tick) {
    std::lock_guard<std::mutex> g(ticksLock);
    if (auto it = std::find(ticks.begin(), ticks.end(), tick); it != ticks.end()) ticks.erase(it);
}

bool PackageManager::ContainsTick(ITick* tick) const {
    std::lock_guard<std::mutex> g(ticksLock);
    return std::find(ticks.begin(), ticks.end(), tick) != ticks.end();
}

void PackageManager::Update() {
    std::vector<ITick*> now;
    {
        std::lock_guard<std::mutex> g(ticksLock);
        now = ticks;
    }
    for (ITick* t : now) {
        {
            // One removed by an earlier tick of this frame is not ticked any more.
            std::lock_guard<std::mutex> g(ticksLock);
            if (std::find(ticks.begin(), ticks.end(), t) == ticks.end()) continue;
        }
        try {
            t->Tick();
        } catch (const std::exception& e) {
            engine::Console::LogError(std::string("PackageManager tick: ") + e.what());
        }
    }
}

const std::string& PackageManager::CacheFolder() const {
    if (cacheFolder_.empty()) cacheFolder_ = engine::Application::PersistentDataPath() + "/RemoteBundles";
    return cacheFolder_;
}

std::string PackageManager::PathToDiskPath(const std::string& path) const {
    if (!ResourceLoad::PathManager::IsContainedRelativePath(path)) {
        engine::Console::LogError("The bundle path \"" + path + "\" leaves the remote-package cache and is refused");
        return "";
    }
    return CacheFolder() + "/" + path;
}

void PackageManager::SetCatalogue(std::vector<RemotePackage> packages) {
    packages_ = std::move(packages);
    packageOfBundle_.clear();
    for (std::size_t i = 0; i < packages_.size(); ++i)
        for (const auto& b : packages_[i].bundles) packageOfBundle_.emplace(b, i);
    catalogueLoaded_ = true;
}

const PackageManager::RemotePackage* PackageManager::PackageOf(const std::string& abPath) const {
    if (!catalogueLoaded_) return nullptr;
    auto it = packageOfBundle_.find(abPath);
    return it == packageOfBundle_.end() ? nullptr : &packages_[it->second];
}

bool PackageManager::IsABDownloaed(const std::string& abPath) const {
    const RemotePackage* p = PackageOf(abPath);
    return p && p->downloaded;
}

int PackageManager::ABRemoteState(const std::string& abPath) const {
    const RemotePackage* p = PackageOf(abPath);
    if (!p) return 0;
    return p->downloaded ? 1 : 2;
}

bool PackageManager::TryLoadAssetBundle(const std::string& path, QuarnCore::CallBack<engine::AssetBundle*> callback) {
    const RemotePackage* p = PackageOf(path);
    if (!p) return false;
    auto& waiting = pending_[path];
    waiting.push_back(std::move(callback));
    if (waiting.size() > 1) return true;  // merged into the pending load
    if (!KeepLocalCopies && LoaderHook) {
        LoaderHook(path, [this, path](engine::AssetBundle* b) { Finish(path, b); });
    } else if (p->downloaded) {
        OpenFromCache(path);
    } else if (Downloader) {
        std::string package = p->name;
        Downloader(package, [this, path, package](bool ok) {
            if (!ok) {
                Finish(path, nullptr);
                return;
            }
            for (auto& pk : packages_)
                if (pk.name == package) pk.downloaded = true;
            OpenFromCache(path);
        });
    } else {
        engine::Console::LogError("The remote package of \"" + path + "\" can't be fetched: no downloader is installed");
        Finish(path, nullptr);
    }
    return true;
}

void PackageManager::OpenFromCache(const std::string& path) {
    // A bundle that is open already is handed over as it is.
    for (engine::AssetBundle* b : engine::AssetBundle::GetAllLoadedAssetBundles())
        if (b->BundleName() == path) {
            Finish(path, b);
            return;
        }
    std::string disk = PathToDiskPath(path);
    if (disk.empty() || !IsActiveAndEnabled()) {
        Finish(path, nullptr);
        return;
    }
    StartRoutine(CoOpen(this, path, engine::AssetBundle::LoadFromFileAsync(disk)));
}

engine::Routine PackageManager::CoOpen(PackageManager* self, std::string path, std::shared_ptr<engine::AssetBundleCreateRequest> req) {
    co_await req;
    self->Finish(path, req->assetBundle());
}

void PackageManager::Finish(const std::string& path, engine::AssetBundle* bundle) {
    auto it = pending_.find(path);
    if (it == pending_.end()) return;
    auto callbacks = std::move(it->second);
    pending_.erase(it);
    for (auto& cb : callbacks)
        if (!cb.IsNone()) cb(bundle);
}
