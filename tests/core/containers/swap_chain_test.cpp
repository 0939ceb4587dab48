/*
 * Checks a pair of buffers where PushData fills the back one and Swap turns it into the readable
 * one, leaving the new back buffer empty.
 */
#include "core/swap_chain.h"

#include <gtest/gtest.h>

using DavodoVorovo::Container::SwapChain;

TEST(SwapChain, SwapMakesCollectedVisibleAndEmptiesBack) {
    SwapChain<int> c;
    c.PushData(1);
    c.PushData(2);
    EXPECT_TRUE(c.GetData().empty());
    EXPECT_TRUE(c.Contins_Back(1));
    EXPECT_FALSE(c.Contins(1));
    c.Swap();
    EXPECT_EQ(c.GetData(), (std::vector<int>{1, 2}));
    EXPECT_TRUE(c.Contins(2));
    EXPECT_FALSE(c.Contins_Back(2));
    EXPECT_TRUE(c.GetBackData().empty());
    c.Swap();
    EXPECT_TRUE(c.GetData().empty());
    EXPECT_TRUE(c.GetBackData().empty());
}

TEST(SwapChain, SwapDoesNotCopyElements) {
    SwapChain<int> c;
    c.PushData(7);
    // Equal addresses before and after the swap show that the storage itself changed sides.
    const int* back = c.GetBackData().data();
    c.Swap();
    EXPECT_EQ(c.GetData().data(), back);
    c.PushData(8);
    c.ForceClear();
    EXPECT_TRUE(c.GetData().empty());
    EXPECT_TRUE(c.GetBackData().empty());
}
