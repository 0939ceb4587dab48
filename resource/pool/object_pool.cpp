#include "resource/pool/object_pool.h"

namespace GeneralModule::Pool {

ObjectPool& ObjectPool::Singleton() {
    static ObjectPool pool;
    return pool;
}

bool ObjectPool::Clear(std::size_t hashcode) {
    auto it = ObjectPoolMap.find(hashcode);
    if (it == ObjectPoolMap.end()) return false;
    // The resting objects had their OnDispose when they were pushed: they are only dropped here.
    ObjectPoolMap.erase(it);
    return true;
}

void ObjectPool::ClearAll() {
    std::vector<std::size_t> keys;
    keys.reserve(ObjectPoolMap.size());
    for (const auto& [key, stack] : ObjectPoolMap) keys.push_back(key);
    for (std::size_t key : keys) Clear(key);
    ObjectPoolMap.clear();
}

}  // namespace GeneralModule::Pool
