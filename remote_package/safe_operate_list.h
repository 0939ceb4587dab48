// SafeOperateList<T>: a list that may change while it is walked, from any thread.
//
// Every change runs under the list's lock and takes effect at once. Every walk runs over a snapshot
// copied under that lock when the walk starts, so a walk in progress neither sees later changes nor
// can be invalidated by them: it delivers every item present when it started, in that order. The
// snapshot is a list borrowed from SimpleObjectPool<std::vector<T>>::Global() and returned, emptied,
// when the enumerator is disposed (at the latest when it goes out of scope), so a walk allocates
// nothing once the pool holds one snapshot per concurrent walk. No caller code runs under the lock,
// but for ReadEach's plain reads.
//
// Reads (indexer, Count, Contains, ...) take the lock too: an unlocked read beside a change on
// another thread would be a data race. A caller that needs a read consistent with a later change
// still holds its own lock around both.
#pragma once

#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "core/failures.h"
#include "remote_package/pooled_snapshot.h"
#include "remote_package/simple_object_pool.h"

template <class T>
class SafeOperateList {
public:
    using Snapshot = std::vector<T>;

    // A walk over one snapshot, and the range-for iterator owning one (pooled_snapshot.h).
    using Enumerator = PooledSnapshotEnumerator<T>;
    using Iterator = PooledSnapshotIterator<T>;

    SafeOperateList() = default;
    explicit SafeOperateList(std::size_t capacity) { items.reserve(capacity); }
    SafeOperateList(std::initializer_list<T> init) : items(init) {}
    template <class It>
    SafeOperateList(It first, It last) : items(first, last) {}
    SafeOperateList(const SafeOperateList&) = delete;
    SafeOperateList& operator=(const SafeOperateList&) = delete;

    // Changes, each under the lock.
    void Set(std::size_t index, T value) {
        std::lock_guard<std::mutex> lock(locker);
        CheckIndex(index, items.size());
        items[index] = std::move(value);
    }
    void Add(T item) {
        std::lock_guard<std::mutex> lock(locker);
        items.push_back(std::move(item));
    }
    // Appends the item unless an equal one is held (one lock for the look and the change); whether
    // it was appended.
    bool AddUnique(T item) {
        std::lock_guard<std::mutex> lock(locker);
        if (std::find(items.begin(), items.end(), item) != items.end()) return false;
        items.push_back(std::move(item));
        return true;
    }
    template <class Range>
    void AddRange(const Range& range) {
        std::lock_guard<std::mutex> lock(locker);
        items.insert(items.end(), std::begin(range), std::end(range));
    }
    void Clear() {
        std::lock_guard<std::mutex> lock(locker);
        items.clear();
    }
    // index may equal Count (appends).
    void Insert(std::size_t index, T item) {
        std::lock_guard<std::mutex> lock(locker);
        CheckIndex(index, items.size() + 1);
        items.insert(items.begin() + static_cast<std::ptrdiff_t>(index), std::move(item));
    }
    template <class Range>
    void InsertRange(std::size_t index, const Range& range) {
        std::lock_guard<std::mutex> lock(locker);
        CheckIndex(index, items.size() + 1);
        items.insert(items.begin() + static_cast<std::ptrdiff_t>(index), std::begin(range), std::end(range));
    }
    // Removes the first equal item; whether there was one.
    bool Remove(const T& item) {
        std::lock_guard<std::mutex> lock(locker);
        auto it = std::find(items.begin(), items.end(), item);
        if (it == items.end()) return false;
        items.erase(it);
        return true;
    }
    // Removes every item the predicate accepts (it runs under the lock: it must not touch the list);
    // the number removed.
    template <class Match>
    int RemoveAll(Match match) {
        std::lock_guard<std::mutex> lock(locker);
        auto tail = std::remove_if(items.begin(), items.end(), match);
        int removed = static_cast<int>(items.end() - tail);
        items.erase(tail, items.end());
        return removed;
    }
    void RemoveAt(std::size_t index) {
        std::lock_guard<std::mutex> lock(locker);
        CheckIndex(index, items.size());
        items.erase(items.begin() + static_cast<std::ptrdiff_t>(index));
    }
    void RemoveRange(std::size_t index, std::size_t count) {
        std::lock_guard<std::mutex> lock(locker);
        if (index > items.size()) throw core::ArgumentOutOfRangeException("index");
        if (count > items.size() - index) throw core::ArgumentException("The range runs past the end of the list");
        auto first = items.begin() + static_cast<std::ptrdiff_t>(index);
        items.erase(first, first + static_cast<std::ptrdiff_t>(count));
    }

    // A walk over a snapshot of the items as they are now.
    Enumerator GetEnumerator() const {
        std::shared_ptr<Snapshot> snapshot = SimpleObjectPool<Snapshot>::Global().Spwan();
        {
            std::lock_guard<std::mutex> lock(locker);
            snapshot->reserve(items.size());
            snapshot->assign(items.begin(), items.end());
        }
        return Enumerator(std::move(snapshot));
    }
    // Reads every item in order under the lock, without a snapshot: `read` only reads the item it is
    // given (the one exception to "no caller code runs under the lock", so it must not call out).
    template <class Read>
    void ReadEach(Read&& read) const {
        std::lock_guard<std::mutex> lock(locker);
        for (const T& item : items) read(item);
    }
    Iterator begin() const { return Iterator(GetEnumerator()); }
    std::default_sentinel_t end() const { return {}; }

    // Reads, each under the lock.
    T operator[](std::size_t index) const {
        std::lock_guard<std::mutex> lock(locker);
        CheckIndex(index, items.size());
        return items[index];
    }
    std::size_t Count() const {
        std::lock_guard<std::mutex> lock(locker);
        return items.size();
    }
    bool Contains(const T& item) const {
        std::lock_guard<std::mutex> lock(locker);
        return std::find(items.begin(), items.end(), item) != items.end();
    }
    // Position of the first equal item; -1 when none.
    int IndexOf(const T& item) const {
        std::lock_guard<std::mutex> lock(locker);
        auto it = std::find(items.begin(), items.end(), item);
        return it == items.end() ? -1 : static_cast<int>(it - items.begin());
    }
    // A copy of the items.
    std::vector<T> ToArray() const {
        std::lock_guard<std::mutex> lock(locker);
        return items;
    }

private:
    static void CheckIndex(std::size_t index, std::size_t limit) {
        if (index >= limit) throw core::ArgumentOutOfRangeException("index");
    }

    std::vector<T> items;
    mutable std::mutex locker;
};
