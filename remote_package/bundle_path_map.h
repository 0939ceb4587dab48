// BundlePathMap: the catalogue's map from bundle path to the package holding it.
//
// Invariants: `entries` holds, in the order added, each mapped bundle as (hash of its path, position
// of its package in the catalogue's list, index of the bundle in that package); `slots` is a
// power-of-two table, at most half full, whose non-zero values are entry index + 1, found by linear
// probing from hash & (slots.size() - 1). The map keeps no copy of a path: it asks the owner for an
// entry's path (`keyOf`) when a hash matches, so a path changed after it was mapped simply stops
// matching. Keys compare exactly (byte for byte). A reader appends all its entries first and then
// indexes them in one pass, fetching slots ahead; nothing is allocated per entry.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>
#include <utility>
#include <vector>

class BundlePathMap {
public:
    struct Entry {
        std::size_t hash;
        uint32_t package;  // position in the catalogue's package list
        uint32_t bundle;   // index of the bundle in that package
    };

    std::size_t size() const { return entries.size(); }
    bool empty() const { return entries.empty(); }
    const std::vector<Entry>& Entries() const { return entries; }

    static std::size_t Hash(std::string_view path) { return std::hash<std::string_view>()(path); }

    void Reserve(std::size_t n) { entries.reserve(n); }

    // The entry index of the path, or -1. keyOf(entry) gives an entry's path.
    template <class KeyOf>
    int64_t Find(std::string_view path, std::size_t hash, KeyOf&& keyOf) const {
        if (slots.empty()) return -1;
        const std::size_t mask = slots.size() - 1;
        for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
            const uint32_t s = slots[i];
            if (s == 0) return -1;
            const Entry& e = entries[s - 1];
            if (e.hash == hash && keyOf(e) == path) return static_cast<int64_t>(s - 1);
        }
    }

    // Appends an entry that Index makes findable.
    void Append(const Entry& entry) { entries.push_back(entry); }

    // An appended entry whose path was mapped already, and the index of the entry holding it.
    struct Clash {
        Entry entry;
        std::size_t holder;
    };

    // Makes the appended entries findable in order; true when all were. At the first whose path is
    // mapped already, drops it and every entry after it, tells it in `clash` and answers false.
    template <class KeyOf>
    bool Index(KeyOf&& keyOf, Clash& clash) {
        std::size_t want = slots.empty() ? 16 : slots.size();
        while (want < 2 * entries.size()) want *= 2;
        if (want != slots.size()) Rehash(want);
        const std::size_t mask = slots.size() - 1;
        constexpr std::size_t kAhead = 8;
        for (std::size_t e = indexed; e < entries.size(); ++e) {
            if (e + kAhead < entries.size()) __builtin_prefetch(&slots[entries[e + kAhead].hash & mask], 1);
            const Entry& entry = entries[e];
            std::size_t i = entry.hash & mask;
            for (;; i = (i + 1) & mask) {
                const uint32_t s = slots[i];
                if (s == 0) break;
                const Entry& other = entries[s - 1];
                if (other.hash == entry.hash && keyOf(other) == keyOf(entry)) {
                    clash = {entry, s - 1};
                    entries.resize(e);
                    return false;
                }
            }
            slots[i] = static_cast<uint32_t>(e + 1);
            indexed = e + 1;
        }
        return true;
    }

private:
    // A table of `count` slots holding the indexed entries.
    void Rehash(std::size_t count) {
        slots.assign(count, 0);
        const std::size_t mask = count - 1;
        for (std::size_t e = 0; e < indexed; ++e) {
            std::size_t i = entries[e].hash & mask;
            while (slots[i] != 0) i = (i + 1) & mask;
            slots[i] = static_cast<uint32_t>(e + 1);
        }
    }

    std::vector<Entry> entries;
    std::vector<uint32_t> slots;
    std::size_t indexed = 0;  // entries below this are in slots
};
