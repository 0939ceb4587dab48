#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "core/failures.h"
#include "core/math/u_quad_tree.h"

using QuarnCore::UQuadTree;
using Rect = UQuadTree::Rect;
using Leaf = UQuadTree::Leaf;

namespace {

std::vector<int> Ids(const std::vector<Leaf>& leaves) {
  std::vector<int> ids;
  for (const auto& l : leaves) ids.push_back(l.Id);
  return ids;
}

// A root over (0, 0, 100, 100) holding `n` unit squares spread over the quarter of larger x and y.
void FillLowerRight(UQuadTree& tree, int n, int firstId = 0) {
  for (int i = 0; i < n; ++i) tree.Insert(Leaf(Rect(60 + static_cast<float>(i) * 3, 60, 1, 1), firstId + i));
}

TEST(UQuadTree, SplitsOnTheEleventhEntry) {
  UQuadTree tree(Rect(0, 0, 100, 100));
  FillLowerRight(tree, 10);
  EXPECT_FALSE(tree.IsSplit());
  EXPECT_EQ(tree.items.size(), 10u);
  tree.Insert(Leaf(Rect(10, 10, 1, 1), 10));
  ASSERT_TRUE(tree.IsSplit());
  EXPECT_TRUE(tree.items.empty());
  EXPECT_EQ(tree.nodes[3]->items.size(), 10u);
  EXPECT_EQ(Ids(tree.nodes[1]->items), std::vector<int>{10});
  EXPECT_TRUE(tree.nodes[0]->items.empty());
  std::vector<Leaf> all;
  tree.GetAll(all);
  EXPECT_EQ(all.size(), 11u);
}

TEST(UQuadTree, ChildrenLayoutAndLinks) {
  UQuadTree tree(Rect(0, 0, 100, 50));
  tree.Split();
  EXPECT_TRUE(tree.nodes[0]->Bounds == Rect(50, 0, 50, 25));
  EXPECT_TRUE(tree.nodes[1]->Bounds == Rect(0, 0, 50, 25));
  EXPECT_TRUE(tree.nodes[2]->Bounds == Rect(0, 25, 50, 25));
  EXPECT_TRUE(tree.nodes[3]->Bounds == Rect(50, 25, 50, 25));
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(tree.nodes[static_cast<size_t>(i)]->index, i);
    EXPECT_EQ(tree.nodes[static_cast<size_t>(i)]->level, 1);
    EXPECT_EQ(tree.nodes[static_cast<size_t>(i)]->parent, &tree);
  }
  EXPECT_EQ(tree.middleX, 50);
  EXPECT_EQ(tree.middleY, 25);
  UQuadTree* first = tree.nodes[0].get();
  tree.Split();  // a second split changes nothing
  EXPECT_EQ(tree.nodes[0].get(), first);
}

TEST(UQuadTree, EntriesOnSplitBoundaries) {
  UQuadTree tree(Rect(0, 0, 100, 100));
  FillLowerRight(tree, 10);
  tree.Insert(Leaf(Rect(40, 40, 20, 20), 100));  // covers the centre: filed in all four children
  tree.Insert(Leaf(Rect(0, 0, 50, 100), 101));   // exactly the left half: children 1 and 2 only
  ASSERT_TRUE(tree.IsSplit());
  std::vector<Leaf> all;
  tree.GetAll(all);
  EXPECT_EQ(std::count_if(all.begin(), all.end(), [](const Leaf& l) { return l.Id == 100; }), 4);
  EXPECT_EQ(std::count_if(all.begin(), all.end(), [](const Leaf& l) { return l.Id == 101; }), 2);
  EXPECT_EQ(Ids(tree.nodes[0]->items), std::vector<int>{100});
  EXPECT_EQ(Ids(tree.nodes[1]->items), (std::vector<int>{100, 101}));
  EXPECT_EQ(Ids(tree.nodes[2]->items), (std::vector<int>{100, 101}));

  // A search that only touches the x = 50 edge from the right reaches children 0 and 3, not 1 and 2.
  EXPECT_EQ(Ids(tree.Select(Rect(50, 10, 5, 5))), std::vector<int>{100});
  // A search straddling the edge reaches both sides; results are per node, unfiltered.
  EXPECT_EQ(Ids(tree.Select(Rect(49, 10, 2, 2))), (std::vector<int>{100, 100, 101}));
  // A search of zero width overlaps nothing.
  EXPECT_TRUE(tree.Select(Rect(30, 30, 0, 10)).empty());
  EXPECT_TRUE(tree.Select(Rect(200, 200, 5, 5)).empty());

  auto centre = tree.GetIndex(UQuadTree::Vector2{50, 50});
  EXPECT_EQ(centre, (std::array<int32_t, 4>{1, 1, 1, 1}));
  EXPECT_EQ(tree.GetIndex(Rect(0, 0, 50, 50)), (std::array<int32_t, 4>{-1, 1, -1, -1}));
}

TEST(UQuadTree, UnsplitRootReturnsEverythingAndDropsOutsidersAtSplit) {
  UQuadTree tree(Rect(0, 0, 100, 100));
  tree.Insert(Leaf(Rect(500, 500, 1, 1), 7));  // outside, still kept by the unsplit root
  EXPECT_EQ(Ids(tree.Select(Rect(-50, -50, 1, 1))), std::vector<int>{7});
  EXPECT_EQ(Ids(tree.Select(Rect(0, 0, 0, 0))), std::vector<int>{7});
  FillLowerRight(tree, 10, 20);
  ASSERT_TRUE(tree.IsSplit());
  std::vector<Leaf> all{Leaf(Rect(), -1)};
  tree.GetAll(all);  // appends without clearing
  EXPECT_EQ(all.size(), 11u);
  EXPECT_EQ(all.front().Id, -1);
  EXPECT_EQ(std::count_if(all.begin(), all.end(), [](const Leaf& l) { return l.Id == 7; }), 0);
  EXPECT_THROW((void)UQuadTree(Rect(0, 0, 1, 1)).GetIndex(Rect(0, 0, 1, 1)), core::InvalidOperationException);
}

TEST(UQuadTree, DeepNodesStopSplitting) {
  UQuadTree tree(Rect(0, 0, 128, 128));
  // All in one tiny spot: splits down to level 7, where the node keeps every entry.
  for (int i = 0; i < 40; ++i) tree.Insert(Leaf(Rect(0.1f, 0.1f, 0.2f, 0.2f), i));
  const UQuadTree* n = &tree;
  while (n->IsSplit()) n = n->nodes[1].get();
  EXPECT_EQ(n->level, UQuadTree::MAX_LEVEL);
  EXPECT_EQ(n->items.size(), 40u);
  EXPECT_EQ(tree.Select(Rect(0, 0, 1, 1)).size(), 40u);
}

TEST(UQuadTree, RemoveAndMoveWorkOnTheNodeOnly) {
  UQuadTree tree(Rect(0, 0, 100, 100));
  Leaf a(Rect(10, 10, 1, 1), 1), b(Rect(20, 20, 1, 1), 2);
  tree.Insert(a);
  tree.Insert(b);
  tree.Insert(a);
  tree.Remove(a);
  EXPECT_EQ(Ids(tree.items), (std::vector<int>{2, 1}));
  // Same bounds as a, different id: not equal.
  tree.Remove(Leaf(Rect(10, 10, 1, 1), 9));
  EXPECT_EQ(tree.items.size(), 2u);
  // A leaf whose xMax differs is not the same leaf, although its Rect compares equal.
  Leaf changed = a;
  changed.Bounds.xMax = 99;
  EXPECT_TRUE(changed.Bounds == a.Bounds);
  EXPECT_FALSE(changed == a);
  tree.Remove(changed);
  EXPECT_EQ(tree.items.size(), 2u);

  tree.Move(b);  // corner strictly inside: stays
  EXPECT_EQ(tree.items.size(), 2u);
  Leaf onEdge(Rect(0, 50, 1, 1), 3);
  tree.Insert(onEdge);
  tree.Move(onEdge);  // corner on the node's edge counts as outside
  EXPECT_EQ(Ids(tree.items), (std::vector<int>{2, 1}));
  tree.MoveInsert(onEdge);
  EXPECT_EQ(tree.items.size(), 2u);

  FillLowerRight(tree, 10);
  ASSERT_TRUE(tree.IsSplit());
  std::vector<Leaf> before;
  tree.GetAll(before);
  tree.Remove(a);  // the root keeps no entries after a split
  std::vector<Leaf> after;
  tree.GetAll(after);
  EXPECT_EQ(before.size(), after.size());
}

}  // namespace
