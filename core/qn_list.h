// QNList<T>: a growable array list with a public size, used by the timers and the event hub.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>

namespace QuarnCore {

namespace detail {
// An entry is "empty" when T has a null state (pointers, delegates, optionals) and holds it.
// Value types without a null state are never empty.
template <class T>
bool IsNoneEntry(const T& v) {
    if constexpr (std::is_arithmetic_v<T> || std::is_enum_v<T>) {
        return false;
    } else if constexpr (requires { static_cast<bool>(v); }) {
        return !static_cast<bool>(v);
    } else {
        return false;
    }
}
}  // namespace detail

// Invariant: positions 0 .. size-1 of `buffer` are the entries; the capacity is the buffer's
// length. Positions at or above size hold default values after Pop/Remove/RemoveAt, but may
// still hold old values after Clear. The buffer grows by doubling from 32 and never shrinks by
// itself (only Trim, through ToArray, and Release shrink it).
template <class T>
class QNList {
public:
    // Greater than 0 when `left` belongs after `right`.
    using CompareFunc = std::function<int(const T& left, const T& right)>;

    QNList() = default;

    // Positions below the capacity are reachable; at or above it the access fails.
    T& operator[](int i) { return buffer_[CheckIndex(i)]; }
    const T& operator[](int i) const { return buffer_[CheckIndex(i)]; }

    int Size() const { return size; }
    // Only values from 0 to the capacity are meaningful.
    void SetSize(int value) { size = value; }
    int Capacity() const { return capacity_; }
    // The buffer itself (none without one); valid until the list grows, trims or is released.
    T* Data() { return buffer_.get(); }
    const T* Data() const { return buffer_.get(); }
    bool HasBuffer() const { return buffer_ != nullptr; }

    void Add(T item) {
        if (!buffer_ || size == capacity_) AllocateMore();
        buffer_[size++] = std::move(item);
    }

    // An index outside 0 .. size-1 appends.
    void Insert(int index, T item) {
        if (!buffer_ || size == capacity_) AllocateMore();
        if (index >= 0 && index < size) {
            for (int i = size; i > index; --i) buffer_[i] = std::move(buffer_[i - 1]);
            buffer_[index] = std::move(item);
            ++size;
        } else {
            Add(std::move(item));
        }
    }

    // An empty entry never matches, so Contains of none is false.
    bool Contains(const T& item) const { return IndexOf(item) >= 0; }

    int IndexOf(const T& item) const {
        for (int i = 0; i < size; ++i)
            if (!detail::IsNoneEntry(buffer_[i]) && buffer_[i] == item) return i;
        return -1;
    }

    template <class Pred>
        requires std::is_invocable_r_v<bool, Pred&, const T&>
    int IndexOf(Pred&& compare) const {
        for (int i = 0; i < size; ++i)
            if (!detail::IsNoneEntry(buffer_[i]) && compare(buffer_[i])) return i;
        return -1;
    }

    // Removes the first entry equal to `item` by plain equality (so none matches an empty entry).
    bool Remove(const T& item) {
        if (!buffer_) return false;
        for (int i = 0; i < size; ++i) {
            if (buffer_[i] == item) {
                RemoveAtUnchecked(i);
                return true;
            }
        }
        return false;
    }

    void RemoveAt(int index) {
        if (index < 0 || !buffer_ || index >= size) return;
        RemoveAtUnchecked(index);
    }

    // The default of T when empty.
    T Pop() {
        if (!buffer_ || size == 0) return T{};
        T v = std::move(buffer_[--size]);
        buffer_[size] = T{};
        return v;
    }

    // Keeps the buffer and its contents.
    void Clear() { size = 0; }

    void Release() {
        buffer_.reset();
        capacity_ = 0;
        size = 0;
    }

    // Trims the buffer to the entries and returns a view of the buffer itself (not a copy);
    // an empty view with no data when the list is empty.
    std::span<T> ToArray() {
        Trim();
        if (!buffer_) return {};
        return std::span<T>(buffer_.get(), static_cast<std::size_t>(capacity_));
    }

    // Stable exchange sort that restarts just before the first disorder of the last pass.
    void Sort(const CompareFunc& comparer) {
        const int max = size - 1;
        int start = 0;
        bool changed = true;
        while (changed && start < max) {
            changed = false;
            for (int j = start; j < max; ++j) {
                if (comparer(buffer_[j], buffer_[j + 1]) > 0) {
                    std::swap(buffer_[j], buffer_[j + 1]);
                    changed = true;
                } else if (!changed) {
                    start = j == 0 ? 0 : j - 1;
                }
            }
        }
    }

    // Iteration re-reads the size at every step, so entries appended meanwhile are visited and
    // removed ones are not read past the end.
    class iterator {
    public:
        iterator(QNList* list, int index) : list_(list), index_(index) {}
        T& operator*() const { return list_->buffer_[index_]; }
        iterator& operator++() {
            ++index_;
            return *this;
        }
        bool operator!=(const iterator&) const { return list_->buffer_ && index_ < list_->size; }
        bool operator==(const iterator& o) const { return !(*this != o); }

    private:
        QNList* list_;
        int index_;
    };
    iterator begin() { return iterator(this, 0); }
    iterator end() { return iterator(this, 0); }

    // Public as in the original design: the number of valid entries.
    int size = 0;

private:
    int CheckIndex(int i) const {
        if (i < 0 || i >= capacity_)
            throw std::out_of_range("Index was outside the bounds of the array.");
        return i;
    }

    void RemoveAtUnchecked(int index) {
        --size;
        for (int i = index; i < size; ++i) buffer_[i] = std::move(buffer_[i + 1]);
        buffer_[size] = T{};
    }

    void AllocateMore() {
        int cap = buffer_ ? capacity_ * 2 : 32;
        if (cap < 32) cap = 32;
        Reallocate(cap, capacity_);
    }

    void Trim() {
        if (size <= 0) {
            buffer_.reset();
            capacity_ = 0;
            return;
        }
        if (size < capacity_) Reallocate(size, size);
    }

    void Reallocate(int cap, int keep) {
        std::unique_ptr<T[]> next(new T[static_cast<std::size_t>(cap)]());
        for (int i = 0; i < keep; ++i) next[i] = std::move(buffer_[i]);
        buffer_ = std::move(next);
        capacity_ = cap;
    }

    std::unique_ptr<T[]> buffer_;
    int capacity_ = 0;
};

}  // namespace QuarnCore
