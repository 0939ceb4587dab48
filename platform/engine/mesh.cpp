/*
 * Checks and edits mesh data and builds whole meshes from JSON text. The reader collects the lists
 * into plain arrays, compares their lengths with the vertex count and allocates the mesh once
 * everything has passed, so a bad description gives no half-built mesh. It holds triangles to the
 * same rules as SetTriangles but reports through an error text instead of the console.
 */
#include "platform/engine/mesh.h"

#include <nlohmann/json.hpp>

#include "platform/engine/console.h"
#include "platform/engine/json_read.h"

namespace engine {

// Checks everything before the move, so a refusal changes nothing. Indices are compared with the
// present vertex count, so vertices must be set first; an empty list passes.
bool Mesh::SetTriangles(std::vector<int> indices) {
    if (indices.size() % 3 != 0) {
        Console::LogError("The triangles of mesh \"" + Name() + "\" are not a multiple of three indices");
        return false;
    }
    for (int i : indices)
        if (i < 0 || i >= VertexCount()) {
            Console::LogError("The triangles of mesh \"" + Name() + "\" name vertex " + std::to_string(i) + " of " +
                              std::to_string(VertexCount()));
            return false;
        }
    triangles = std::move(indices);
    return true;
}

void Mesh::RecalculateBounds() {
    if (vertices.empty()) {
        bounds = Bounds{};
        return;
    }
    // Starting from the first vertex rather than zero keeps the origin out of the box: x values 2
    // and 5 give 2 to 5, not 0 to 5.
    Vector3 lo = vertices.front(), hi = vertices.front();
    for (const Vector3& v : vertices) {
        lo = {std::min(lo.x, v.x), std::min(lo.y, v.y), std::min(lo.z, v.z)};
        hi = {std::max(hi.x, v.x), std::max(hi.y, v.y), std::max(hi.z, v.z)};
    }
    bounds = Bounds::FromMinMax(lo, hi);
}

// The bounds keep their value until RecalculateBounds runs, which resets them when there are no
// vertices.
void Mesh::Clear() {
    vertices.clear();
    normals.clear();
    colors.clear();
    for (auto& set : uv) set.clear();
    triangles.clear();
}

namespace detail {

namespace {
using json = nlohmann::json;

// A list of fixed-size number tuples; false when `key` is there but is not one.
template <std::size_t N>
bool Tuples(const json& j, const char* key, std::vector<std::array<float, N>>& out, std::string& error) {
    // A missing key is no error: the list stays empty, and so every key is optional.
    if (!j.contains(key)) return true;
    const json& list = j.at(key);
    if (!list.is_array()) {
        error = std::string("\"") + key + "\" is not a list";
        return false;
    }
    for (const json& e : list) {
        if (!e.is_array() || e.size() != N) {
            error = std::string("an entry of \"") + key + "\" is not " + std::to_string(N) + " numbers";
            return false;
        }
        std::array<float, N> t{};
        for (std::size_t i = 0; i < N; ++i) {
            if (!e[i].is_number()) {
                error = std::string("an entry of \"") + key + "\" is not " + std::to_string(N) + " numbers";
                return false;
            }
            t[i] = e[i].get<float>();
        }
        out.push_back(t);
    }
    return true;
}
}  // namespace

std::shared_ptr<Mesh> ReadMeshDescription(const std::string& text, std::string& error) {
    const json j = TryParseJson<json>(text);
    if (!j.is_object()) {
        error = "its description is not a JSON object";
        return nullptr;
    }
    std::vector<std::array<float, 3>> v, n;
    std::vector<std::array<float, 4>> c;
    std::array<std::vector<std::array<float, 2>>, 4> uv;
    if (!Tuples(j, "vertices", v, error) || !Tuples(j, "normals", n, error) || !Tuples(j, "colors", c, error)) return nullptr;
    static const char* const uvKeys[] = {"uv0", "uv1", "uv2", "uv3"};
    for (std::size_t s = 0; s < 4; ++s)
        if (!Tuples(j, uvKeys[s], uv[s], error)) return nullptr;
    // An empty list means the mesh lacks that attribute. Otherwise the lengths must agree: 3
    // normals for 4 vertices are refused.
    auto sized = [&](std::size_t count, const char* key) {
        if (count == 0 || count == v.size()) return true;
        error = std::string("\"") + key + "\" has " + std::to_string(count) + " entries for " + std::to_string(v.size()) + " vertices";
        return false;
    };
    if (!sized(n.size(), "normals") || !sized(c.size(), "colors")) return nullptr;
    for (std::size_t s = 0; s < 4; ++s)
        if (!sized(uv[s].size(), uvKeys[s])) return nullptr;
    std::vector<int> tris;
    if (j.contains("triangles")) {
        const json& t = j.at("triangles");
        if (!t.is_array()) {
            error = "\"triangles\" is not a list";
            return nullptr;
        }
        for (const json& i : t) {
            // The integer test comes first, so 1.5 is refused rather than cut to 1. The range is
            // compared in 64 bits before narrowing, since an index like 4294967296 could turn into
            // 0 as an int.
            if (!i.is_number_integer() || i.get<long long>() < 0 || i.get<long long>() >= static_cast<long long>(v.size())) {
                error = "\"triangles\" names a vertex the mesh doesn't have";
                return nullptr;
            }
            tris.push_back(i.get<int>());
        }
        if (tris.size() % 3 != 0) {
            error = "\"triangles\" is not a multiple of three indices";
            return nullptr;
        }
    }
    auto mesh = std::make_shared<Mesh>();
    for (const auto& p : v) mesh->vertices.push_back({p[0], p[1], p[2]});
    for (const auto& p : n) mesh->normals.push_back({p[0], p[1], p[2]});
    for (const auto& p : c) mesh->colors.push_back({p[0], p[1], p[2], p[3]});
    for (std::size_t s = 0; s < 4; ++s)
        for (const auto& p : uv[s]) mesh->uv[s].push_back({p[0], p[1]});
    mesh->triangles = std::move(tris);
    // The bounds are worked out from the vertices, not read from the description.
    mesh->RecalculateBounds();
    return mesh;
}

}  // namespace detail

}  // namespace engine
