// Renderers (state only: nothing is drawn): the materials they draw with, shared or their own
// instances, and whether a camera sees them, with the visibility events sent to the components of
// their object that receive them.
#pragma once

#include <memory>
#include <vector>

#include "platform/engine/asset.h"
#include "platform/engine/component.h"
#include "platform/engine/value_types.h"

namespace engine {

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

protected:
    Renderer() = default;
    Renderer(const Renderer& other) = default;

private:
    std::vector<std::shared_ptr<Material>> shared_;
    bool own_ = false;  // shared_ holds its own instances
    bool visible_ = false;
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
};

}  // namespace engine
