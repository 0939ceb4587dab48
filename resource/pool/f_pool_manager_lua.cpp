// FrameWork.FPoolManager for scripts. Trailing arguments with defaults may be left out.
#include "core/lua_conv.h"
#include "resource/pool/f_pool_manager.h"

using FrameWork::FPoolManager;
using OptText = std::optional<std::string>;
using OptBool = std::optional<bool>;

namespace {
// Tells absence only: a script that leaves the pool out gets DEFAULTPOOL, while one that passes an
// empty text has that text handed on as it is.
std::string Pool(const OptText& name) { return name.value_or(FPoolManager::DEFAULTPOOL); }
}  // namespace

// The quoted names are what scripts look up, so their spelling, odd as in DestoryAll, is part of
// the script interface. A method bound straight by member pointer carries no C++ defaults; the
// lambdas take the trailing arguments as optionals and fill them in.
QN_LUA_CLASS(FPoolManager, FPoolManager, "FrameWork.FPoolManager") {
    using Paths = std::vector<std::string>;
    // Instance is asked for inside the lambda when a script reads it, so that registering the
    // class does not by itself create or fix a manager.
    b.Base<engine::Behaviour>()
        .StaticProperty("Instance", [] { return FPoolManager::Instance(); })
        .Method("CreatePool", &FPoolManager::CreatePool)
        .Method("DestroyPool", &FPoolManager::DestroyPool)
        .Method("CleanAllPool", &FPoolManager::CleanAllPool)
        .Method("DestoryAll", &FPoolManager::DestoryAll)
        .Method("CleanPool", [](FPoolManager& m, const OptText& pool) { m.CleanPool(Pool(pool)); })
        .Method("LoadObjectFromPool", [](FPoolManager& m, const std::string& path, engine::Transform* parent,
                                         FrameWork::SpawnPrefabPathCallBack cb, const OptText& pool, const OptBool& layer) {
            // The three bindings of this name differ only in the type of parent, which picks the
            // C++ overload. Without pool and layer a call ends as (path, parent, cb, DEFAULTPOOL,
            // false).
            m.LoadObjectFromPool(path, parent, std::move(cb), Pool(pool), layer.value_or(false));
        })
        .Method("LoadObjectFromPool", [](FPoolManager& m, const std::string& path, engine::GameObject* parent,
                                         FrameWork::SpawnPrefabPathCallBack cb, const OptText& pool, const OptBool& layer) {
            m.LoadObjectFromPool(path, parent, std::move(cb), Pool(pool), layer.value_or(false));
        })
        .Method("LoadObjectFromPool", [](FPoolManager& m, const std::string& path, engine::Component* parent,
                                         FrameWork::SpawnPrefabPathCallBack cb, const OptText& pool, const OptBool& layer) {
            m.LoadObjectFromPool(path, parent, std::move(cb), Pool(pool), layer.value_or(false));
        })
        .Method("InstantiateObjectFromPool", &FPoolManager::InstantiateObjectFromPool)
        .Method("CacheObjToPool", [](FPoolManager& m, const std::string& path, core::Delegate<void(engine::Transform*)> h,
                                     const OptText& pool, const OptBool& modify, const std::optional<int>& maxCount) {
            // With path and handler alone this becomes (path, h, DEFAULTPOOL, true, 1). value_or
            // looks at presence, not truth, so an explicit false or 0 goes through unchanged.
            m.CacheObjToPool(path, std::move(h), Pool(pool), modify.value_or(true), maxCount.value_or(1));
        })
        .Method("PutInPool", [](FPoolManager& m, engine::Transform* t, const OptText& pool, const OptBool& modify) {
            // modify is taken as true when left out, the opposite of layer in the loads above.
            m.PutInPool(t, Pool(pool), modify.value_or(true));
        })
        .Method("PutInPool", [](FPoolManager& m, engine::GameObject* go, const OptText& pool, const OptBool& modify) {
            m.PutInPool(go, Pool(pool), modify.value_or(true));
        })
        .Method("DestoryObjectFromPool", [](FPoolManager& m, const std::string& path, const OptText& pool) {
            m.DestoryObjectFromPool(path, Pool(pool));
        })
        .Method("RemoveUseDic", &FPoolManager::RemoveUseDic)
        .Method("GetObjectCountFromPoolExcept", [](FPoolManager& m, const Paths& paths, const OptText& pool) {
            return m.GetObjectCountFromPoolExcept(paths, Pool(pool));
        })
        .Method("DestroyObjExcept", &FPoolManager::DestroyObjExcept)
        .Method("GetObjectFromPool", [](FPoolManager& m, const std::string& key, const OptText& pool) {
            return m.GetObjectFromPool(key, Pool(pool));
        })
        .Method("GetLoopListObjectFromPool", [](FPoolManager& m, const std::string& key, engine::GameObject* simple,
                                                const OptText& pool) { return m.GetLoopListObjectFromPool(key, simple, Pool(pool)); })
        .Method("PutInLoopListPool", [](FPoolManager& m, const std::string& key, engine::Transform* t, const OptText& pool) {
            m.PutInLoopListPool(key, t, Pool(pool));
        })
        .Method("ClearLoopListPoolByKey", &FPoolManager::ClearLoopListPoolByKey)
        .Field("isActive", &FPoolManager::isActive);
}
