// Meshes (state only: nothing is drawn): vertices with their normals, colours and up to four UV
// sets, triangles as vertex indices, and the bounds around the vertices; MeshFilter gives a scene
// object its mesh, whose bounds the object's renderer culls by. A bundle describes a mesh as
//   {"vertices": [[x, y, z], ...], "normals": [...], "colors": [[r, g, b, a], ...],
//    "uv0" ... "uv3": [[u, v], ...], "triangles": [i0, i1, i2, ...]}
// where every per-vertex list is empty or as long as "vertices" and triangles index them.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/asset.h"
#include "platform/engine/component.h"
#include "platform/engine/live_count.h"
#include "platform/engine/render_math.h"

namespace engine {

class Mesh final : public Object {
public:
    std::vector<Vector3> vertices;
    std::vector<Vector3> normals;
    std::vector<Color> colors;
    std::array<std::vector<Vector2>, 4> uv;  // UV sets 0 to 3
    std::vector<int> triangles;              // three vertex indices a triangle
    Bounds bounds;                           // around the vertices (RecalculateBounds)

    int VertexCount() const { return static_cast<int>(vertices.size()); }
    // Takes the triangles when their count is a multiple of three and every index names a vertex;
    // refused with a console error otherwise (the old ones stay).
    bool SetTriangles(std::vector<int> indices);
    void RecalculateBounds();
    void Clear();  // vertices, their attributes and triangles

    // Meshes alive now (made and not yet freed).
    static int LiveCount() { return detail::LiveCount<Mesh>::live; }

private:
    detail::LiveCount<Mesh> live_;
};
template <>
struct AssetKindName<Mesh> {
    static constexpr const char* value = "Mesh";
};

class MeshFilter final : public Component {
public:
    MeshFilter() { ++made; }
    MeshFilter(const MeshFilter& o) : Component(o), sharedMesh(o.sharedMesh) { ++made; }
    std::shared_ptr<Mesh> sharedMesh;
    static inline std::uint64_t made = 0;  // mesh filters made so far (renderers look theirs up again)
};

namespace detail {
// The mesh a bundle's description gives; null with `error` saying what is wrong.
std::shared_ptr<Mesh> ReadMeshDescription(const std::string& json, std::string& error);
}  // namespace detail

}  // namespace engine
