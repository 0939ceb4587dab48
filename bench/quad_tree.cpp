// Quadtree filing and area queries: 100,000 inserts (target under 50 ms) and an area select in a
// split tree (target under 5 µs).
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "core/math/u_quad_tree.h"

using QuarnCore::UQuadTree;

namespace {

// The fixed seed gives one build the same entries on every run. Positions reach 1000 and sizes 4,
// so an entry may stick out of the tree's area: one at 999 that is 3 wide ends at 1002.
std::vector<UQuadTree::Leaf> Entries(int n) {
  std::mt19937 rng(42);
  std::uniform_real_distribution<float> pos(0, 1000), size(0.5f, 4);
  std::vector<UQuadTree::Leaf> v;
  v.reserve(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) v.emplace_back(UQuadTree::Rect(pos(rng), pos(rng), size(rng), size(rng)), i);
  return v;
}

void BM_Insert100k(benchmark::State& state) {
  auto entries = Entries(100000);
  for (auto _ : state) {
    // Built inside the loop so each iteration files into an empty tree; making and destroying the
    // tree is timed too.
    UQuadTree tree(UQuadTree::Rect(0, 0, 1000, 1000));
    for (const auto& e : entries) tree.Insert(e);
    benchmark::DoNotOptimize(tree.IsSplit());
  }
  state.SetItemsProcessed(state.iterations() * 100000);
  state.SetLabel("target < 50 ms per iteration");
}

void BM_SelectArea(benchmark::State& state) {
  UQuadTree tree(UQuadTree::Rect(0, 0, 1000, 1000));
  for (const auto& e : Entries(static_cast<int>(state.range(0)))) tree.Insert(e);
  std::mt19937 rng(7);
  // Stops at 980 so that a 20-wide area still ends within 1000.
  std::uniform_real_distribution<float> pos(0, 980);
  std::vector<UQuadTree::Rect> areas;
  for (int i = 0; i < 256; ++i) areas.emplace_back(pos(rng), pos(rng), 20, 20);
  size_t i = 0, found = 0;
  for (auto _ : state) {
    // The mask wraps the index over the 256 areas: select 256 uses area 0 again. It works only
    // while the count is a power of two.
    auto result = tree.Select(areas[i++ & 255]);
    found += result.size();
    benchmark::DoNotOptimize(result.data());
  }
  // The total is divided by the iterations, giving the average number of results per select.
  state.counters["candidates"] = benchmark::Counter(static_cast<double>(found), benchmark::Counter::kAvgIterations);
  state.SetLabel("target < 5 us per select");
}

}  // namespace

BENCHMARK(BM_Insert100k)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SelectArea)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
