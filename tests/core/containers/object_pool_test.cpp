#include "core/object_pool.h"

#include <gtest/gtest.h>

#include "platform/engine/console.h"

using namespace QuarnCore;

namespace {
struct Item {
    int gets = 0;
    int releases = 0;
};
}  // namespace

TEST(ObjectPool, ReusesReleasedObjectsAndCounts) {
    ObjectPool<Item> pool([](Item& i) { ++i.gets; }, [](Item& i) { ++i.releases; });
    auto a = pool.Get();
    auto b = pool.Get();
    EXPECT_EQ(pool.countAll(), 2);
    EXPECT_EQ(pool.countActive(), 2);
    pool.Release(a);
    EXPECT_EQ(pool.countInactive(), 1);
    EXPECT_EQ(pool.countActive(), 1);
    auto c = pool.Get();
    EXPECT_EQ(c, a);
    EXPECT_EQ(c->gets, 2);
    EXPECT_EQ(c->releases, 1);
    EXPECT_EQ(pool.countAll(), 2);
}

// A second release of an element already resting in the pool, on top or below another, is
// reported and refused: the pool never holds one object twice, nor runs its release action twice.
TEST(ObjectPool, DoubleReleaseIsReportedAndRefused) {
    const char* kText = "Internal error. Trying to destroy object that is already released to pool.";
    engine::Console::Reset();
    engine::Console::SetEcho(false);
    ObjectPool<Item> pool(nullptr, [](Item& i) { ++i.releases; });
    auto a = pool.Get();
    auto b = pool.Get();
    pool.Release(a);
    EXPECT_FALSE(engine::Console::Contains(engine::LogType::Error, kText));
    pool.Release(a);  // a is on top
    EXPECT_TRUE(engine::Console::Contains(engine::LogType::Error, kText));
    EXPECT_EQ(pool.countInactive(), 1);
    EXPECT_EQ(a->releases, 1);
    pool.Release(b);
    engine::Console::Reset();
    pool.Release(a);  // a lies below b
    EXPECT_TRUE(engine::Console::Contains(engine::LogType::Error, kText));
    EXPECT_EQ(pool.countInactive(), 2);
    EXPECT_EQ(pool.countActive(), 0);
    EXPECT_EQ(pool.Get(), b);
    EXPECT_EQ(pool.Get(), a);
    EXPECT_EQ(pool.countInactive(), 0);
    engine::Console::Reset();
}

TEST(ListPool, ReleasedListComesBackEmpty) {
    auto l = ListPool<int>::Get();
    l->assign({1, 2, 3});
    ListPool<int>::Release(l);
    auto again = ListPool<int>::Get();
    EXPECT_EQ(again, l);
    EXPECT_TRUE(again->empty());
    auto s = HashSetPool<int>::Get();
    s->insert(5);
    HashSetPool<int>::Release(s);
    EXPECT_TRUE(HashSetPool<int>::Get()->empty());
    auto p = Pool<Item>::Get();
    Pool<Item>::Release(p);
    EXPECT_EQ(Pool<Item>::Get(), p);
}
