// BlockingQueue<T>: a closable FIFO whose Take waits for an item; ConcurrentQueue<T>: a FIFO that
// never waits (TryDequeue). Both take one lock per call and are safe from any thread.
//
// Close() wakes every waiting Take; after it Take gives the items still queued, then nothing, and
// Add is refused (false), so a consumer thread can end once the queue is drained.
//
// Wake-ups of BlockingQueue: `sleeping_` counts the Takes waiting, `wakePending_` says one of them
// was signalled and has not yet come back for the lock. Add signals only when nobody is signalled
// yet, so a burst of Adds costs its caller one wake-up; a Take that finds items left behind the one
// it takes signals the next sleeper itself (the chain goes on from consumer to consumer).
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
        bool wake = false;
        {
            std::lock_guard<std::mutex> g(lock_);
            if (closed_) return false;
            items_.push_back(std::move(item));
            wake = WakeOneLocked();
        }
        if (wake) ready_.notify_one();
        return true;
    }
    // The oldest item; waits while the queue is empty and open; nothing once closed and empty.
    std::optional<T> Take() {
        std::unique_lock<std::mutex> g(lock_);
        while (!closed_ && items_.empty()) {
            ++sleeping_;
            ready_.wait(g);
            --sleeping_;
            wakePending_ = false;  // this Take came back (signalled or not): the next Add signals again
        }
        if (items_.empty()) return std::nullopt;
        T item = std::move(items_.front());
        items_.pop_front();
        const bool wake = !items_.empty() && WakeOneLocked();
        g.unlock();
        if (wake) ready_.notify_one();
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
    // Under the lock: whether the caller is to signal one sleeping Take (none is signalled yet).
    bool WakeOneLocked() {
        if (sleeping_ == 0 || wakePending_) return false;
        wakePending_ = true;
        return true;
    }

    mutable std::mutex lock_;
    std::condition_variable ready_;
    std::deque<T> items_;
    bool closed_ = false;
    int sleeping_ = 0;
    bool wakePending_ = false;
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
