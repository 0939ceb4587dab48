// The marks' count per material, found by the material's address: a short list searched in place
// (no hashing for the few materials a scene's marks usually share), indexed by address once it
// grows past kShort entries. Entries keep no order; erasing one moves the last into its place.
#pragma once

#include <cstddef>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/engine/asset.h"

namespace FrameWork::Graphic {

class MaterialMarkCounts {
public:
    using value_type = std::pair<std::shared_ptr<engine::Material>, int>;
    using iterator = std::vector<value_type>::iterator;
    using const_iterator = std::vector<value_type>::const_iterator;
    static constexpr std::size_t kShort = 32;

    iterator begin() { return items_.begin(); }
    iterator end() { return items_.end(); }
    const_iterator begin() const { return items_.begin(); }
    const_iterator end() const { return items_.end(); }
    std::size_t size() const { return items_.size(); }
    bool empty() const { return items_.empty(); }

    iterator find(const engine::Material* material) {
        if (index_.empty()) {
            for (auto it = items_.begin(); it != items_.end(); ++it)
                if (it->first.get() == material) return it;
            return items_.end();
        }
        const auto at = index_.find(material);
        return at == index_.end() ? items_.end() : items_.begin() + static_cast<std::ptrdiff_t>(at->second);
    }
    iterator find(const std::shared_ptr<engine::Material>& material) { return find(material.get()); }

    // The entry of `material`, made with `count` when it is new; true when it was made.
    std::pair<iterator, bool> try_emplace(const std::shared_ptr<engine::Material>& material, int count) {
        if (auto it = find(material.get()); it != items_.end()) return {it, false};
        items_.emplace_back(material, count);
        if (!index_.empty()) index_.emplace(material.get(), items_.size() - 1);
        else if (items_.size() > kShort) Reindex();
        return {items_.end() - 1, true};
    }

    void erase(iterator it) {
        const std::size_t at = static_cast<std::size_t>(it - items_.begin());
        if (!index_.empty()) index_.erase(it->first.get());
        if (at + 1 != items_.size()) {
            *it = std::move(items_.back());
            if (!index_.empty()) index_[it->first.get()] = at;
        }
        items_.pop_back();
        if (items_.size() <= kShort) index_.clear();
    }

    void clear() {
        items_.clear();
        index_.clear();
    }

private:
    void Reindex() {
        index_.clear();
        for (std::size_t i = 0; i < items_.size(); ++i) index_.emplace(items_[i].first.get(), i);
    }

    std::vector<value_type> items_;
    std::unordered_map<const engine::Material*, std::size_t> index_;  // only past kShort entries
};

}  // namespace FrameWork::Graphic
