// CVertexMorpher blends a base mesh toward up to ten target meshes (blend shapes) on the processor
// and shows the result through its object's mesh filter: each target adds (target - base) × factor
// to the positions, normals and colours. Targets match base vertices by index (Type::Point) or,
// when exported in another vertex order, by equal values of the third UV set (Type::UV, through
// CVertexUV). Work is done only when the base, the slot count, a target or a factor changed; the
// work buffers and base copies are made once per base and reused by every rebuild.
//
// Each shape keeps its own deltas in both modes (a UV target's deltas are mapped onto the base's
// vertices when it is synchronised), and a factor change re-blends once.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/mesh.h"
#include "platform/engine/routine.h"
#include "platform/engine/value_types.h"

// The base vertex indices that share one UV key.
class CVertexUVItems {
public:
    std::vector<int> m_list;
    void Add(int index) { m_list.push_back(index); }
};

// Maps target vertices onto base vertices through the third UV set. The key of a coordinate is the
// 32-bit hash of its text "x,y" (shortest round-trip form of each component).
class CVertexUV {
public:
    static std::uint32_t Key(engine::Vector2 uv);

    std::unordered_map<std::uint32_t, CVertexUVItems> uvs;
    std::vector<engine::Vector3> basePos, baseNormal;
    std::vector<engine::Color> baseColor;
    // Per base vertex: target - base of the target synchronised last.
    std::vector<engine::Vector3> resultPos, resultNormal;
    std::vector<engine::Color> resultColor;
    std::string ssd;        // text of the last key made
    std::uint32_t hash = 0;  // the last key

    void Init(const std::vector<engine::Vector2>& uv, const std::vector<engine::Vector3>& vertices,
              const std::vector<engine::Vector3>& normals, const std::vector<engine::Color>& colors);
    // Target vertex i moves every base vertex of its key's group. A key no base vertex has logs
    // "wtf?!!!" and that vertex is skipped; base vertices no target vertex matches keep their deltas.
    // The caller checks that vertex and normal (and colors, when not empty) cover uv.
    void SyncData(const std::vector<engine::Vector2>& uv, const std::vector<engine::Vector3>& vertex,
                  const std::vector<engine::Vector3>& normal, const std::vector<engine::Color>& colors);
    void Release();

private:
    std::uint32_t MakeKey(engine::Vector2 uv);
};

namespace VertexMorpher {

enum class Type { Point = 0, UV = 1 };

class CBlendShape {
public:
    std::shared_ptr<engine::Mesh> m_Mesh;
    float m_BlendFactor = 0;
    int m_iOldMeshID = -1;     // target last synchronised, -1 none
    float m_fBlendOld = -1;    // factor at the last synchronisation
    std::vector<engine::Vector3> m_avDeltaVertices, m_avDeltaNormals;
    std::vector<engine::Color> m_avDeltaColor;
    std::vector<engine::Vector2> m_uv;  // the target's third UV set

    const std::vector<engine::Vector3>& delta_vertices() const { return m_avDeltaVertices; }
    const std::vector<engine::Vector3>& delta_normals() const { return m_avDeltaNormals; }
    const std::vector<engine::Color>& delta_colors() const { return m_avDeltaColor; }
    const std::vector<engine::Vector2>& delate_uvs() const { return m_uv; }
    // The target's own arrays (empty without a target).
    const std::vector<engine::Vector3>& base_vertices() const;
    const std::vector<engine::Vector3>& base_normal() const;
    const std::vector<engine::Color>& base_color() const;

    bool IsChanged();
    bool IsChangedFactor() const;
    bool IsChangedModel();
    // Index matching against the base arrays. A target with fewer vertices, normals or colours
    // than the base logs one error naming it and contributes nothing until it changes.
    void SyncData(const std::vector<engine::Vector3>* basePos, const std::vector<engine::Vector3>* baseNor,
                  const std::vector<engine::Color>* baseColor);
    void SyncDataForUV();
    void Reset();  // no target synchronised, no deltas

private:
    int MeshId() const { return m_Mesh ? m_Mesh->GetInstanceID() : -1; }
    void ReadUV();
};

class CVertexMorpher : public engine::Behaviour {
public:
    static constexpr int kSlots = 10;
    CVertexMorpher() = default;
    // A copy (a clone of its object) takes the editor's values; the run-time state starts anew.
    CVertexMorpher(const CVertexMorpher& o)
        : engine::Behaviour(o), m_BaseShape(o.m_BaseShape), m_type(o.m_type), m_iBlendShapesCount(o.m_iBlendShapesCount),
          m_BlendShapeMesh(o.m_BlendShapeMesh), m_BlendShapeFactor(o.m_BlendShapeFactor) {}

    std::shared_ptr<engine::Mesh> m_BaseShape;
    Type m_type = Type::UV;
    int m_iBlendShapesCount = 0;
    // Slots 01 … 10 and their factors (index 0 is slot 01).
    std::array<CBlendShape, kSlots> m_BlendShapeMesh;
    std::array<float, kSlots> m_BlendShapeFactor{};

    // ---- run time ----
    std::vector<CBlendShape*> m_listBlendShapes;
    std::shared_ptr<engine::Mesh> m_Dynamic;  // the mesh shown
    engine::MeshFilter* mesh_filter = nullptr;
    bool isInit = false;
    std::unique_ptr<CVertexUV> m_vtUV;
    int m_iOldBlendShapesCount = 0;
    int m_iOldBaseShapeID = -1;
    std::vector<engine::Vector3> m_avBaseShapeVertices, m_avBaseShapeNormals;
    std::vector<engine::Color> m_avBaseShapeColor;
    std::vector<engine::Vector3> m_avVerticesBuffer, m_avNormalsBuffer;
    std::vector<engine::Color> m_avColorBuffer;
    bool m_bHasBaseCopies = false;  // the base copies and buffers exist (they may still be empty arrays)

    // Editor reset: RefreshData runs 0.3 s later.
    void Reset();
    // Prepares the base again and synchronises every shape in the list through the matcher.
    void RefreshData();
    // Without a base: outputs and copies none, 0. Otherwise the outputs are the base's vertices and
    // normals, the copies are made, the shown mesh takes the base's arrays; the triangle index count.
    int RefreshBaseShapeVertexMorph(std::vector<engine::Vector3>& pos, std::vector<engine::Vector3>& nor);
    bool CreateBaseShapeVertexMorph();
    void ReleaseTemp();
    bool CheckBlendShapeChanged();
    void RefreshBlendShape();

    // Rebuilds made by this morpher, and by all of them (for change-detection checks).
    int RebuildCount() const { return rebuilds_; }
    static std::uint64_t TotalRebuilds() { return total_rebuilds_; }

    // One frame's work (what Update does); public for hand-driven loops.
    void Tick();

protected:
    void Awake() override;
    void Update() override { Tick(); }
    void OnDestroy() override;

private:
    engine::Routine RefreshLater();
    void CopyBase();  // base copies and buffers from the base mesh
    void ClearBaseCopies();  // the base copies only (the buffers stay)
    int rebuilds_ = 0;
    static inline std::uint64_t total_rebuilds_ = 0;
};

}  // namespace VertexMorpher
