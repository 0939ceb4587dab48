// NamedThread: one worker thread with a name (seen by the debugger and in /proc), joined when its
// owner lets it go. ThreadPool: a fixed number of named workers draining one BlockingQueue of work
// items.
//
// Stopping: the pool's destructor (or Stop) closes the queue, lets the workers finish the items
// already queued and joins them; QueueUserWorkItem after that is refused (false). A work item that
// throws is caught on its worker, which goes on with the next item. Stop must not be called from a
// work item of the same pool (it would join the calling thread).
#pragma once

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/threading/queues.h"

namespace threading {

class NamedThread {
public:
    NamedThread() = default;
    NamedThread(std::string name, std::function<void()> body);
    NamedThread(NamedThread&&) noexcept = default;
    NamedThread& operator=(NamedThread&& other) noexcept;
    ~NamedThread() { Join(); }

    const std::string& Name() const { return name_; }
    bool Joinable() const { return thread_.joinable(); }
    // Waits for the body to end; nothing when there is no thread or it is the calling one.
    void Join();

private:
    std::string name_;
    std::jthread thread_;
};

class ThreadPool {
public:
    // workers at least 1; the workers are called namePrefix + "-" + index.
    explicit ThreadPool(int workers = 4, std::string namePrefix = "Pool");
    ~ThreadPool() { Stop(); }
    ThreadPool(const ThreadPool&) = delete;
    ThreadPool& operator=(const ThreadPool&) = delete;

    // The process-wide pool (8 workers), made on first use and stopped at process exit.
    static ThreadPool& Shared();

    // Queues one work item; false once the pool is stopping.
    bool QueueUserWorkItem(std::function<void()> item);
    // Closes the queue, runs what is queued and joins the workers. Twice is harmless.
    void Stop();
    int WorkerCount() const { return static_cast<int>(workers_.size()); }
    std::size_t Queued() const { return queue_.Count(); }

private:
    void Run();

    BlockingQueue<std::function<void()>> queue_;
    std::vector<NamedThread> workers_;
};

}  // namespace threading
