/*
 * Holds one navigation mesh and answers nearest-point, path and ray queries on it. Parse validates
 * the text, turns polygons counter-clockwise, links neighbours by shared edges and fills a grid;
 * LoadJson puts the result in Current only when that succeeds. Each query first places its source
 * with Nearest, which searches the grid. CalculatePath then runs A* from polygon to polygon and
 * hands the crossed edges to Funnel, while Raycast walks from neighbour to neighbour. Queries
 * write to scratch arrays inside the shared mesh, so two of them must not run at once.
 */
#include "platform/engine/json_read.h"
#include "platform/engine/nav_mesh.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <limits>
#include <memory>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/engine/console.h"

namespace engine {

namespace {

// Ground-plane helpers: (x, z) seen from above; Cross > 0 when b lies to the left of a.
inline float Cross(float ax, float az, float bx, float bz) { return ax * bz - az * bx; }
inline float Cross(Vector3 o, Vector3 a, Vector3 b) { return Cross(a.x - o.x, a.z - o.z, b.x - o.x, b.z - o.z); }
inline float DistXZ2(Vector3 a, Vector3 b) {
    const float dx = a.x - b.x, dz = a.z - b.z;
    return dx * dx + dz * dz;
}

// A polygon: its vertex indices are idx[first .. first + count), counter-clockwise seen from above;
// its edge e runs from vertex e to vertex e + 1 (wrapping), nb[first + e] the polygon across it.
struct Poly {
    int first = 0, count = 0;
    int areaBit = 1;
    Vector3 centre;
    float minX = 0, maxX = 0, minZ = 0, maxZ = 0;
};

struct Mesh {
    std::vector<Vector3> verts;
    std::vector<int> idx, nb;
    std::vector<Poly> polys;
    // Uniform grid over the polygons' bounds: cell (cx, cz) lists the polygons whose bounds meet it.
    float gx = 0, gz = 0, cell = 1;
    int nx = 0, nz = 0;
    std::vector<int> cellStart, cellPolys;  // cellStart has nx * nz + 1 entries

    // Query scratch, sized to the polygons: a stamp per polygon tells this query's entries.
    mutable std::vector<std::uint32_t> stamp;
    mutable std::uint32_t gen = 0;
    mutable std::vector<float> g;
    mutable std::vector<int> parent, closed;
    mutable std::vector<Vector3> pos;
    mutable std::vector<std::pair<float, int>> heap;
    mutable std::vector<int> route;
    mutable std::vector<Vector3> lefts, rights;

    // The index wraps, so callers can ask for e + 1 or e + 2 at the last vertex: in a triangle,
    // V(p, 3) is vertex 0 again.
    Vector3 V(const Poly& p, int e) const { return verts[idx[p.first + (e % p.count)]]; }

    std::uint32_t NextGen() const {
        // A new number makes all earlier stamps stale without touching the array. When the counter
        // wraps to 0 the stamps are wiped and counting restarts at 1; otherwise a stamp left from
        // the previous round could equal a new number and pass for an entry of this query. 0 is
        // never returned, so it marks a polygon not yet visited.
        if (++gen == 0) {
            std::fill(stamp.begin(), stamp.end(), 0u);
            gen = 1;
        }
        return gen;
    }

    // Inside means on the left of each edge or on it, which holds only because Parse stores
    // polygons counter-clockwise. The small negative tolerance keeps a point on a shared edge from
    // falling outside both neighbours through rounding.
    bool InsideXZ(const Poly& p, Vector3 q) const {
        for (int e = 0; e < p.count; ++e)
            if (Cross(V(p, e), V(p, e + 1), q) < -1e-5f) return false;
        return true;
    }
    // The height of the polygon under q (q inside seen from above), through its fan of triangles.
    float HeightAt(const Poly& p, Vector3 q) const {
        const Vector3 a = V(p, 0);
        for (int k = 1; k + 1 < p.count; ++k) {
            const Vector3 b = V(p, k), c = V(p, k + 1);
            const float area = Cross(a, b, c);
            if (std::fabs(area) < 1e-12f) continue;
            // u, v and w are the weights of a, b and c, each the share of the area opposite that
            // corner. For corners (0, 0), (2, 0), (0, 2) with heights 0, 2, 4 and q at (0.5, 0.5),
            // area is 4, u is 0.5, v and w are 0.25, and the height is 1.5. The slack below zero
            // lets a point on the diagonal between two triangles match one of them.
            const float u = Cross(b, c, q) / area, v = Cross(c, a, q) / area, w = 1 - u - v;
            if (u >= -1e-4f && v >= -1e-4f && w >= -1e-4f) return a.y * u + b.y * v + c.y * w;
        }
        // Reached when rounding leaves q just outside each triangle of the fan, or the triangles
        // tried were too thin to divide by.
        return p.centre.y;
    }
    static Vector3 ClosestOnSegment(Vector3 a, Vector3 b, Vector3 q) {
        const Vector3 d = b - a;
        const float len2 = d.SqrMagnitude();
        // Projects q on the line in 3D, not only on the ground. A segment of zero length gives t =
        // 0 and so returns a. The clamp then keeps the point between the ends: from (0, 0, 0) to
        // (4, 0, 0) with q at (6, 0, 0), t is 24 / 16 = 1.5, cut to 1, which gives b.
        float t = len2 > 0 ? Vector3::Dot(q - a, d) / len2 : 0;
        t = std::clamp(t, 0.0f, 1.0f);
        return a + d * t;
    }
    Vector3 ClosestOnPoly(const Poly& p, Vector3 q) const {
        if (InsideXZ(p, q)) return {q.x, HeightAt(p, q), q.z};
        Vector3 best;
        float bestD = std::numeric_limits<float>::infinity();
        for (int e = 0; e < p.count; ++e) {
            const Vector3 c = ClosestOnSegment(V(p, e), V(p, e + 1), q);
            const float d = (c - q).SqrMagnitude();
            if (d < bestD) {
                bestD = d;
                best = c;
            }
        }
        return best;
    }

    // The nearest polygon of areaMask within maxDistance of q, and the point on it; -1 when none.
    int Nearest(Vector3 q, float maxDistance, int areaMask, Vector3& at) const {
        // Written as a negated comparison so that a NaN distance is refused along with a negative
        // one. An empty mesh must stop here too, since it has no grid cells to read.
        if (polys.empty() || !(maxDistance >= 0)) return -1;
        const int x0 = std::clamp(static_cast<int>(std::floor((q.x - maxDistance - gx) / cell)), 0, nx - 1);
        const int x1 = std::clamp(static_cast<int>(std::floor((q.x + maxDistance - gx) / cell)), 0, nx - 1);
        const int z0 = std::clamp(static_cast<int>(std::floor((q.z - maxDistance - gz) / cell)), 0, nz - 1);
        const int z1 = std::clamp(static_cast<int>(std::floor((q.z + maxDistance - gz) / cell)), 0, nz - 1);
        // The clamps above pull a query that lies wholly beside the grid onto its border cells, so
        // it is turned away here before they are searched.
        if (q.x + maxDistance < gx || q.z + maxDistance < gz || q.x - maxDistance > gx + nx * cell ||
            q.z - maxDistance > gz + nz * cell)
            return -1;
        const std::uint32_t s = NextGen();
        int best = -1;
        float bestD = maxDistance * maxDistance;
        for (int cz = z0; cz <= z1; ++cz)
            for (int cx = x0; cx <= x1; ++cx) {
                const int c = cz * nx + cx;
                for (int k = cellStart[c]; k < cellStart[c + 1]; ++k) {
                    const int pi = cellPolys[k];
                    // A polygon is listed in each cell its bounds meet, so without the stamp a
                    // large one would be measured many times.
                    if (stamp[pi] == s) continue;
                    stamp[pi] = s;
                    const Poly& p = polys[pi];
                    if (!(p.areaBit & areaMask)) continue;
                    if (q.x + maxDistance < p.minX || q.x - maxDistance > p.maxX || q.z + maxDistance < p.minZ ||
                        q.z - maxDistance > p.maxZ)
                        continue;
                    const Vector3 cp = ClosestOnPoly(p, q);
                    const float d = (cp - q).SqrMagnitude();
                    // `<=` lets in a point at exactly maxDistance, since bestD starts at that
                    // limit squared. Once something is found, an equal distance does not replace
                    // it, so the first polygon in cell order wins a tie. `at` is written only with
                    // a find and stays untouched when the result is -1.
                    if (d <= bestD) {
                        if (d == bestD && best >= 0) continue;
                        bestD = d;
                        best = pi;
                        at = cp;
                    }
                }
            }
        return best;
    }

    // The edge of polygon a that borders b, or -1.
    int EdgeTo(int a, int b) const {
        const Poly& p = polys[a];
        for (int e = 0; e < p.count; ++e)
            if (nb[p.first + e] == b) return e;
        return -1;
    }
};

// The one mesh in use; null until a load succeeds and again after Clear, so queries test it before
// anything else.
std::unique_ptr<Mesh>& Current() {
    static std::unique_ptr<Mesh> mesh;
    return mesh;
}

// Builds a mesh from its text form; a message in `error` when it is not one.
std::unique_ptr<Mesh> Parse(std::string_view text, std::string& error) {
    const nlohmann::json doc = TryParseJson<nlohmann::json>(text);
    if (doc.is_discarded() || !doc.is_object()) {
        error = "not a JSON object";
        return nullptr;
    }
    auto m = std::make_unique<Mesh>();
    const auto vs = doc.find("vertices");
    const auto ps = doc.find("polygons");
    if (vs == doc.end() || !vs->is_array() || ps == doc.end() || !ps->is_array()) {
        error = "\"vertices\" and \"polygons\" must be arrays";
        return nullptr;
    }
    for (const auto& v : *vs) {
        if (!v.is_array() || v.size() != 3 || !v[0].is_number() || !v[1].is_number() || !v[2].is_number()) {
            error = "a vertex is not three numbers";
            return nullptr;
        }
        const Vector3 p{v[0].get<float>(), v[1].get<float>(), v[2].get<float>()};
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) {
            error = "a vertex is not finite";
            return nullptr;
        }
        m->verts.push_back(p);
    }
    const int nv = static_cast<int>(m->verts.size());
    for (const auto& pj : *ps) {
        const nlohmann::json* ids = &pj;
        int area = 0;
        if (pj.is_object()) {
            const auto it = pj.find("indices");
            if (it == pj.end()) {
                error = "a polygon has no \"indices\"";
                return nullptr;
            }
            ids = &*it;
            if (const auto a = pj.find("area"); a != pj.end()) {
                if (!a->is_number_integer() || a->get<int>() < 0 || a->get<int>() > 31) {
                    error = "a polygon's area is not 0 to 31";
                    return nullptr;
                }
                area = a->get<int>();
            }
        }
        if (!ids->is_array() || ids->size() < 3) {
            error = "a polygon has fewer than three vertices";
            return nullptr;
        }
        Poly p;
        p.first = static_cast<int>(m->idx.size());
        p.count = static_cast<int>(ids->size());
        // Area 3 gives 8. Area 31 lands on the sign bit, so a mask test has to ask for non-zero,
        // not for greater than zero.
        p.areaBit = 1 << area;
        for (const auto& i : *ids) {
            // Compared as long long before being narrowed to int, so an index such as 4294967296
            // is refused instead of turning into vertex 0.
            if (!i.is_number_integer() || i.get<long long>() < 0 || i.get<long long>() >= nv) {
                error = "a polygon names a vertex that does not exist";
                return nullptr;
            }
            m->idx.push_back(i.get<int>());
        }
        // Counter-clockwise seen from above; convex.
        float area2 = 0;
        // The sum is twice the signed area, positive for counter-clockwise. The vertices (0, 0),
        // (0, 1), (1, 0) give 0 - 1 + 0 = -1, so that triangle is clockwise and gets reversed
        // below.
        for (int e = 0; e < p.count; ++e) {
            const Vector3 a = m->V(p, e), b = m->V(p, e + 1);
            area2 += Cross(a.x, a.z, b.x, b.z);
        }
        // The negated test also refuses a NaN sum, which coordinates large enough to overflow a
        // float can produce.
        if (!(std::fabs(area2) > 1e-9f)) {
            error = "a polygon has no area";
            return nullptr;
        }
        // Reversing up to the end of idx touches this polygon alone, because its indices were the
        // last ones appended. It has to come before the convexity test, which expects left turns,
        // and before `nb` is filled, whose slots follow the order of idx.
        if (area2 < 0) std::reverse(m->idx.begin() + p.first, m->idx.end());
        // Each three successive vertices must turn left or run nearly straight, so extra vertices
        // along a straight side are accepted.
        for (int e = 0; e < p.count; ++e)
            if (Cross(m->V(p, e), m->V(p, e + 1), m->V(p, e + 2)) < -1e-5f) {
                error = "a polygon is not convex";
                return nullptr;
            }
        Vector3 c;
        p.minX = p.maxX = m->V(p, 0).x;
        p.minZ = p.maxZ = m->V(p, 0).z;
        for (int e = 0; e < p.count; ++e) {
            const Vector3 v = m->V(p, e);
            c += v;
            p.minX = std::min(p.minX, v.x);
            p.maxX = std::max(p.maxX, v.x);
            p.minZ = std::min(p.minZ, v.z);
            p.maxZ = std::max(p.maxZ, v.z);
        }
        p.centre = c / static_cast<float>(p.count);
        m->polys.push_back(p);
    }
    // Neighbours: polygons that hold the same edge (its two vertex indices, either way round).
    m->nb.assign(m->idx.size(), -1);
    std::vector<std::pair<std::uint64_t, int>> edges;  // (key, slot in idx)
    edges.reserve(m->idx.size());
    for (int pi = 0; pi < static_cast<int>(m->polys.size()); ++pi) {
        const Poly& p = m->polys[pi];
        for (int e = 0; e < p.count; ++e) {
            const auto a = static_cast<std::uint32_t>(m->idx[p.first + e]);
            const auto b = static_cast<std::uint32_t>(m->idx[p.first + (e + 1) % p.count]);
            // With the smaller index in the high half, both directions of an edge get one key: 3
            // to 7 and 7 to 3 each give 3 in the upper 32 bits and 7 in the lower.
            edges.push_back({(std::uint64_t{std::min(a, b)} << 32) | std::max(a, b), p.first + e});
        }
    }
    // Leads from a slot in idx back to its polygon, since the sorted edges carry only the slot.
    std::vector<int> owner(m->idx.size());
    for (int pi = 0; pi < static_cast<int>(m->polys.size()); ++pi)
        for (int e = 0; e < m->polys[pi].count; ++e) owner[m->polys[pi].first + e] = pi;
    std::sort(edges.begin(), edges.end());
    // Sorting has put equal keys side by side, so comparing each entry with the next finds the
    // pairs. An edge held by one polygon keeps -1 and acts as a wall. If three hold the same edge,
    // in sorted order A, B, C, then A leads to B, B to C and C to B.
    for (std::size_t i = 0; i + 1 < edges.size(); ++i)
        if (edges[i].first == edges[i + 1].first) {
            m->nb[edges[i].second] = owner[edges[i + 1].second];
            m->nb[edges[i + 1].second] = owner[edges[i].second];
        }
    // The grid: cells about the size of an average polygon.
    if (!m->polys.empty()) {
        float minX = m->polys[0].minX, maxX = m->polys[0].maxX, minZ = m->polys[0].minZ, maxZ = m->polys[0].maxZ;
        double extent = 0;
        for (const Poly& p : m->polys) {
            minX = std::min(minX, p.minX);
            maxX = std::max(maxX, p.maxX);
            minZ = std::min(minZ, p.minZ);
            maxZ = std::max(maxZ, p.maxZ);
            // Takes the longer side of each polygon's bounds; the average of these becomes the
            // cell size.
            extent += std::max(p.maxX - p.minX, p.maxZ - p.minZ);
        }
        m->cell = std::max(1e-3f, static_cast<float>(extent / m->polys.size()));
        m->gx = minX;
        m->gz = minZ;
        m->nx = std::clamp(static_cast<int>((maxX - minX) / m->cell) + 1, 1, 1024);
        m->nz = std::clamp(static_cast<int>((maxZ - minZ) / m->cell) + 1, 1, 1024);
        // Capping the cell counts can leave the grid narrower than the mesh, so the cells grow
        // until it covers the whole width again. A width of 5000 with cells of 1 would need 5001
        // columns; it gets 1024, and the cell becomes about 4.883. The factor just above 1 keeps
        // the far border inside the last cell. This must be settled before polygons are sorted
        // into cells, as Nearest computes cell numbers with the same size.
        m->cell = std::max({m->cell, (maxX - minX) / m->nx * 1.0001f, (maxZ - minZ) / m->nz * 1.0001f});
        std::vector<std::vector<int>> cells(static_cast<std::size_t>(m->nx) * m->nz);
        for (int pi = 0; pi < static_cast<int>(m->polys.size()); ++pi) {
            const Poly& p = m->polys[pi];
            // Plain truncation is enough here because gx and gz are the smallest bounds, so the
            // difference is not negative. Nearest needs floor, since a query may start left of the
            // grid.
            const int x0 = std::clamp(static_cast<int>((p.minX - m->gx) / m->cell), 0, m->nx - 1);
            const int x1 = std::clamp(static_cast<int>((p.maxX - m->gx) / m->cell), 0, m->nx - 1);
            const int z0 = std::clamp(static_cast<int>((p.minZ - m->gz) / m->cell), 0, m->nz - 1);
            const int z1 = std::clamp(static_cast<int>((p.maxZ - m->gz) / m->cell), 0, m->nz - 1);
            for (int z = z0; z <= z1; ++z)
                for (int x = x0; x <= x1; ++x) cells[static_cast<std::size_t>(z) * m->nx + x].push_back(pi);
        }
        // Flattens the lists into one array: cell c owns cellPolys from cellStart[c] up to, not
        // including, cellStart[c + 1]. The lists {0}, {}, {0, 1} become starts 0, 1, 1, 3 and
        // polygons 0, 0, 1. The extra last entry gives the final cell its end.
        m->cellStart.reserve(cells.size() + 1);
        for (const auto& c : cells) {
            m->cellStart.push_back(static_cast<int>(m->cellPolys.size()));
            m->cellPolys.insert(m->cellPolys.end(), c.begin(), c.end());
        }
        m->cellStart.push_back(static_cast<int>(m->cellPolys.size()));
    }
    const std::size_t n = m->polys.size();
    // Stamps of 0 match no query number. g, parent and pos need no starting values, because a
    // search reads them only for polygons it has stamped itself.
    m->stamp.assign(n, 0);
    m->closed.assign(n, 0);
    m->g.resize(n);
    m->parent.resize(n);
    m->pos.resize(n);
    return m;
}

// The corners of the funnel through the portals (left, right), from lefts[0] to lefts.back().
void Funnel(const std::vector<Vector3>& lefts, const std::vector<Vector3>& rights, std::vector<Vector3>& out) {
    out.clear();
    const std::size_t n = lefts.size();
    Vector3 apex = lefts[0], left = lefts[0], right = rights[0];
    std::size_t apexI = 0, leftI = 0, rightI = 0;
    out.push_back(apex);
    for (std::size_t i = 1; i < n; ++i) {
        const Vector3 l = lefts[i], r = rights[i];
        // The right leg: tighten when r lies left of it, unless r crosses the left leg.
        if (Cross(apex, right, r) >= 0) {
            // While the leg still sits on the apex it has no direction, so the crossing test means
            // nothing and the point is taken as it is.
            if ((apex == right) || Cross(apex, left, r) < 0) {
                right = r;
                rightI = i;
            } else {
                apex = left;
                apexI = leftI;
                if (!(out.back() == apex)) out.push_back(apex);
                left = right = apex;
                leftI = rightI = apexI;
                // Goes back to the portal where the new apex was found, and the loop's ++i moves
                // on to the one after it. Portals already passed have to be looked at again,
                // because the legs they narrowed started from the old apex.
                i = apexI;
                continue;
            }
        }
        // The left leg, mirrored.
        if (Cross(apex, left, l) <= 0) {
            if ((apex == left) || Cross(apex, right, l) > 0) {
                left = l;
                leftI = i;
            } else {
                apex = right;
                apexI = rightI;
                if (!(out.back() == apex)) out.push_back(apex);
                left = right = apex;
                leftI = rightI = apexI;
                i = apexI;
                continue;
            }
        }
    }
    const Vector3 end = lefts[n - 1];
    // A start equal to the end still yields two corners, so a path from here has at least a first
    // and a last one.
    if (!(out.back() == end) || out.size() == 1) out.push_back(end);
}

}  // namespace

bool NavMesh::LoadJson(std::string_view json, std::string_view what) {
    std::string error;
    // Parsing builds a separate mesh, and Current is replaced only after it succeeds; a refused
    // text therefore cannot disturb the mesh in use.
    auto m = Parse(json, error);
    if (!m) {
        Console::LogError("NavMesh: " + std::string(what) + " is not a navigation mesh: " + error);
        return false;
    }
    Current() = std::move(m);
    return true;
}

bool NavMesh::LoadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Console::LogError("NavMesh: cannot read " + path);
        return false;
    }
    // Reads the whole file first and passes the path on as the name that an error message shows.
    std::stringstream ss;
    ss << in.rdbuf();
    return LoadJson(ss.str(), path);
}

void NavMesh::Clear() { Current().reset(); }

int NavMesh::PolygonCount() { return Current() ? static_cast<int>(Current()->polys.size()) : 0; }

bool NavMesh::SamplePosition(Vector3 source, NavMeshHit& hit, float maxDistance, int areaMask) {
    hit = NavMeshHit{};
    const Mesh* m = Current().get();
    if (!m) return false;
    Vector3 at;
    const int pi = m->Nearest(source, maxDistance, areaMask, at);
    if (pi < 0) return false;
    hit.position = at;
    // Measured from the source as given, in 3D, so it includes any height between the source and
    // the mesh.
    hit.distance = Vector3::Distance(source, at);
    hit.mask = m->polys[pi].areaBit;
    hit.hit = true;
    return true;
}

bool NavMesh::CalculatePath(Vector3 source, Vector3 target, int areaMask, NavMeshPath& path) {
    path.ClearCorners();
    const Mesh* m = Current().get();
    if (!m) return false;
    Vector3 start, goal;
    const int sp = m->Nearest(source, kQueryDistance, areaMask, start);
    if (sp < 0) return false;
    const int gp = m->Nearest(target, kQueryDistance, areaMask, goal);
    if (gp < 0) return false;

    // A* over the polygons; a polygon's point is where the search first entered it (the middle of
    // the edge crossed), the start polygon's the start.
    const std::uint32_t s = m->NextGen();
    auto& heap = m->heap;
    heap.clear();
    const auto greater = [](const std::pair<float, int>& a, const std::pair<float, int>& b) { return a.first > b.first; };
    m->stamp[sp] = s;
    m->g[sp] = 0;
    m->parent[sp] = -1;
    m->pos[sp] = start;
    m->closed[sp] = 0;
    heap.push_back({Vector3::Distance(start, goal), sp});
    int best = sp;
    float bestH = Vector3::Distance(start, goal);
    bool reached = false;
    while (!heap.empty()) {
        // `greater` makes the heap give up its smallest estimate first; the standard heap
        // functions would otherwise return the largest.
        std::pop_heap(heap.begin(), heap.end(), greater);
        const int cur = heap.back().second;
        heap.pop_back();
        // A polygon that gets a cheaper route is pushed again, not updated in place. The cheapest
        // copy comes out first and closes it, and the older copies are dropped here.
        if (m->closed[cur]) continue;
        m->closed[cur] = 1;
        // The search ends when the goal polygon is taken from the heap, not when it is first seen,
        // since a cheaper way into it may still turn up before then.
        if (cur == gp) {
            reached = true;
            best = gp;
            break;
        }
        const Poly& p = m->polys[cur];
        for (int e = 0; e < p.count; ++e) {
            const int nbp = m->nb[p.first + e];
            if (nbp < 0 || !(m->polys[nbp].areaBit & areaMask)) continue;
            const bool fresh = m->stamp[nbp] != s;
            if (!fresh && m->closed[nbp]) continue;
            const Vector3 mid = (m->V(p, e) + m->V(p, e + 1)) * 0.5f;
            // The entry point is fixed by the first edge the search crosses into the polygon. A
            // later route through another edge is costed to that same point and changes only the
            // cost and the parent.
            const Vector3 at = fresh ? mid : m->pos[nbp];
            float cost = m->g[cur] + Vector3::Distance(m->pos[cur], at);
            if (nbp == gp) cost += Vector3::Distance(at, goal);
            if (!fresh && cost >= m->g[nbp]) continue;
            m->stamp[nbp] = s;
            m->closed[nbp] = 0;
            m->g[nbp] = cost;
            m->parent[nbp] = cur;
            m->pos[nbp] = at;
            const float h = Vector3::Distance(at, goal);
            // Remembers the polygon whose entry point lies closest to the goal, in case the goal's
            // own polygon is never reached.
            if (h < bestH) {
                bestH = h;
                best = nbp;
            }
            heap.push_back({cost + h, nbp});
            std::push_heap(heap.begin(), heap.end(), greater);
        }
    }
    Vector3 end = goal;
    if (!reached) end = m->ClosestOnPoly(m->polys[best], target);

    // The polygons from start to end, then their portals (left, right seen in the direction of travel).
    auto& route = m->route;
    route.clear();
    // Follows the parents back to the start polygon, whose parent is -1; the list comes out last
    // to first and is then reversed.
    for (int p = best; p >= 0; p = m->parent[p]) route.push_back(p);
    std::reverse(route.begin(), route.end());
    auto& lefts = m->lefts;
    auto& rights = m->rights;
    // The start and the end go in as portals of no width, which is what Funnel expects. If both
    // lie in one polygon nothing comes between them and the path is a straight line.
    lefts.assign(1, start);
    rights.assign(1, start);
    for (std::size_t i = 0; i + 1 < route.size(); ++i) {
        const Poly& p = m->polys[route[i]];
        // Never -1 here: the search reached the next polygon through this one's `nb`, so such an
        // edge exists.
        const int e = m->EdgeTo(route[i], route[i + 1]);
        // Leaving a counter-clockwise polygon over edge (v_e, v_e+1): v_e+1 lies on the left.
        lefts.push_back(m->V(p, e + 1));
        rights.push_back(m->V(p, e));
    }
    lefts.push_back(end);
    rights.push_back(end);
    Funnel(lefts, rights, path.corners);
    path.status = reached ? NavMeshPathStatus::PathComplete : NavMeshPathStatus::PathPartial;
    return true;
}

bool NavMesh::Raycast(Vector3 source, Vector3 target, NavMeshHit& hit, int areaMask) {
    hit = NavMeshHit{};
    const Mesh* m = Current().get();
    if (!m) return false;
    Vector3 start;
    int cur = m->Nearest(source, kQueryDistance, areaMask, start);
    if (cur < 0) return false;
    const float dx = target.x - start.x, dz = target.z - start.z;
    float t = 0;  // how far along start → target the walk has come
    // A straight line enters a convex polygon at most once, so the polygon count bounds the walk.
    // The limit stops it if rounding sends it back and forth across an edge.
    for (int guard = 0; guard <= static_cast<int>(m->polys.size()); ++guard) {
        const Poly& p = m->polys[cur];
        // The edge the line leaves this polygon by: the nearest crossing of an edge it heads out of.
        int exitEdge = -1;
        float exitT = std::numeric_limits<float>::infinity();
        for (int e = 0; e < p.count; ++e) {
            const Vector3 a = m->V(p, e), b = m->V(p, e + 1);
            // Outward when the line heads to the right of edge a → b.
            const float denom = Cross(b.x - a.x, b.z - a.z, dx, dz);
            if (denom >= 0) continue;  // heading inward or along the edge
            // The fraction of the line at which it meets the edge. From (1, 1) to (5, 1) with the
            // edge (2, 0) to (2, 2), denom is -8 and the cross product above it -2, so te is 0.25
            // and the crossing lies at x = 2.
            const float te = Cross(b.x - a.x, b.z - a.z, a.x - start.x, a.z - start.z) / denom;
            if (te < exitT) {
                exitT = te;
                exitEdge = e;
            }
        }
        // No exit edge means the line has no length on the ground; an exit at 1 or later means the
        // target comes first. A target exactly on a wall therefore counts as reached.
        if (exitEdge < 0 || exitT >= 1) {
            const Vector3 q{target.x, m->HeightAt(p, target), target.z};
            hit.position = m->InsideXZ(p, target) ? q : m->ClosestOnPoly(p, target);
            hit.distance = Vector3::Distance(source, hit.position);
            hit.mask = p.areaBit;
            return false;
        }
        // Rounding can place an exit slightly before the previous one, and the maximum keeps the
        // walk from stepping back.
        t = std::max(t, exitT);
        const int next = m->nb[p.first + exitEdge];
        if (next < 0 || !(m->polys[next].areaBit & areaMask)) {
            const Vector3 a = m->V(p, exitEdge), b = m->V(p, exitEdge + 1);
            const float ex = b.x - a.x, ez = b.z - a.z, len2 = ex * ex + ez * ez;
            const float px = start.x + dx * t, pz = start.z + dz * t;
            // Only the height is taken from the edge, at the fraction u along it; x and z stay on
            // the ray.
            const float u = len2 > 0 ? std::clamp(((px - a.x) * ex + (pz - a.z) * ez) / len2, 0.0f, 1.0f) : 0.0f;
            const Vector3 onEdge{px, a.y + (b.y - a.y) * u, pz};
            hit.position = onEdge;
            // The right-hand side of a counter-clockwise edge faces out of the polygon: the edge
            // (0, 0) to (1, 0) gives (0, 0, -1).
            hit.normal = Vector3{b.z - a.z, 0, -(b.x - a.x)}.Normalized();
            hit.distance = Vector3::Distance(source, onEdge);
            hit.mask = p.areaBit;
            hit.hit = true;
            return true;
        }
        cur = next;
    }
    return false;
}

}  // namespace engine
