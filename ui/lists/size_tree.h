// Sizes of a long run of list lines (rows or columns), with the offset of every line in O(log n).
//
// Invariant: values_[i] is the size of line i; tree_ is a Fenwick tree over values_ (1-based:
// tree_[k] holds the sum of values_ over (k − lowbit(k), k]), so the sum of the first r lines is
// a walk of at most log2(n) nodes; total_ is the sum of all lines; counts_ holds how many lines
// have each size, so that the smallest and largest sizes are its first and last keys. Appending and cutting at the end keep
// the tree valid (a node only covers lines before it); a change in the middle updates log2(n)
// nodes; erasing in the middle rebuilds the tree in O(n).
#pragma once

#include <cstddef>
#include <map>
#include <vector>

class SizeTree {
public:
    int Count() const { return static_cast<int>(values_.size()); }
    float Get(int i) const { return values_[static_cast<std::size_t>(i)]; }
    void Set(int i, float size);
    // Cuts to `count` lines, or appends lines of `fill` up to it.
    void Resize(int count, float fill);
    void Erase(int i);  // removes line i; later lines move up by one
    void Clear();
    void Reserve(int count);
    // The sum of the first `count` lines (count clamped to [0, Count()]).
    double Prefix(int count) const;
    double Total() const { return total_; }
    float Max() const { return counts_.empty() ? 0.0f : counts_.rbegin()->first; }
    float Min() const { return counts_.empty() ? 0.0f : counts_.begin()->first; }

private:
    void Append(float size);
    void Rebuild();
    void Tally(float size, int by);

    std::vector<float> values_;
    std::vector<double> tree_{0.0};  // tree_[0] unused
    std::map<float, int> counts_;
    double total_ = 0;
};
