/*
 * Keeps a list of saved grass tufts, files them into a grid and sends the visible ones to an
 * instanced renderer each frame. The saved list is the source of truth: the painting methods edit
 * it and then bring the grid in line, mostly by clearing and filing everything again. Tuft
 * positions stay relative to the terrain origin throughout, and the origin is added only when
 * records are sent. Awake builds the renderer, grid and viewer, Start builds the material, and
 * LateUpdate culls and draws. Collision agents reach the renderer through a single registered
 * instance and must upload before that frame's Render, which empties the ring.
 */
#include "graphics/scene/grass_renderer.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/engine/camera.h"
#include "platform/engine/command_buffer.h"
#include "platform/engine/console.h"
#include "platform/engine/game_object.h"
#include "platform/engine/instanced_draw.h"
#include "platform/engine/system_info.h"
#include "platform/engine/transform.h"

namespace GrassRendering {

namespace {

using engine::Color;
using engine::Matrix4x4;
using engine::Vector3;
using engine::Vector4;

// Names kept once, so that a frame builds no text.
const std::string& InstanceColorName() {
    static const std::string s = "_InstanceColor";
    return s;
}
const std::string kColorTop = "_ColorTop", kColorMid = "_ColorMid", kColorButtom = "_ColorButtom", kColorShadow = "_ColorShadow",
                  kShadowIntensity = "_fShadowIntensity", kDistance = "_fDistance", kWindDir = "g_vWindDir",
                  kWindInfo = "g_vWindInfo", kCollisionPosition = "g_avCollisionPosition", kCollisionInfo = "g_avCollisionInfo";

engine::Ref<CGrassRenderer>& Instance() {
    static engine::Ref<CGrassRenderer> r;
    return r;
}

// Ignores height and stays squared, so callers compare it with a squared radius or spacing.
float GroundDistanceSq(const Vector3& a, const Vector3& b) {
    const float dx = a.x - b.x, dz = a.z - b.z;
    return dx * dx + dz * dz;
}

}  // namespace

// ---- CGrassInstanceRenderer ----

bool CGrassInstanceRenderer::OnInitialized() {
    m_iColorID = engine::ShaderProperty::PropertyToID(InstanceColorName());
    return true;
}

void CGrassInstanceRenderer::OnDestroyed() {
    m_acColors.clear();
    m_acColors.shrink_to_fit();
}

// Keeps one colour slot for each matrix slot; the send methods drop a record whose index lies
// outside either array.
void CGrassInstanceRenderer::OnBufferSizeChanged() { m_acColors.assign(static_cast<std::size_t>(m_iBufferSize), Vector4{}); }

void CGrassInstanceRenderer::OnInstanceDataUpload() {
    if (!m_MaterialProperty) return;
    // The block's array, once it holds one of the batch's size, is rewritten in its own storage (it
    // is a value of the block's map, never the empty one GetVectorArray gives for a missing name).
    const std::vector<Vector4>& held = m_MaterialProperty->GetVectorArray(InstanceColorName());
    // The sizes differ on the first upload and after a buffer resize; those cases fall through to
    // SetVectorArray, which gives the block an array of the new size for later uploads to
    // overwrite.
    if (!m_acColors.empty() && held.size() == m_acColors.size()) {
        std::copy(m_acColors.begin(), m_acColors.end(), const_cast<std::vector<Vector4>&>(held).begin());
        return;
    }
    m_MaterialProperty->SetVectorArray(InstanceColorName(), m_acColors);
}

// Adding to the last matrix column moves the tuft after its own turn and scale: a record at (3, 0,
// 4) with offset (10, 2, 20) is drawn at (13, 2, 24). The filed record is not changed, so moving
// the terrain object needs no new filing.
bool CGrassInstanceRenderer::SendInstanceData(const SNodeData& data, float x, float y, float z) {
    const auto at = static_cast<std::size_t>(m_iBufferPointer);
    if (at < m_amMatrixs.size() && at < m_acColors.size()) {
        Matrix4x4& m = m_amMatrixs[at];
        m = data.world;
        m(0, 3) += x;
        m(1, 3) += y;
        m(2, 3) += z;
        m_acColors[at] = {data.color.r, data.color.g, data.color.b, data.color.a};
    }
    return CheckBuffer();
}

bool CGrassInstanceRenderer::SendInstanceData(const Matrix4x4& matrix, const Color& color) {
    const auto at = static_cast<std::size_t>(m_iBufferPointer);
    if (at < m_amMatrixs.size() && at < m_acColors.size()) {
        m_amMatrixs[at] = matrix;
        m_acColors[at] = {color.r, color.g, color.b, color.a};
    }
    return CheckBuffer();
}

void CGrassInstanceRenderer::SetCommandBufferEvent(engine::Camera* camera) {
    if (camera) camera->AddCommandBuffer(kBufferEvent, m_cb());
}

// ---- CGrassRenderer ----

CGrassRenderer* CGrassRenderer::instance() { return Instance().Get(); }

// Written out by hand because the run-time state sits in unique_ptr members, which cannot be
// copied. A new saved field must be added to this list too, or copies silently fall back to its
// default. The mesh is shared with the source, not duplicated.
CGrassRenderer::CGrassRenderer(const CGrassRenderer& o)
    : engine::Behaviour(o),
      m_Mesh(o.m_Mesh),
      m_fGrassHeight(o.m_fGrassHeight),
      m_fGrassSize(o.m_fGrassSize),
      m_ColorTop(o.m_ColorTop),
      m_ColorMid(o.m_ColorMid),
      m_ColorButtom(o.m_ColorButtom),
      m_bReceiveShadows(o.m_bReceiveShadows),
      m_ColorShadow(o.m_ColorShadow),
      m_fShadowIntensity(o.m_fShadowIntensity),
      m_fWindDir(o.m_fWindDir),
      m_fWindForce(o.m_fWindForce),
      m_fSwaySpeed(o.m_fSwaySpeed),
      m_fSwayRange(o.m_fSwayRange),
      m_fClipDistance(o.m_fClipDistance),
      m_TerrainLayer(o.m_TerrainLayer),
      m_vTerrainOffset(o.m_vTerrainOffset),
      m_vTerrainSize(o.m_vTerrainSize),
      m_fGridSize(o.m_fGridSize),
      m_listObjctInfos(o.m_listObjctInfos),
      m_eBrushMode(o.m_eBrushMode),
      m_fBrushRadius(o.m_fBrushRadius),
      m_iDensity(o.m_iDensity),
      m_fSpacing(o.m_fSpacing) {}

void CGrassRenderer::Awake() {
    m_Renderer = std::make_unique<CGrassInstanceRenderer>();
    if (!m_Renderer->Initialize()) {
        // Returning here leaves the grid and viewer unset, so UpdateFrame stops at its first
        // check, and this object is not registered as the instance.
        SetEnabled(false);
        return;
    }
    m_Renderer->SetBufferSize(EngineExtend::Graphic::CInstanceRenderer::c_iGPUInstanceMax);
    // The latest renderer to get this far replaces any earlier one as the target of collision
    // uploads.
    Instance() = this;
    // Overrides the saved cell size, so it must come before Initialize, which passes m_fGridSize
    // to the grid.
    m_fGridSize = 5;
    Initialize(m_vTerrainSize.x, m_vTerrainSize.y);
    m_CameraViewer = std::make_unique<EngineExtend::SpaceManage::Tiled3D::CCameraViewer>(engine::Camera::main());
}

// May be called again with another terrain size: the manager object is kept, its grid is set up
// anew and the saved tufts are filed again.
void CGrassRenderer::Initialize(float fTerrainWidth, float fTerrainLength) {
    if (!m_SpaceManager) m_SpaceManager = std::make_unique<EngineExtend::SpaceManage::Tiled3D::CSpaceManager>();
    m_SpaceManager->Initialize(fTerrainWidth, fTerrainLength, m_fGridSize);
    RefreshSpaceNode();
}

void CGrassRenderer::Start() {
    if (!engine::SystemInfo::supportsInstancing()) {
        engine::Console::LogError("system is not supports gpu instancing.");
        // Without instancing no material is made, and Render then skips the material's colour and
        // float settings.
        return;
    }
    m_Material = std::make_shared<engine::Material>();
    m_Material->shaderName = "Hidden/GrassRendering/GrassInstance";
    m_Material->SetName(m_Material->shaderName);
    engine::InstancedDraw::SetInstancingEnabled(*m_Material, true);
    m_idColorTop = engine::ShaderProperty::PropertyToID(kColorTop);
    m_idColorMid = engine::ShaderProperty::PropertyToID(kColorMid);
    m_idColorButtom = engine::ShaderProperty::PropertyToID(kColorButtom);
    m_idColorShadow = engine::ShaderProperty::PropertyToID(kColorShadow);
    m_idShadowIntensity = engine::ShaderProperty::PropertyToID(kShadowIntensity);
    m_idDistance = engine::ShaderProperty::PropertyToID(kDistance);
    m_idWindDir = engine::ShaderProperty::PropertyToID(kWindDir);
    m_idWindInfo = engine::ShaderProperty::PropertyToID(kWindInfo);
    m_idCollisionPosition = engine::ShaderProperty::PropertyToID(kCollisionPosition);
    m_idCollisionInfo = engine::ShaderProperty::PropertyToID(kCollisionInfo);
    m_iCollisionInfoPointer = m_iCollisionInfoCounter = 0;
    m_avCollisionPositions[0] = m_avCollisionPositions[1] = m_DefaultCollisionInfo;
    m_avCollisionInfos[0] = m_avCollisionInfos[1] = Vector4{0, 0, 0, 0};
}

void CGrassRenderer::LateUpdate() { UpdateFrame(); }

void CGrassRenderer::UpdateFrame() {
    if (!m_Mesh || !m_SpaceManager || !m_CameraViewer) return;
    // Bound again every frame because the main camera can change or disappear between frames.
    m_CameraViewer->set_bind_camera(engine::Camera::main());
    float x = 0, y = 0, z = 0;
    GetOffset(x, y, z);
    // The grid is filed in terrain-relative coordinates, so the viewer needs the terrain origin to
    // cull against a camera in the world. Culling runs even while IsRenderer is off, which keeps
    // the visible cells current.
    m_CameraViewer->Update(*m_SpaceManager, m_fClipDistance, x, y, z);
    if (IsRenderer) Render();
}

void CGrassRenderer::GetOffset(float& x, float& y, float& z) const {
    const Vector3 p = GetTransform()->Position();
    x = p.x + m_vTerrainOffset.x;
    y = p.y;
    z = p.z + m_vTerrainOffset.y;
}

// Only the y scale varies; width comes from the mesh. The colour is copied into the record, so
// changing a saved tuft shows only after it is filed again.
void CGrassRenderer::File(const ObjctInfo& t, Color color) {
    SNodeData d;
    d.world = Matrix4x4::TRS(t.pos, engine::Quaternion::Euler(0, t.rot_y, 0), Vector3(1, t.scale_y, 1));
    d.color = color;
    m_SpaceManager->AddObjectData(t.pos.x, t.pos.z, d);
}

void CGrassRenderer::RefreshSpaceNode() {
    if (!m_SpaceManager) return;
    // Clearing first keeps tufts already in the grid from being filed twice.
    m_SpaceManager->Clear();
    for (const ObjctInfo& t : m_listObjctInfos) File(t, Color(t.col.x, t.col.y, t.col.z, 1));
}

// The counter goes on past 2 while the pointer wraps. With three uploads in a frame, the third
// overwrites slot 0, slot 1 keeps the second, and the counter ends at 3.
void CGrassRenderer::UploadCollisionInfo(Vector3 pos, float range, float force, float sway_speed) {
    const int at = m_iCollisionInfoPointer;
    m_avCollisionPositions[at] = {pos.x, pos.y, pos.z, 0};
    m_avCollisionInfos[at].x = range;
    m_avCollisionInfos[at].y = force;
    m_avCollisionInfos[at].z = sway_speed;
    ++m_iCollisionInfoCounter;
    if (++m_iCollisionInfoPointer >= 2) m_iCollisionInfoPointer = 0;
}

void CGrassRenderer::Render() {
    if (!m_Renderer) return;
    m_Renderer->ClearCommandBufferInfo();
    if (m_Material) {
        m_Material->SetColor(kColorTop, m_ColorTop);
        m_Material->SetColor(kColorMid, m_ColorMid);
        m_Material->SetColor(kColorButtom, m_ColorButtom);
        m_Material->SetColor(kColorShadow, m_ColorShadow);
        // The shader receives the complement: an intensity of 0.8 is passed as 0.2.
        m_Material->SetFloat(kShadowIntensity, 1 - m_fShadowIntensity);
        m_Material->SetFloat(kDistance, m_fClipDistance);
    }
    constexpr float kDegToRad = 3.14159265358979323846f / 180.0f;
    const float a = m_fWindDir * kDegToRad;
    // The angle is measured from the second axis towards the first: 0 degrees gives (0, 1) and 90
    // degrees gives about (1, 0).
    engine::Vector2 dir{std::sin(a), std::cos(a)};
    const float len = dir.Magnitude();
    m_vWindDir = len > 0.00001f ? engine::Vector2{dir.x / len, dir.y / len} : engine::Vector2{0, 0};
    engine::ShaderGlobals::SetGlobalVector(kWindDir, Vector4{m_vWindDir.x, m_vWindDir.y, 0, 0});
    m_vWindInfo = {m_fWindForce, m_fSwaySpeed, m_fSwayRange, 0};
    engine::ShaderGlobals::SetGlobalVector(kWindInfo, m_vWindInfo);
    // After one upload only slot 1 is reset; after two or more the loop does nothing. Only the
    // position is replaced, so an unused slot may still carry an older range and force, at the
    // far-away place.
    for (int i = m_iCollisionInfoCounter; i < 2; ++i) m_avCollisionPositions[i] = m_DefaultCollisionInfo;
    engine::InstancedDraw::SetGlobalVectorArray(kCollisionPosition, m_avCollisionPositions, 2);
    engine::InstancedDraw::SetGlobalVectorArray(kCollisionInfo, m_avCollisionInfos, 2);

    m_Renderer->set_mesh(m_Mesh);
    m_Renderer->set_material(m_Material);
    m_Renderer->set_receive_shadows(m_bReceiveShadows);
    if (m_CameraViewer && m_Renderer->buffer_size() > 0) {
        float x = 0, y = 0, z = 0;
        GetOffset(x, y, z);
        for (const auto* node : m_CameraViewer->visible_nodes())
            for (const SNodeData& d : node->m_listObjects) m_Renderer->SendInstanceData(d, x, y, z);
        m_Renderer->Flash();
    }
    // The next frame's uploads start at slot 0 again; without this reset, a body that stopped
    // uploading would keep bending the grass.
    m_iCollisionInfoPointer = m_iCollisionInfoCounter = 0;
}

// With a spacing of 0.5 the limit is 0.25: a tuft 0.3 away on both x and z gives 0.18 and blocks
// the new one, whatever their heights. An accepted tuft is filed alone, since the rest of the grid
// is unchanged.
bool CGrassRenderer::AddGrass(Vector3 pos, float rot_y, float scale_y) {
    float ox = 0, oy = 0, oz = 0;
    GetOffset(ox, oy, oz);
    const Vector3 local{pos.x - ox, pos.y - oy, pos.z - oz};
    const float limit = m_fSpacing * m_fSpacing;
    for (const ObjctInfo& t : m_listObjctInfos)
        if (GroundDistanceSq(t.pos, local) <= limit) return false;
    ObjctInfo tuft;
    tuft.pos = local;
    tuft.rot_y = rot_y;
    tuft.scale_y = scale_y;
    tuft.col = {1, 1, 1};
    m_listObjctInfos.push_back(tuft);
    if (m_SpaceManager) File(tuft, Color(1, 1, 1, 1));
    return true;
}

void CGrassRenderer::DelGrass(int index) {
    if (index < 0 || index >= static_cast<int>(m_listObjctInfos.size())) return;
    m_listObjctInfos.erase(m_listObjctInfos.begin() + index);
    RefreshSpaceNode();
}

void CGrassRenderer::DelGrass(Vector3 pos) {
    float ox = 0, oy = 0, oz = 0;
    GetOffset(ox, oy, oz);
    const Vector3 local{pos.x - ox, pos.y - oy, pos.z - oz};
    const float limit = m_fBrushRadius * m_fBrushRadius;
    std::vector<std::size_t> hit;
    // Indices are collected before anything is removed, so they stay valid while the random choice
    // is made.
    for (std::size_t i = 0; i < m_listObjctInfos.size(); ++i)
        if (GroundDistanceSq(m_listObjctInfos[i].pos, local) <= limit) hit.push_back(i);
    std::vector<bool> remove(m_listObjctInfos.size(), false);
    if (static_cast<long long>(hit.size()) > m_iDensity) {
        // A partial shuffle: the first `density` places take distinct tufts chosen at random.
        const int take = m_iDensity > 0 ? m_iDensity : 0;
        for (int k = 0; k < take; ++k) {
            // Starting the range at k keeps earlier picks out of the draw. With five hits and a
            // density of 2, the first draw covers places 0 to 4 and the second 1 to 4, so two
            // different tufts are marked.
            const int j = m_Random.Range(k, static_cast<int>(hit.size()));
            std::swap(hit[static_cast<std::size_t>(k)], hit[static_cast<std::size_t>(j)]);
            remove[hit[static_cast<std::size_t>(k)]] = true;
        }
    } else {
        for (std::size_t i : hit) remove[i] = true;
    }
    // Survivors are moved forward in place; out never passes i, so no unread entry is overwritten
    // and the list keeps its order.
    std::size_t out = 0;
    for (std::size_t i = 0; i < m_listObjctInfos.size(); ++i)
        if (!remove[i]) m_listObjctInfos[out++] = m_listObjctInfos[i];
    m_listObjctInfos.resize(out);
    RefreshSpaceNode();
}

void CGrassRenderer::DelAll() {
    m_listObjctInfos.clear();
    if (m_SpaceManager) m_SpaceManager->Clear();
}

// Each tuft is compared only with those already kept, so the earliest wins. With a spacing of 1
// and tufts at x = 0, 0.75 and 1.5, the second is dropped and the third stays, being 1.5 from the
// first. Height counts here, unlike in AddGrass.
void CGrassRenderer::DelRepeat() {
    const float limit = m_fSpacing * m_fSpacing;
    std::vector<ObjctInfo> kept;
    kept.reserve(m_listObjctInfos.size());
    for (const ObjctInfo& t : m_listObjctInfos) {
        bool repeat = false;
        for (const ObjctInfo& k : kept)
            if ((t.pos - k.pos).SqrMagnitude() <= limit) {
                repeat = true;
                break;
            }
        if (!repeat) kept.push_back(t);
    }
    m_listObjctInfos = std::move(kept);
    RefreshSpaceNode();
}

void CGrassRenderer::FillGrassColor(Vector3 pos, Color col) {
    float ox = 0, oy = 0, oz = 0;
    GetOffset(ox, oy, oz);
    const Vector3 local{pos.x - ox, pos.y - oy, pos.z - oz};
    const float limit = m_fBrushRadius * m_fBrushRadius;
    for (ObjctInfo& t : m_listObjctInfos)
        if (GroundDistanceSq(t.pos, local) <= limit) t.col = {col.r, col.g, col.b};
    // The grid holds copies of the colours, so the tufts must be filed again for the new ones to
    // be drawn.
    RefreshSpaceNode();
}

void CGrassRenderer::OnDestroy() {
    // Cleared only if the registration still points here, so a renderer that registered later
    // stays reachable.
    if (Instance().Get() == this || Instance().Raw() == this) Instance().Reset();
    if (m_Renderer) m_Renderer->Destroy();
    m_Renderer.reset();
    if (m_SpaceManager) m_SpaceManager->Destroy();
    m_SpaceManager.reset();
}

// ---- CGrassCollisionAgent ----

void CGrassCollisionAgent::Update() {
    if (CGrassRenderer* g = CGrassRenderer::instance()) g->UploadCollisionInfo(GetTransform()->Position(), m_Range, m_Force, m_SwaySpeed);
}

// ---- CGrassMeshGenerater ----

std::shared_ptr<engine::Mesh> CGrassMeshGenerater::Generate(GRASS_MESH_TYPE e, float height, float size) {
    if (e != GRASS_MESH_TYPE::GM_TYPE_0) return nullptr;
    auto mesh = std::make_shared<engine::Mesh>();
    const float s3 = std::sqrt(3.0f) / 2;
    // With size 1 the feet are (0, 0, 1) and about (0.866, 0, -0.5) and (-0.866, 0, -0.5), all at
    // distance 1 from the axis since 0.75 + 0.25 = 1.
    mesh->vertices = {{0, height, 0}, {0, 0, size}, {size * s3, 0, -size / 2}, {-size * s3, 0, -size / 2}};
    mesh->uv[0] = {{0.5f, 1}, {0, 0}, {1, 0}, {0, 0}};
    // Every triangle starts at the tip and takes two neighbouring feet in the same turning order,
    // so the sides face consistently; the underside stays open.
    mesh->SetTriangles({0, 1, 2, 0, 2, 3, 0, 3, 1});
    mesh->RecalculateBounds();
    return mesh;
}

}  // namespace GrassRendering
