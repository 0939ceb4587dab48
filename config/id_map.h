// IdMap: a hash map from 64-bit row ids to values that enumerates in insertion order.
#pragma once

#include <cstdint>
#include <deque>
#include <utility>
#include <vector>

namespace QuarnCore {

// Entries live in a deque in insertion order, so a reference to a value stays valid while later ids
// are inserted (row parsing inserts rows while outer parses still hold theirs). `mSlots` is an
// open-addressed index (linear probing, at most half full) holding each id with its entry
// position + 1; position 0 marks a free slot. The first hash keeps neighbouring ids in neighbouring
// slots (tables list their ids in order, and the index then fills in address order); a probe run
// longer than kMaxProbe switches the map to a mixing hash for good, so that no choice of ids can
// make probing slow. Erasing compacts the entries and rebuilds the index: it is the rare operation.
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
        if ((mEntries.size() + 1) * 2 > mSlots.size()) Rehash(mSlots.empty() ? 16 : mSlots.size() * 2);
        for (;;) {
            size_t mask = mSlots.size() - 1;
            size_t s = Hash(id) & mask;
            for (size_t run = 0;; s = (s + 1) & mask, ++run) {
                Slot& slot = mSlots[s];
                if (slot.at == 0) {
                    if (run > kMaxProbe && !mMixed) break;
                    mEntries.push_back(Entry{id, std::move(value)});
                    slot = Slot{id, static_cast<uint32_t>(mEntries.size())};
                    return {&mEntries.back().value, true};
                }
                if (slot.id == id) return {&mEntries[slot.at - 1].value, false};
            }
            mMixed = true;
            Rehash(mSlots.size());
        }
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
    struct Slot {
        int64_t id;
        uint32_t at;
    };
    static constexpr size_t kMaxProbe = 48;

    size_t Hash(int64_t id) const {
        uint64_t u = static_cast<uint64_t>(id);
        if (!mMixed) return static_cast<size_t>(u ^ (u >> 32));
        uint64_t h = u * 0x9E3779B97F4A7C15ull;
        return static_cast<size_t>(h ^ (h >> 29));
    }

    long Index(int64_t id) const {
        if (mSlots.empty()) return -1;
        size_t mask = mSlots.size() - 1;
        for (size_t s = Hash(id) & mask;; s = (s + 1) & mask) {
            const Slot& slot = mSlots[s];
            if (slot.at == 0) return -1;
            if (slot.id == id) return static_cast<long>(slot.at - 1);
        }
    }

    // Rebuilds the index; a run longer than kMaxProbe on the neighbour hash switches to mixing.
    void Rehash(size_t size) {
        if (size < 16) size = 16;
        for (;;) {
            mSlots.assign(size, Slot{0, 0});
            size_t mask = size - 1;
            bool tooLong = false;
            for (size_t i = 0; i < mEntries.size() && !tooLong; ++i) {
                size_t s = Hash(mEntries[i].id) & mask;
                for (size_t run = 0; mSlots[s].at != 0; s = (s + 1) & mask)
                    if (++run > kMaxProbe && !mMixed) { tooLong = true; break; }
                mSlots[s] = Slot{mEntries[i].id, static_cast<uint32_t>(i + 1)};
            }
            if (!tooLong) return;
            mMixed = true;
        }
    }

    std::deque<Entry> mEntries;
    std::vector<Slot> mSlots;
    bool mMixed = false;
};

}  // namespace QuarnCore
