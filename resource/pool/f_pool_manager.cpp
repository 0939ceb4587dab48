/*
 * Hands out template instances and takes them back, keeping idle ones under inactive nodes for
 * reuse. Spawning takes an entry from the named pool or asks the resource manager to load one,
 * records it in UsedDic and completes the callback; PutInPool moves the instance back and files it
 * under its keeper's asset path. Master copies follow another path: the master stays pooled and
 * the copies are not recorded. A load may finish after the manager, pool or parent is gone, so its
 * callback holds Ref handles and tests them again.
 */
#include "resource/pool/f_pool_manager.h"

#include <algorithm>
#include <functional>
#include <utility>

#include "core/log.h"
#include "core/math/qn_utils_engine.h"
#include "platform/engine/instantiate.h"
#include "resource/resource_manager.h"

namespace FrameWork {

using engine::GameObject;
using engine::Ref;
using engine::Transform;

namespace {

constexpr const char* kNoPool = "没有对应的缓冲池";
constexpr const char* kLoadFailed = "加载该路径资源失败 path =";

// Asks the resource manager for a new instance of `path`; `done` gets it (none when it failed).
void LoadInstance(const std::string& path, std::function<void(GameObject*)> done) {
    ResourceLoad::ResourceManager::Instance().LoadPrefabInstance(
        path, [done = std::move(done)](const std::shared_ptr<GameObject>& go) { done(go.get()); }, false);
}

GameObject* ObjectOf(const Ref<FPoolManager::Keeper>& keeper) {
    FPoolManager::Keeper* k = keeper.Get();
    return k ? k->GetGameObject() : nullptr;
}

// A keeper still usable as a pooled entry: alive and not already on its way out.
bool Live(FPoolManager::Keeper* k) {
    return k != nullptr && k->GetGameObject() != nullptr && !k->GetGameObject()->IsDestroyPending();
}

// Searching resumes at the erased position, so "A(Clone)(Clone)" becomes "A". `what` must not be
// empty, because an empty match would never shorten the text and the loop would not end.
void RemoveAll(std::string& text, std::string_view what) {
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at)) text.erase(at, what.size());
}

void SetLayerFrom(Transform* node, Transform* parent) {
    if (parent && parent->GetGameObject()) QuarnCore::QNUtils::SetLayer(node, parent->GetGameObject()->Layer());
}

}  // namespace

// ---- life cycle ----

void FPoolManager::Init() {
    SceneSingleton<FPoolManager>::Init();
    // A destroyed keeper leaves the in-use map (asking the slot: no manager is made for it).
    Keeper::OnKeeperDestroyed = [](Transform* t) {
        if (FPoolManager* m = mInstance.Get()) m->RemoveUseDic(t);
    };
    // CleanAllPool empties pools but keeps their names and nodes, so CreatePool makes the default
    // pool only if it does not exist yet.
    CleanAllPool();
    CreatePool(DEFAULTPOOL);
}

void FPoolManager::Dispose() {
    SceneSingleton<FPoolManager>::Dispose();
    CleanAllPool();
}

// ---- pools ----

bool FPoolManager::hasPool(const std::string& poolName) {
    // The default pool is made again on demand, for instance after DestroyPool removed it; other
    // unknown names are logged and reported as absent.
    if (Nodes.count(poolName)) return true;
    if (poolName == DEFAULTPOOL) {
        CreatePool(DEFAULTPOOL);
        return true;
    }
    QuarnCore::Log::Error(kNoPool);
    return false;
}

void FPoolManager::CreatePool(const std::string& poolName) {
    if (Pools.count(poolName)) return;
    GameObject* node = GameObject::Create(poolName);
    Transform* t = node->GetTransform();
    t->SetParent(GetTransform(), false);
    t->SetLocalPosition({0, 9999, 0});
    t->SetLocalRotation(engine::Quaternion::Identity());
    t->SetLocalScale(engine::Vector3::One());
    Pools[poolName] = node;
    Nodes[poolName] = {};
    // An inactive node keeps its children from being active in the scene, whatever their own
    // active flag says.
    node->SetActive(false);
}

void FPoolManager::DestroyPool(const std::string& poolName) {
    auto it = Pools.find(poolName);
    if (it == Pools.end()) return;
    engine::Destroy(it->second.Get());
    Pools.erase(it);
    Nodes.erase(poolName);
}

void FPoolManager::CleanPool(const std::string& poolName) {
    if (Pools.empty()) return;
    auto it = Pools.find(poolName);
    if (it == Pools.end()) return;
    if (GameObject* node = it->second.Get()) {
        Transform* t = node->GetTransform();
        std::vector<Transform*> children;
        // The children are listed first because destroying or detaching one could change the
        // indices of a walk in progress.
        for (int i = 0; i < t->ChildCount(); ++i) children.push_back(t->GetChild(i));
        for (Transform* child : children) {
            // Instances taken with GetObjectFromPool stay under this node until the caller moves
            // them, so a child can be in use and must leave UsedDic too.
            UsedDic.erase(child->GetInstanceID());
            engine::Destroy(child->GetGameObject());
        }
    }
    Nodes[poolName] = {};
}

void FPoolManager::CleanAllPool() {
    if (Pools.empty()) return;
    std::vector<std::string> names;
    for (const auto& [name, node] : Pools) names.push_back(name);
    for (const auto& name : names) CleanPool(name);
}

// Covers both pooled instances and those handed out; the pools themselves remain, empty and ready
// for new entries.
void FPoolManager::DestoryAll() {
    CleanAllPool();
    // Destroying may call back into RemoveUseDic at once: work on a copy.
    std::vector<Ref<Keeper>> used;
    for (const auto& [id, keeper] : UsedDic) used.push_back(keeper);
    for (const auto& keeper : used) engine::Destroy(ObjectOf(keeper));
    UsedDic.clear();
}

// ---- entries ----

FPoolManager::Keeper* FPoolManager::Take(std::map<std::string, EntryList>& entries, const std::string& key,
                                         bool fromFront) {
    auto it = entries.find(key);
    if (it == entries.end() || it->second.empty()) return nullptr;
    EntryList& list = it->second;
    Ref<Keeper> taken;
    // From [a, b, c] the front is a, the oldest entry, and the back is c, the newest.
    if (fromFront) {
        taken = list.front();
        list.erase(list.begin());
    } else {
        taken = list.back();
        list.pop_back();
    }
    // `list` refers into the erased element, so it must not be used after this line.
    if (list.empty()) entries.erase(it);
    Keeper* k = taken.Get();
    // The entry is already out of the list here: a dead one is dropped and the caller gets none,
    // even if live entries remain under the key.
    return Live(k) ? k : nullptr;
}

void FPoolManager::Record(Keeper* keeper) { UsedDic[keeper->GetTransform()->GetInstanceID()] = keeper; }

void FPoolManager::RemoveUseDic(Transform* trans) {
    if (trans) UsedDic.erase(trans->GetInstanceID());
}

// ---- spawning ----

void FPoolManager::LoadObjectFromPool(const std::string& path, GameObject* parent, SpawnPrefabPathCallBack callback,
                                      const std::string& poolName, bool isSetLayer) {
    // The conditional expression has type Transform*, so even a null parent selects the Transform
    // overload and does not call this one again.
    LoadObjectFromPool(path, parent ? parent->GetTransform() : nullptr, std::move(callback), poolName, isSetLayer);
}

void FPoolManager::LoadObjectFromPool(const std::string& path, engine::Component* parent,
                                      SpawnPrefabPathCallBack callback, const std::string& poolName, bool isSetLayer) {
    LoadObjectFromPool(path, parent ? parent->GetTransform() : nullptr, std::move(callback), poolName, isSetLayer);
}

void FPoolManager::LoadObjectFromPool(const std::string& path, Transform* parent, SpawnPrefabPathCallBack callback,
                                      const std::string& poolName, bool isSetLayer) {
    if (!isActive) return;
    if (!hasPool(poolName)) {
        // A caller never waits for ever: a missing pool completes the spawn with none.
        if (callback) callback(path, nullptr);
        return;
    }
    // Reuse takes the newest entry; a dead one leads to a load instead of a try with the next.
    if (Keeper* entry = Take(Nodes[poolName], path, false)) {
        Transform* t = entry->GetTransform();
        if (!UsedDic.count(t->GetInstanceID())) Record(entry);
        // Moving it out of the inactive pool node comes before activation; under that node it
        // would stay inactive in the scene.
        t->SetParent(parent, false);
        if (isSetLayer) SetLayerFrom(t, parent);
        entry->GetGameObject()->SetActive(true);
        if (callback) callback(path, t);
        return;
    }
    // The load may finish after the manager or the parent has been destroyed; the Ref handles let
    // the callback find that out.
    Ref<FPoolManager> self(this);
    Ref<Transform> parentRef(parent);
    const bool hadParent = parent != nullptr;
    LoadInstance(path, [self, parentRef, hadParent, path, callback, isSetLayer](GameObject* go) {
        if (go == nullptr) {
            QuarnCore::Log::Error(kLoadFailed, path);
            if (callback) callback(path, nullptr);
            return;
        }
        // Without a keeper the instance could not be tracked in UsedDic or filed by asset path
        // later, so the spawn counts as failed.
        auto* keeper = go->GetComponent<Keeper>();
        if (keeper == nullptr) {
            QuarnCore::Log::Error(path);
            if (callback) callback(path, nullptr);
            return;
        }
        Transform* t = go->GetTransform();
        // If the manager is gone, the instance is not recorded but the caller still gets it.
        if (FPoolManager* m = self.Get()) m->Record(keeper);
        // A parent destroyed while the load ran leaves the instance at the top of the scene.
        Transform* p = parentRef.Get();
        t->SetParent(p, false);
        if (isSetLayer && hadParent) SetLayerFrom(t, p);
        if (callback) callback(path, t);
    });
}

// Copies the newest entry of `path` without taking it out, so one master serves many copies. The
// copy does not enter UsedDic, so passing its transform to PutInPool would destroy it rather than
// pool it.
void FPoolManager::CopyMaster(const std::string& path, const core::Delegate<void(engine::Object*)>& handle,
                              const std::string& poolName) {
    Keeper* master = nullptr;
    auto pool = Nodes.find(poolName);
    if (pool != Nodes.end()) {
        auto list = pool->second.find(path);
        if (list != pool->second.end() && !list->second.empty() && Live(list->second.back().Get()))
            master = list->second.back().Get();
    }
    if (master == nullptr) {
        if (handle) handle(nullptr);
        return;
    }
    GameObject* copy = engine::Instantiate(master->GetGameObject());
    if (copy == nullptr) {
        if (handle) handle(nullptr);
        return;
    }
    // The copy's keeper is given the master's resource explicitly, so that it holds a reference of
    // its own.
    if (auto* keeper = copy->GetComponent<Keeper>()) keeper->AddRef(master->mRes);
    std::string name = copy->Name();
    RemoveAll(name, "(Clone)");
    copy->SetName(std::move(name));
    if (handle) handle(copy->GetTransform());
}

void FPoolManager::InstantiateObjectFromPool(const std::string& path, core::Delegate<void(engine::Object*)> handle,
                                             const std::string& poolName) {
    if (!isActive) return;
    auto pool = Nodes.find(poolName);
    if (pool == Nodes.end()) {
        QuarnCore::Log::Error(kNoPool);
        if (handle) handle(nullptr);
        return;
    }
    auto list = pool->second.find(path);
    if (list != pool->second.end() && !list->second.empty() && Live(list->second.back().Get())) {
        CopyMaster(path, handle, poolName);
        return;
    }
    Ref<FPoolManager> self(this);
    LoadInstance(path, [self, path, handle, poolName](GameObject* go) {
        FPoolManager* m = self.Get();
        if (go == nullptr) {
            QuarnCore::Log::Error(kLoadFailed, path);
            if (handle) handle(nullptr);
            return;
        }
        // The pool may have been destroyed during the load. Checking the name before indexing
        // matters, since Nodes[poolName] would otherwise create an entry that Pools lacks.
        if (m == nullptr || !m->Nodes.count(poolName)) {
            engine::Destroy(go);
            if (handle) handle(nullptr);
            return;
        }
        auto& entries = m->Nodes[poolName];
        auto l = entries.find(path);
        if (l != entries.end() && !l->second.empty() && Live(l->second.back().Get()))
            engine::Destroy(go);  // another load made the master meanwhile
        else
            m->PutInPool(go->GetComponent<Keeper>(), poolName, true);
        // PutInPool files the master under the keeper's mAssetPathInit, while CopyMaster searches
        // under `path`; a newly loaded master is found only when both are the same text.
        m->CopyMaster(path, handle, poolName);
    });
}

void FPoolManager::CacheObjToPool(const std::string& path, core::Delegate<void(Transform*)> handle,
                                  const std::string& poolName, bool modifyPosition, int maxCount) {
    if (!isActive) return;
    auto pool = Nodes.find(poolName);
    if (pool == Nodes.end()) {
        QuarnCore::Log::Error(kNoPool);
        if (handle) handle(nullptr);
        return;
    }
    auto list = pool->second.find(path);
    // At the limit no load starts and the newest entry is reported: with maxCount 2, a list of two
    // returns at once and a list of one loads another. The reported entry stays in the pool, so it
    // does not count as handed out.
    if (list != pool->second.end() && static_cast<int>(list->second.size()) >= maxCount &&
        Live(list->second.back().Get())) {
        if (handle) handle(list->second.back()->GetTransform());
        return;
    }
    Ref<FPoolManager> self(this);
    LoadInstance(path, [self, path, handle, poolName, modifyPosition](GameObject* go) {
        if (go == nullptr) {
            QuarnCore::Log::Error(kLoadFailed, path);
            if (handle) handle(nullptr);
            return;
        }
        auto* keeper = go->GetComponent<Keeper>();
        if (FPoolManager* m = self.Get()) m->PutInPool(keeper, poolName, modifyPosition);
        if (keeper != nullptr) {
            if (handle) handle(keeper->GetTransform());
        } else {
            QuarnCore::Log::Error("找不到路径：", path);
            if (handle) handle(nullptr);
        }
    });
}

// ---- giving back ----

void FPoolManager::PutInPool(GameObject* obj, const std::string& poolName, bool modifyPosition) {
    PutInPool(obj ? obj->GetTransform() : nullptr, poolName, modifyPosition);
}

void FPoolManager::PutInPool(Transform* trans, const std::string& poolName, bool modifyPosition) {
    if (!isActive || !hasPool(poolName) || trans == nullptr || trans->IsDestroyed()) return;
    Ref<Keeper> keeper;
    auto used = UsedDic.find(trans->GetInstanceID());
    if (used != UsedDic.end()) {
        // The record supplies the keeper, and it is removed before pooling or destroying so that
        // the id does not outlive the hand-out.
        keeper = used->second;
        UsedDic.erase(used);
    }
    if (Keeper* k = keeper.Get())
        PutInPool(k, poolName, modifyPosition);
    else
        engine::Destroy(trans->GetGameObject());
}

void FPoolManager::PutInPool(Keeper* keeper, const std::string& poolName, bool modifyPosition) {
    if (!isActive || keeper == nullptr || keeper->IsDestroyed() || keeper->GetGameObject() == nullptr) return;
    GameObject* go = keeper->GetGameObject();
    if (!hasPool(poolName) || !Pools[poolName]) {
        engine::Destroy(go);
        return;
    }
    Transform* t = go->GetTransform();
    if (modifyPosition) t->SetLocalPosition({0, 0, 0});
    go->SetActive(false);
    // With `false` the local position is kept, so the reset above leaves the instance at the
    // node's origin, not the world's.
    t->SetParent(Pools[poolName]->GetTransform(), false);
    EntryList& list = Nodes[poolName][keeper->mAssetPathInit];
    Ref<Keeper> ref(keeper);
    // Giving the same keeper back twice leaves one entry; otherwise two callers could be handed
    // one object.
    if (std::find(list.begin(), list.end(), ref) == list.end()) list.push_back(ref);
}

// ---- destroying ----

void FPoolManager::DestoryObjectFromPool(const std::string& path, const std::string& poolName) {
    if (!isActive || !hasPool(poolName) || path.empty()) return;
    auto& entries = Nodes[poolName];
    auto it = entries.find(path);
    if (it == entries.end()) return;
    // The list is moved out and its key erased before destroying starts, so code that runs during
    // destruction does not find the dying entries.
    EntryList list = std::move(it->second);
    entries.erase(it);
    for (const auto& keeper : list) engine::Destroy(ObjectOf(keeper));
}

void FPoolManager::DestoryObjectFromPool(Keeper* keeper, const std::string& poolName) {
    if (!isActive || !hasPool(poolName) || keeper == nullptr || keeper->IsDestroyed() || !keeper->GetGameObject())
        return;
    keeper->GetTransform()->SetParent(nullptr, true);
    auto& entries = Nodes[poolName];
    auto it = entries.find(keeper->mAssetPathInit);
    if (it == entries.end()) return;
    auto& list = it->second;
    list.erase(std::remove(list.begin(), list.end(), Ref<Keeper>(keeper)), list.end());
    engine::Destroy(keeper->GetGameObject());
}

int FPoolManager::GetObjectCountFromPoolExcept(const std::vector<std::string>& paths, const std::string& poolName) {
    auto pool = Nodes.find(poolName);
    if (pool == Nodes.end()) {
        QuarnCore::Log::Error(kNoPool);
        return 0;
    }
    // With lists A of 2 and B of 3 and `paths` holding A, the result is 3. List sizes are counted
    // as they stand, including entries whose object has died.
    int count = 0;
    for (const auto& [key, list] : pool->second)
        if (std::find(paths.begin(), paths.end(), key) == paths.end()) count += static_cast<int>(list.size());
    return count;
}

void FPoolManager::DestroyObjExcept(const std::vector<std::string>& paths, const std::string& poolName) {
    auto pool = Nodes.find(poolName);
    if (pool == Nodes.end()) {
        QuarnCore::Log::Error(kNoPool);
        return;
    }
    // Keys are gathered first because DestoryObjectFromPool erases map entries, which would
    // invalidate the iterator of a direct walk.
    std::vector<std::string> keys;
    for (const auto& [key, list] : pool->second)
        if (std::find(paths.begin(), paths.end(), key) == paths.end()) keys.push_back(key);
    for (const auto& key : keys) DestoryObjectFromPool(key, poolName);
}

// ---- taking out ----

GameObject* FPoolManager::GetObjectFromPool(const std::string& key, const std::string& poolName) {
    if (!hasPool(poolName)) return nullptr;
    Keeper* entry = Take(Nodes[poolName], key, true);
    if (entry == nullptr) return nullptr;
    Record(entry);
    // The instance is still under the inactive node, so it shows up only after the caller moves it
    // elsewhere.
    entry->GetGameObject()->SetActive(true);
    return entry->GetGameObject();
}

GameObject* FPoolManager::GetLoopListObjectFromPool(const std::string& key, GameObject* simple,
                                                    const std::string& poolName) {
    if (!hasPool(poolName)) return nullptr;
    if (Keeper* entry = Take(Nodes[poolName], key, true)) {
        Record(entry);
        entry->GetGameObject()->SetActive(true);
        return entry->GetGameObject();
    }
    // `simple` is needed just when the pool has no usable entry: its copy is given a keeper, which
    // lets PutInLoopListPool recognise it later through UsedDic.
    GameObject* copy = engine::Instantiate(simple);
    if (copy == nullptr) return nullptr;
    Keeper* keeper = copy->AddComponent<Keeper>();
    if (keeper != nullptr) Record(keeper);
    return copy;
}

void FPoolManager::PutInLoopListPool(const std::string& key, Transform* trans, const std::string& poolName) {
    if (!isActive || !hasPool(poolName) || trans == nullptr || trans->IsDestroyed()) return;
    auto used = UsedDic.find(trans->GetInstanceID());
    Keeper* keeper = used != UsedDic.end() ? used->second.Get() : nullptr;
    if (keeper == nullptr || keeper->GetGameObject() == nullptr) {
        engine::Destroy(trans->GetGameObject());
        return;
    }
    GameObject* go = keeper->GetGameObject();
    if (GameObject* node = Pools[poolName].Get()) go->GetTransform()->SetParent(node->GetTransform(), false);
    go->SetActive(false);
    // Filed under the caller's key, not mAssetPathInit as in PutInPool, so the same key must be
    // used to take it out again.
    EntryList& list = Nodes[poolName][key];
    Ref<Keeper> ref(keeper);
    if (std::find(list.begin(), list.end(), ref) == list.end()) list.push_back(ref);
    UsedDic.erase(trans->GetInstanceID());
}

void FPoolManager::ClearLoopListPoolByKey(const std::string& key) {
    auto pool = Nodes.find(DEFAULTPOOL);
    if (pool == Nodes.end()) return;
    auto it = pool->second.find(key);
    if (it == pool->second.end()) return;
    // Moving the list out first keeps the loop valid even if destroying changes the pool. Just the
    // default pool is searched, so entries filed in another pool stay.
    EntryList list = std::move(it->second);
    it->second.clear();  // the key stays, with an empty list
    for (const auto& keeper : list) {
        if (GameObject* go = ObjectOf(keeper)) {
            UsedDic.erase(go->GetTransform()->GetInstanceID());
            engine::Destroy(go);
        }
    }
}

}  // namespace FrameWork
