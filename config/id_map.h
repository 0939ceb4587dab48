// IdMap: a hash map from 64-bit row ids to values that enumerates in insertion order.
#pragma once

#include <cstdint>
#include <deque>
#include <utility>
#include <vector>

namespace QuarnCore {

// Entries live in a deque in insertion order, so a reference to a value stays valid while later ids
// are inserted (row parsing inserts rows while outer parses still hold theirs). `mSlots` is an
// open-addressed index (linear probing, at most half full) of entry positions + 1; 0 marks a free
// slot. Erasing compacts the entries and rebuilds the index: it is the rare operation.
template <class V>
class IdMap {
public:
    struct Entry {
        int64_t id;
        V value;
    };

    size_t Size() const { return mEntries.size(); }
    bool Empty() const { return mEntries.empty(); }
    bool Contains(int64_t id) const { return Index(id) >= 0; }

    V* Find(int64_t id) {
        long i = Index(id);
        return i < 0 ? nullptr : &mEntries[static_cast<size_t>(i)].value;
    }
    const V* Find(int64_t id) const { return const_cast<IdMap*>(this)->Find(id); }

    // Inserts `value` under `id` unless the id is present; answers the stored value and whether it
    // was inserted.
    std::pair<V*, bool> Emplace(int64_t id, V value) {
        if (V* found = Find(id)) return {found, false};
        if ((mEntries.size() + 1) * 2 > mSlots.size()) Rehash(mSlots.empty() ? 16 : mSlots.size() * 2);
        mEntries.push_back(Entry{id, std::move(value)});
        Place(id, static_cast<uint32_t>(mEntries.size()));
        return {&mEntries.back().value, true};
    }

    V& operator[](int64_t id) { return *Emplace(id, V()).first; }

    void Reserve(size_t n) {
        size_t want = 16;
        while (want < n * 2) want *= 2;
        if (want > mSlots.size()) Rehash(want);
    }

    bool Erase(int64_t id) {
        return EraseIf([id](const Entry& e) { return e.id == id; }) > 0;
    }

    template <class Pred>
    size_t EraseIf(Pred pred) {
        std::deque<Entry> kept;
        size_t removed = 0;
        for (Entry& e : mEntries) {
            if (pred(e)) ++removed;
            else kept.push_back(std::move(e));
        }
        if (removed == 0) return 0;
        mEntries = std::move(kept);
        Rehash(mSlots.size());
        return removed;
    }

    void Clear() {
        mEntries.clear();
        mSlots.clear();
    }

    auto begin() { return mEntries.begin(); }
    auto end() { return mEntries.end(); }
    auto begin() const { return mEntries.begin(); }
    auto end() const { return mEntries.end(); }

private:
    static size_t Hash(int64_t id) {
        uint64_t h = static_cast<uint64_t>(id) * 0x9E3779B97F4A7C15ull;
        return static_cast<size_t>(h ^ (h >> 29));
    }

    long Index(int64_t id) const {
        if (mSlots.empty()) return -1;
        size_t mask = mSlots.size() - 1;
        for (size_t s = Hash(id) & mask;; s = (s + 1) & mask) {
            uint32_t at = mSlots[s];
            if (at == 0) return -1;
            if (mEntries[at - 1].id == id) return static_cast<long>(at - 1);
        }
    }

    void Place(int64_t id, uint32_t at) {
        size_t mask = mSlots.size() - 1;
        size_t s = Hash(id) & mask;
        while (mSlots[s] != 0) s = (s + 1) & mask;
        mSlots[s] = at;
    }

    void Rehash(size_t size) {
        if (size < 16) size = 16;
        mSlots.assign(size, 0);
        for (size_t i = 0; i < mEntries.size(); ++i) Place(mEntries[i].id, static_cast<uint32_t>(i + 1));
    }

    std::deque<Entry> mEntries;
    std::vector<uint32_t> mSlots;
};

}  // namespace QuarnCore
