/*
 * Checks that a read-only view shares its source vector, that ToArray detaches a copy, and that a
 * view over nothing has length 0.
 */
#include "core/readonly_array.h"

#include <gtest/gtest.h>

using QuarnCore::ReadonlyArray;

TEST(ReadonlyArray, SharesTheSourceAndCopiesOnToArray) {
    auto src = std::make_shared<std::vector<int>>(std::vector<int>{1, 2, 3});
    ReadonlyArray<int> view(src);
    EXPECT_EQ(view.Length(), 3);
    (*src)[0] = 10;
    EXPECT_EQ(view[0], 10);
    auto copy = view.ToArray();
    (*src)[1] = 20;
    EXPECT_EQ(copy[1], 2);
    int sum = 0;
    for (int v : view) sum += v;
    // The view sees both later writes, 10 + 20 + 3 = 33, while copy kept the old 2.
    EXPECT_EQ(sum, 33);
    EXPECT_THROW(view[3], std::out_of_range);
}

TEST(ReadonlyArray, NoneAndEmptyAreEmpty) {
    ReadonlyArray<int> none(nullptr);
    EXPECT_EQ(none.Length(), 0);
    EXPECT_EQ(ReadonlyArray<int>::Empty().Length(), 0);
    EXPECT_THROW(none[0], std::out_of_range);
}
