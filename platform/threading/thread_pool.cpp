/*
 * Runs queued work items on a fixed set of named threads. QueueUserWorkItem puts an item in the
 * shared queue, and each worker loops in Run, taking items until the queue is closed and drained.
 */
#include "platform/threading/thread_pool.h"

#include <pthread.h>

#include <cstdio>
#include <exception>

namespace threading {

NamedThread::NamedThread(std::string name, std::function<void()> body) : name_(std::move(name)) {
    thread_ = std::jthread(std::move(body));
    // The kernel keeps at most 15 characters of a thread's name.
    pthread_setname_np(thread_.native_handle(), name_.substr(0, 15).c_str());
}

NamedThread& NamedThread::operator=(NamedThread&& other) noexcept {
    if (this != &other) {
        Join();
        name_ = std::move(other.name_);
        thread_ = std::move(other.thread_);
    }
    return *this;
}

void NamedThread::Join() {
    if (!thread_.joinable()) return;
    // A thread can't join itself: std::jthread would throw, so it is detached instead.
    if (thread_.get_id() == std::this_thread::get_id()) {
        thread_.detach();
        return;
    }
    thread_.join();
}

ThreadPool::ThreadPool(int workers, std::string namePrefix) {
    if (workers < 1) workers = 1;
    workers_.reserve(static_cast<std::size_t>(workers));
    for (int i = 0; i < workers; ++i) workers_.emplace_back(namePrefix + "-" + std::to_string(i), [this] { Run(); });
}

ThreadPool& ThreadPool::Shared() {
    static ThreadPool pool(8, "Worker");
    return pool;
}

bool ThreadPool::QueueUserWorkItem(std::function<void()> item) {
    // An empty function is refused here, since calling it in a worker would throw
    // std::bad_function_call.
    if (!item) return false;
    return queue_.Add(std::move(item));
}

void ThreadPool::Stop() {
    // Closing comes first because workers leave Run only when Take returns nothing; items already
    // queued still run before the joins finish.
    queue_.Close();
    for (NamedThread& w : workers_) w.Join();
}

void ThreadPool::Run() {
    while (std::optional<std::function<void()>> item = queue_.Take()) {
        // An exception leaving the thread's function would end the process through std::terminate,
        // so a failed item is reported and the worker goes on.
        try {
            (*item)();
        } catch (const std::exception& e) {
            std::fprintf(stderr, "work item failed: %s\n", e.what());
        } catch (...) {
            std::fprintf(stderr, "work item failed\n");
        }
    }
}

}  // namespace threading
