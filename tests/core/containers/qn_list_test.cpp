/*
 * Checks a growable list through its public calls: growth, trimming, insertion, removal, clearing,
 * sorting and enumeration. Size and capacity are followed separately, because the indexer reaches
 * positions throughout the buffer while searches and enumeration stop at the size. The buffer
 * appears with the first Add and goes away on Release or on ToArray of an empty list. Each test
 * builds its own lists, so the tests do not depend on their order.
 */
#include "core/qn_list.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using QuarnCore::QNList;

namespace {

// Collects what enumeration yields, so old values left in the buffer past Size() take no part in
// the comparisons.
std::vector<int> Entries(QNList<int>& l) {
    std::vector<int> out;
    for (int v : l) out.push_back(v);
    return out;
}

}  // namespace

TEST(QNList, GrowsByDoublingFrom32AndToArrayTrimsToTheBufferItself) {
    QNList<int> l;
    EXPECT_FALSE(l.HasBuffer());
    for (int i = 0; i < 32; ++i) l.Add(i);
    EXPECT_EQ(l.Capacity(), 32);
    l.Add(32);
    EXPECT_EQ(l.Capacity(), 64);
    EXPECT_EQ(l.Size(), 33);

    auto arr = l.ToArray();
    EXPECT_EQ(arr.size(), 33u);
    EXPECT_EQ(l.Capacity(), 33);
    arr[5] = 500;  // the view is the buffer itself
    EXPECT_EQ(l[5], 500);

    // ToArray left the capacity at 33 with no spare slot, so this Add doubles 33 to 66 instead of
    // stopping at 64. arr is not read after this, since growth may move the entries to another
    // buffer.
    l.Add(33);
    EXPECT_EQ(l.Capacity(), 66);
    EXPECT_EQ(l[33], 33);
    EXPECT_EQ(l[32], 32);
}

TEST(QNList, ToArrayOfEmptyListDropsTheBuffer) {
    QNList<int> l;
    l.Add(1);
    l.Pop();
    EXPECT_TRUE(l.HasBuffer());
    auto arr = l.ToArray();
    EXPECT_EQ(arr.data(), nullptr);
    EXPECT_TRUE(arr.empty());
    EXPECT_FALSE(l.HasBuffer());
    EXPECT_EQ(l.Capacity(), 0);
}

TEST(QNList, InsertOutsideTheEntriesAppends) {
    struct Row {
        int index;
        std::vector<int> expected;
    };
    // Index 3 equals the size and counts as outside, like -1 and 100, so 9 goes last; 0 and 2 lie
    // inside and shift the later entries up by one.
    const std::vector<Row> rows = {
        {-1, {1, 2, 3, 9}}, {3, {1, 2, 3, 9}}, {100, {1, 2, 3, 9}}, {0, {9, 1, 2, 3}}, {2, {1, 2, 9, 3}},
    };
    for (const auto& r : rows) {
        QNList<int> l;
        l.Add(1);
        l.Add(2);
        l.Add(3);
        l.Insert(r.index, 9);
        EXPECT_EQ(Entries(l), r.expected) << "index " << r.index;
    }
}

TEST(QNList, InsertIntoFullListGrowsFirst) {
    QNList<int> l;
    for (int i = 0; i < 32; ++i) l.Add(i);
    l.Insert(0, -1);
    EXPECT_EQ(l.Capacity(), 64);
    EXPECT_EQ(l.Size(), 33);
    EXPECT_EQ(l[0], -1);
    // The old last entry moves from position 31 to 32, a slot that exists only because the growth
    // came before the shift.
    EXPECT_EQ(l[32], 31);
}

TEST(QNList, ClearKeepsContentsReachableButNotContained) {
    QNList<std::string> l;
    l.Add("a");
    l.Add("b");
    l.Clear();
    EXPECT_EQ(l.Size(), 0);
    EXPECT_FALSE(l.Contains("a"));
    EXPECT_EQ(l.IndexOf("b"), -1);
    // The indexer checks against the capacity, not the size, so both strings can still be read
    // while Contains and IndexOf see an empty list.
    EXPECT_EQ(l[0], "a");
    EXPECT_EQ(l[1], "b");
}

TEST(QNList, EmptyEntriesNeverMatchContainsButRemoveFindsThem) {
    auto a = std::make_shared<int>(1);
    QNList<std::shared_ptr<int>> l;
    l.Add(nullptr);
    l.Add(a);
    EXPECT_FALSE(l.Contains(nullptr));
    EXPECT_EQ(l.IndexOf(nullptr), -1);
    EXPECT_EQ(l.IndexOf(a), 1);
    // The predicate dereferences its argument, so this works only if the empty entry at position 0
    // is never handed to it.
    EXPECT_EQ(l.IndexOf([](const std::shared_ptr<int>& p) { return *p == 1; }), 1);
    EXPECT_TRUE(l.Remove(nullptr));
    EXPECT_EQ(l.Size(), 1);
    EXPECT_EQ(l[0], a);
    EXPECT_EQ(l[1], nullptr);  // the freed position holds no reference
    // One reference is a itself and the other is l[0]; a count of 3 would mean the vacated slot
    // still kept the object alive.
    EXPECT_EQ(a.use_count(), 2);
}

TEST(QNList, RemoveRemoveAtAndPop) {
    QNList<int> l;
    EXPECT_FALSE(l.Remove(1));
    EXPECT_EQ(l.Pop(), 0);
    l.RemoveAt(0);  // no buffer: nothing
    for (int v : {1, 2, 3, 2}) l.Add(v);
    EXPECT_TRUE(l.Remove(2));
    EXPECT_EQ(Entries(l), (std::vector<int>{1, 3, 2}));
    EXPECT_FALSE(l.Remove(7));
    l.RemoveAt(-1);
    // Three entries remain, so 3 is the first index past the end and, like -1, removes nothing.
    l.RemoveAt(3);
    EXPECT_EQ(l.Size(), 3);
    l.RemoveAt(0);
    EXPECT_EQ(Entries(l), (std::vector<int>{3, 2}));
    EXPECT_EQ(l.Pop(), 2);
    EXPECT_EQ(l[1], 0);
    EXPECT_EQ(l.Pop(), 3);
    EXPECT_EQ(l.Pop(), 0);
    EXPECT_EQ(l.Size(), 0);
}

TEST(QNList, IndexerFailsAtOrAboveCapacity) {
    QNList<int> l;
    EXPECT_THROW(l[0], std::out_of_range);
    l.Add(1);
    EXPECT_NO_THROW(l[31]);
    EXPECT_THROW(l[32], std::out_of_range);
    EXPECT_THROW(l[-1], std::out_of_range);
}

TEST(QNList, ReleaseDropsTheBuffer) {
    QNList<int> l;
    l.Add(1);
    l.Release();
    EXPECT_FALSE(l.HasBuffer());
    EXPECT_EQ(l.Size(), 0);
    l.Add(2);
    EXPECT_EQ(l.Capacity(), 32);
}

TEST(QNList, EnumerationRereadsTheSize) {
    QNList<int> l;
    l.Add(1);
    l.Add(2);
    std::vector<int> seen;
    for (int v : l) {
        seen.push_back(v);
        // The loop must compare with the current size at each step: the 3 added here is still
        // visited, and the Clear after it ends the walk.
        if (v == 1) l.Add(3);
        if (v == 3) l.Clear();
    }
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3}));
    QNList<int> empty;
    for (int v : empty) ADD_FAILURE() << v;
}

TEST(QNList, SortIsStableAndOrdersEveryInput) {
    struct Item {
        int key;
        int seq;
        bool operator==(const Item&) const = default;
    };
    const std::vector<std::vector<int>> inputs = {
        {}, {1}, {2, 1}, {1, 2, 3}, {3, 2, 1}, {5, 1, 4, 1, 5, 9, 2, 6, 5, 3}, {1, 1, 1, 0}, {2, 3, 1, 2, 3, 1, 0, 0},
    };
    for (const auto& in : inputs) {
        QNList<Item> l;
        // seq records the insertion position, which makes stability visible: {1, 1, 1, 0} must end
        // as (0,3), (1,0), (1,1), (1,2).
        for (std::size_t i = 0; i < in.size(); ++i) l.Add({in[i], static_cast<int>(i)});
        l.Sort([](const Item& a, const Item& b) { return a.key - b.key; });
        for (int i = 0; i + 1 < l.Size(); ++i) {
            EXPECT_LE(l[i].key, l[i + 1].key);
            if (l[i].key == l[i + 1].key) {
                EXPECT_LT(l[i].seq, l[i + 1].seq) << "not stable";
            }
        }
        EXPECT_EQ(l.Size(), static_cast<int>(in.size()));
    }
}
