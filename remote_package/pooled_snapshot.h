// The walk that SafeOperateList and SafeOperateDict hand out: an enumerator over a snapshot of
// their items borrowed from SimpleObjectPool<std::vector<Item>>::Global(), returned emptied when the
// enumerator is disposed (at the latest when it goes out of scope), and the range-for iterator that
// owns one, so a loop left early or by a failure still returns its snapshot.
#pragma once

#include <cstddef>
#include <iterator>
#include <memory>
#include <utility>
#include <vector>

#include "remote_package/simple_object_pool.h"

template <class Item>
class PooledSnapshotEnumerator {
public:
    using Snapshot = std::vector<Item>;

    PooledSnapshotEnumerator() = default;
    // Takes a snapshot borrowed from the pool (the collections fill it under their lock).
    explicit PooledSnapshotEnumerator(std::shared_ptr<Snapshot> snapshot) : list(std::move(snapshot)) {}
    // A value: it moves, never copies; disposing it twice is harmless.
    PooledSnapshotEnumerator(PooledSnapshotEnumerator&& other) noexcept { *this = std::move(other); }
    PooledSnapshotEnumerator& operator=(PooledSnapshotEnumerator&& other) noexcept {
        if (this != &other) {
            Dispose();
            list = std::move(other.list);
            enumerator = other.enumerator;
            other.enumerator = 0;
        }
        return *this;
    }
    PooledSnapshotEnumerator(const PooledSnapshotEnumerator&) = delete;
    PooledSnapshotEnumerator& operator=(const PooledSnapshotEnumerator&) = delete;
    ~PooledSnapshotEnumerator() { Dispose(); }

    // Steps to the next item; false after the last.
    bool MoveNext() {
        if (!list || enumerator >= list->size()) return false;
        ++enumerator;
        return true;
    }
    // The item MoveNext stepped to.
    const Item& Current() const { return (*list)[enumerator - 1]; }
    // Empties the snapshot and returns it to the pool.
    void Dispose() {
        if (!list) return;
        list->clear();
        SimpleObjectPool<Snapshot>::Global().Recycle(std::move(list));
        list.reset();
    }

    // The snapshot's items, for a range-for over the enumerator itself.
    typename Snapshot::const_iterator begin() const { return list ? list->cbegin() : Empty().cbegin(); }
    typename Snapshot::const_iterator end() const { return list ? list->cend() : Empty().cend(); }

private:
    static const Snapshot& Empty() {
        static const Snapshot empty;
        return empty;
    }

    std::shared_ptr<Snapshot> list;  // the snapshot; none once disposed
    std::size_t enumerator = 0;      // items stepped over so far
};

// The iterator of a range-for over a collection: owns the walk's enumerator, which the loop's end
// disposes.
template <class Item>
class PooledSnapshotIterator {
public:
    using value_type = Item;
    using difference_type = std::ptrdiff_t;
    explicit PooledSnapshotIterator(PooledSnapshotEnumerator<Item> e) : e_(std::move(e)) { done_ = !e_.MoveNext(); }
    const Item& operator*() const { return e_.Current(); }
    PooledSnapshotIterator& operator++() {
        done_ = !e_.MoveNext();
        return *this;
    }
    bool operator==(std::default_sentinel_t) const { return done_; }

private:
    PooledSnapshotEnumerator<Item> e_;
    bool done_ = true;
};
