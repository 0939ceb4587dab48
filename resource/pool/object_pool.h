// ObjectPool: the process-wide pool of plain recyclable objects, one stack per type.
#pragma once

#include <cstddef>
#include <memory>
#include <typeinfo>
#include <unordered_map>
#include <vector>

namespace GeneralModule::Pool {

// An object that takes part in ObjectPool.
class IRecycle {
public:
    virtual ~IRecycle() = default;
    virtual void OnCreate() = 0;   // called whenever the object is handed out
    virtual void OnDispose() = 0;  // called whenever the object is given back
};

// Resting objects are kept per type (the type's hash code), newest on top. Every resting object
// has had OnDispose once, when it was pushed; dropping a stack does not call it a second time.
// Main thread only.
class ObjectPool {
public:
    static ObjectPool& Singleton();

    // Creates `number` new T and pushes each.
    template <class T>
    void Initialize(int number);
    // obj->OnDispose(), then rests it on the stack of T. A null object is ignored.
    template <class T>
    void Push(std::shared_ptr<T> obj);
    // The most recently pushed T (a new one when none rests), after its OnCreate. The stack of T
    // is dropped once it is empty.
    template <class T>
    std::shared_ptr<T> Pop();
    // Drops the stack of T and the objects resting in it; false when there was none.
    template <class T>
    bool Clear();
    // Drops every stack.
    void ClearAll();

    ObjectPool(const ObjectPool&) = delete;
    ObjectPool& operator=(const ObjectPool&) = delete;

    std::unordered_map<std::size_t, std::vector<std::shared_ptr<IRecycle>>> ObjectPoolMap;

private:
    ObjectPool() = default;
    bool Clear(std::size_t hashcode);

    template <class T>
    static std::size_t HashOf() {
        static_assert(std::is_base_of_v<IRecycle, T> && std::is_default_constructible_v<T>,
                      "ObjectPool takes IRecycle types with a constructor without arguments");
        return typeid(T).hash_code();
    }
};

template <class T>
void ObjectPool::Initialize(int number) {
    for (int i = 0; i < number; ++i) Push(std::make_shared<T>());
}

template <class T>
void ObjectPool::Push(std::shared_ptr<T> obj) {
    const std::size_t key = HashOf<T>();
    if (!obj) return;
    obj->OnDispose();
    ObjectPoolMap[key].push_back(std::move(obj));
}

template <class T>
std::shared_ptr<T> ObjectPool::Pop() {
    const std::size_t key = HashOf<T>();
    auto it = ObjectPoolMap.find(key);
    if (it == ObjectPoolMap.end() || it->second.empty()) {
        auto fresh = std::make_shared<T>();
        fresh->OnCreate();
        return fresh;
    }
    // Only a T is ever pushed under the hash of T.
    std::shared_ptr<T> obj = std::static_pointer_cast<T>(std::move(it->second.back()));
    it->second.pop_back();
    obj->OnCreate();
    if (it->second.empty()) Clear<T>();
    return obj;
}

template <class T>
bool ObjectPool::Clear() {
    return Clear(HashOf<T>());
}

}  // namespace GeneralModule::Pool
