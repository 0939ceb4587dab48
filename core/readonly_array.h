// ReadonlyArray<T>: a read-only view of an array shared with whoever created it.
#pragma once

#include <memory>
#include <stdexcept>
#include <vector>

namespace QuarnCore {

template <class T>
class ReadonlyArray {
public:
    using Array = std::vector<T>;

    // Wraps `source` without copying it; none gives an empty array.
    explicit ReadonlyArray(std::shared_ptr<Array> source = nullptr)
        : array(source ? std::move(source) : std::make_shared<Array>()) {}

    const T& operator[](int index) const {
        if (index < 0 || static_cast<std::size_t>(index) >= array->size())
            throw std::out_of_range("Index was outside the bounds of the array.");
        return (*array)[static_cast<std::size_t>(index)];
    }
    int Length() const { return static_cast<int>(array->size()); }
    typename Array::const_iterator begin() const { return array->cbegin(); }
    typename Array::const_iterator end() const { return array->cend(); }

    // A new array holding a copy of the entries.
    Array ToArray() const { return *array; }

    // A new view of an empty array on every call.
    static ReadonlyArray Empty() { return ReadonlyArray(); }

private:
    std::shared_ptr<Array> array;
};

}  // namespace QuarnCore
