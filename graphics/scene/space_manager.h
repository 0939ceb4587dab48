// A flat terrain cut into square cells, each holding the render records filed under its ground
// position, and a camera viewer that collects the cells whose centres lie inside a ground triangle
// covering what the camera sees up to a clip distance.
//
// Coordinates: the grid's are relative to the terrain's origin (its corner of smallest x and z);
// the grid's x is world x, its y is world z. Cell (x, y) is node x + y * num_grid_x. A cell keeps
// its records by value, in filing order, in one contiguous array; clearing keeps the storage.
#pragma once

#include <any>
#include <vector>

#include "platform/engine/object.h"
#include "platform/engine/render_math.h"
#include "platform/engine/value_types.h"

namespace engine {
class Camera;
}

namespace GrassRendering {

// The payload filed in a cell: a placement relative to the terrain origin and a colour.
struct SNodeData {
    engine::Matrix4x4 world = engine::Matrix4x4::Identity();
    engine::Color color;
};

}  // namespace GrassRendering

namespace EngineExtend::SpaceManage::Tiled3D {

class CSpaceManager {
public:
    class CNode {
    public:
        explicit CNode(int index) : m_iIndex(index) {}
        int index() const { return m_iIndex; }
        const std::vector<GrassRendering::SNodeData>& objects() const { return m_listObjects; }
        void Add(const GrassRendering::SNodeData& record) { m_listObjects.push_back(record); }
        void Clear() { m_listObjects.clear(); }

        int m_iIndex;
        std::vector<GrassRendering::SNodeData> m_listObjects;
    };
    // A boxed untyped value; nothing reads it.
    struct SObject {
        explicit SObject(std::any d) : data(std::move(d)) {}
        std::any data;
    };

    // Cell counts = width (length) / cell size, truncated; the nodes made again, empty, node i
    // with index i.
    void Initialize(float fTerrainWidth, float fTerrainLength, float fGridSize);
    CNode* GetNode(int x, int y);  // none outside the grid
    // floor(x / size) + floor(z / size) * num_grid_x; -1 outside the grid.
    int ConvertPosToIndex(float world_pos_x, float world_pos_z) const;
    // Files a copy into the cell under the position; outside the grid it is dropped.
    void AddObjectData(float world_pos_x, float world_pos_z, const GrassRendering::SNodeData& data);
    // Works out the cell and stores nothing (an untyped value has no cell record).
    void AddObjectData(float world_pos_x, float world_pos_z, const SObject& data);
    // The cell's centre, relative to the terrain origin.
    engine::Vector2 ConvertGridPosToWorldPos(int grid_x, int grid_y) const;
    void Clear();    // every cell emptied; the cells stay
    void Destroy();  // the cells dropped

    engine::Vector2 terrain_size() const { return m_vTerrainSize; }
    engine::Vector2 terrain_grid_size() const { return m_vTerrainGridSize; }
    int num_grid_x() const { return m_iNumGridX; }
    int num_grid_y() const { return m_iNumGridY; }
    float grid_size() const { return m_fGridSize; }
    float grid_size_half() const { return m_fGridSizeHalf; }
    const std::vector<CNode>& nodes() const { return m_listNodes; }
    // Records filed in every cell together.
    int FiledCount() const;

private:
    engine::Vector2 m_vTerrainSize{0, 0};
    engine::Vector2 m_vTerrainGridSize{0, 0};
    int m_iNumGridX = 0;
    int m_iNumGridY = 0;
    float m_fGridSize = 0;
    float m_fGridSizeHalf = 0;
    std::vector<CNode> m_listNodes;
};

struct CViewRange3D {
    engine::Vector3 m_Pos0, m_Pos1, m_Pos2;
};
struct CViewRange2D {
    engine::Vector2 m_Pos0, m_Pos1, m_Pos2;  // (x, z)
};

class CCameraViewer {
public:
    CCameraViewer() = default;
    explicit CCameraViewer(engine::Camera* camera) { set_bind_camera(camera); }

    engine::Camera* bind_camera() const;
    void set_bind_camera(engine::Camera* camera);
    const CViewRange2D& view_range_2d() const { return m_ViewRange2D; }
    const CViewRange3D& view_range_3d() const { return m_ViewRange3D; }
    // The cells found by the last Update, column by column (x outer, z inner) around the camera.
    const std::vector<const CSpaceManager::CNode*>& visible_nodes() const { return m_listVisibleNodes; }

    // Empties the visible list; with a camera bound builds the view range (the grid's cell size as
    // margin) and culls. The offset is the terrain origin in world space (offset_y plays no part).
    void Update(const CSpaceManager& space, float fClipDistance, float offset_x, float offset_y, float offset_z);
    // P0 the camera's position, P1/P2 the far corners at the clip distance (the view's width there
    // from the vertical field of view and the aspect), widened by the margin.
    void UpdateViewRange(float view_range_extend, float fClipDistance);
    void CullObject(const CSpaceManager& space, float fClipDistance, float offset_x, float offset_y, float offset_z);
    // Strictly inside: a point on an edge, or any point of a degenerate triangle, is outside.
    static bool CheckPtInTri(engine::Vector2 pos, engine::Vector2 tri0, engine::Vector2 tri1, engine::Vector2 tri2);

private:
    engine::Ref<engine::Camera> m_BindCamera;
    CViewRange2D m_ViewRange2D;
    CViewRange3D m_ViewRange3D;
    std::vector<const CSpaceManager::CNode*> m_listVisibleNodes;
};

}  // namespace EngineExtend::SpaceManage::Tiled3D
