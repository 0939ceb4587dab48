/*
 * Runs the worker pool and its queues with real threads, passing results out through captured
 * atomics and mutex-guarded containers. The pool tests read those results after Stop has returned.
 * In the blocking-queue tests a consumer loops until Take comes back empty, so the queue must be
 * closed before its threads are joined, or the join would not end. The plain queue is tested on
 * one thread, as it has no waiting to check.
 */
#include <gtest/gtest.h>

#include <pthread.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/threading/queues.h"
#include "platform/threading/thread_pool.h"

namespace {

using namespace std::chrono_literals;

TEST(ThreadPool, StopRunsEveryQueuedItemAndThenRefusesNewOnes) {
    std::atomic<int> ran{0};
    threading::ThreadPool pool(3, "T");
    for (int i = 0; i < 200; ++i)
        ASSERT_TRUE(pool.QueueUserWorkItem([&] {
            std::this_thread::sleep_for(50us);
            ++ran;
        }));
    pool.QueueUserWorkItem([] { throw std::runtime_error("boom"); });  // the worker goes on
    pool.QueueUserWorkItem([&] { ++ran; });
    pool.Stop();
    // The 200 counted items plus the one queued behind the throwing item, which adds nothing
    // itself.
    EXPECT_EQ(ran.load(), 201);
    EXPECT_FALSE(pool.QueueUserWorkItem([&] { ++ran; }));
    pool.Stop();
}

TEST(ThreadPool, WorkersRunInParallelUnderTheirNames) {
    threading::ThreadPool pool(3, "Fetch");
    std::mutex m;
    std::set<std::string> names;
    std::atomic<int> inside{0}, most{0};
    for (int i = 0; i < 3; ++i)
        pool.QueueUserWorkItem([&] {
            int now = ++inside;
            int seen = most.load();
            // Keeps the highest count: a failed exchange reloads `seen`. With now = 2 and another
            // worker storing 3 first, `seen` becomes 3 and the loop ends.
            while (now > seen && !most.compare_exchange_weak(seen, now)) {}
            char name[16] = {};
            pthread_getname_np(pthread_self(), name, sizeof name);
            {
                std::lock_guard<std::mutex> g(m);
                names.insert(name);
            }
            // Waits until all three are inside (or gives up after 2 s).
            for (int k = 0; k < 2000 && most.load() < 3; ++k) std::this_thread::sleep_for(1ms);
            --inside;
        });
    pool.Stop();
    EXPECT_EQ(most.load(), 3);
    // The wait inside each item keeps its worker busy, so no worker can take two items and hide a
    // name.
    EXPECT_EQ(names, (std::set<std::string>{"Fetch-0", "Fetch-1", "Fetch-2"}));
}

TEST(BlockingQueue, CloseWakesAWaitingTakeAfterTheQueuedItems) {
    threading::BlockingQueue<int> q;
    q.Add(1);
    q.Add(2);
    std::vector<int> got;
    threading::NamedThread consumer("consumer", [&] {
        while (auto v = q.Take()) got.push_back(*v);
    });
    // Time for the consumer to drain 1 and 2 and fall asleep in Take, so that 3 and the close meet
    // a waiting thread.
    std::this_thread::sleep_for(20ms);
    q.Add(3);
    q.Close();
    consumer.Join();
    EXPECT_EQ(got, (std::vector<int>{1, 2, 3}));
    EXPECT_FALSE(q.Add(4));
}

TEST(BlockingQueue, BurstsOfAddsReachEverySleepingTake) {
    // Four consumers asleep, bursts of items each busier than a burst's gap: every burst is taken
    // whole while the queue stays open, spread over all four (the woken consumers wake the others).
    constexpr int kConsumers = 4, kBursts = 4, kItems = 12;
    threading::BlockingQueue<int> q;
    std::atomic<int> taken{0};
    std::mutex m;
    std::set<std::thread::id> takers;
    std::vector<threading::NamedThread> consumers;
    for (int i = 0; i < kConsumers; ++i)
        consumers.emplace_back("consumer-" + std::to_string(i), [&] {
            while (q.Take()) {
                {
                    std::lock_guard<std::mutex> g(m);
                    takers.insert(std::this_thread::get_id());
                }
                // Twelve items at 5 ms take one consumer about 60 ms but four about 15 ms, so the
                // sleeping ones get their chance.
                std::this_thread::sleep_for(5ms);
                ++taken;
            }
        });
    std::this_thread::sleep_for(20ms);
    for (int burst = 1; burst <= kBursts; ++burst) {
        for (int i = 0; i < kItems; ++i) ASSERT_TRUE(q.Add(i));
        const auto end = std::chrono::steady_clock::now() + 10s;
        while (taken.load() < burst * kItems && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(1ms);
        // `taken` runs on over the bursts, so the second waits for 24. Close comes later, so it
        // can't be what woke the consumers.
        ASSERT_EQ(taken.load(), burst * kItems) << "burst " << burst << " was not taken whole";
    }
    q.Close();
    for (threading::NamedThread& c : consumers) c.Join();
    EXPECT_EQ(takers.size(), static_cast<std::size_t>(kConsumers));
}

TEST(ConcurrentQueue, KeepsOrderAndNeverWaits) {
    threading::ConcurrentQueue<std::string> q;
    EXPECT_FALSE(q.TryDequeue());
    q.Enqueue("a");
    q.Enqueue("b");
    EXPECT_EQ(*q.TryDequeue(), "a");
    EXPECT_EQ(*q.TryDequeue(), "b");
    EXPECT_TRUE(q.IsEmpty());
}

}  // namespace
