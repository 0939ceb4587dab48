// UQuadTree: a region quadtree of rectangles with integer ids, for cheap approximate area queries.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace QuarnCore {

// A node holds its own entries until it has more than MAX_COUNT and its level is below MAX_LEVEL;
// then it splits once into four equal quarters, hands every entry to each quarter it overlaps
// (strictly: a shared edge or corner is no overlap) and keeps none itself. Queries return candidates:
// the entries of every unsplit node reached, unfiltered, an entry once per node that holds it.
// A node owns its children; `parent` is valid as long as the parent lives.
class UQuadTree {
 public:
  struct Rect {
    float x = 0, y = 0, xMax = 0, yMax = 0, width = 0, height = 0;

    constexpr Rect() = default;
    constexpr Rect(float left, float top, float Width, float Height)
        : x(left), y(top), xMax(left + Width), yMax(top + Height), width(Width), height(Height) {}
    // Compares x, y, width and height only.
    friend constexpr bool operator==(const Rect& a, const Rect& b) {
      return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
    }
    friend constexpr bool operator!=(const Rect& a, const Rect& b) { return !(a == b); }
  };

  struct Vector2 {
    float x = 0, y = 0;
  };

  struct Leaf {
    Rect Bounds;
    int32_t Id = 0;

    constexpr Leaf() = default;
    constexpr Leaf(const Rect& bound, int32_t id) : Bounds(bound), Id(id) {}
    // All six numbers of the bounds and the id.
    friend constexpr bool operator==(const Leaf& a, const Leaf& b) {
      return a.Bounds.x == b.Bounds.x && a.Bounds.y == b.Bounds.y && a.Bounds.xMax == b.Bounds.xMax &&
             a.Bounds.yMax == b.Bounds.yMax && a.Bounds.width == b.Bounds.width &&
             a.Bounds.height == b.Bounds.height && a.Id == b.Id;
    }
  };

  static constexpr int MAX_COUNT = 10;  // a node splits when it holds more than this
  static constexpr int MAX_LEVEL = 7;   // only nodes below this level split

  // A root: level 0, no parent, index 0.
  explicit UQuadTree(const Rect& bounds);
  // A child node.
  UQuadTree(int level, const Rect& bounds, UQuadTree* parent, int index);
  UQuadTree(const UQuadTree&) = delete;
  UQuadTree& operator=(const UQuadTree&) = delete;

  // Files the entry in this unsplit node (splitting it when full) or in every child it overlaps.
  void Insert(const Leaf& quad);
  // The entries of every unsplit node that `rect` reaches; every entry of an unsplit root.
  std::vector<Leaf> Select(const Rect& rect) const;
  // Appends every entry of the tree (once per node holding it) without clearing `resultList`.
  void GetAll(std::vector<Leaf>& resultList) const;
  // Removes the first equal entry of this node's own items; children are not searched.
  void Remove(const Leaf& quad);
  // Removes the entry from this node when its corner (x, y) is not strictly inside the node's bounds.
  void Move(const Leaf& quad);
  // Does nothing.
  void MoveInsert(const Leaf& quad);
  // Creates the four children (once); entries are moved by Insert.
  void Split();
  // Element i is 1 when child i overlaps pRect, −1 otherwise. On a node that has not split this fails
  // (invalid operation): there are no children to test.
  std::array<int32_t, 4> GetIndex(const Rect& pRect) const;
  // The same for the 0.1 square centred on pos.
  std::array<int32_t, 4> GetIndex(const Vector2& pos) const;

  bool IsSplit() const { return splitStatus; }

  int32_t level = 0;
  std::vector<Leaf> items;
  // Children 0: larger x, smaller y; 1: smaller x and y; 2: smaller x, larger y; 3: larger x and y.
  std::array<std::unique_ptr<UQuadTree>, 4> nodes;
  UQuadTree* parent = nullptr;
  int32_t index = 0;
  Rect Bounds;
  float middleX = 0, middleY = 0;

 private:
  static constexpr bool Overlaps(const Rect& a, const Rect& b) {
    return (a.x > b.x ? a.x : b.x) < (a.xMax < b.xMax ? a.xMax : b.xMax) &&
           (a.y > b.y ? a.y : b.y) < (a.yMax < b.yMax ? a.yMax : b.yMax);
  }
  void InsertIntoChildren(const Leaf& quad);
  void SelectInto(const Rect& rect, std::vector<Leaf>& out) const;

  bool splitStatus = false;
};

}  // namespace QuarnCore
