// SafeOperateDict<K,V>: a hash map that may change while it is walked, from any thread.
//
// Every change runs under the map's lock and takes effect at once. Every walk runs over a snapshot
// of the entries copied under that lock when the walk starts. The snapshot is a list of (key,
// value) pairs, not a second map: a walk only steps through the entries, and a list borrowed from
// SimpleObjectPool<std::vector<std::pair<K,V>>>::Global() keeps its room between walks, where a
// map would allocate a node per entry on every walk. It is returned, emptied, when the enumerator
// is disposed (at the latest when it goes out of scope). No caller code runs under the lock.
//
// Reads (Get, Count, ContainsKey) take the lock too: an unlocked read beside a change on another
// thread would be a data race.
#pragma once

#include <cstddef>
#include <functional>
#include <iterator>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/failures.h"
#include "remote_package/pooled_snapshot.h"
#include "remote_package/simple_object_pool.h"

template <class K, class V, class Hash = std::hash<K>, class KeyEqual = std::equal_to<K>>
class SafeOperateDict {
public:
    using Entry = std::pair<K, V>;
    using Snapshot = std::vector<Entry>;
    using Map = std::unordered_map<K, V, Hash, KeyEqual>;

    // A walk over one snapshot, and the range-for iterator owning one (pooled_snapshot.h).
    using Enumerator = PooledSnapshotEnumerator<Entry>;
    using Iterator = PooledSnapshotIterator<Entry>;

    SafeOperateDict() = default;
    explicit SafeOperateDict(const Map& entries) : items(entries.begin(), entries.end()) {}
    SafeOperateDict(const Hash& hash, const KeyEqual& equal) : items(0, hash, equal) {}
    explicit SafeOperateDict(std::size_t capacity) : items(capacity) {}
    SafeOperateDict(const Map& entries, const Hash& hash, const KeyEqual& equal)
        : items(entries.begin(), entries.end(), 0, hash, equal) {}
    // The capacity is only a hint.
    SafeOperateDict(std::size_t capacity, const Hash& hash, const KeyEqual& equal) : items(capacity, hash, equal) {}
    SafeOperateDict(const SafeOperateDict&) = delete;
    SafeOperateDict& operator=(const SafeOperateDict&) = delete;

    // Changes, each under the lock.
    // Sets the key's value, adding the entry when the key is absent.
    void Set(const K& key, V value) {
        std::lock_guard<std::mutex> lock(locker);
        items.insert_or_assign(key, std::move(value));
    }
    // Fails for a key already present.
    void Add(const K& key, V value) {
        std::lock_guard<std::mutex> lock(locker);
        if (!items.try_emplace(key, std::move(value)).second)
            throw core::ArgumentException("An item with the same key has already been added.");
    }
    // Replaces the value of a present key, adds the entry otherwise.
    void TryAdd(const K& key, V value) {
        std::lock_guard<std::mutex> lock(locker);
        items.insert_or_assign(key, std::move(value));
    }
    void Clear() {
        std::lock_guard<std::mutex> lock(locker);
        items.clear();
    }
    // Whether the key was present.
    bool Remove(const K& key) {
        std::lock_guard<std::mutex> lock(locker);
        return items.erase(key) > 0;
    }
    // Whether the key is present; its value in `value` when it is.
    bool TryGetValue(const K& key, V& value) const {
        std::lock_guard<std::mutex> lock(locker);
        auto it = items.find(key);
        if (it == items.end()) return false;
        value = it->second;
        return true;
    }

    // A walk over a snapshot of the entries as they are now.
    Enumerator GetEnumerator() const {
        std::shared_ptr<Snapshot> snapshot = SimpleObjectPool<Snapshot>::Global().Spwan();
        {
            std::lock_guard<std::mutex> lock(locker);
            snapshot->reserve(items.size());
            snapshot->assign(items.begin(), items.end());
        }
        return Enumerator(std::move(snapshot));
    }
    Iterator begin() const { return Iterator(GetEnumerator()); }
    std::default_sentinel_t end() const { return {}; }

    // Reads, each under the lock.
    // The key's value; fails for an absent key.
    V Get(const K& key) const {
        std::lock_guard<std::mutex> lock(locker);
        auto it = items.find(key);
        if (it == items.end()) throw core::ArgumentException("The given key was not present in the dictionary.");
        return it->second;
    }
    std::size_t Count() const {
        std::lock_guard<std::mutex> lock(locker);
        return items.size();
    }
    bool ContainsKey(const K& key) const {
        std::lock_guard<std::mutex> lock(locker);
        return items.find(key) != items.end();
    }

private:
    Map items;
    mutable std::mutex locker;
};
