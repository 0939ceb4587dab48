// Fuzzes the navigation-mesh text the world installs: any text, moved to the world root's position
// first, is either refused with the mesh in use unchanged or installed whole, and the text moved
// by an offset is installed with the same polygons. An installed mesh answers every query.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "fuzz/fuzz_support.h"
#include "graphics/scene/world_setting.h"
#include "platform/engine/nav_mesh.h"

namespace {

const char* kBase = R"({"vertices": [[0, 0, 0], [4, 0, 0], [4, 0, 4], [0, 0, 4]], "polygons": [[0, 1, 2, 3]]})";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::Quiet();
    if (!engine::NavMesh::LoadJson(kBase)) std::abort();
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::string moved = WorldSetting::OffsetNavMeshText(text, {10, 1, -3});
    if (!engine::NavMesh::LoadJson(moved, "fuzzed mesh")) {
        if (engine::NavMesh::PolygonCount() != 1) std::abort();  // refused: the mesh in use stays
        return 0;
    }
    const int polygons = engine::NavMesh::PolygonCount();
    engine::NavMeshHit hit;
    (void)engine::NavMesh::SamplePosition({10, 0, -3}, hit, 50, engine::NavMesh::AllAreas);
    (void)WorldSetting::GetY(12, -1);
    engine::NavMeshPath path;
    (void)engine::NavMesh::CalculatePath({10, 1, -3}, {14, 1, 1}, engine::NavMesh::AllAreas, path);
    (void)engine::NavMesh::Raycast({10, 1, -3}, {20, 1, 5}, hit, engine::NavMesh::AllAreas);
    // Moving an accepted text once more keeps it a mesh of the same polygons.
    if (!engine::NavMesh::LoadJson(WorldSetting::OffsetNavMeshText(moved, {-10, -1, 3}))) std::abort();
    if (engine::NavMesh::PolygonCount() != polygons) std::abort();
    return 0;
}
