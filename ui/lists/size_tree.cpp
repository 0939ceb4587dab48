/*
 * Keeps the line sizes, their tree, the total and the tally of sizes in step, since offsets,
 * content length and extremes are each read from a different one. Appending and setting update all
 * four. Rebuild leaves the tally alone, so Erase corrects it first.
 */
#include "ui/lists/size_tree.h"

#include <algorithm>

namespace {

// Gives the lowest set bit: 12 (binary 1100) gives 4. For 0 it gives 0, so the walks start at 1 or
// above.
std::size_t LowBit(std::size_t k) { return k & (~k + 1); }

}  // namespace

void SizeTree::Tally(float size, int by) {
    auto it = counts_.find(size);
    if (it == counts_.end()) {
        if (by > 0) counts_.emplace(size, by);
        return;
    }
    it->second += by;
    // A size no line has any more must go, or Min and Max would still report it.
    if (it->second <= 0) counts_.erase(it);
}

double SizeTree::Prefix(int count) const {
    std::size_t k = static_cast<std::size_t>(std::clamp(count, 0, Count()));
    double sum = 0;
    for (; k > 0; k -= LowBit(k)) sum += tree_[k];
    return sum;
}

void SizeTree::Append(float size) {
    values_.push_back(size);
    const std::size_t k = values_.size();
    // node k covers (k − lowbit(k), k]: the new line plus the lines the earlier nodes already sum
    const double below = Prefix(static_cast<int>(k - 1)) - Prefix(static_cast<int>(k - LowBit(k)));
    tree_.push_back(size + below);
    total_ += size;
    Tally(size, 1);
}

void SizeTree::Set(int i, float size) {
    const float old = values_[static_cast<std::size_t>(i)];
    if (old == size) return;
    values_[static_cast<std::size_t>(i)] = size;
    const double d = static_cast<double>(size) - old;
    for (std::size_t k = static_cast<std::size_t>(i) + 1; k < tree_.size(); k += LowBit(k)) tree_[k] += d;
    total_ += d;
    Tally(old, -1);
    Tally(size, 1);
}

void SizeTree::Resize(int count, float fill) {
    count = std::max(count, 0);
    while (Count() > count) {
        const float v = values_.back();
        values_.pop_back();
        tree_.pop_back();
        total_ -= v;
        Tally(v, -1);
    }
    if (Count() == 0) total_ = 0;  // no drift once empty
    while (Count() < count) Append(fill);
}

void SizeTree::Erase(int i) {
    Tally(values_[static_cast<std::size_t>(i)], -1);
    values_.erase(values_.begin() + i);
    Rebuild();
}

void SizeTree::Rebuild() {
    tree_.assign(values_.size() + 1, 0.0);
    total_ = 0;
    for (std::size_t k = 1; k <= values_.size(); ++k) {
        tree_[k] += values_[k - 1];
        total_ += values_[k - 1];
        const std::size_t up = k + LowBit(k);
        // Node k is complete by now, so one pass upwards is enough.
        if (up <= values_.size()) tree_[up] += tree_[k];
    }
}

void SizeTree::Clear() {
    values_.clear();
    tree_.assign(1, 0.0);
    counts_.clear();
    total_ = 0;
}

void SizeTree::Reserve(int count) {
    values_.reserve(static_cast<std::size_t>(count));
    tree_.reserve(static_cast<std::size_t>(count) + 1);
}
