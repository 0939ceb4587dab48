/*
 * Divides a terrain into square cells that hold grass data, and picks the cells a camera can see.
 * The manager stores its cells in one flat list, row after row, and files data by world position;
 * the viewer builds a triangle on the ground from the camera and keeps the cells whose centres lie
 * in it. The grid itself starts at 0, 0, and only the viewer applies an offset to place it in the
 * world. The visible list holds pointers into the manager's cells, so it must be rebuilt after the
 * manager is initialized again or destroyed.
 */
#include "graphics/scene/space_manager.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/camera.h"
#include "platform/engine/console.h"
#include "platform/engine/transform.h"

namespace EngineExtend::SpaceManage::Tiled3D {

namespace {

// Cells a grid may hold: a terrain description asking for more makes no cells (and says so).
constexpr long long kMostCells = 1LL << 22;

// A quotient truncated toward zero as a cell count or cell coordinate, range-checked first.
int TruncatedCells(float value) {
    // Converting a float beyond int's range is undefined, so such values are capped first. NaN
    // fails the comparison and takes the negative cap, which Initialize turns into 0 cells.
    if (!std::isfinite(value)) return value > 0 ? static_cast<int>(kMostCells) : -static_cast<int>(kMostCells);
    if (value > static_cast<float>(kMostCells)) return static_cast<int>(kMostCells);
    if (value < -static_cast<float>(kMostCells)) return -static_cast<int>(kMostCells);
    return static_cast<int>(value);
}

// Twice the signed area of the triangle spanned by u and v; the sign tells on which side of u the
// vector v lies.
float Cross(engine::Vector2 u, engine::Vector2 v) { return u.x * v.y - u.y * v.x; }

}  // namespace

// ---- CSpaceManager ----

void CSpaceManager::Initialize(float fTerrainWidth, float fTerrainLength, float fGridSize) {
    // Only whole cells count: 105 by 52 with cells of 10 gives 10 x 5 cells, 50 nodes, and a grid
    // size of 100 by 50. Existing nodes and their data are discarded.
    m_vTerrainSize = {fTerrainWidth, fTerrainLength};
    m_fGridSize = fGridSize;
    m_fGridSizeHalf = fGridSize * 0.5f;
    m_iNumGridX = m_iNumGridY = 0;
    if (fGridSize > 0 && std::isfinite(fGridSize)) {
        m_iNumGridX = std::max(0, TruncatedCells(fTerrainWidth / fGridSize));
        m_iNumGridY = std::max(0, TruncatedCells(fTerrainLength / fGridSize));
        // Multiplied as long long because each side alone may reach the cap. Once this test is
        // passed, the int product further down can't overflow.
        if (static_cast<long long>(m_iNumGridX) * m_iNumGridY > kMostCells) {
            engine::Console::LogError("CSpaceManager.Initialize(): " + std::to_string(m_iNumGridX) + " x " +
                                      std::to_string(m_iNumGridY) + " cells are too many; the grid is left empty.");
            m_iNumGridX = m_iNumGridY = 0;
        }
    }
    m_vTerrainGridSize = {static_cast<float>(m_iNumGridX) * fGridSize, static_cast<float>(m_iNumGridY) * fGridSize};
    m_listNodes.clear();
    const int count = m_iNumGridX * m_iNumGridY;
    m_listNodes.reserve(static_cast<std::size_t>(count));
    // A node's number equals its position in the list, x + y * m_iNumGridX, the same formula as in
    // GetNode and ConvertPosToIndex.
    for (int i = 0; i < count; ++i) m_listNodes.emplace_back(i);
}

CSpaceManager::CNode* CSpaceManager::GetNode(int x, int y) {
    if (x < 0 || y < 0 || x >= m_iNumGridX || y >= m_iNumGridY) return nullptr;
    return &m_listNodes[static_cast<std::size_t>(x + y * m_iNumGridX)];
}

int CSpaceManager::ConvertPosToIndex(float world_pos_x, float world_pos_z) const {
    if (!(m_fGridSize > 0)) return -1;
    // Floor rather than truncation: -0.5 becomes -1 and is refused, where truncation would place
    // it in cell 0.
    const float fx = std::floor(world_pos_x / m_fGridSize);
    const float fy = std::floor(world_pos_z / m_fGridSize);
    // NaN compares false both ways: refused here too.
    if (!(fx >= 0) || !(fy >= 0) || !(fx < static_cast<float>(m_iNumGridX)) || !(fy < static_cast<float>(m_iNumGridY))) return -1;
    // With cells of 10 and 10 cells per row, position (25, 13) gives 2 + 1 * 10 = 12.
    return static_cast<int>(fx) + static_cast<int>(fy) * m_iNumGridX;
}

void CSpaceManager::AddObjectData(float world_pos_x, float world_pos_z, const GrassRendering::SNodeData& data) {
    const int index = ConvertPosToIndex(world_pos_x, world_pos_z);
    // Data outside the grid is dropped without a message.
    if (index < 0) return;
    m_listNodes[static_cast<std::size_t>(index)].Add(data);
}

void CSpaceManager::AddObjectData(float world_pos_x, float world_pos_z, const SObject& /*data*/) {
    (void)ConvertPosToIndex(world_pos_x, world_pos_z);
}

engine::Vector2 CSpaceManager::ConvertGridPosToWorldPos(int grid_x, int grid_y) const {
    // The half cell leads to the centre: cell (2, 1) of size 10 gives (25, 15). The coordinates
    // are not checked against the grid.
    return {static_cast<float>(grid_x) * m_fGridSize + m_fGridSizeHalf, static_cast<float>(grid_y) * m_fGridSize + m_fGridSizeHalf};
}

// Empties the cells but keeps the grid, so new data can be added at once; Destroy drops the cells
// themselves.
void CSpaceManager::Clear() {
    for (CNode& n : m_listNodes) n.Clear();
}

void CSpaceManager::Destroy() {
    m_listNodes.clear();
    m_listNodes.shrink_to_fit();
}

int CSpaceManager::FiledCount() const {
    int n = 0;
    for (const CNode& node : m_listNodes) n += static_cast<int>(node.m_listObjects.size());
    return n;
}

// ---- CCameraViewer ----

engine::Camera* CCameraViewer::bind_camera() const { return m_BindCamera.Get(); }
void CCameraViewer::set_bind_camera(engine::Camera* camera) { m_BindCamera = camera; }

void CCameraViewer::Update(const CSpaceManager& space, float fClipDistance, float offset_x, float offset_y, float offset_z) {
    // Cleared before the camera test, so that without a camera the list is empty instead of left
    // from the last call. The view range must then be updated before culling, which tests against
    // it.
    m_listVisibleNodes.clear();
    if (!m_BindCamera.Get()) return;
    UpdateViewRange(space.grid_size(), fClipDistance);
    CullObject(space, fClipDistance, offset_x, offset_y, offset_z);
}

void CCameraViewer::UpdateViewRange(float e, float c) {
    engine::Camera* camera = m_BindCamera.Get();
    if (!camera) return;
    const engine::Transform* t = camera->GetTransform();
    const engine::Vector3 forward = t->TransformDirection(engine::Vector3::Forward());
    const engine::Vector3 right = t->TransformDirection(engine::Vector3::Right());
    constexpr float kDegToRad = 3.14159265358979323846f / 180.0f;
    // Width of the view at the clip distance: a field of view of 90 degrees, aspect 1.5 and
    // distance 100 give 300.
    const float w = 2.0f * c * std::tan(camera->FieldOfView() * 0.5f * kDegToRad) * camera->Aspect();
    engine::Vector3 p0 = t->Position();
    engine::Vector3 p1 = p0 + forward * c - right * (w * 0.5f);
    engine::Vector3 p2 = p1 + right * w;
    // Widens the triangle by one cell, since only cell centres are tested and a cell can reach
    // into view with its centre outside. In the example above, with cells of 10, the apex moves
    // back 10 and the far corners stand 160 to each side.
    p0 = p0 - forward * e;
    p1 = p1 - right * e;
    p2 = p2 + right * e;
    m_ViewRange3D = {p0, p1, p2};
    m_ViewRange2D = {{p0.x, p0.z}, {p1.x, p1.z}, {p2.x, p2.z}};
}

void CCameraViewer::CullObject(const CSpaceManager& space, float c, float offset_x, float /*offset_y*/, float offset_z) {
    engine::Camera* camera = m_BindCamera.Get();
    const float size = space.grid_size();
    if (!camera || !(size > 0)) return;
    const engine::Vector3 pos = camera->GetTransform()->Position();
    // From here the camera is in the grid's own coordinates. The height offset plays no part.
    const float dx = pos.x - offset_x;
    const float dz = pos.z - offset_z;
    const engine::Vector2 terrain = space.terrain_size();
    // Leaves early when the camera is farther than the clip distance outside the terrain. NaN
    // slips through, as its comparisons are false, hence the next line.
    if (dx < -c || dz < -c || dx > terrain.x + c || dz > terrain.y + c) return;
    if (!(dx == dx) || !(dz == dz) || !(c == c)) return;  // NaN: nothing to see
    const int r = TruncatedCells(c / size);
    const int cx = TruncatedCells(dx / size);
    const int cy = TruncatedCells(dz / size);
    // Only cells of the grid are tested: the loops skip the square's part outside it, which keeps
    // the order (x outer, z inner) and the result.
    const int nx = space.num_grid_x(), ny = space.num_grid_y();
    // With distance 35, cells of 10, the camera at 42 and 6 cells across, r is 3 and cx is 4, so i
    // runs from -3 to 1 and x from 1 to 5. If the square misses the grid, the upper bound falls
    // below the lower and the loop doesn't run.
    const long long iLo = std::max<long long>(-static_cast<long long>(r), -static_cast<long long>(cx));
    const long long iHi = std::min<long long>(r, static_cast<long long>(nx) - 1 - cx);
    const long long jLo = std::max<long long>(-static_cast<long long>(r), -static_cast<long long>(cy));
    const long long jHi = std::min<long long>(r, static_cast<long long>(ny) - 1 - cy);
    const auto& nodes = space.nodes();
    const CViewRange2D& tri = m_ViewRange2D;
    for (long long i = iLo; i <= iHi; ++i) {
        const int x = static_cast<int>(cx + i);
        for (long long j = jLo; j <= jHi; ++j) {
            const int y = static_cast<int>(cy + j);
            const engine::Vector2 centre = space.ConvertGridPosToWorldPos(x, y);
            // The offset is added back because the triangle is in world coordinates.
            if (CheckPtInTri({offset_x + centre.x, offset_z + centre.y}, tri.m_Pos0, tri.m_Pos1, tri.m_Pos2))
                m_listVisibleNodes.push_back(&nodes[static_cast<std::size_t>(x + y * nx)]);
        }
    }
}

bool CCameraViewer::CheckPtInTri(engine::Vector2 p, engine::Vector2 t0, engine::Vector2 t1, engine::Vector2 t2) {
    // Multiplying by the triangle's own sign makes the test work for either winding. For (0, 0),
    // (4, 0), (0, 4) and the point (1, 1), `a` is 16 and the three products are 4, 4 and 8 times
    // that, so it is inside. Points exactly on an edge give 0 and count as outside.
    const float a = Cross(t1 - t0, t2 - t0);
    return Cross(t0 - t2, p - t2) * a > 0 && Cross(t1 - t0, p - t0) * a > 0 && Cross(t2 - t1, p - t2) * a > 0;
}

}  // namespace EngineExtend::SpaceManage::Tiled3D
