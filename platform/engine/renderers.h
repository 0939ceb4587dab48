// Renderers (state only: nothing is drawn): the materials they draw with, shared or their own
// instances, and whether a camera sees them, with the visibility events sent to the components of
// their object that receive them.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/engine/asset.h"
#include "platform/engine/component.h"
#include "platform/engine/material_block.h"
#include "platform/engine/render_math.h"
#include "platform/engine/value_types.h"

namespace engine {

namespace detail {
// Grows whenever a renderer's local box is set: the render phase's copies of world boxes taken
// before are worked out again.
inline std::uint64_t local_bounds_epoch = 1;
}  // namespace detail

// A renderer's local box: reads as a Bounds; setting it is seen by the render phase.
class LocalBounds {
public:
    LocalBounds() = default;
    LocalBounds(const Bounds& b) : value_(b) {}
    LocalBounds(const LocalBounds&) = default;
    LocalBounds& operator=(const Bounds& b) {
        value_ = b;
        ++detail::local_bounds_epoch;
        return *this;
    }
    LocalBounds& operator=(const LocalBounds& o) { return *this = o.value_; }
    operator const Bounds&() const { return value_; }
    const Bounds& Get() const { return value_; }

private:
    Bounds value_;
};

// Implemented by components that want to know when a renderer of their object comes into or
// leaves a camera's view.
class VisibilityReceiver {
public:
    virtual ~VisibilityReceiver() = default;
    virtual void OnBecameVisible() {}
    virtual void OnBecameInvisible() {}
};

class Renderer : public Behaviour {
public:
    // The materials as assets: shared by every renderer that uses them.
    const std::vector<std::shared_ptr<Material>>& SharedMaterials() const { return shared_; }
    void SetSharedMaterials(std::vector<std::shared_ptr<Material>> materials);
    // The first shared material (its slot replaced in place, or added when there is none); the
    // others stay as they are.
    void SetSharedMaterial(std::shared_ptr<Material> material);
    // Its own materials: the first read after the shared ones were set copies each into an instance
    // of its own, named "<name> (Instance)"; setting them makes the given ones its own (and shared).
    const std::vector<std::shared_ptr<Material>>& Materials();
    void SetMaterials(std::vector<std::shared_ptr<Material>> materials);

    // Whether any camera sees it (false at start). Tests and the client set it in place of culling;
    // a change sends OnBecameVisible / OnBecameInvisible to each receiving component of its object.
    bool IsVisible() const { return visible_; }
    void SetVisible(bool visible);

    // Draw order among renderers of one sorting layer: higher draws above.
    int sortingOrder = 0;
    int sortingLayerID = 0;

    // ---- drawing state (render_phase.cpp) ----
    // The box cameras cull it by, in world space: its mesh's bounds (MeshFilter), a sprite's
    // rectangle, else `localBounds`, moved by its transform.
    Bounds WorldBounds() const;
    LocalBounds localBounds;  // for renderers without a mesh or sprite; a point at the origin at start
    enum class ShadowCastingMode { Off = 0, On = 1, TwoSided = 2, ShadowsOnly = 3 };
    ShadowCastingMode shadowCastingMode = ShadowCastingMode::On;
    bool receiveShadows = true;
    int lightmapIndex = -1;  // none
    Vector4 lightmapScaleOffset{1, 1, 0, 0};
    // The property block its draws use (a copy of `block`; an empty block removes it).
    void SetPropertyBlock(const MaterialPropertyBlock& block);
    void GetPropertyBlock(MaterialPropertyBlock& out) const;  // empty when none
    bool HasPropertyBlock() const { return block_ != nullptr; }
    // The block for one material slot, kept apart from the renderer's own block (an empty block
    // removes it). The stand-in's draws read only the renderer's own block.
    void SetPropertyBlock(const MaterialPropertyBlock& block, int materialIndex);
    void GetPropertyBlock(MaterialPropertyBlock& out, int materialIndex) const;  // empty when none
    bool HasPropertyBlock(int materialIndex) const;
    const std::shared_ptr<const MaterialPropertyBlock>& PropertyBlock() const { return block_; }

protected:
    Renderer();
    Renderer(const Renderer& other);
    ~Renderer() override;
    void DestroyNow() override;  // its own material instances go with it
    // Its own local box (a mesh's, a sprite's); false: `localBounds` or the mesh filter's.
    virtual bool OwnLocalBounds(Bounds& /*out*/) const { return false; }
    // Whether OwnLocalBounds may ever answer true for this kind of renderer.
    virtual bool HasOwnLocalBounds() const { return false; }

private:
    friend struct RenderPhaseAccess;
    std::vector<std::shared_ptr<Material>> shared_;
    bool own_ = false;  // shared_ holds its own instances
    bool visible_ = false;
    std::shared_ptr<const MaterialPropertyBlock> block_;
    std::vector<std::shared_ptr<const MaterialPropertyBlock>> slot_blocks_;  // by material slot
    int slot_ = -1;             // place in the list of renderers the render phase walks
    // WorldBounds' cache: valid while no pose changed and the local box is the same.
    mutable std::uint64_t bounds_epoch_ = 0;
    mutable Bounds bounds_local_, bounds_world_;
    mutable Ref<Component> filter_;       // its object's MeshFilter
    mutable std::uint64_t filters_made_ = 0;  // MeshFilters made when filter_ was looked up
};

class MeshRenderer final : public Renderer {};
class LineRenderer final : public Renderer {};
class ParticleSystemRenderer final : public Renderer {};
class TrailRenderer final : public Renderer {};
// A 2D sprite in the scene: the sprite drawn, its tint and mirroring.
class SpriteRenderer final : public Renderer {
public:
    std::shared_ptr<Sprite> sprite;
    Color color = Color::White();
    bool flipX = false, flipY = false;

protected:
    bool OwnLocalBounds(Bounds& out) const override;  // the sprite's rectangle in world units
    bool HasOwnLocalBounds() const override { return true; }
};

}  // namespace engine
