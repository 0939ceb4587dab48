// A scene's grass: tufts (position on the terrain, turn about y, height scale, colour) filed into a
// tiled grid once per change, culled against the main camera each frame and drawn by instancing,
// one colour per instance, with wind and up to two collision bodies passed as global shader values.
//
// Per frame (LateUpdate, after the collision agents' uploads in Update): bind the main camera, cull
// the grid with the clip distance, and when IsRenderer is on send every record of the visible cells
// (cell order, then filing order) to the instanced renderer, offset by the terrain origin.
// The collision ring holds two slots: uploads write at the pointer (wrapping), so a frame passes
// its last two uploads; slots from the frame's upload count on hold the far-away default.
#pragma once

#include <memory>
#include <random>
#include <vector>

#include "graphics/scene/instance_renderer.h"
#include "graphics/scene/space_manager.h"
#include "platform/engine/component.h"
#include "platform/engine/curve.h"

namespace GrassRendering {

// One saved tuft; `pos` is relative to the terrain origin.
struct ObjctInfo {
    engine::Vector3 pos;
    float rot_y = 0;
    float scale_y = 1;
    engine::Vector3 col{1, 1, 1};
};

enum class BrushMode { Grass = 0, Color = 1 };

class CGrassInstanceRenderer final : public EngineExtend::Graphic::CInstanceRenderer {
public:
    // The record's matrix moved by (x, y, z) and its colour at the pointer, then CheckBuffer().
    bool SendInstanceData(const SNodeData& data, float x, float y, float z);
    bool SendInstanceData(const engine::Matrix4x4& matrix, const engine::Color& color);
    // Attaches the command buffer to `camera` after the transparent pass; the mode stays.
    void SetCommandBufferEvent(engine::Camera* camera);
    const std::vector<engine::Vector4>& colors() const { return m_acColors; }
    int color_id() const { return m_iColorID; }

protected:
    bool OnInitialized() override;
    void OnDestroyed() override;
    void OnBufferSizeChanged() override;
    void OnInstanceDataUpload() override;

private:
    int m_iColorID = 0;
    std::vector<engine::Vector4> m_acColors;
};

class CGrassRenderer final : public engine::Behaviour {
public:
    static CGrassRenderer* instance();
    static inline bool IsRenderer = true;  // drawing on or off for all grass

    // Saved in the scene (the defaults of a new component).
    std::shared_ptr<engine::Mesh> m_Mesh;
    float m_fGrassHeight = 1;
    float m_fGrassSize = 0.1f;
    engine::Color m_ColorTop{0, 0, 0, 0}, m_ColorMid{0, 0, 0, 0}, m_ColorButtom{0, 0, 0, 0};
    bool m_bReceiveShadows = true;
    engine::Color m_ColorShadow{0, 0, 0, 1};
    float m_fShadowIntensity = 0.5f;
    float m_fWindDir = 0, m_fWindForce = 0, m_fSwaySpeed = 0, m_fSwayRange = 0;
    float m_fClipDistance = 100;
    int m_TerrainLayer = 0;
    engine::Vector2 m_vTerrainOffset{0, 0};  // (x, z) from the component's position
    engine::Vector2 m_vTerrainSize{100, 100};
    float m_fGridSize = 5;
    std::vector<ObjctInfo> m_listObjctInfos;
    BrushMode m_eBrushMode = BrushMode::Grass;
    float m_fBrushRadius = 1;
    int m_iDensity = 1;
    float m_fSpacing = 0.1f;

    CGrassRenderer() = default;
    CGrassRenderer(const CGrassRenderer& o);  // the saved fields; run-time state is made anew

    // Space manager made when missing, its grid initialized with the cell size, tufts filed again.
    void Initialize(float fTerrainWidth, float fTerrainLength);
    void GetOffset(float& x, float& y, float& z) const;  // position + (offset.x, 0, offset.y)
    void RefreshSpaceNode();
    void UploadCollisionInfo(engine::Vector3 pos, float range, float force, float sway_speed);
    void Render();
    // The frame's work (what LateUpdate runs): bind the main camera, cull, and draw when on.
    void UpdateFrame();

    // Painting, positions in world space. AddGrass refuses (false) a tuft within the spacing of
    // another on the ground plane (distance <= spacing).
    bool AddGrass(engine::Vector3 pos, float rot_y, float scale_y);
    void DelGrass(int index);  // the grid follows, so the tuft is no longer drawn
    void DelGrass(engine::Vector3 pos);  // brush: at most `density` tufts in the radius, at random
    void DelAll();
    void DelRepeat();
    void FillGrassColor(engine::Vector3 pos, engine::Color col);  // alpha ignored

    engine::Mesh* mesh() const { return m_Mesh.get(); }
    int terrain_layer() const { return m_TerrainLayer; }
    float grid_size() const { return m_fGridSize; }
    BrushMode brush_mode() const { return m_eBrushMode; }
    void set_brush_mode(BrushMode m) { m_eBrushMode = m; }
    float brush_radius() const { return m_fBrushRadius; }
    void set_brush_radius(float r) { m_fBrushRadius = r; }
    int density() const { return m_iDensity; }
    void set_density(int d) { m_iDensity = d; }
    float spacing() const { return m_fSpacing; }
    void set_spacing(float s) { m_fSpacing = s; }
    EngineExtend::SpaceManage::Tiled3D::CSpaceManager* space_manager() const { return m_SpaceManager.get(); }
    EngineExtend::SpaceManage::Tiled3D::CCameraViewer* camera_viewer() const { return m_CameraViewer.get(); }
    const std::shared_ptr<engine::Material>& material() const { return m_Material; }
    CGrassInstanceRenderer* renderer() const { return m_Renderer.get(); }
    const engine::Vector4* collision_positions() const { return m_avCollisionPositions; }
    const engine::Vector4* collision_infos() const { return m_avCollisionInfos; }
    int collision_pointer() const { return m_iCollisionInfoPointer; }
    int collision_counter() const { return m_iCollisionInfoCounter; }

protected:
    void Awake() override;
    void Start() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    void File(const ObjctInfo& tuft, engine::Color color);

    std::unique_ptr<EngineExtend::SpaceManage::Tiled3D::CSpaceManager> m_SpaceManager;
    std::unique_ptr<EngineExtend::SpaceManage::Tiled3D::CCameraViewer> m_CameraViewer;
    std::shared_ptr<engine::Material> m_Material;
    int m_idColorTop = 0, m_idColorMid = 0, m_idColorButtom = 0, m_idColorShadow = 0, m_idShadowIntensity = 0, m_idDistance = 0;
    int m_idWindDir = 0, m_idWindInfo = 0, m_idCollisionPosition = 0, m_idCollisionInfo = 0;
    engine::Vector2 m_vWindDir{0, 0};
    engine::Vector4 m_vWindInfo{0, 0, 0, 0};
    engine::Vector4 m_avCollisionPositions[2];
    engine::Vector4 m_avCollisionInfos[2];
    int m_iCollisionInfoPointer = 0;
    int m_iCollisionInfoCounter = 0;
    engine::Vector4 m_DefaultCollisionInfo{-10000, -10000, -10000, -10000};
    std::unique_ptr<CGrassInstanceRenderer> m_Renderer;
    engine::SeededRandom m_Random{0x9e3779b97f4a7c15ULL};
};

// Bends the grass around its object: each frame, while a grass renderer exists, uploads its world
// position with its range, force and sway speed.
class CGrassCollisionAgent final : public engine::Behaviour {
public:
    float m_Range = 2;
    float m_Force = 8;
    float m_SwaySpeed = 0.1f;

protected:
    void Update() override;
};

class CGrassMeshGenerater {
public:
    enum class GRASS_MESH_TYPE { GM_TYPE_0 = 0 };
    // A tuft: the tip (0, height, 0) over three foot points at radius `size`, 120 degrees apart;
    // three triangles. Any other kind gives none.
    static std::shared_ptr<engine::Mesh> Generate(GRASS_MESH_TYPE e, float height, float size);
};

}  // namespace GrassRendering
