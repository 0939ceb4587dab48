// Map entries kept after they leave their map and reused by the next insertions, so that a map
// whose entries come and go every frame allocates nothing once it has kept enough of them. A kept
// entry's value is as its keeper left it (emptied, its room kept); the key is overwritten on reuse.
#pragma once

#include <cstddef>
#include <utility>
#include <vector>

namespace spare_entries {

// The entry for `key`, made unless `map` holds one (as try_emplace makes it, with a fresh value),
// from a kept entry when there is one. Answers the entry and whether it was made.
template <class Map>
std::pair<typename Map::iterator, bool> TryEmplace(Map& map, std::vector<typename Map::node_type>& spares,
                                                   const typename Map::key_type& key) {
    if (spares.empty()) return map.try_emplace(key);
    typename Map::node_type node = std::move(spares.back());
    spares.pop_back();
    node.key() = key;
    auto placed = map.insert(std::move(node));
    if (!placed.inserted) spares.push_back(std::move(placed.node));
    return {placed.position, placed.inserted};
}

// Keeps an entry taken out of its map while fewer than `most` are kept (an empty node is dropped).
template <class Node>
void Keep(std::vector<Node>& spares, Node node, std::size_t most) {
    if (!node.empty() && spares.size() < most) spares.push_back(std::move(node));
}

}  // namespace spare_entries
