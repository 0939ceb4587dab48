// Billboards: many small quads drawn as a few combined meshes. Each BillBoardBase describes one
// quad (material, corners, colours, texture coordinates, facing); BillBoardManager gathers the
// quads, groups them by material into SpriteEntity meshes, writes their vertices every frame and
// orders the groups so that nearer ones draw later (render queue = the shader's queue − index + 500).
//   SimpleCombine: one entity per material, kept while it holds quads.
//   ZShortCombine: entities rebuilt, nearest first, one per run of equal materials, only when
//     some quad's squared distance to the camera changed.
// An entity's arrays grow and shrink by doubling and halving (never below 8 quads) and are
// reused; a rebuilt entity takes the arrays of a disposed one. The render queue is written only
// when an entity's index changes.
//
// Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "core/delegate.h"
#include "core/manager_base.h"
#include "platform/engine/camera.h"
#include "platform/engine/component.h"
#include "platform/engine/mesh.h"
#include "platform/engine/renderers.h"
#include "platform/engine/value_types.h"

namespace FrameWork::Graphic {

class BillBoardBase : public engine::Behaviour {
public:
    bool UseInViewCheck = true;
    bool Forward = false;
    bool LockToY = false;
    bool UseLookAtMethod = true;
    std::array<engine::Vector3, 4> Vertices{};
    std::array<engine::Color, 4> Colors{engine::Color::White(), engine::Color::White(), engine::Color::White(), engine::Color::White()};
    std::array<engine::Vector2, 4> TexCoords{engine::Vector2{0, 0}, engine::Vector2{0, 1}, engine::Vector2{1, 1}, engine::Vector2{1, 0}};
    float Depth = -1;
    bool _isAddInManager = false;

    const std::shared_ptr<engine::Material>& Material() const { return _material; }
    // Setting one where there was none, while active and enabled, runs the enable step again.
    void SetMaterial(std::shared_ptr<engine::Material> material);
    bool UseCenterPovit() const { return _UseCenterPovit; }
    void SetUseCenterPovit(bool value);  // rebuilds the corners

    // Its object's transform (kept from the creation step: a component's object never changes).
    engine::Transform* OwnTransform() const { return own_transform_ ? own_transform_ : GetTransform(); }

    // Any corner (rotated and moved, not scaled) in view.
    virtual bool CheckInCamera();
    bool IsInView(engine::Vector3 point) const;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    std::shared_ptr<engine::Material> _material;
    bool _UseCenterPovit = false;

private:
    void BuildCorners();
    engine::Transform* own_transform_ = nullptr;
};

// One combined mesh of the quads of one material.
class SpriteEntity {
public:
    static constexpr int RenderQueueReserve = 500;
    static constexpr int kStartCount = 8;

    // Makes "BillBoardEntity@<material>" (a mesh renderer with the material, a mesh filter with
    // "BillBoardMesh@<material>") under `parent`, on `layer`; `reuse` gives it arrays to take over.
    // `expected` quads about to be added: the capacity they would double it to is taken at once.
    SpriteEntity(std::shared_ptr<engine::Material> material, engine::Transform* parent, int layer, SpriteEntity* reuse = nullptr,
                 int expected = 0);
    ~SpriteEntity();
    SpriteEntity(const SpriteEntity&) = delete;
    SpriteEntity& operator=(const SpriteEntity&) = delete;

    void AddSprite(BillBoardBase* quad);
    void RemoveSprite(BillBoardBase* quad);
    // Tells the next Update that the quads were added in ascending depth (ties in order).
    void MarkAscending() { ascending_ = true; }
    // The render queue on an index change, the quads farthest first, their corners into the arrays
    // and the arrays into the mesh.
    void Update(int index, engine::Camera* camera);
    // Destroys the object and the mesh, empties the quad list.
    void Dispose();

    const std::shared_ptr<engine::Material>& Material() const { return material_; }
    int BufferCount() const { return _bufferCount; }
    int SpriteCount() const { return static_cast<int>(_sprites.size()); }
    const std::vector<BillBoardBase*>& Sprites() const { return _sprites; }
    engine::GameObject* Entity() const { return entity_.Get(); }
    engine::MeshRenderer* Renderer() const { return _meshRenderer.Get(); }
    const std::shared_ptr<engine::Mesh>& Mesh() const { return mesh_; }
    int RenderQueue() const { return _renderQueue; }
    int RenderQueueWrites() const { return queue_writes_; }
    const std::vector<engine::Vector3>& Vertices() const { return vertices_; }

private:
    // New arrays of the capacity with every slot's defaults, then the mesh cleared and given them.
    // `filled` leading slots that the next Update writes anyway skip their texture coordinates and
    // colours, and the mesh then waits for that Update (`mesh_pending_`).
    void RebuildBuffers(int filled = 0);

    std::shared_ptr<engine::Material> material_;
    engine::Ref<engine::GameObject> entity_;
    std::shared_ptr<engine::Mesh> mesh_;
    engine::Ref<engine::MeshRenderer> _meshRenderer;
    std::vector<engine::Vector3> vertices_;
    std::vector<engine::Vector2> texcoords_;
    std::vector<engine::Color> colors_;
    std::vector<int> indices_;
    // The disposed mesh's arrays, kept for the mesh of the entity that takes this one's place.
    std::vector<engine::Vector3> mesh_vertices_;
    std::vector<engine::Vector2> mesh_uv_;
    std::vector<engine::Color> mesh_colors_;
    std::vector<int> mesh_triangles_;
    int _bufferCount = kStartCount;
    std::vector<BillBoardBase*> _sprites;
    std::vector<std::pair<std::uint32_t, BillBoardBase*>> order_, orderTemp_;  // the sort's records, reused
    int indexed_ = 0;  // slots whose indices are already written in indices_
    bool mesh_pending_ = false;
    bool ascending_ = false;
    int _renderQueue = 2000;
    int _addShaderSortCache = -1;
    int queue_writes_ = 0;
};

class BillBoardManager : public FrameWork::ManagerBase {
public:
    static constexpr const char* _NameDefine = "BillBoardManager";
    static constexpr int DEFAULT_SPRITE_BUFFER_COUNT = 8;
    enum class CombineMode { SimpleCombine = 0, ZShortCombine = 1 };

    static BillBoardManager* Instance() { return _instance.Get(); }
    static bool IsInit() { return VerifyIsInit(_instance); }
    // Creates the manager when needed (initialised at once), then runs `callback`.
    static void Request(const core::Delegate<void()>& callback);
    static BillBoardManager* CreateInstance(engine::Transform* parent = nullptr);
    static BillBoardManager* CreateInstance(engine::GameObject* target);
    // A cached camera; when none, the director's main camera (once it is initialised), else the
    // camera rendering now.
    static engine::Camera* MainCamera();
    static inline engine::Ref<engine::Camera> _mainCamera;

    BillBoardManager() = default;
    // A copy (a cloned object) takes the mode only: quads and entities stay with the original.
    BillBoardManager(const BillBoardManager& other) : ManagerBase(other), _combineMode(other._combineMode) {}
    BillBoardManager& operator=(const BillBoardManager&) = delete;

    CombineMode _combineMode = CombineMode::ZShortCombine;
    void AddSprite(BillBoardBase* quad);
    void RemoveSprite(BillBoardBase* quad);

    const std::vector<std::unique_ptr<SpriteEntity>>& Entitys() const { return _entitys; }
    int SpriteCount() const { return static_cast<int>(_billBoards.size()); }
    int RebuildCount() const { return rebuilds_; }
    // The frame's work (also run by LateUpdate): depths, the rebuild when marked, the entities.
    void UpdateBillboards();

protected:
    void Awake() override;
    void OnDestroy() override;
    void LateUpdate() override { UpdateBillboards(); }

private:
    SpriteEntity* NewEntity(const std::shared_ptr<engine::Material>& material, int layer, int expected = 0);
    void DisposeEntities();

    static inline engine::Ref<BillBoardManager> _instance;
    std::vector<BillBoardBase*> _billBoards;
    std::unordered_set<const BillBoardBase*> registered_;  // the same quads, for the membership test
    std::vector<std::pair<std::uint32_t, BillBoardBase*>> order_, orderTemp_;  // the rebuild's sort, reused
    std::vector<std::unique_ptr<SpriteEntity>> _entitys;
    std::vector<std::unique_ptr<SpriteEntity>> spare_;  // disposed entities whose arrays are taken over
    bool _reBuildEntitys = false;
    int rebuilds_ = 0;
};

// The depth's bits in an order that unsigned comparison keeps (negative values first).
std::uint32_t DepthSortKey(float depth);
// Sorts (key, quad) records by ascending key, equal keys kept in their order (a radix sort through
// `temp`).
void SortRecords(std::vector<std::pair<std::uint32_t, BillBoardBase*>>& records,
                 std::vector<std::pair<std::uint32_t, BillBoardBase*>>& temp);

// Template reader of BillBoardBase.
void RegisterBillboardReaders();

}  // namespace FrameWork::Graphic

using FrameWork::Graphic::BillBoardBase;
using FrameWork::Graphic::BillBoardManager;
using FrameWork::Graphic::SpriteEntity;
