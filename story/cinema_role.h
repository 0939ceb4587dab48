// The cut-scene toolset's components on characters: the placeholder figure that removes itself
// wherever a real character will stand, the render-queue lift that draws a character above the
// scene during a finishing move, and the stone look.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/asset.h"
#include "platform/engine/component.h"

namespace engine {
class Renderer;
}

// Stays only as the child of a character node with no path that is not of the Prebinding kind;
// anywhere else it marks itself destroyed and destroys its object when it wakes.
class CinemaLongtao : public engine::Behaviour {
public:
    bool IsDestroyed = false;

protected:
    void Awake() override;
};

// While enabled: every recorded material draws in queue 2999 and each recorded renderer with a
// material carries one more, "Unlit/Unlit - Discard". Recorded once: the skinned renderers of the
// subtree whose first material draws below 2500, with all their materials and queues.
class CinemaRoleRenderqueue : public engine::Behaviour {
public:
    static constexpr const char* kExtraShader = "Unlit/Unlit - Discard";
    static constexpr int kLiftedQueue = 2999;

    // What enabling does: record if needed, lift the queues, append the extra material.
    void Lift();
    // What disabling does: queues back, the last material dropped from renderers with two or more.
    void Drop();
    int RecordedCount() const { return static_cast<int>(materials_.size()); }
    const std::shared_ptr<engine::Material>& ExtraMaterial() const { return extra_; }

protected:
    void OnEnable() override { Lift(); }
    void OnDisable() override { Drop(); }

private:
    void Record();
    std::shared_ptr<engine::Material> extra_;
    std::vector<std::pair<std::shared_ptr<engine::Material>, int>> materials_;
    std::vector<engine::Ref<engine::Renderer>> renderers_;
    bool recorded_ = false;
};

// Each frame every material of the skinned renderers of the subtree (recorded once) gets the rock
// shader, "_VETex" = mTexture2D when set, and "_VEValue" = Value; destroyed, the remembered shader
// comes back.
class CinemaRoleRock : public engine::Behaviour {
public:
    static constexpr const char* kRockShader = "VFW/Toon/Toon - Standard - Rock";
    float Value = 0;
    std::shared_ptr<engine::Texture2D> mTexture2D;

protected:
    void Update() override;
    void OnDestroy() override;

private:
    std::vector<std::shared_ptr<engine::Material>> materials_;
    std::string shader_;
    bool remembered_ = false;
};
