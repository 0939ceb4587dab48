/*
 * Files rectangles into a tree whose nodes split as they fill, and collects candidates for area
 * queries. Insert stores an entry in an unsplit node or passes it to the children it overlaps; a
 * node that goes over its limit splits and pushes its entries down. Select and GetAll descend to
 * the unsplit nodes, so an entry crossing a quarter line can appear more than once.
 */
#include "core/math/u_quad_tree.h"

#include <algorithm>
#include "core/failures.h"

namespace QuarnCore {

UQuadTree::UQuadTree(const Rect& bounds) : UQuadTree(0, bounds, nullptr, 0) {}

UQuadTree::UQuadTree(int level_, const Rect& bounds, UQuadTree* parent_, int index_)
    : level(level_),
      parent(parent_),
      index(index_),
      Bounds(bounds),
      middleX(bounds.x + bounds.width / 2),
      middleY(bounds.y + bounds.height / 2) {}

void UQuadTree::Split() {
  // Splitting again would replace the children and lose every entry below them.
  if (splitStatus) return;
  const float x = Bounds.x, y = Bounds.y, hw = Bounds.width / 2, hh = Bounds.height / 2;
  // For bounds (0, 0, 100, 100), child 0 is (50, 0, 50, 50) and child 2 is (0, 50, 50, 50).
  nodes[0] = std::make_unique<UQuadTree>(level + 1, Rect(x + hw, y, hw, hh), this, 0);
  nodes[1] = std::make_unique<UQuadTree>(level + 1, Rect(x, y, hw, hh), this, 1);
  nodes[2] = std::make_unique<UQuadTree>(level + 1, Rect(x, y + hh, hw, hh), this, 2);
  nodes[3] = std::make_unique<UQuadTree>(level + 1, Rect(x + hw, y + hh, hw, hh), this, 3);
  splitStatus = true;
}

void UQuadTree::InsertIntoChildren(const Leaf& quad) {
  // An entry overlapping no quarter, such as one outside the bounds or of zero width, is stored
  // nowhere once the node has split.
  for (auto& child : nodes)
    if (Overlaps(child->Bounds, quad.Bounds)) child->Insert(quad);
}

void UQuadTree::Insert(const Leaf& quad) {
  if (splitStatus) {
    InsertIntoChildren(quad);
    return;
  }
  // Leaves room for the one entry over the limit that triggers the split, so a node that can split
  // does not reallocate.
  if (items.capacity() == 0) items.reserve(MAX_COUNT + 1);
  items.push_back(quad);
  if (static_cast<int>(items.size()) > MAX_COUNT && level < MAX_LEVEL) {
    Split();
    std::vector<Leaf> moving;
    // Emptying `items` matters because queries ignore the items of a split node.
    moving.swap(items);
    for (const Leaf& leaf : moving) InsertIntoChildren(leaf);
  }
}

void UQuadTree::SelectInto(const Rect& rect, std::vector<Leaf>& out) const {
  // `rect` is not tested against this node; the parent did that before descending, and a root has
  // no such test.
  if (!splitStatus) {
    out.insert(out.end(), items.begin(), items.end());
    return;
  }
  for (const auto& child : nodes)
    if (Overlaps(child->Bounds, rect)) child->SelectInto(rect, out);
}

std::vector<UQuadTree::Leaf> UQuadTree::Select(const Rect& rect) const {
  std::vector<Leaf> result;
  SelectInto(rect, result);
  return result;
}

void UQuadTree::GetAll(std::vector<Leaf>& resultList) const {
  if (!splitStatus) {
    resultList.insert(resultList.end(), items.begin(), items.end());
    return;
  }
  for (const auto& child : nodes) child->GetAll(resultList);
}

void UQuadTree::Remove(const Leaf& quad) {
  // After a split `items` is empty, so calling this on a split node removes nothing.
  auto it = std::find(items.begin(), items.end(), quad);
  if (it != items.end()) items.erase(it);
}

void UQuadTree::Move(const Leaf& quad) {
  const float cx = quad.Bounds.x, cy = quad.Bounds.y;
  bool inside = Bounds.x < cx && cx < Bounds.x + Bounds.width && Bounds.y < cy && cy < Bounds.y + Bounds.height;
  if (!inside) Remove(quad);
}

void UQuadTree::MoveInsert(const Leaf&) {}

std::array<int32_t, 4> UQuadTree::GetIndex(const Rect& pRect) const {
  if (!splitStatus) throw core::InvalidOperationException("UQuadTree.GetIndex: the node has not split");
  std::array<int32_t, 4> result;
  for (int i = 0; i < 4; ++i) result[static_cast<size_t>(i)] = Overlaps(nodes[static_cast<size_t>(i)]->Bounds, pRect) ? 1 : -1;
  return result;
}

std::array<int32_t, 4> UQuadTree::GetIndex(const Vector2& pos) const {
  return GetIndex(Rect(pos.x - 0.05f, pos.y - 0.05f, 0.1f, 0.1f));
}

}  // namespace QuarnCore
