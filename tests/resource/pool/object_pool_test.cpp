/*
 * Checks a pool that keeps one stack per object type and is reached through a global singleton.
 * Pop takes the newest resting object of its type or makes one, then runs OnCreate; Push runs
 * OnDispose and stores the object. The test types count these hooks per object and log their order
 * in one shared list. The pool outlives a single test, so the fixture empties it before and after
 * each one.
 */
#include "resource/pool/object_pool.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using GeneralModule::Pool::IRecycle;
using GeneralModule::Pool::ObjectPool;

namespace {

std::vector<std::string> g_calls;

struct Cell : IRecycle {
    int creates = 0, disposes = 0;
    void OnCreate() override {
        ++creates;
        g_calls.push_back("create");
    }
    void OnDispose() override {
        ++disposes;
        g_calls.push_back("dispose");
    }
};
// Adds nothing but a type of its own. It is also a Cell, so it shows that the pool goes by the
// exact type and not by the base.
struct Other : Cell {};

class ObjectPoolTest : public ::testing::Test {
protected:
    void SetUp() override {
        ObjectPool::Singleton().ClearAll();
        // Emptied last, so that nothing logged up to here counts in the test.
        g_calls.clear();
    }
    void TearDown() override { ObjectPool::Singleton().ClearAll(); }
    ObjectPool& pool = ObjectPool::Singleton();
};

TEST_F(ObjectPoolTest, PopOfAnEmptyPoolMakesANewObjectAndCreatesItOnce) {
    auto cell = pool.Pop<Cell>();
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->creates, 1);
    EXPECT_EQ(cell->disposes, 0);
    EXPECT_TRUE(pool.ObjectPoolMap.empty());
}

TEST_F(ObjectPoolTest, PushThenPopGivesTheSameObjectBackAfterDisposeThenCreateAndLeavesNoStack) {
    auto cell = std::make_shared<Cell>();
    pool.Push(cell);
    EXPECT_EQ(pool.ObjectPoolMap.size(), 1u);
    auto back = pool.Pop<Cell>();
    EXPECT_EQ(back, cell);
    // Making the object directly runs no hook, so the log holds just the dispose from Push and the
    // create from Pop.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"dispose", "create"}));
    EXPECT_TRUE(pool.ObjectPoolMap.empty());
    // Popping the last object removed the stack, so there is nothing to clear and the answer is
    // false.
    EXPECT_FALSE(pool.Clear<Cell>());
}

TEST_F(ObjectPoolTest, PopTakesTheMostRecentlyPushedAndKeepsTypesApart) {
    auto first = std::make_shared<Cell>(), second = std::make_shared<Cell>();
    auto other = std::make_shared<Other>();
    pool.Push(first);
    pool.Push(other);
    pool.Push(second);
    EXPECT_EQ(pool.Pop<Cell>(), second);
    EXPECT_EQ(pool.Pop<Cell>(), first);
    EXPECT_EQ(pool.Pop<Other>(), other);
    EXPECT_NE(pool.Pop<Cell>(), first);  // a fresh one
}

// Resting objects were disposed when pushed; dropping their stack must not dispose them again.
TEST_F(ObjectPoolTest, ClearDisposesEachObjectOnlyOnce) {
    auto a = std::make_shared<Cell>(), b = std::make_shared<Cell>();
    pool.Push(a);
    pool.Push(b);
    EXPECT_TRUE(pool.Clear<Cell>());
    EXPECT_EQ(a->disposes, 1);
    EXPECT_EQ(b->disposes, 1);
    EXPECT_FALSE(pool.Clear<Cell>());
    // The test still holds a, so a new object cannot get its address and the comparison is
    // meaningful.
    EXPECT_EQ(pool.Pop<Cell>() == a, false);
}

TEST_F(ObjectPoolTest, ClearAllAndInitializeDisposeOncePerObject) {
    pool.Initialize<Cell>(3);
    pool.Initialize<Other>(2);
    // Three cells and two others give 5; filling the pool runs no create hook.
    EXPECT_EQ(g_calls.size(), 5u);  // one dispose per pushed object
    pool.ClearAll();
    EXPECT_EQ(g_calls.size(), 5u);
    EXPECT_TRUE(pool.ObjectPoolMap.empty());
}

TEST_F(ObjectPoolTest, ANullObjectIsNotPooled) {
    // The null must be refused before the dispose hook is called on it, and no empty stack may
    // remain.
    pool.Push(std::shared_ptr<Cell>());
    EXPECT_TRUE(pool.ObjectPoolMap.empty());
    EXPECT_TRUE(pool.Pop<Cell>());
}

}  // namespace
