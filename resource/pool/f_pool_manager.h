// FPoolManager: named pools of template instances, hidden under inactive pool nodes and reused
// instead of being destroyed and loaded again.
#pragma once

#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/delegate.h"
#include "core/scene_singleton.h"
#include "platform/engine/game_object.h"
#include "platform/engine/object.h"
#include "platform/engine/transform.h"
#include "resource/h_res.h"

namespace FrameWork {

// Called with the asset path and the spawned instance (none when the spawn failed).
using SpawnPrefabPathCallBack = core::Delegate<void(const std::string& path, engine::Transform* prefabTran)>;

// Each pool is an inactive child of the manager's object (the pool node). Invariants:
//  - Pools and Nodes hold the same pool names;
//  - a pooled entry is an inactive child of its pool node and stands at most once in its list;
//    lists keep insertion order (new entries at the end);
//  - an entry key whose list runs empty because an entry was taken is removed from the pool's
//    map (ClearLoopListPoolByKey leaves its key with an empty list);
//  - UsedDic holds the instances handed out and not given back, keyed by their transform's
//    instance id; a keeper leaves it when its object is destroyed (RemoveUseDic).
// Reports are errors of the core log facade. Main thread only.
class FPoolManager : public SceneSingleton<FPoolManager> {
public:
    using Keeper = ResourceLoad::PrefabAutoDestroy;
    using EntryList = std::vector<engine::Ref<Keeper>>;

    static constexpr const char* DEFAULTPOOL = "Default";

    void Dispose() override;

    void CreatePool(const std::string& poolName);
    void DestroyPool(const std::string& poolName);
    void CleanAllPool();
    void DestoryAll();
    void CleanPool(const std::string& poolName = DEFAULTPOOL);

    // Spawns an instance of `path` under `parent`: the most recently pooled one, or a new one from
    // the resource manager. The instance arrives through `callback`.
    void LoadObjectFromPool(const std::string& path, engine::Transform* parent, SpawnPrefabPathCallBack callback,
                            const std::string& poolName = DEFAULTPOOL, bool isSetLayer = false);
    void LoadObjectFromPool(const std::string& path, engine::GameObject* parent, SpawnPrefabPathCallBack callback,
                            const std::string& poolName = DEFAULTPOOL, bool isSetLayer = false);
    void LoadObjectFromPool(const std::string& path, engine::Component* parent, SpawnPrefabPathCallBack callback,
                            const std::string& poolName = DEFAULTPOOL, bool isSetLayer = false);
    // Hands out an inactive copy of the pool's master entry of `path` (loading the master first).
    void InstantiateObjectFromPool(const std::string& path, core::Delegate<void(engine::Object*)> handle,
                                   const std::string& poolName);
    // Fills the pool with an instance of `path` unless it already holds `maxCount` of them.
    void CacheObjToPool(const std::string& path, core::Delegate<void(engine::Transform*)> handle,
                        const std::string& poolName = DEFAULTPOOL, bool modifyPosition = true, int maxCount = 1);

    // Gives an instance back. One the manager did not hand out is destroyed (transform and
    // scene-object forms); the keeper form pools it whether it was handed out or not.
    void PutInPool(engine::Transform* trans, const std::string& poolName = DEFAULTPOOL, bool modifyPosition = true);
    void PutInPool(engine::GameObject* obj, const std::string& poolName = DEFAULTPOOL, bool modifyPosition = true);
    void PutInPool(Keeper* keeper, const std::string& poolName = DEFAULTPOOL, bool modifyPosition = true);

    void DestoryObjectFromPool(const std::string& path, const std::string& poolName = DEFAULTPOOL);
    void DestoryObjectFromPool(Keeper* keeper, const std::string& poolName = DEFAULTPOOL);
    void RemoveUseDic(engine::Transform* trans);

    int GetObjectCountFromPoolExcept(const std::vector<std::string>& paths, const std::string& poolName = DEFAULTPOOL);
    void DestroyObjExcept(const std::vector<std::string>& paths, const std::string& poolName);
    // Takes the oldest entry under `key` out of the pool, activated and not re-parented.
    engine::GameObject* GetObjectFromPool(const std::string& key, const std::string& poolName = DEFAULTPOOL);

    // Loop-list entries of the recycling scroll lists, filed under the list's key.
    engine::GameObject* GetLoopListObjectFromPool(const std::string& key, engine::GameObject* simple,
                                                  const std::string& poolName = DEFAULTPOOL);
    void PutInLoopListPool(const std::string& key, engine::Transform* trans, const std::string& poolName = DEFAULTPOOL);
    void ClearLoopListPoolByKey(const std::string& key);

    std::map<std::string, engine::Ref<engine::GameObject>> Pools;
    std::map<std::string, std::map<std::string, EntryList>> Nodes;
    std::unordered_map<int, engine::Ref<Keeper>> UsedDic;
    // When false the spawn and give-back operations do nothing.
    bool isActive = true;

protected:
    void Init() override;

private:
    bool hasPool(const std::string& poolName);
    // Takes the first or the last entry under `key`; drops the key once its list is empty.
    Keeper* Take(std::map<std::string, EntryList>& entries, const std::string& key, bool fromFront);
    void Record(Keeper* keeper);
    void CopyMaster(const std::string& path, const core::Delegate<void(engine::Object*)>& handle,
                    const std::string& poolName);
};

}  // namespace FrameWork
