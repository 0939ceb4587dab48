// ObjectPool<T> and the class-wide pools Pool<T>, ListPool<T>, HashSetPool<T>: stacks of reusable objects.
#pragma once

#include <algorithm>
#include <functional>
#include <memory>
#include <unordered_set>
#include <vector>

#include "platform/engine/console.h"

namespace QuarnCore {

// Objects are handed out as shared pointers; the pool keeps the released ones on a stack.
// countAll counts every object the pool created; countActive those handed out and not released.
template <class T>
class ObjectPool {
public:
    using Ptr = std::shared_ptr<T>;
    using Action = std::function<void(T&)>;

    explicit ObjectPool(Action actionOnGet = nullptr, Action actionOnRelease = nullptr)
        : m_ActionOnGet(std::move(actionOnGet)), m_ActionOnRelease(std::move(actionOnRelease)) {}

    // A released object, or a new one when none is left.
    Ptr Get() {
        Ptr element;
        if (m_Stack.empty()) {
            element = std::make_shared<T>();
            ++countAll_;
        } else {
            element = std::move(m_Stack.back());
            m_Stack.pop_back();
        }
        if (m_ActionOnGet) m_ActionOnGet(*element);
        return element;
    }

    // An element already resting in the pool is reported and refused (pushing it again would
    // hand the same object out twice).
    void Release(Ptr element) {
        if (!element) return;
        if (std::find(m_Stack.begin(), m_Stack.end(), element) != m_Stack.end()) {
            engine::Console::LogError("Internal error. Trying to destroy object that is already released to pool.");
            return;
        }
        if (m_ActionOnRelease) m_ActionOnRelease(*element);
        m_Stack.push_back(std::move(element));
    }

    int countAll() const { return countAll_; }
    int countInactive() const { return static_cast<int>(m_Stack.size()); }
    int countActive() const { return countAll_ - countInactive(); }

private:
    std::vector<Ptr> m_Stack;
    Action m_ActionOnGet;
    Action m_ActionOnRelease;
    int countAll_ = 0;
};

// One class-wide pool of T per T, without actions.
template <class T>
class Pool {
public:
    static std::shared_ptr<T> Get() { return Instance().Get(); }
    static void Release(std::shared_ptr<T> element) { Instance().Release(std::move(element)); }
    static ObjectPool<T>& Instance() {
        static ObjectPool<T> pool;
        return pool;
    }
};

// One class-wide pool of lists of T; a released list is emptied.
template <class T>
class ListPool {
public:
    using List = std::vector<T>;
    static std::shared_ptr<List> Get() { return Instance().Get(); }
    static void Release(std::shared_ptr<List> list) { Instance().Release(std::move(list)); }
    static ObjectPool<List>& Instance() {
        static ObjectPool<List> pool(nullptr, [](List& l) { l.clear(); });
        return pool;
    }
};

// One class-wide pool of hash sets of T; a released set is emptied.
template <class T>
class HashSetPool {
public:
    using Set = std::unordered_set<T>;
    static std::shared_ptr<Set> Get() { return Instance().Get(); }
    static void Release(std::shared_ptr<Set> set) { Instance().Release(std::move(set)); }
    static ObjectPool<Set>& Instance() {
        static ObjectPool<Set> pool(nullptr, [](Set& s) { s.clear(); });
        return pool;
    }
};

}  // namespace QuarnCore
