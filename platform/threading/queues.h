// BlockingQueue<T>: a closable FIFO whose Take waits for an item; ConcurrentQueue<T>: a FIFO that
// never waits (TryDequeue). Both take one lock per call and are safe from any thread.
//
// Close() wakes every waiting Take; after it Take gives the items still queued, then nothing, and
// Add is refused (false), so a consumer thread can end once the queue is drained.
#pragma once

#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <utility>

namespace threading {

template <class T>
class BlockingQueue {
public:
    // False once the queue is closed (the item is dropped).
    bool Add(T item) {
        {
            std::lock_guard<std::mutex> g(lock_);
            if (closed_) return false;
            items_.push_back(std::move(item));
        }
        ready_.notify_one();
        return true;
    }
    // The oldest item; waits while the queue is empty and open; nothing once closed and empty.
    std::optional<T> Take() {
        std::unique_lock<std::mutex> g(lock_);
        ready_.wait(g, [this] { return closed_ || !items_.empty(); });
        if (items_.empty()) return std::nullopt;
        T item = std::move(items_.front());
        items_.pop_front();
        return item;
    }
    void Close() {
        {
            std::lock_guard<std::mutex> g(lock_);
            closed_ = true;
        }
        ready_.notify_all();
    }
    std::size_t Count() const {
        std::lock_guard<std::mutex> g(lock_);
        return items_.size();
    }

private:
    mutable std::mutex lock_;
    std::condition_variable ready_;
    std::deque<T> items_;
    bool closed_ = false;
};

template <class T>
class ConcurrentQueue {
public:
    void Enqueue(T item) {
        std::lock_guard<std::mutex> g(lock_);
        items_.push_back(std::move(item));
    }
    std::optional<T> TryDequeue() {
        std::lock_guard<std::mutex> g(lock_);
        if (items_.empty()) return std::nullopt;
        T item = std::move(items_.front());
        items_.pop_front();
        return item;
    }
    bool IsEmpty() const {
        std::lock_guard<std::mutex> g(lock_);
        return items_.empty();
    }
    std::size_t Count() const {
        std::lock_guard<std::mutex> g(lock_);
        return items_.size();
    }

private:
    mutable std::mutex lock_;
    std::deque<T> items_;
};

}  // namespace threading
