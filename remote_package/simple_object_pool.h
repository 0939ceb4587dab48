// SimpleObjectPool<T>: the remote-package module's one object pool, a locked stack of spare items.
//
// Invariants: `stack` holds the spare items, the last one returned on top; the pool keeps no list of
// what it handed out, no upper bound and no count of what it made (an item never returned is lost to
// the pool). Every Spwan and Recycle holds the pool's lock for its whole length, factory and hooks
// included, so a hook must not wait for a lock whose holder may be calling into the same pool.
// Items are handed out as shared pointers: recycling one item twice stores it twice, and two later
// Spwan calls then hand out the same object.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/failures.h"

// Optional hooks of a pooled item.
class ISimpleObjectPoolItem {
public:
    virtual ~ISimpleObjectPoolItem() = default;
    virtual void OnSpwaned() = 0;   // the item is handed out, new or reused
    virtual void OnRecycled() = 0;  // the item is given back, before it is stored
};

template <class T>
class SimpleObjectPool {
public:
    using Ptr = std::shared_ptr<T>;
    using Creater = std::function<Ptr()>;

    // initCount items are made with the factory at once (none when 0 or less). Without a factory the
    // pool makes items with T's parameterless constructor; a T that has none needs a factory.
    explicit SimpleObjectPool(int initCount = 0, Creater creater = nullptr) : creater(std::move(creater)) {
        if (initCount <= 0) return;
        stack.reserve(static_cast<std::size_t>(initCount));
        for (int i = 0; i < initCount; ++i) stack.push_back(Make());
    }
    SimpleObjectPool(const SimpleObjectPool&) = delete;
    SimpleObjectPool& operator=(const SimpleObjectPool&) = delete;

    // The shared pool of T (first fill 0, the default factory), made once even when two threads ask
    // first at the same moment.
    static SimpleObjectPool& Global() {
        static SimpleObjectPool global;
        return global;
    }

    // The top spare item, or a new one when none is left; OnSpwaned runs on every hand-out. A failure
    // of the factory or of the hook unlocks the pool and reaches the caller.
    Ptr Spwan() {
        std::lock_guard<std::mutex> lock(locker);
        Ptr item;
        if (!stack.empty()) {
            item = std::move(stack.back());
            stack.pop_back();
        } else {
            item = Make();
        }
        if (ISimpleObjectPoolItem* hooks = HooksOf(item.get())) hooks->OnSpwaned();
        return item;
    }

    // Stores the item on top (no check whether it is there already or came from this pool), after
    // its OnRecycled. An absent item is ignored.
    void Recycle(Ptr item) {
        if (!item) return;
        std::lock_guard<std::mutex> lock(locker);
        if (ISimpleObjectPoolItem* hooks = HooksOf(item.get())) hooks->OnRecycled();
        stack.push_back(std::move(item));
    }

    // Spare items now in the pool (for tests and diagnostics).
    std::size_t SpareCount() const {
        std::lock_guard<std::mutex> lock(locker);
        return stack.size();
    }

private:
    Ptr Make() {
        if (creater) return creater();
        if constexpr (std::is_default_constructible_v<T>) {
            return std::make_shared<T>();
        } else {
            throw core::InvalidOperationException("A pool of a type without a parameterless constructor needs a factory");
        }
    }

    static ISimpleObjectPoolItem* HooksOf(T* item) {
        if constexpr (std::is_base_of_v<ISimpleObjectPoolItem, T>) {
            return item;
        } else if constexpr (std::is_polymorphic_v<T>) {
            return dynamic_cast<ISimpleObjectPoolItem*>(item);
        } else {
            (void)item;
            return nullptr;
        }
    }

    std::vector<Ptr> stack;
    Creater creater;
    mutable std::mutex locker;
};
