// What a playing animator may plan on between frames over a clip (its length, its event and curve
// lists) and the count of changes to it. The fields read as a float and a vector do; every
// non-const use of one (a write, an assignment, any non-const member function) moves one count
// shared by all clips, so an animator that planned its frames over a clip checks one number each
// frame and looks at the clip again only after the count moved.
// Making a field (a new clip) does not move the count.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

namespace engine {

class AnimationClipChanges {
public:
    // Changes to clips' planned-on fields so far (it only grows).
    static std::uint64_t Count() { return count_; }
    // Counts one change (of a clip, or of anything else an animator's plan depends on).
    static void Note() { ++count_; }

private:
    // The engine runs on one thread; clips are read and changed on it.
    static inline std::uint64_t count_ = 0;
};

// A clip's length in seconds.
class ClipSeconds {
public:
    ClipSeconds() = default;
    ClipSeconds(float seconds) : v_(seconds) {}  // NOLINT: reads and writes as a float
    ClipSeconds(const ClipSeconds&) = default;
    ClipSeconds& operator=(const ClipSeconds& o) { return *this = o.v_; }
    ClipSeconds& operator=(float seconds) {
        AnimationClipChanges::Note();
        v_ = seconds;
        return *this;
    }
    operator float() const { return v_; }  // NOLINT
    float get() const { return v_; }

private:
    float v_ = 0;
};

// A list of a clip (its events, its curves): the reads of a std::vector; every non-const member
// counts as a change (writing an element in place included).
template <class T>
class ClipList {
public:
    using value_type = T;
    using size_type = typename std::vector<T>::size_type;
    using iterator = typename std::vector<T>::iterator;
    using const_iterator = typename std::vector<T>::const_iterator;
    using reference = T&;
    using const_reference = const T&;

    ClipList() = default;
    ClipList(std::initializer_list<T> items) : v_(items) {}
    ClipList(std::vector<T> items) : v_(std::move(items)) {}  // NOLINT
    ClipList(const ClipList&) = default;
    ClipList(ClipList&& o) noexcept : v_(std::move(o.Changed())) {}  // `o` is left empty
    ClipList& operator=(const ClipList& o) { return Set(o.v_); }
    ClipList& operator=(ClipList&& o) noexcept {
        AnimationClipChanges::Note();
        v_ = std::move(o.v_);
        return *this;
    }
    ClipList& operator=(std::vector<T> items) {
        AnimationClipChanges::Note();
        v_ = std::move(items);
        return *this;
    }
    ClipList& operator=(std::initializer_list<T> items) { return Set(items); }

    // Reads.
    const std::vector<T>& items() const { return v_; }
    operator const std::vector<T>&() const { return v_; }  // NOLINT
    bool empty() const { return v_.empty(); }
    size_type size() const { return v_.size(); }
    size_type capacity() const { return v_.capacity(); }
    const T* data() const { return v_.data(); }
    const_iterator begin() const { return v_.begin(); }
    const_iterator end() const { return v_.end(); }
    const_iterator cbegin() const { return v_.cbegin(); }
    const_iterator cend() const { return v_.cend(); }
    const T& operator[](size_type i) const { return v_[i]; }
    const T& at(size_type i) const { return v_.at(i); }
    const T& front() const { return v_.front(); }
    const T& back() const { return v_.back(); }
    friend bool operator==(const ClipList& a, const ClipList& b) { return a.v_ == b.v_; }

    // Changes.
    T* data() { return Changed().data(); }
    iterator begin() { return Changed().begin(); }
    iterator end() { return Changed().end(); }
    T& operator[](size_type i) { return Changed()[i]; }
    T& at(size_type i) { return Changed().at(i); }
    T& front() { return Changed().front(); }
    T& back() { return Changed().back(); }
    void push_back(const T& item) { Changed().push_back(item); }
    void push_back(T&& item) { Changed().push_back(std::move(item)); }
    template <class... Args>
    T& emplace_back(Args&&... args) {
        return Changed().emplace_back(std::forward<Args>(args)...);
    }
    template <class... Args>
    iterator insert(const_iterator at, Args&&... args) {
        return Changed().insert(at, std::forward<Args>(args)...);
    }
    iterator insert(const_iterator at, std::initializer_list<T> items) { return Changed().insert(at, items); }
    iterator erase(const_iterator at) { return Changed().erase(at); }
    iterator erase(const_iterator first, const_iterator last) { return Changed().erase(first, last); }
    void pop_back() { Changed().pop_back(); }
    void clear() { Changed().clear(); }
    void resize(size_type n) { Changed().resize(n); }
    void reserve(size_type n) { Changed().reserve(n); }
    template <class... Args>
    void assign(Args&&... args) {
        Changed().assign(std::forward<Args>(args)...);
    }
    void assign(std::initializer_list<T> items) { Changed().assign(items); }
    void swap(ClipList& o) noexcept {
        AnimationClipChanges::Note();
        v_.swap(o.v_);
    }
    friend void swap(ClipList& a, ClipList& b) noexcept { a.swap(b); }

private:
    std::vector<T>& Changed() {
        AnimationClipChanges::Note();
        return v_;
    }
    template <class Items>
    ClipList& Set(const Items& items) {
        AnimationClipChanges::Note();
        v_.assign(items.begin(), items.end());
        return *this;
    }

    std::vector<T> v_;
};

}  // namespace engine
