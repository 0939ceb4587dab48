// A vector whose first N elements live inside it: a component that reads a few small lists every
// frame keeps them on its own cache lines. Past N the elements move to the heap and stay there
// until clear(). Elements are value types with a default constructor.
#pragma once

#include <cstddef>
#include <vector>

namespace engine {

template <class T, std::size_t N>
class InlineVector {
public:
    std::size_t size() const { return n_; }
    bool empty() const { return n_ == 0; }
    T* data() { return heap_.empty() ? inline_ : heap_.data(); }
    const T* data() const { return heap_.empty() ? inline_ : heap_.data(); }
    // Where the first N elements live while they fit (data() is this one then).
    T* InlineData() { return inline_; }
    bool IsInline() const { return heap_.empty(); }
    T& operator[](std::size_t i) { return data()[i]; }
    const T& operator[](std::size_t i) const { return data()[i]; }
    T* begin() { return data(); }
    T* end() { return data() + n_; }
    const T* begin() const { return data(); }
    const T* end() const { return data() + n_; }

    void clear() {
        heap_.clear();
        n_ = 0;
    }
    void resize(std::size_t n) {
        if (heap_.empty() && n <= N) {
            for (std::size_t i = n_; i < n; ++i) inline_[i] = T{};
        } else {
            if (heap_.empty()) heap_.assign(inline_, inline_ + n_);
            heap_.resize(n);
        }
        n_ = n;
    }
    void push_back(const T& v) {
        resize(n_ + 1);
        data()[n_ - 1] = v;
    }

private:
    T inline_[N]{};
    std::vector<T> heap_;  // holds every element once they outgrew inline_ (never empty then)
    std::size_t n_ = 0;
};

}  // namespace engine
