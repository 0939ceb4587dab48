/*
 * Each tick the morpher compares the base, the slot count, the targets and the factors with what
 * it saw last, and re-blends only when something differs. Targets are first reduced to per-vertex
 * deltas from the base, either by index or through a UV matcher whose result buffers the shapes
 * share in turn. A rebuild then copies the stored base arrays into work buffers, adds the scaled
 * deltas and hands the buffers to the shown mesh. The base copies must therefore exist before
 * targets are synchronised, and preparing a base makes the copies, the buffers and the matcher
 * together.
 */
#include "graphics/scene/vertex_morpher.h"

#include <algorithm>
#include <charconv>

#include "platform/engine/console.h"
#include "platform/engine/game_object.h"

namespace {

// The accessors return references, so the case without a target needs empty arrays that outlive
// the call.
const std::vector<engine::Vector3> kNoVectors;
const std::vector<engine::Color> kNoColors;
const std::vector<engine::Vector2> kNoUVs;

// Alpha is subtracted too and nothing is clamped, so a delta may be negative: 0.2 - 0.5 gives
// -0.3, which the blend needs to darken a channel.
engine::Color Minus(engine::Color a, engine::Color b) { return {a.r - b.r, a.g - b.g, a.b - b.b, a.a - b.a}; }

// The shortest form that reads back to the same float takes far fewer than 32 characters, so the
// conversion always fits. Equal values give equal text, except that 0 and -0 print differently.
void AppendNumber(std::string& out, float v) {
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, r.ptr);
}

// FNV-1a over the key text.
std::uint32_t Hash32(const std::string& s) {
    std::uint32_t h = 2166136261u;
    // The byte is read as unsigned so that values above 127 are not sign-extended before the xor;
    // the product wraps modulo 2^32.
    for (unsigned char c : s) h = (h ^ c) * 16777619u;
    return h;
}

}  // namespace

// ---- CVertexUV ----

std::uint32_t CVertexUV::Key(engine::Vector2 uv) {
    // The coordinate (0.5, 1) becomes the text "0.5,1" before hashing. The comma keeps pairs such
    // as (1, 23) and (12, 3) apart.
    std::string text;
    AppendNumber(text, uv.x);
    text += ',';
    AppendNumber(text, uv.y);
    return Hash32(text);
}

// Builds the same text as Key, but in a member string whose storage is reused, since this runs
// once per vertex. The text and the hash stay readable afterwards.
std::uint32_t CVertexUV::MakeKey(engine::Vector2 uv) {
    ssd.clear();
    AppendNumber(ssd, uv.x);
    ssd += ',';
    AppendNumber(ssd, uv.y);
    hash = Hash32(ssd);
    return hash;
}

// Groups the base vertex indices by key and sizes one result entry per base vertex, normal and
// colour. The base arrays are copied, so later edits to the mesh are not seen until the next Init.
// A base without a third UV set leaves the map empty, and then no target vertex finds a group.
void CVertexUV::Init(const std::vector<engine::Vector2>& uv, const std::vector<engine::Vector3>& vertices,
                     const std::vector<engine::Vector3>& normals, const std::vector<engine::Color>& colors) {
    Release();
    uvs.clear();
    for (std::size_t i = 0; i < uv.size(); ++i) uvs[MakeKey(uv[i])].Add(static_cast<int>(i));
    basePos = vertices;
    baseNormal = normals;
    baseColor = colors;
    resultPos.assign(vertices.size(), engine::Vector3{});
    resultNormal.assign(normals.size(), engine::Vector3{});
    resultColor.assign(colors.size(), engine::Color{0, 0, 0, 0});
}

void CVertexUV::SyncData(const std::vector<engine::Vector2>& uv, const std::vector<engine::Vector3>& vertex,
                         const std::vector<engine::Vector3>& normal, const std::vector<engine::Color>& colors) {
    const bool withColors = !colors.empty() && !resultColor.empty();
    for (std::size_t i = 0; i < uv.size(); ++i) {
        const auto it = uvs.find(MakeKey(uv[i]));
        if (it == uvs.end()) {
            engine::Console::LogError("wtf?!!!");
            continue;
        }
        // One target vertex writes to its whole group, and a later one with the same key
        // overwrites it. If base vertices 2 and 5 share a UV that target vertices 1 and 7 also
        // have, both end with the delta to target vertex 7.
        for (int a : it->second.m_list) {
            const auto k = static_cast<std::size_t>(a);
            // The test against the result size also guards the base array, because Init gives both
            // the same length. After Release the results are empty and nothing is written.
            if (k < resultNormal.size() && i < normal.size()) resultNormal[k] = normal[i] - baseNormal[k];
            if (k < resultPos.size() && i < vertex.size()) resultPos[k] = vertex[i] - basePos[k];
            if (withColors && k < resultColor.size() && i < colors.size()) resultColor[k] = Minus(colors[i], baseColor[k]);
        }
    }
}

// Drops the results only; the key map and the base copies stay until the next Init.
void CVertexUV::Release() {
    resultPos.clear();
    resultNormal.clear();
    resultColor.clear();
}

namespace VertexMorpher {

// ---- CBlendShape ----

const std::vector<engine::Vector3>& CBlendShape::base_vertices() const { return m_Mesh ? m_Mesh->vertices : kNoVectors; }
const std::vector<engine::Vector3>& CBlendShape::base_normal() const { return m_Mesh ? m_Mesh->normals : kNoVectors; }
const std::vector<engine::Color>& CBlendShape::base_color() const { return m_Mesh ? m_Mesh->colors : kNoColors; }

// Takes a copy, so synchronising works from the coordinates as they were when the change was
// noticed.
void CBlendShape::ReadUV() { m_uv = m_Mesh ? m_Mesh->uv[2] : kNoUVs; }

bool CBlendShape::IsChanged() {
    // A removed target counts as changed only until it is synchronised: that step calls Reset,
    // which puts the old ID back to -1. Without a target, a factor change is ignored.
    if (!m_Mesh) return m_iOldMeshID != -1;
    if (m_BlendFactor == m_fBlendOld && MeshId() == m_iOldMeshID) return false;
    ReadUV();
    return true;
}

bool CBlendShape::IsChangedFactor() const {
    if (!m_Mesh) return m_iOldMeshID != -1;
    return m_BlendFactor != m_fBlendOld;
}

// Unlike IsChanged, this ignores the factor, so UV mode can skip the matching when only the factor
// moved.
bool CBlendShape::IsChangedModel() {
    if (m_Mesh && MeshId() != m_iOldMeshID) {
        ReadUV();
        return true;
    }
    if (!m_Mesh) return m_iOldMeshID != -1;
    return false;
}

void CBlendShape::Reset() {
    m_iOldMeshID = -1;
    m_fBlendOld = -1;
    m_avDeltaVertices.clear();
    m_avDeltaNormals.clear();
    m_avDeltaColor.clear();
}

// Computes target minus base per index, and only when the target is a different mesh. A base x of
// 1 and a target x of 3 store 2, which a factor of 0.5 later turns into 1 + 2 * 0.5 = 2.
void CBlendShape::SyncData(const std::vector<engine::Vector3>* basePos, const std::vector<engine::Vector3>* baseNor,
                           const std::vector<engine::Color>* baseColor) {
    if (!basePos || !baseNor || !m_Mesh) {
        Reset();
        return;
    }
    // Recorded before the early return, so a change of factor alone is marked as seen while the
    // deltas stay valid.
    m_fBlendOld = m_BlendFactor;
    if (MeshId() == m_iOldMeshID) return;
    // Stored before the size check, so a target that is too small is reported once and not again
    // on every tick. Its deltas stay empty, which makes the blend skip it.
    m_iOldMeshID = MeshId();
    m_avDeltaVertices.clear();
    m_avDeltaNormals.clear();
    m_avDeltaColor.clear();
    const engine::Mesh& t = *m_Mesh;
    const std::size_t n = basePos->size();
    // Base normals beyond the vertex count are ignored. Colours are counted on their own: a base
    // with 4 colours rejects a target that has none.
    const std::size_t nn = std::min(n, baseNor->size());
    const std::size_t nc = baseColor ? baseColor->size() : 0;
    if (t.vertices.size() < n || t.normals.size() < nn || t.colors.size() < nc) {
        engine::Console::LogError("CVertexMorpher: the target mesh '" + t.Name() +
                                  "' has fewer vertices, normals or colours than the base; it is left out of the blend");
        return;
    }
    m_avDeltaVertices.resize(n);
    m_avDeltaNormals.resize(nn);
    m_avDeltaColor.resize(nc);
    for (std::size_t i = 0; i < n; ++i) m_avDeltaVertices[i] = t.vertices[i] - (*basePos)[i];
    for (std::size_t i = 0; i < nn; ++i) m_avDeltaNormals[i] = t.normals[i] - (*baseNor)[i];
    for (std::size_t i = 0; i < nc; ++i) m_avDeltaColor[i] = Minus(t.colors[i], (*baseColor)[i]);
}

// Only marks the target and factor as seen; the deltas are filled in by the caller through the
// matcher.
void CBlendShape::SyncDataForUV() {
    if (!m_Mesh) {
        Reset();
        return;
    }
    m_fBlendOld = m_BlendFactor;
    m_iOldMeshID = MeshId();
}

// ---- CVertexMorpher ----

namespace {

// Synchronises `shape` through the matcher: its deltas become the matcher's results, starting from
// the shape's own earlier deltas (base vertices this target does not match keep them).
void SyncThroughMatcher(CBlendShape& shape, CVertexUV& uv) {
    shape.SyncDataForUV();
    if (!shape.m_Mesh) return;
    const engine::Mesh& t = *shape.m_Mesh;
    const std::size_t n = shape.m_uv.size();
    if (t.vertices.size() < n || t.normals.size() < n || (!t.colors.empty() && t.colors.size() < n)) {
        engine::Console::LogError("CVertexMorpher: the target mesh '" + t.Name() +
                                  "' has fewer vertices, normals or colours than its UV set; it is left out of the blend");
        shape.m_avDeltaVertices.clear();
        shape.m_avDeltaNormals.clear();
        shape.m_avDeltaColor.clear();
        return;
    }
    // The matcher's buffers still hold the deltas of whichever shape used them last. Swapping in
    // this shape's own deltas, or resetting the buffers when the sizes differ, keeps another
    // shape's movement off the vertices this target does not match.
    auto start = [](auto& result, auto& own) {
        if (own.size() == result.size())
            result.swap(own);
        else
            std::fill(result.begin(), result.end(), std::decay_t<decltype(result[0])>{});
    };
    start(uv.resultPos, shape.m_avDeltaVertices);
    start(uv.resultNormal, shape.m_avDeltaNormals);
    start(uv.resultColor, shape.m_avDeltaColor);
    uv.SyncData(shape.m_uv, t.vertices, t.normals, t.colors);
    shape.m_avDeltaVertices = uv.resultPos;
    shape.m_avDeltaNormals = uv.resultNormal;
    shape.m_avDeltaColor = uv.resultColor;
}

// out[i] += delta[i] * f over the entries both have.
template <class T>
void AddScaled(std::vector<T>& out, const std::vector<T>& delta, float f) {
    // Deltas can be shorter than the buffer, for instance when the base has more normals than
    // vertices; the entries beyond them keep the base value.
    const std::size_t n = std::min(delta.size(), out.size());
    T* o = out.data();
    const T* d = delta.data();
    for (std::size_t i = 0; i < n; ++i) o[i] = o[i] + d[i] * f;
}

}  // namespace

void CVertexMorpher::Awake() {
    m_listBlendShapes.clear();
    mesh_filter = GetGameObject()->GetComponent<engine::MeshFilter>();
    if (!mesh_filter) mesh_filter = GetGameObject()->AddComponent<engine::MeshFilter>();
    m_Dynamic = std::make_shared<engine::Mesh>();
    mesh_filter->sharedMesh = m_Dynamic;
    isInit = false;
    m_vtUV = std::make_unique<CVertexUV>();
    if (m_BaseShape) {
        // Recording the ID here keeps the first Tick from taking the base for a new one, which
        // would run ReleaseTemp and wipe the slots and factors set in the editor.
        m_iOldBaseShapeID = m_BaseShape->GetInstanceID();
        CreateBaseShapeVertexMorph();
    }
}

void CVertexMorpher::OnDestroy() {
    if (m_Dynamic) m_Dynamic->Clear();
}

void CVertexMorpher::Tick() {
    // The shown mesh becomes a full copy of the base, so blending never writes into the base
    // itself. The flag is cleared whenever the base is prepared again, which makes the next tick
    // take a new copy.
    if (m_BaseShape && !isInit) {
        isInit = true;
        m_Dynamic = std::make_shared<engine::Mesh>(*m_BaseShape);
        if (mesh_filter && !mesh_filter->IsDestroyed()) mesh_filter->sharedMesh = m_Dynamic;
    }
    const std::size_t wanted = static_cast<std::size_t>(std::clamp(m_iBlendShapesCount, 0, kSlots));
    // The list holds pointers into this object's own slot array and is rebuilt when the count
    // changes. A count above ten never equals the list's size: 12 gives a list of 10, so this
    // branch runs on every tick and has to copy the factors itself. For a count within range the
    // factors are copied from the following tick on.
    if (m_iBlendShapesCount < 0 || static_cast<std::size_t>(m_iBlendShapesCount) != m_listBlendShapes.size()) {
        m_listBlendShapes.clear();
        for (std::size_t i = 0; i < wanted; ++i) m_listBlendShapes.push_back(&m_BlendShapeMesh[i]);
        if (m_iBlendShapesCount > kSlots)
            for (std::size_t i = 0; i < wanted; ++i) m_BlendShapeMesh[i].m_BlendFactor = m_BlendShapeFactor[i];
    } else {
        for (std::size_t i = 0; i < wanted; ++i) m_BlendShapeMesh[i].m_BlendFactor = m_BlendShapeFactor[i];
    }
    bool baseChanged = false;
    // A different base discards the targets, factors and count before the new copies are made, so
    // they have to be assigned again after the base.
    if (m_BaseShape && m_BaseShape->GetInstanceID() != m_iOldBaseShapeID) {
        m_iOldBaseShapeID = m_BaseShape->GetInstanceID();
        ReleaseTemp();
        baseChanged = true;
    } else if (!m_BaseShape && m_iOldBaseShapeID != -1) {
        m_iOldBaseShapeID = -1;
        baseChanged = true;
    }
    if (baseChanged) CreateBaseShapeVertexMorph();
    if (!m_BaseShape) return;
    if (CheckBlendShapeChanged()) RefreshBlendShape();
}

void CVertexMorpher::ClearBaseCopies() {
    m_avBaseShapeVertices.clear();
    m_avBaseShapeNormals.clear();
    m_avBaseShapeColor.clear();
    m_bHasBaseCopies = false;
}

// Gives each work buffer the same length as its base copy. RefreshBlendShape copies one over the
// other without checking sizes and relies on this.
void CVertexMorpher::CopyBase() {
    const engine::Mesh& b = *m_BaseShape;
    m_avVerticesBuffer = b.vertices;
    m_avNormalsBuffer = b.normals;
    m_avColorBuffer = b.colors;
    m_avBaseShapeVertices = b.vertices;
    m_avBaseShapeNormals = b.normals;
    m_avBaseShapeColor = b.colors;
    m_bHasBaseCopies = true;
}

bool CVertexMorpher::CreateBaseShapeVertexMorph() {
    if (!m_BaseShape) {
        m_avVerticesBuffer.clear();
        m_avNormalsBuffer.clear();
        m_avColorBuffer.clear();
        ClearBaseCopies();
        if (m_Dynamic) m_Dynamic->triangles.clear();
        return false;
    }
    // The arrays assigned below serve until the next Tick replaces the shown mesh with a complete
    // copy. Arrays the base lacks are left as they were until then.
    isInit = false;
    CopyBase();
    const engine::Mesh& b = *m_BaseShape;
    if (m_Dynamic) {
        if (!b.vertices.empty()) m_Dynamic->vertices = b.vertices;
        if (!b.normals.empty()) m_Dynamic->normals = b.normals;
        if (!b.uv[0].empty()) m_Dynamic->uv[0] = b.uv[0];
        if (!b.uv[1].empty()) m_Dynamic->uv[1] = b.uv[1];
        if (!b.colors.empty()) m_Dynamic->colors = b.colors;
        if (!b.triangles.empty()) m_Dynamic->triangles = b.triangles;
    }
    if (!m_vtUV) m_vtUV = std::make_unique<CVertexUV>();
    m_vtUV->Init(b.uv[2], b.vertices, b.normals, b.colors);
    return true;
}

int CVertexMorpher::RefreshBaseShapeVertexMorph(std::vector<engine::Vector3>& pos, std::vector<engine::Vector3>& nor) {
    if (!m_BaseShape) {
        pos.clear();
        nor.clear();
        ClearBaseCopies();
        return 0;
    }
    const engine::Mesh& b = *m_BaseShape;
    pos = b.vertices;
    nor = b.normals;
    CopyBase();
    if (m_Dynamic) {
        if (!b.vertices.empty()) m_Dynamic->vertices = b.vertices;
        if (!b.uv[0].empty()) m_Dynamic->uv[0] = b.uv[0];
        if (!b.uv[1].empty()) m_Dynamic->uv[1] = b.uv[1];
        if (!b.colors.empty()) m_Dynamic->colors = b.colors;
        m_Dynamic->triangles = b.triangles;
    }
    return static_cast<int>(b.triangles.size());
}

// Clears the work buffers along with the base copies, so CreateBaseShapeVertexMorph or CopyBase
// must run before another blend can happen. The matcher object is kept, but its results are
// emptied.
void CVertexMorpher::ReleaseTemp() {
    for (CBlendShape& s : m_BlendShapeMesh) s.m_Mesh = nullptr;
    m_BlendShapeFactor.fill(0);
    m_iBlendShapesCount = 0;
    m_avVerticesBuffer.clear();
    m_avNormalsBuffer.clear();
    m_avColorBuffer.clear();
    ClearBaseCopies();
    if (m_Dynamic) m_Dynamic->triangles.clear();
    m_listBlendShapes.clear();
    if (m_vtUV) m_vtUV->Release();
}

bool CVertexMorpher::CheckBlendShapeChanged() {
    if (!m_BaseShape || m_listBlendShapes.empty()) return false;
    const int count = static_cast<int>(m_listBlendShapes.size());
    // A new count always asks for a blend. In index mode every shape is synchronised at once; in
    // UV mode shapes without deltas are skipped by that blend and are matched on later ticks.
    if (count != m_iOldBlendShapesCount) {
        m_iOldBlendShapesCount = count;
        if (m_type == Type::Point)
            for (CBlendShape* s : m_listBlendShapes)
                s->SyncData(&m_avBaseShapeVertices, &m_avBaseShapeNormals, &m_avBaseShapeColor);
        if (!m_vtUV) {
            m_vtUV = std::make_unique<CVertexUV>();
            m_vtUV->Init(m_BaseShape->uv[2], m_BaseShape->vertices, m_BaseShape->normals, m_BaseShape->colors);
        }
        return true;
    }
    if (m_type == Type::UV) {
        if (!m_vtUV) {
            m_vtUV = std::make_unique<CVertexUV>();
            m_vtUV->Init(m_BaseShape->uv[2], m_BaseShape->vertices, m_BaseShape->normals, m_BaseShape->colors);
        }
        // Stops at the first shape that changed, so three targets swapped in one frame are matched
        // over three ticks, with a rebuild after each.
        for (CBlendShape* s : m_listBlendShapes) {
            if (s->IsChangedModel()) {
                SyncThroughMatcher(*s, *m_vtUV);
                return true;
            }
            // Deltas do not depend on the factor, so nothing is matched again here; the blend
            // reads the new factor directly.
            if (s->m_Mesh && s->m_BlendFactor != s->m_fBlendOld) {
                s->m_fBlendOld = s->m_BlendFactor;  // once per change
                return true;
            }
        }
        return false;
    }
    for (CBlendShape* s : m_listBlendShapes) {
        if (s->IsChanged()) {
            s->SyncData(&m_avBaseShapeVertices, &m_avBaseShapeNormals, &m_avBaseShapeColor);
            return true;
        }
    }
    return false;
}

void CVertexMorpher::RefreshBlendShape() {
    if (!m_bHasBaseCopies) return;
    // Each rebuild starts from the untouched base, otherwise the deltas would pile up from one
    // rebuild to the next. A base x of 1 with deltas 2 and -1 at factors 0.5 and 1 gives 1 + 1 - 1
    // = 1 every time.
    std::copy(m_avBaseShapeVertices.begin(), m_avBaseShapeVertices.end(), m_avVerticesBuffer.begin());
    std::copy(m_avBaseShapeNormals.begin(), m_avBaseShapeNormals.end(), m_avNormalsBuffer.begin());
    std::copy(m_avBaseShapeColor.begin(), m_avBaseShapeColor.end(), m_avColorBuffer.begin());
    for (const CBlendShape* s : m_listBlendShapes) {
        const float f = s->m_BlendFactor;
        if (s->m_avDeltaVertices.empty() || m_avVerticesBuffer.empty()) continue;  // no deltas: nothing to add
        AddScaled(m_avVerticesBuffer, s->m_avDeltaVertices, f);
        AddScaled(m_avNormalsBuffer, s->m_avDeltaNormals, f);
        AddScaled(m_avColorBuffer, s->m_avDeltaColor, f);
    }
    if (m_Dynamic) {
        // The buffers keep the base's lengths, so the triangle indices of the shown mesh still
        // fit.
        m_Dynamic->vertices = m_avVerticesBuffer;
        m_Dynamic->normals = m_avNormalsBuffer;
        m_Dynamic->colors = m_avColorBuffer;
    }
    ++rebuilds_;
    ++total_rebuilds_;
}

void CVertexMorpher::RefreshData() {
    CreateBaseShapeVertexMorph();
    if (!m_vtUV) return;
    for (CBlendShape* s : m_listBlendShapes) {
        if (m_type == Type::UV) {
            SyncThroughMatcher(*s, *m_vtUV);
        } else {
            s->m_iOldMeshID = -1;  // index deltas are computed again against the fresh copies
            s->SyncData(&m_avBaseShapeVertices, &m_avBaseShapeNormals, &m_avBaseShapeColor);
        }
    }
    // Zero never equals the size of a non-empty list, so the next check reports a change even when
    // no target or factor moved.
    m_iOldBlendShapesCount = 0;  // the next frame blends onto the fresh copy of the base
}

void CVertexMorpher::Reset() {
    // An inactive or disabled component schedules nothing.
    if (IsActiveAndEnabled()) StartRoutine(RefreshLater());
}

engine::Routine CVertexMorpher::RefreshLater() {
    co_await engine::WaitForSeconds{0.3f};
    RefreshData();
}

}  // namespace VertexMorpher
