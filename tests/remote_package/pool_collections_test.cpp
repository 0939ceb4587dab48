// SimpleObjectPool and the enumeration-safe collections: stack order, hooks, double recycling, the
// shared pools; walks over snapshots that changes (also from a second thread) can't disturb, and
// snapshots that go back to the pool however a walk ends.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <latch>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "core/failures.h"
#include "remote_package/safe_operate_dict.h"
#include "remote_package/safe_operate_list.h"
#include "remote_package/simple_object_pool.h"

namespace {

// Exercises an object pool, and a list and dictionary that may be changed while they are walked.
// The parts are linked: a list walk runs over a snapshot borrowed from the global pool of its
// snapshot type, and the enumerator gives it back when disposed or destroyed. The tests therefore
// read the pool's spare count before and after a walk to find a snapshot that was lost. Global
// pools outlive a single test, so counts are compared with a baseline or belong to a local pool.
// Threaded tests use latches where the order matters, and join before the final counts are read.
struct Thing {
    int value = 0;
};

struct Hooked : ISimpleObjectPoolItem {
    // The factory must set this before returning the item, because the first hand-out already
    // calls OnSpwaned, which uses the pointer unchecked.
    std::vector<std::string>* log = nullptr;
    void OnSpwaned() override { log->push_back("spawned"); }
    void OnRecycled() override { log->push_back("recycled"); }
};

TEST(SimpleObjectPool, FirstFillIsMadeAtOnceAndTheFactoryRunsOnlyWhenTheStackIsEmpty) {
    int made = 0;
    // The first fill happens in the constructor, so the counter must already exist: the factory
    // runs three times before any Spwan.
    SimpleObjectPool<Thing> pool(3, [&] {
        ++made;
        return std::make_shared<Thing>();
    });
    EXPECT_EQ(made, 3);
    std::vector<std::shared_ptr<Thing>> out;
    for (int i = 0; i < 3; ++i) out.push_back(pool.Spwan());
    EXPECT_EQ(made, 3);
    out.push_back(pool.Spwan());
    EXPECT_EQ(made, 4);
    // Four different addresses show that no object is handed out twice while another holder still
    // has it.
    EXPECT_EQ(std::set<Thing*>({out[0].get(), out[1].get(), out[2].get(), out[3].get()}).size(), 4u);

    // A negative first fill is treated as zero instead of failing or turning into a huge count.
    SimpleObjectPool<Thing> none(-2);
    EXPECT_EQ(none.SpareCount(), 0u);
}

TEST(SimpleObjectPool, ItemsComeBackLastInFirstOutAndTwiceWhenRecycledTwice) {
    SimpleObjectPool<Thing> pool;
    auto a = std::make_shared<Thing>(), b = std::make_shared<Thing>();
    pool.Recycle(a);
    pool.Recycle(b);
    // b went in last and comes out first.
    EXPECT_EQ(pool.Spwan(), b);
    EXPECT_EQ(pool.Spwan(), a);

    pool.Recycle(a);
    pool.Recycle(a);  // stored twice, no check
    EXPECT_EQ(pool.SpareCount(), 2u);
    // Both calls return the same object, so two users could end up sharing it. It is up to the
    // caller to recycle an item only once.
    EXPECT_EQ(pool.Spwan(), a);
    EXPECT_EQ(pool.Spwan(), a);

    // A null item is ignored; if it were stored, a later Spwan would hand out null.
    pool.Recycle(nullptr);
    EXPECT_EQ(pool.SpareCount(), 0u);
}

TEST(SimpleObjectPool, HooksRunOnEveryHandOutAndBeforeAnItemIsStored) {
    std::vector<std::string> log;
    SimpleObjectPool<Hooked> pool(0, [&] {
        auto h = std::make_shared<Hooked>();
        h->log = &log;
        log.push_back("made");
        return h;
    });
    auto x = pool.Spwan();
    pool.Recycle(x);
    pool.Recycle(nullptr);  // no hook for an absent item
    auto again = pool.Spwan();
    EXPECT_EQ(again, x);
    // OnSpwaned runs for a newly made item as well as a reused one, and the null Recycle leaves no
    // entry.
    EXPECT_EQ(log, (std::vector<std::string>{"made", "spawned", "recycled", "spawned"}));
}

TEST(SimpleObjectPool, AFailingFactoryLeavesThePoolUnlocked) {
    bool fail = true;
    // With a first fill of 0 the constructor does not call the factory, so the failure appears
    // only in Spwan.
    SimpleObjectPool<Thing> pool(0, [&]() -> std::shared_ptr<Thing> {
        if (fail) throw std::runtime_error("no memory");
        return std::make_shared<Thing>();
    });
    EXPECT_THROW(pool.Spwan(), std::runtime_error);
    fail = false;
    EXPECT_NE(pool.Spwan(), nullptr);  // would dead-lock if the lock had stayed taken
}

// Types used by this test alone, so that their global pools start out empty and separate.
struct OnlyGlobalA {};
struct OnlyGlobalB {};

TEST(SimpleObjectPool, GlobalIsOnePoolPerType) {
    EXPECT_EQ(&SimpleObjectPool<OnlyGlobalA>::Global(), &SimpleObjectPool<OnlyGlobalA>::Global());
    // Pools of two item types are unrelated classes whose pointers cannot be compared directly,
    // hence the casts to void*.
    EXPECT_NE(static_cast<void*>(&SimpleObjectPool<OnlyGlobalA>::Global()),
              static_cast<void*>(&SimpleObjectPool<OnlyGlobalB>::Global()));
    auto a = SimpleObjectPool<OnlyGlobalA>::Global().Spwan();
    SimpleObjectPool<OnlyGlobalA>::Global().Recycle(a);
    EXPECT_EQ(SimpleObjectPool<OnlyGlobalA>::Global().Spwan(), a);
}

TEST(SimpleObjectPool, ThreadsEachHoldingOneItemShareAtMostThatManyObjects) {
    std::atomic<int> made{0};
    SimpleObjectPool<Thing> pool(0, [&] {
        made.fetch_add(1);
        return std::make_shared<Thing>();
    });
    constexpr int kThreads = 4;
    std::vector<std::thread> threads;
    std::atomic<int> wrong{0};
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < 2000; ++i) {
                auto item = pool.Spwan();
                item->value = t;
                // If two threads held the same object, the other could have overwritten the value
                // between these lines.
                if (item->value != t) wrong.fetch_add(1);
                // The move gives up this thread's reference with the hand-back, so it holds no
                // item when it asks for the next one.
                pool.Recycle(std::move(item));
            }
        });
    for (auto& th : threads) th.join();
    // The factory runs only when no spare is left. With four threads holding at most one item
    // each, a fifth object is never needed, though fewer than four may be made.
    EXPECT_LE(made.load(), kThreads);
    EXPECT_EQ(wrong.load(), 0);
    // After the joins every object made must be back in the pool; a smaller count would mean a
    // lost one.
    EXPECT_EQ(pool.SpareCount(), static_cast<std::size_t>(made.load()));
}

// Item types of their own, so that these tests see their snapshot pools alone.
struct Item {
    int v = 0;
    // Remove, IndexOf and Contains match by value, so the tests can look for a freshly built
    // Item{2}.
    bool operator==(const Item&) const = default;
};
using ItemList = SafeOperateList<Item>;
using ItemPool = SimpleObjectPool<ItemList::Snapshot>;

std::vector<int> Walk(const ItemList& list) {
    std::vector<int> seen;
    for (const Item& i : list) seen.push_back(i.v);
    return seen;
}

TEST(SafeOperateList, RemovingAndAddingDuringAWalkLeaveThatWalkAsItStarted) {
    ItemList list{{1}, {2}, {3}, {4}};
    std::vector<int> seen;
    for (const Item& i : list) {
        seen.push_back(i.v);
        if (i.v == 2) {
            EXPECT_TRUE(list.Remove(Item{2}));  // the current one
            EXPECT_TRUE(list.Remove(Item{4}));  // one not reached yet
            list.Add(Item{5});
        }
    }
    // The walk still shows 4, removed before it was reached, and not 5, added during it. The next
    // walk sees the list as it now is: 1, 3, 5.
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(Walk(list), (std::vector<int>{1, 3, 5}));
    EXPECT_FALSE(list.Remove(Item{2}));
}

TEST(SafeOperateList, SnapshotsGoBackToThePoolEmptyHoweverAWalkEnds) {
    ItemList empty;
    const std::size_t before = ItemPool::Global().SpareCount();
    EXPECT_TRUE(Walk(empty).empty());
    // Even an empty list borrows a snapshot. An empty pool makes one, which then stays as a spare,
    // so 0 becomes 1; otherwise the count is unchanged.
    EXPECT_EQ(ItemPool::Global().SpareCount(), std::max<std::size_t>(before, 1));

    ItemList list{{1}, {2}, {3}};
    const std::size_t spare = ItemPool::Global().SpareCount();
    // Leaving by break destroys the loop's enumerator, which must return the snapshot just as a
    // finished walk does.
    for (const Item& i : list)
        if (i.v == 1) break;  // left early
    EXPECT_EQ(ItemPool::Global().SpareCount(), spare);
    // Here stack unwinding destroys the enumerator, so an exception from the loop body must not
    // lose the snapshot either.
    try {
        for (const Item& i : list)
            if (i.v == 2) throw std::runtime_error("receiver failed");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(ItemPool::Global().SpareCount(), spare);

    auto e = list.GetEnumerator();
    ASSERT_TRUE(e.MoveNext());
    EXPECT_EQ(e.Current().v, 1);
    // Remembers where the snapshot's items lie, only to compare the address once the snapshot is
    // back in the pool.
    const Item* inSnapshot = &*e.begin();
    e.Dispose();
    // The second call must not recycle again: the pool stores duplicates unchecked, and two later
    // walks would then share one snapshot.
    e.Dispose();  // harmless
    EXPECT_EQ(ItemPool::Global().SpareCount(), spare);
    auto back = ItemPool::Global().Spwan();  // the snapshot just returned, emptied
    EXPECT_TRUE(back->empty());
    // Only the items are dropped. The buffer for three remains, at the same address, so a later
    // walk of that size can reuse it.
    EXPECT_GE(back->capacity(), 3u);
    EXPECT_EQ(static_cast<const void*>(back->data()), static_cast<const void*>(inSnapshot));
    ItemPool::Global().Recycle(back);
    // A disposed enumerator ends the walk instead of reading the returned snapshot.
    EXPECT_FALSE(e.MoveNext());
}

TEST(SafeOperateList, NestedWalksUseTwoSnapshots) {
    ItemList list{{1}, {2}};
    std::vector<std::pair<int, int>> pairs;
    std::set<const Item*> snapshots;
    auto outer = list.GetEnumerator();
    while (outer.MoveNext()) {
        snapshots.insert(&*outer.begin());
        auto inner = list.GetEnumerator();
        // Looking at begin does not advance the enumerator: the loop below still gets both items.
        // The outer snapshot is still on loan here, so the inner walk must get another.
        snapshots.insert(&*inner.begin());
        while (inner.MoveNext()) pairs.emplace_back(outer.Current().v, inner.Current().v);
    }
    EXPECT_EQ(pairs, (std::vector<std::pair<int, int>>{{1, 1}, {1, 2}, {2, 1}, {2, 2}}));
    EXPECT_GE(snapshots.size(), 2u);
}

TEST(SafeOperateList, LockedOperationsKeepTheListsRules) {
    // The 8 reserves room and creates no items, as the contents checked below show.
    ItemList list(8);
    list.AddRange(std::vector<Item>{{1}, {2}, {3}});
    list.Insert(3, Item{4});  // at Count: appends
    list.InsertRange(0, std::vector<Item>{{0}});
    // Index 1 holds the value 1 by now, because the 0 was inserted in front of it; it becomes 10.
    list.Set(1, Item{10});
    EXPECT_EQ(Walk(list), (std::vector<int>{0, 10, 2, 3, 4}));
    // Removes 0, 10, 2 and 4 and returns how many went, leaving the 3.
    EXPECT_EQ(list.RemoveAll([](const Item& i) { return i.v % 2 == 0; }), 4);
    EXPECT_EQ(Walk(list), (std::vector<int>{3}));
    // With one item left, index 1 is one past the end. Insert accepts that position, but RemoveAt,
    // Set and reading do not.
    EXPECT_THROW(list.RemoveAt(1), core::ArgumentOutOfRangeException);
    EXPECT_THROW(list.Insert(3, Item{}), core::ArgumentOutOfRangeException);
    EXPECT_THROW(list.Set(1, Item{}), core::ArgumentOutOfRangeException);
    // A start and count that run past the end raise ArgumentException.
    EXPECT_THROW(list.RemoveRange(0, 2), core::ArgumentException);
    EXPECT_THROW((void)list[1], core::ArgumentOutOfRangeException);
    list.RemoveRange(0, 1);
    EXPECT_EQ(list.Count(), 0u);
    list.Add(Item{7});
    EXPECT_EQ(list.IndexOf(Item{7}), 0);
    EXPECT_TRUE(list.Contains(Item{7}));
    list.Clear();
    EXPECT_EQ(list.IndexOf(Item{7}), -1);
    // AddUnique appends only what the list does not hold yet.
    const struct {
        int v;
        bool appended;
    } uniques[] = {{1, true}, {2, true}, {1, false}, {3, true}, {2, false}};
    for (const auto& u : uniques) EXPECT_EQ(list.AddUnique(Item{u.v}), u.appended) << u.v;
    EXPECT_EQ(Walk(list), (std::vector<int>{1, 2, 3}));
    // ReadEach reads the items in order under the lock, without taking a snapshot.
    const std::size_t spare = ItemPool::Global().SpareCount();
    std::vector<int> read;
    list.ReadEach([&](const Item& i) { read.push_back(i.v); });
    EXPECT_EQ(read, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(ItemPool::Global().SpareCount(), spare);
}

TEST(SafeOperateList, ASecondThreadRemovingDuringAWalkDoesNotDisturbIt) {
    constexpr int kItems = 200;
    ItemList list;
    for (int i = 0; i < kItems; ++i) list.Add(Item{i});
    // The latches fix the order: the snapshot is taken, then the removals run, then the walk
    // steps. Without them the remover could run before the snapshot or after the walk, and the
    // test would prove nothing.
    std::latch walking(1), removed(1);
    std::thread remover([&] {
        walking.wait();
        for (int i = 0; i < kItems; i += 2) EXPECT_TRUE(list.Remove(Item{i}));
        removed.count_down();
    });
    std::vector<int> seen;
    {
        // Creating the enumerator already takes the snapshot, so it must come before the remover
        // is released; it then holds all 200 items.
        auto e = list.GetEnumerator();
        walking.count_down();
        removed.wait();  // every even item is gone from the list before the walk steps at all
        while (e.MoveNext()) seen.push_back(e.Current().v);
    }
    remover.join();
    ASSERT_EQ(seen.size(), static_cast<std::size_t>(kItems));
    for (int i = 0; i < kItems; ++i) EXPECT_EQ(seen[i], i);
    EXPECT_EQ(list.Count(), static_cast<std::size_t>(kItems / 2));

    // Walks and changes racing: every walk sees whole items in ascending order.
    std::atomic<bool> stop{false};
    std::thread changer([&] {
        for (int round = 0; round < 300; ++round) {
            // The list starts with the 100 odd numbers from 1 to 199. Adding 200 and upwards at
            // the back and removing at the front keeps it ascending, so an unsorted walk would
            // mean a torn copy.
            list.Add(Item{kItems + round});
            list.RemoveAt(0);
        }
        stop = true;
    });
    int walks = 0;
    // The second condition makes sure of at least one walk even if the changer finishes first.
    while (!stop || walks == 0) {
        std::vector<int> w = Walk(list);
        EXPECT_TRUE(std::is_sorted(w.begin(), w.end()));
        // between an Add and its RemoveAt the list holds one more
        EXPECT_TRUE(w.size() == kItems / 2 || w.size() == kItems / 2 + 1) << w.size();
        ++walks;
    }
    changer.join();
}

using Dict = SafeOperateDict<std::string, int>;

TEST(SafeOperateDict, WalksAreSnapshotsAndTryAddReplaces) {
    Dict d;
    d.Add("a", 1);
    d.Add("b", 2);
    EXPECT_THROW(d.Add("a", 9), core::ArgumentException);
    // Unlike Add, which refuses a key already present, TryAdd overwrites its value: "a" goes from
    // 1 to 10.
    d.TryAdd("a", 10);  // replaces, no failure
    d.TryAdd("c", 3);
    EXPECT_EQ(d.Get("a"), 10);
    EXPECT_THROW((void)d.Get("zz"), core::ArgumentException);

    // Collected in a set, so that the check does not depend on the order in which the dictionary
    // is walked.
    std::set<std::pair<std::string, int>> seen;
    for (const auto& [k, v] : d) {
        seen.emplace(k, v);
        // The first step already removes all three keys and adds "late", yet the walk still gives
        // the three old entries and not the new one. The later steps repeat the removals on absent
        // keys, which only return false.
        d.Remove("a");
        d.Remove("b");
        d.Remove("c");
        d.Set("late", 4);
    }
    EXPECT_EQ(seen, (std::set<std::pair<std::string, int>>{{"a", 10}, {"b", 2}, {"c", 3}}));
    int v = 0;
    EXPECT_FALSE(d.TryGetValue("a", v));
    EXPECT_TRUE(d.TryGetValue("late", v));
    EXPECT_EQ(v, 4);
    EXPECT_EQ(d.Count(), 1u);
    EXPECT_FALSE(d.Remove("a"));
    d.Clear();
    EXPECT_FALSE(d.ContainsKey("late"));

    Dict empty;
    auto e = empty.GetEnumerator();
    EXPECT_FALSE(e.MoveNext());
}

TEST(SafeOperateDict, ComparerAndSourceMapConstructorsKeepTheirEntries) {
    // Serves as both hash and equality. Keys that compare equal must hash equal, so both sides
    // lower the case: "Key" and "KEY" then meet in one entry.
    struct NoCase {
        std::size_t operator()(const std::string& s) const {
            std::string l = s;
            // std::tolower is undefined for negative values other than EOF, so each char goes
            // through unsigned char first.
            for (char& c : l) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            return std::hash<std::string>()(l);
        }
        bool operator()(const std::string& a, const std::string& b) const {
            // The lengths are compared first because this form of std::equal reads b for as many
            // characters as a has, which would run past the end of a shorter b.
            return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
                       return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
                   });
        }
    };
    SafeOperateDict<std::string, int, NoCase, NoCase> d(16, NoCase{}, NoCase{});
    d.Add("Key", 1);
    EXPECT_THROW(d.Add("KEY", 2), core::ArgumentException);
    EXPECT_EQ(d.Get("key"), 1);
    // Building from an existing map takes over its entries, so both keys can be looked up at once.
    Dict copy(Dict::Map{{"x", 1}, {"y", 2}});
    EXPECT_EQ(copy.Count(), 2u);
    EXPECT_EQ(copy.Get("y"), 2);
}

}  // namespace
