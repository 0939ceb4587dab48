/*
 * Tests the process-wide ConnectManager: its single instance, how init fills an empty factory
 * slot, and how Update stores the time and then runs the factory. A counting factory stands in for
 * the real one and records what it sees during a run.
 */
#include "net/connect_manager.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

class CountingFactory : public ErlConnectFactory {
public:
    void run() override {
        ++runs;
        // Read back from the manager during the run, which shows that Update stored the new time
        // first.
        seenTime = ConnectManager::manager()->RealtimeSinceStartup;
        if (fail) throw std::runtime_error("delivery failed");
    }
    int runs = 0;
    float seenTime = -1;
    bool fail = false;
};

class ConnectManagerTest : public ::testing::Test {
protected:
    // The manager outlives each test, so a factory or time left behind would leak into the next
    // one.
    void TearDown() override {
        ConnectManager::manager()->factory.reset();
        ConnectManager::manager()->RealtimeSinceStartup = 0;
    }
};

}  // namespace

TEST_F(ConnectManagerTest, OneManagerWithSignOne) {
    ConnectManager* m = ConnectManager::manager();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m, ConnectManager::manager());
    EXPECT_EQ(m->sign, 1);
}

TEST_F(ConnectManagerTest, InitTakesTheGameServerFactoryOnce) {
    ConnectManager* m = ConnectManager::manager();
    m->factory.reset();
    m->init();
    ASSERT_NE(m->factory, nullptr);
    EXPECT_EQ(m->factory, ErlConnectFactory::GetInstance());
    auto custom = std::make_shared<CountingFactory>();
    m->factory = custom;
    // A second init leaves a filled slot alone; only an empty one receives the shared factory.
    m->init();
    EXPECT_EQ(m->factory, custom);
}

TEST_F(ConnectManagerTest, UpdateStoresTimeBeforeDeliveryAndSurvivesErrors) {
    ConnectManager* m = ConnectManager::manager();
    m->factory.reset();
    m->Update(1.5f);  // no factory: only the time
    EXPECT_FLOAT_EQ(m->RealtimeSinceStartup, 1.5f);
    auto f = std::make_shared<CountingFactory>();
    m->factory = f;
    m->Update(2.25f);
    EXPECT_EQ(f->runs, 1);
    EXPECT_FLOAT_EQ(f->seenTime, 2.25f);
    f->fail = true;
    EXPECT_NO_THROW(m->Update(3.0f));
    EXPECT_EQ(f->runs, 2);
    EXPECT_FLOAT_EQ(m->RealtimeSinceStartup, 3.0f);
}
