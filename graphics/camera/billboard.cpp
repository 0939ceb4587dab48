/*
 * Draws many textured quads with few meshes by merging quads of equal material. Quads register
 * with BillBoardManager through Request, and the manager spreads them over SpriteEntity objects,
 * which own one mesh apiece. UpdateBillboards is the per-frame step: in ZShortCombine mode it
 * measures distances to the camera and regroups the quads when something changed, then has the
 * entities sort their quads farthest first and write corners, colours and texture coordinates to
 * the mesh. The manager and the entities hold plain pointers to quads, so a quad has to be removed
 * before it goes away.
 */
#include "graphics/camera/billboard.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "graphics/camera/component_fields.h"
#include "graphics/camera/graphics_manager.h"
#include "platform/engine/asset.h"
#include "platform/engine/console.h"
#include "platform/engine/game_object.h"
#include "platform/engine/json_read.h"
#include "platform/engine/transform.h"

namespace FrameWork::Graphic {
namespace {

using engine::Vector3;

constexpr float kRadToDeg = 57.29577951308232f;

// The rotation that turns the forward axis toward `dir` with the world's up (no roll).
engine::Quaternion LookAtRotation(Vector3 dir) {
    const float len = dir.Magnitude();
    // Too short a vector has no usable direction, and dividing by its length would blow up.
    if (len <= 1e-5f) return engine::Quaternion::Identity();
    const Vector3 d = dir * (1.0f / len);
    const float yaw = std::atan2(d.x, d.z) * kRadToDeg;
    // Rounding can leave d.y slightly beyond 1, where asin gives NaN, hence the clamp. A direction
    // straight up, (0, 1, 0), gives a pitch of -90; one along x, (1, 0, 0), gives a yaw of 90 and
    // no pitch.
    const float pitch = -std::asin(std::clamp(d.y, -1.0f, 1.0f)) * kRadToDeg;
    return engine::Quaternion::Euler(pitch, yaw, 0);
}


// The four corners through the transform's local-to-world mapping. A root transform is worked out
// once for all four (an unturned, unscaled one only moves them); a child goes through its parents.
void LocalToWorld(const engine::Transform& t, const std::array<Vector3, 4>& corners, Vector3* out) {
    if (t.Parent()) {
        for (int c = 0; c < 4; ++c) out[c] = t.TransformPoint(corners[static_cast<std::size_t>(c)]);
        return;
    }
    const Vector3 p = t.LocalPosition();
    const engine::Quaternion r = t.LocalRotation();
    const Vector3 s = t.LocalScale();
    if (r == engine::Quaternion::Identity() && s == Vector3::One()) {
        for (int c = 0; c < 4; ++c) out[c] = p + corners[static_cast<std::size_t>(c)];
        return;
    }
    // Scale first, then rotation, then position; another order would skew or displace the corners.
    for (int c = 0; c < 4; ++c) out[c] = p + r * Vector3::Scale(s, corners[static_cast<std::size_t>(c)]);
}

}  // namespace

// Turns a float into an unsigned key with the same order, so that depths can be radix sorted.
// Positive values get the top bit set, negative ones have their bits inverted: 1.0 (0x3F800000)
// becomes 0xBF800000 and -1.0 (0xBF800000) becomes 0x407FFFFF, which is smaller. Negative zero
// lands just below zero although the two compare equal as floats.
std::uint32_t DepthSortKey(float f) {
    std::uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    return (u & 0x80000000u) ? ~u : (u | 0x80000000u);
}

// Sorts by key in ascending order and leaves the result in records; temp is scratch space that
// callers keep so that its memory is reused.
void SortRecords(std::vector<std::pair<std::uint32_t, BillBoardBase*>>& records,
                 std::vector<std::pair<std::uint32_t, BillBoardBase*>>& temp) {
    const std::size_t n = records.size();
    temp.resize(n);
    // Least significant digit first, eleven bits a pass: each pass is stable, so is the whole.
    for (int shift = 0; shift < 32; shift += 11) {
        // Counts are stored one place up, so that the running sum below turns count[d] into the
        // first output position of digit d. For the digits 5, 3, 5 the sums give count[3] = 0 and
        // count[5] = 1: the 3 goes to position 0, the two 5s to 1 and 2 in their old order.
        std::size_t count[2049] = {};
        for (const auto& r : records) ++count[((r.first >> shift) & 2047u) + 1];
        // This has to come before the running sum, while the entries are still plain counts.
        // Testing n first keeps records[0] from being read in an empty list.
        if (n == 0 || count[1 + ((records[0].first >> shift) & 2047u)] == n) continue;  // one digit: nothing moves
        for (std::size_t d = 1; d < 2049; ++d) count[d] += count[d - 1];
        for (const auto& r : records) temp[count[(r.first >> shift) & 2047u]++] = r;
        // Swapping after a pass that moved records keeps the current order in records, however
        // many passes were skipped.
        records.swap(temp);
    }
}

namespace {

// Sorts the quads by ascending depth, ties in their order.
void SortByDepth(std::vector<BillBoardBase*>& quads, std::vector<std::pair<std::uint32_t, BillBoardBase*>>& records,
                 std::vector<std::pair<std::uint32_t, BillBoardBase*>>& temp) {
    records.resize(quads.size());
    for (std::size_t i = 0; i < quads.size(); ++i) records[i] = std::make_pair(DepthSortKey(quads[i]->Depth), quads[i]);
    SortRecords(records, temp);
    for (std::size_t i = 0; i < quads.size(); ++i) quads[i] = records[i].second;
}

}  // namespace

// ---- BillBoardBase ----

void BillBoardBase::BuildCorners() {
    // Corners run bottom left, top left, top right, bottom right, the order the default texture
    // coordinates and the triangle indices in RebuildBuffers rely on. The centred form spans -0.5
    // to 0.5 in height, the other stands on its origin from 0 to 1.
    if (_UseCenterPovit) Vertices = {Vector3{-0.5f, -0.5f, 0}, Vector3{-0.5f, 0.5f, 0}, Vector3{0.5f, 0.5f, 0}, Vector3{0.5f, -0.5f, 0}};
    else Vertices = {Vector3{-0.5f, 0, 0}, Vector3{-0.5f, 1, 0}, Vector3{0.5f, 1, 0}, Vector3{0.5f, 0, 0}};
}

void BillBoardBase::Awake() {
    own_transform_ = GetTransform();
    BuildCorners();
}

void BillBoardBase::SetUseCenterPovit(bool value) {
    _UseCenterPovit = value;
    BuildCorners();
}

void BillBoardBase::SetMaterial(std::shared_ptr<engine::Material> material) {
    // OnEnable does nothing without a material, so an active quad that gets its first one here has
    // to go through it again.
    const bool wasNone = !_material;
    _material = std::move(material);
    if (wasNone && _material && IsActiveAndEnabled()) OnEnable();
}

void BillBoardBase::OnEnable() {
    // Quads with UseInViewCheck are left to Update, which registers them once they come into view.
    if (UseInViewCheck || !_material || _isAddInManager) return;
    // The callback holds a Ref and not the bare pointer: by the time it runs the quad may be gone,
    // or registered by another request, and both are checked again inside.
    engine::Ref<BillBoardBase> self(this);
    BillBoardManager::Request([self] {
        BillBoardBase* q = self.Get();
        if (!q || q->_isAddInManager) return;
        if (BillBoardManager* m = BillBoardManager::Instance()) m->AddSprite(q);
        q->_isAddInManager = true;
    });
}

// Moves a view-checked quad in and out of the manager as it enters and leaves the camera's view,
// so that unseen quads take no room in a mesh.
void BillBoardBase::Update() {
    if (!_material || !UseInViewCheck) return;
    if (!_isAddInManager) {
        if (!CheckInCamera()) return;
        engine::Ref<BillBoardBase> self(this);
        BillBoardManager::Request([self] {
            BillBoardBase* q = self.Get();
            if (!q || q->_isAddInManager) return;
            if (BillBoardManager* m = BillBoardManager::Instance()) m->AddSprite(q);
            q->_isAddInManager = true;
        });
    } else if (!CheckInCamera() && BillBoardManager::IsInit()) {
        BillBoardManager::Instance()->RemoveSprite(this);
        _isAddInManager = false;
    }
}

void BillBoardBase::OnDisable() {
    if (_isAddInManager && BillBoardManager::IsInit()) {
        BillBoardManager::Instance()->RemoveSprite(this);
        _isAddInManager = false;
    }
}

// One corner in view is enough to count the quad as visible.
bool BillBoardBase::CheckInCamera() {
    const engine::Transform* t = GetTransform();
    const engine::Quaternion r = t->Rotation();
    const Vector3 p = t->Position();
    for (const Vector3& c : Vertices)
        if (IsInView(p + r * c)) return true;
    return false;
}

bool BillBoardBase::IsInView(Vector3 point) const {
    engine::Camera* cam = BillBoardManager::MainCamera();
    if (!cam) return false;
    const Vector3 camPos = cam->GetTransform()->Position();
    // The clip range is tested with the quad's own position, not with the corner, so its four
    // corners share one answer here.
    const float dist = (GetTransform()->Position() - camPos).Magnitude();
    if (dist > cam->FarClipPlane() || dist < cam->NearClipPlane()) return false;
    const Vector3 vp = cam->WorldToViewportPoint(point);
    if (vp.x < 0 || vp.x > 1 || vp.y < 0 || vp.y > 1) return false;
    Vector3 dir = point - camPos;
    const float len = dir.Magnitude();
    // A point at the camera itself becomes the zero vector; its dot product is 0, so it counts as
    // not in view. The dot test also drops points behind the camera, which can project into the 0
    // to 1 range as well.
    dir = len > 0.00001f ? dir * (1.0f / len) : Vector3::Zero();
    return Vector3::Dot(dir, cam->Forward()) > 0;
}

// ---- SpriteEntity ----

SpriteEntity::SpriteEntity(std::shared_ptr<engine::Material> material, engine::Transform* parent, int layer, SpriteEntity* reuse,
                           int expected)
    : material_(std::move(material)) {
    while (_bufferCount < expected) _bufferCount *= 2;
    // The buffer has been doubled until it holds the expected quads, so adding that many causes no
    // rebuild.
    _sprites.reserve(static_cast<std::size_t>(_bufferCount));
    const std::string name = material_ ? material_->Name() : std::string();
    engine::GameObject* go = engine::GameObject::Create("BillBoardEntity@" + name);
    if (parent) go->GetTransform()->SetParent(parent, false);
    go->SetLayer(layer);
    entity_ = engine::Ref<engine::GameObject>(go);
    mesh_ = std::make_shared<engine::Mesh>();
    mesh_->SetName("BillBoardMesh@" + name);
    go->AddComponent<engine::MeshFilter>()->sharedMesh = mesh_;
    auto* r = go->AddComponent<engine::MeshRenderer>();
    r->SetSharedMaterial(material_);
    _meshRenderer = engine::Ref<engine::MeshRenderer>(r);
    const engine::Shader* shader = material_ ? material_->GetShader() : nullptr;
    _renderQueue = shader ? shader->renderQueue : 2000;
    // Takes over the arrays of a disposed entity to save allocations. indexed_ must travel with
    // indices_, since it tells how many slots of that array already hold their indices.
    if (reuse) {
        vertices_.swap(reuse->vertices_);
        texcoords_.swap(reuse->texcoords_);
        colors_.swap(reuse->colors_);
        indices_.swap(reuse->indices_);
        std::swap(indexed_, reuse->indexed_);
        mesh_->vertices.swap(reuse->mesh_vertices_);
        mesh_->uv[0].swap(reuse->mesh_uv_);
        mesh_->colors.swap(reuse->mesh_colors_);
        mesh_->triangles.swap(reuse->mesh_triangles_);
    }
    // The expected slots are passed as filled: the constructor's caller adds that many quads, and
    // Update writes their colours and texture coordinates before the mesh gets them.
    RebuildBuffers(expected);
}

SpriteEntity::~SpriteEntity() { Dispose(); }

// Sizes the arrays for _bufferCount slots of four vertices and six indices. The first `filled`
// slots keep unspecified colours and texture coordinates for Update to overwrite; the rest get
// defaults. Zeroed vertices collapse an unused slot to a point, so it draws nothing.
void SpriteEntity::RebuildBuffers(int filled) {
    const std::size_t n = static_cast<std::size_t>(_bufferCount);
    const std::size_t from = std::min(n, static_cast<std::size_t>(std::max(filled, 0)));
    // resize within the kept capacity reuses the memory of earlier, larger buffers
    vertices_.assign(4 * n, Vector3::Zero());
    texcoords_.resize(4 * n);
    colors_.resize(4 * n);
    std::fill(colors_.begin() + static_cast<std::ptrdiff_t>(4 * from), colors_.end(), engine::Color::White());
    indices_.resize(6 * n);
    for (std::size_t k = from; k < n; ++k) {
        texcoords_[4 * k] = {0, 0};
        texcoords_[4 * k + 1] = {0, 1};
        texcoords_[4 * k + 2] = {1, 1};
        texcoords_[4 * k + 3] = {1, 0};
    }
    // A slot's indices depend on the slot only: the ones written before (these arrays' earlier
    // use included) stay.
    for (std::size_t k = static_cast<std::size_t>(indexed_); k < n; ++k) {
        // Two triangles over corners 0, 1, 3 and 3, 1, 2: slot 1 starts at vertex 4 and gets 4, 5,
        // 7, 7, 5, 6.
        const int b = static_cast<int>(4 * k);
        int* i = &indices_[6 * k];
        i[0] = b;
        i[1] = b + 1;
        i[2] = b + 3;
        i[3] = b + 3;
        i[4] = b + 1;
        i[5] = b + 2;
    }
    indexed_ = std::max(indexed_, _bufferCount);
    if (!mesh_) return;
    mesh_->Clear();  // keeps the arrays' memory
    // With slots still to be filled the mesh stays empty, and Update hands over the triangles
    // together with the first real vertices.
    mesh_pending_ = from > 0;
    if (mesh_pending_) return;
    mesh_->vertices.assign(vertices_.begin(), vertices_.end());
    mesh_->uv[0].assign(texcoords_.begin(), texcoords_.end());
    mesh_->colors.assign(colors_.begin(), colors_.end());
    mesh_->triangles.assign(indices_.begin(), indices_.end());  // valid by construction
}

void SpriteEntity::AddSprite(BillBoardBase* quad) {
    // Growing wipes the vertices of the whole buffer. That loses nothing, because a quad's slot is
    // its place in _sprites and Update rewrites the used slots.
    if (static_cast<int>(_sprites.size()) + 1 > _bufferCount) {
        _bufferCount *= 2;
        RebuildBuffers();
    }
    _sprites.push_back(quad);
}

void SpriteEntity::RemoveSprite(BillBoardBase* quad) {
    const auto it = std::find(_sprites.begin(), _sprites.end(), quad);
    if (it == _sprites.end()) return;
    _sprites.erase(it);
    const int remaining = static_cast<int>(_sprites.size());
    // Shrinks by half when less than a quarter is in use, which leaves room to grow again without
    // an immediate rebuild. With 16 slots (and a smaller kStartCount), 4 remaining quads keep the
    // buffer, while 3 cut it to 8.
    if (_bufferCount > kStartCount && remaining * 4 < _bufferCount) {
        _bufferCount /= 2;
        RebuildBuffers();
        return;
    }
    // The list closed up, so the slot after the last quad is now unused. Update writes just the
    // used slots; without this blanking the old corners would stay visible there.
    const std::size_t slot = static_cast<std::size_t>(remaining);
    for (std::size_t v = 4 * slot; v < 4 * slot + 4 && v < vertices_.size(); ++v) vertices_[v] = Vector3::Zero();
}

// Writes one frame of the mesh; index is the entity's place in the manager's list.
void SpriteEntity::Update(int index, engine::Camera* camera) {
    if (index != _addShaderSortCache) {
        _addShaderSortCache = index;
        if (engine::MeshRenderer* r = _meshRenderer.Get(); r && !r->Materials().empty() && r->Materials()[0]) {
            // A higher index gives a lower render queue and so an earlier draw. In ZShortCombine
            // mode the nearest run has index 0 and is drawn last: from a queue of 3000, index 0
            // gets 3000 and index 2 gets 2998, both plus RenderQueueReserve.
            r->Materials()[0]->SetRenderQueue(_renderQueue - index + RenderQueueReserve);
            ++queue_writes_;
        }
    }
    // Farthest first: sorted by ascending depth (ties kept in order), then reversed. Shortcuts
    // that give the same order: quads added in ascending order only turn round; a list that does
    // not increase (last frame's order) keeps its runs and turns each run of equal depths round.
    if (ascending_) {
        std::reverse(_sprites.begin(), _sprites.end());
    } else {
        bool nonIncreasing = true;
        for (std::size_t i = 1; i < _sprites.size() && nonIncreasing; ++i) nonIncreasing = !(_sprites[i - 1]->Depth < _sprites[i]->Depth);
        if (nonIncreasing) {
            // For quads a, b, c, d with depths 9, 4, 4, 1, sorting gives d, b, c, a and reversing
            // gives a, c, b, d. Turning round just the run b, c yields the same list without a
            // sort.
            for (std::size_t i = 0; i < _sprites.size();) {
                std::size_t end = i + 1;
                while (end < _sprites.size() && _sprites[end]->Depth == _sprites[i]->Depth) ++end;
                std::reverse(_sprites.begin() + static_cast<std::ptrdiff_t>(i), _sprites.begin() + static_cast<std::ptrdiff_t>(end));
                i = end;
            }
        } else {
            SortByDepth(_sprites, order_, orderTemp_);
            std::reverse(_sprites.begin(), _sprites.end());
        }
    }
    // The mark holds for one frame: after the reversal the list is in descending order.
    ascending_ = false;
    const engine::Transform* ct = camera ? camera->GetTransform() : nullptr;
    const engine::Matrix4x4 camToWorld = camera ? camera->CameraToWorldMatrix() : engine::Matrix4x4::Identity();
    constexpr std::size_t kAhead = 8;  // quads and their transforms are fetched this far ahead
    for (std::size_t s = 0; s < _sprites.size(); ++s) {
        // The quad is fetched twice as far ahead as its transform, because asking for the
        // transform reads the quad, which should be in the cache by then.
        if (s + 2 * kAhead < _sprites.size()) __builtin_prefetch(_sprites[s + 2 * kAhead]);
        if (s + kAhead < _sprites.size()) __builtin_prefetch(_sprites[s + kAhead]->OwnTransform());
        BillBoardBase* q = _sprites[s];
        engine::Transform* t = q->OwnTransform();
        Vector3* out = &vertices_[4 * s];
        if (q->Forward && !camera) {
            // no camera to face: the corners keep last frame's values
        } else if (q->Forward && !q->UseLookAtMethod) {
            // The corners are turned by the camera's matrix, so the quad lies parallel to the view
            // plane. The transform supplies just the position and is left unchanged; its rotation
            // and scale play no part.
            const Vector3 p = t->Position();
            for (int c = 0; c < 4; ++c) out[c] = p + camToWorld.MultiplyVector(q->Vertices[static_cast<std::size_t>(c)]);
        } else {
            if (q->Forward) {
                t->SetRotation(LookAtRotation(ct->Position() - t->Position()));
                const Vector3 e = t->EulerAngles();
                // Turns the quad's back axis to the camera by adding half a turn of yaw, which
                // also flips the sign of the pitch. With the camera at (0, 1, 1) from the quad,
                // the look-at angles (-45, 0, 0) become (45, 180, 0), pointing directly away from
                // it; LockToY keeps the yaw alone, (0, 180, 0).
                t->SetEulerAngles(q->LockToY ? Vector3{0, e.y + 180, 0} : Vector3{-e.x, e.y + 180, e.z});
            }
            LocalToWorld(*t, q->Vertices, out);
        }
        for (int c = 0; c < 4; ++c) {
            colors_[4 * s + static_cast<std::size_t>(c)] = q->Colors[static_cast<std::size_t>(c)];
            texcoords_[4 * s + static_cast<std::size_t>(c)] = q->TexCoords[static_cast<std::size_t>(c)];
        }
    }
    if (!mesh_) return;
    mesh_->vertices.assign(vertices_.begin(), vertices_.end());
    mesh_->uv[0].assign(texcoords_.begin(), texcoords_.end());
    mesh_->colors.assign(colors_.begin(), colors_.end());
    // The indices depend on the buffer size and not on the quads, so they are handed over once
    // after a rebuild and not in each frame.
    if (mesh_pending_) {
        mesh_->triangles.assign(indices_.begin(), indices_.end());
        mesh_pending_ = false;
    }
    // The corners may have moved, so the old bounds no longer fit the mesh.
    mesh_->RecalculateBounds();
}

// Can run twice, as it does when the destructor follows an explicit call: the references are
// emptied the first time. The mesh's arrays are taken back before the mesh is destroyed, so that a
// later entity can reuse their memory through the constructor.
void SpriteEntity::Dispose() {
    if (engine::GameObject* go = entity_.Get()) engine::DestroyImmediate(go);
    entity_ = {};
    _meshRenderer = {};
    if (mesh_) {
        mesh_vertices_.swap(mesh_->vertices);
        mesh_uv_.swap(mesh_->uv[0]);
        mesh_colors_.swap(mesh_->colors);
        mesh_triangles_.swap(mesh_->triangles);
        engine::DestroyImmediate(mesh_.get());
        mesh_.reset();
    }
    _sprites.clear();
}

// ---- BillBoardManager ----

void BillBoardManager::Request(const core::Delegate<void()>& callback) {
    // The cast picks the overload that takes a parent transform; a bare nullptr would fit the
    // GameObject one equally well.
    if (!_instance) CreateInstance(static_cast<engine::Transform*>(nullptr));
    ManagerBase::Request(_instance, callback);
}

BillBoardManager* BillBoardManager::CreateInstance(engine::Transform* parent) {
    BillBoardManager* m = ManagerBase::CreateInstance(_instance, _NameDefine, parent);
    if (m) {
        m->isSetuped = true;
        m->__init();
    }
    return m;
}

BillBoardManager* BillBoardManager::CreateInstance(engine::GameObject* target) {
    BillBoardManager* m = CreateInstanceOnSceneObject(_instance, target);
    if (m) {
        m->isSetuped = true;
        m->__init();
    }
    return m;
}

engine::Camera* BillBoardManager::MainCamera() {
    // The camera is looked up when none is held and then kept, so the corner tests of many quads
    // do not repeat the search.
    if (!_mainCamera) {
        engine::Camera* c = nullptr;
        if (GraphicsManager::IsInit()) c = GraphicsManager::Instance()->MainCamera();
        else c = engine::Camera::current();
        _mainCamera = engine::Ref<engine::Camera>(c);
    }
    return _mainCamera.Get();
}

void BillBoardManager::Awake() { VerifyUniqueOnInit(_instance, this); }

void BillBoardManager::OnDestroy() {
    VerifyUniqueOnDispose(_instance, this);
    _entitys.clear();
    spare_.clear();
}

// A spare entity gives its arrays to the new one and is then destroyed as reuse leaves scope; by
// that time it has been disposed and owns no scene object.
SpriteEntity* BillBoardManager::NewEntity(const std::shared_ptr<engine::Material>& material, int layer, int expected) {
    std::unique_ptr<SpriteEntity> reuse;
    if (!spare_.empty()) {
        reuse = std::move(spare_.back());
        spare_.pop_back();
    }
    _entitys.push_back(std::make_unique<SpriteEntity>(material, GetTransform(), layer, reuse.get(), expected));
    return _entitys.back().get();
}

void BillBoardManager::DisposeEntities() {
    for (auto& e : _entitys) {
        e->Dispose();
        spare_.push_back(std::move(e));
    }
    _entitys.clear();
}

void BillBoardManager::AddSprite(BillBoardBase* quad) {
    // The set turns a repeated registration into a no-op; a quad listed twice would be drawn
    // twice.
    if (!quad || !registered_.insert(quad).second) return;
    _billBoards.push_back(quad);
    if (_combineMode == CombineMode::ZShortCombine) {
        // Grouping depends on the distances of the whole list, so it waits for UpdateBillboards
        // and several changes in a frame cost one rebuild.
        _reBuildEntitys = true;
        return;
    }
    SpriteEntity* entity = nullptr;
    for (auto& e : _entitys)
        if (e->Material() == quad->Material()) entity = e.get();
    if (!entity) entity = NewEntity(quad->Material(), quad->GetGameObject()->Layer());
    entity->AddSprite(quad);
}

void BillBoardManager::RemoveSprite(BillBoardBase* quad) {
    // Passing this test means the quad is in _billBoards, so the find below succeeds.
    if (registered_.erase(quad) == 0) return;
    _billBoards.erase(std::find(_billBoards.begin(), _billBoards.end(), quad));
    if (_combineMode == CombineMode::ZShortCombine) {
        // The entities still point at the removed quad here. UpdateBillboards replaces them before
        // it updates any, so the flag must be set for the stale pointer not to be read.
        _reBuildEntitys = true;
        return;
    }
    for (std::size_t i = 0; i < _entitys.size(); ++i) {
        SpriteEntity& e = *_entitys[i];
        if (e.Material() != quad->Material()) continue;
        e.RemoveSprite(quad);
        // An emptied entity gives up its scene object but goes to the spares for its arrays. The
        // loop ends after this match, so the shifted indices do no harm.
        if (e.SpriteCount() == 0) {
            e.Dispose();
            spare_.push_back(std::move(_entitys[i]));
            _entitys.erase(_entitys.begin() + static_cast<std::ptrdiff_t>(i));
        }
        break;
    }
}

void BillBoardManager::UpdateBillboards() {
    engine::Camera* cam = MainCamera();
    if (_combineMode == CombineMode::ZShortCombine) {
        if (cam) {
            const Vector3 eye = cam->GetTransform()->Position();
            order_.resize(_billBoards.size());
            for (std::size_t i = 0; i < _billBoards.size(); ++i) {
                if (i + 16 < _billBoards.size()) __builtin_prefetch(_billBoards[i + 16]);
                if (i + 8 < _billBoards.size()) __builtin_prefetch(_billBoards[i + 8]->OwnTransform());
                BillBoardBase* q = _billBoards[i];
                // The squared distance orders quads just as the distance does and saves a square
                // root.
                const float d = (q->OwnTransform()->Position() - eye).SqrMagnitude();
                // If no depth changed and no quad came or went, the entities of the last frame are
                // kept and no sorting is needed here.
                if (d != q->Depth) {
                    q->Depth = d;
                    _reBuildEntitys = true;
                }
                order_[i] = std::make_pair(DepthSortKey(d), q);
            }
        } else {
            // Without a camera the last known depths serve as keys, since a quad added or removed
            // still calls for a rebuild.
            order_.resize(_billBoards.size());
            for (std::size_t i = 0; i < _billBoards.size(); ++i) order_[i] = std::make_pair(DepthSortKey(_billBoards[i]->Depth), _billBoards[i]);
        }
        if (_reBuildEntitys) {
            ++rebuilds_;
            // Disposing first fills the spares that NewEntity draws on below.
            DisposeEntities();
            SortRecords(order_, orderTemp_);
            // The sorted order is written back, so quads of equal depth keep it in the next sort.
            for (std::size_t i = 0; i < order_.size(); ++i) _billBoards[i] = order_[i].second;
            // One entity a run of equal materials, sized for the run at once.
            for (std::size_t i = 0; i < _billBoards.size();) {
                std::size_t end = i + 1;
                while (end < _billBoards.size() && _billBoards[end]->Material() == _billBoards[i]->Material()) ++end;
                // Materials A, A, B, A from near to far make three entities of 2, 1 and 1 quads.
                // Merging the last A with the first two would draw it out of depth order with B.
                // The run takes the layer of its first quad.
                SpriteEntity* e = NewEntity(_billBoards[i]->Material(), _billBoards[i]->GetGameObject()->Layer(), static_cast<int>(end - i));
                for (; i < end; ++i) e->AddSprite(_billBoards[i]);
                // The run was added nearest first, so the entity's Update can reverse it in place
                // of sorting.
                e->MarkAscending();
            }
            _reBuildEntitys = false;
        }
    }
    for (std::size_t i = 0; i < _entitys.size(); ++i) _entitys[i]->Update(static_cast<int>(i), cam);
}

// ---- template reader ----

namespace {
// The quads of templates share one material a name, so that they combine.
std::shared_ptr<engine::Material> NamedMaterial(const std::string& name) {
    // Weak pointers let a material go once no quad uses it; a later request for the name then
    // makes a new one. Expired entries are dropped before the search, so a match still has its
    // material.
    static std::vector<std::pair<std::string, std::weak_ptr<engine::Material>>> made;
    std::erase_if(made, [](const auto& e) { return e.second.expired(); });
    for (const auto& [n, w] : made)
        if (n == name) return w.lock();
    auto m = std::make_shared<engine::Material>();
    m->SetName(name);
    made.emplace_back(name, m);
    return m;
}
}  // namespace

void RegisterBillboardReaders() {
    engine::RegisterTemplateComponent("BillBoardBase", [](engine::GameObject* go, const std::string& fields) {
        const nlohmann::json j = engine::TryParseJson(fields);
        if (!j.is_object()) {
            engine::Console::LogError("BillBoardBase: the description is not a JSON object");
            return false;
        }
        ComponentFields f("BillBoardBase", j);
        // The fields are read into a local quad first, so a failed read returns before a component
        // has been added to the object.
        BillBoardBase read;
        bool centre = false;
        std::string material;
        if (!f.Bool("UseInViewCheck", read.UseInViewCheck) || !f.Bool("Forward", read.Forward) ||
            !f.Bool("_UseCenterPovit", centre) || !f.Bool("LockToY", read.LockToY) ||
            !f.Bool("UseLookAtMethod", read.UseLookAtMethod) || !f.String("_material", material))
            return false;
        // Goes through the setter and not the field, because the corners have to be rebuilt for
        // the chosen pivot.
        read.SetUseCenterPovit(centre);
        if (!material.empty()) read.SetMaterial(NamedMaterial(material));
        return go->AddComponent<BillBoardBase>(read) != nullptr;
    });
}

}  // namespace FrameWork::Graphic
