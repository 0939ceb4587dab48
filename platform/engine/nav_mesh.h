// The navigation mesh: one walkable mesh of convex polygons on the ground (y up), with path
// queries over polygon adjacency (A* on the polygons, then a funnel pass for the corners), the
// nearest mesh point within a radius and a ray along the mesh.
//
// The mesh's text form (JSON):
//   {"vertices": [[x, y, z], ...],
//    "polygons": [[i0, i1, i2, ...] | {"indices": [i0, i1, ...], "area": a}, ...]}
// Polygons are convex seen from above (x-z), of at least three vertex indices, either winding;
// `area` (0 to 31, default 0) puts the polygon in navigation area a, selected by bit a of an area
// mask (mask 1: the first area only). Two polygons are neighbours when they share an edge, i.e.
// the same two vertex indices. A text that breaks any of this is refused with a console error and
// the mesh in use stays as it was.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/value_types.h"

namespace engine {

struct NavMeshHit {
    Vector3 position;
    Vector3 normal;      // Raycast: the wall's outward direction on the ground; else zero
    float distance = 0;  // from the query's source
    int mask = 0;        // the area bit of the polygon found
    bool hit = false;
};

enum class NavMeshPathStatus { PathComplete = 0, PathPartial = 1, PathInvalid = 2 };

// The result of a path query: its status and its corners, from the start to the end.
class NavMeshPath {
public:
    NavMeshPathStatus status = NavMeshPathStatus::PathInvalid;
    std::vector<Vector3> corners;
    void ClearCorners() {
        corners.clear();
        status = NavMeshPathStatus::PathInvalid;
    }
};

class NavMesh {
public:
    static constexpr int AllAreas = -1;
    // How far a path query's start and end may lie from the mesh to be placed on it.
    static constexpr float kQueryDistance = 1.0f;

    // Replaces the mesh with the one the text describes; false (console error naming `what`) when
    // it is not a valid mesh, the mesh in use then unchanged.
    static bool LoadJson(std::string_view json, std::string_view what = "navigation mesh");
    static bool LoadFile(const std::string& path);
    static void Clear();  // no mesh: every query fails
    static int PolygonCount();

    // The mesh point nearest to source (3D distance) within maxDistance among the polygons of
    // areaMask: inside a polygon seen from above, the point on it straight below or above the
    // source; else the nearest point of its edges. False (hit cleared) when none is that near.
    static bool SamplePosition(Vector3 source, NavMeshHit& hit, float maxDistance, int areaMask);
    // A path from source to target over the polygons of areaMask; both are first placed on the
    // mesh (SamplePosition within kQueryDistance). The corners start at the placed source and end
    // at the placed target (PathComplete), or, when the target's polygon cannot be reached, at
    // the reachable point nearest to it (PathPartial). False, with the path's corners cleared and
    // PathInvalid, when either end is off the mesh.
    static bool CalculatePath(Vector3 source, Vector3 target, int areaMask, NavMeshPath& path);
    // Walks the straight line (seen from above) from source to target along the mesh: true at the
    // first wall (an edge without a neighbour of areaMask), hit.position the crossing; false when
    // target is reached, hit.position then the target on the mesh. False, hit cleared, when the
    // source is off the mesh.
    static bool Raycast(Vector3 source, Vector3 target, NavMeshHit& hit, int areaMask);
};

}  // namespace engine
