// Light maps that templates bring along. LightmapManager keeps one list of light-map sets (colour,
// direction, shadow mask): a renderer's light-map index is its set's place in the list, each set is
// counted by the renderers using it, a freed set leaves a hole (so no index moves), and the
// engine's light-map table is rebuilt from the list only when a set is added or freed.
// EvPLightmapData: a renderer with light maps of its own, indexed through the manager.
// PrefabLightmapData: a fixed index and scale-offset. PrefabMultiLightmapData: a fixed index and
// scale-offset plus two light maps of its own list bound as "_LightMap_1" and "_LightMap_2".
#pragma once

#include <memory>
#include <unordered_map>
#include <vector>

#include "core/delegate.h"
#include "core/manager_base.h"
#include "platform/engine/asset.h"
#include "platform/engine/material_block.h"
#include "platform/engine/render_settings.h"
#include "platform/engine/renderers.h"
#include "platform/engine/value_types.h"

namespace FrameWork::Lightmap {

// One set: colour, direction and shadow mask, any of them missing. The engine's table takes the
// colour and direction maps of each.
struct LightmapSet {
    std::shared_ptr<engine::Texture2D> lightmapColor, lightmapDir, shadowMask;
};

class LightmapManager : public FrameWork::ManagerBase {
public:
    static constexpr const char* NameDefine = "LightmapManager";

    static LightmapManager* Instance() { return _instance.Get(); }
    static bool IsInit() { return VerifyIsInit(_instance); }
    // Creates the manager when there is none; runs `action` now when it is initialised, else once
    // it has initialised (in the order asked).
    static void Request(const core::Delegate<void()>& action);
    // Found or made on the object "LightmapManager" (under `parent` when given), set up.
    static LightmapManager* CreateInstance(engine::Transform* parent = nullptr);
    // Put on `target` (none when it is missing), set up.
    static LightmapManager* CreateInstance(engine::GameObject* target);

    // The index of the set holding these textures, taking one reference; -1 (and nothing taken)
    // when all three are missing.
    int GetLightMapIndex(const std::shared_ptr<engine::Texture2D>& color, const std::shared_ptr<engine::Texture2D>& dir,
                         const std::shared_ptr<engine::Texture2D>& shadowMask);
    // Gives one reference back; the last one frees the set.
    void DisposeLightmapData(const std::shared_ptr<engine::Texture2D>& color, const std::shared_ptr<engine::Texture2D>& dir,
                             const std::shared_ptr<engine::Texture2D>& shadowMask);
    // No sets, no counts, an empty engine table.
    void ResetLightmaps();

    // Empty entries are holes.
    std::vector<std::shared_ptr<LightmapSet>> m_lightmapDatas;
    std::unordered_map<std::shared_ptr<LightmapSet>, int> m_LightmapDataCounts;
    int CountOf(int index) const;  // 0 for a hole or an index outside the list

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    // The engine table: each set at its place, each hole filled with `filler` (or an empty set).
    void Rebuild(const std::shared_ptr<LightmapSet>& filler);

    static inline engine::Ref<LightmapManager> _instance;
};

class PrefabLightmapData : public engine::Behaviour {
public:
    bool AutoLoadOnEnable = true;
    engine::Vector4 lightmapScaleOffset{1, 1, 0, 0};
    int lightmapIndex = -1;

    // Stores the renderer's current index and scale-offset.
    virtual void SaveLightmap();
    virtual void SaveLightmap(int index, engine::Vector4 scaleOffset);
    // Gives the renderer the stored index and scale-offset.
    virtual void LoadLightmap();

protected:
    void OnEnable() override;
    engine::Renderer* GetRenderer();

private:
    engine::Ref<engine::Renderer> renderer_;
};

class EvPLightmapData : public PrefabLightmapData {
public:
    std::shared_ptr<engine::Texture2D> lightmapColor, lightmapDir, shadowMask;
    bool isInitStart = false;
    bool isInitOver = false;

    void SaveLightmap() override {}
    using PrefabLightmapData::SaveLightmap;
    // Asks the manager for the index of its textures (once until released).
    void LoadLightmap() override;

protected:
    void OnDisable() override { Release(); }
    void OnDestroy() override { Release(); }

private:
    // After a load: index -1, scale-offset (0, 0, 1, 1), the reference given back.
    void Release();
};

class PrefabMultiLightmapData : public engine::Behaviour {
public:
    bool AutoLoadOnEnable = true;
    engine::Vector4 lightmapScaleOffset{1, 1, 0, 0};
    int lightmapIndex = -1;
    std::vector<std::shared_ptr<engine::Texture2D>> lightmapColors;
    int StartIndex = 0;
    int EndIndex = 1;

    // The stored index and scale-offset, and the two light maps as "_LightMap_1" and "_LightMap_2"
    // (an index outside the list binds nothing).
    void LoadLightmap();
    void LoadLightmapByIndex(int start, int end);
    void SaveLightmapIndexOffset(int index, engine::Vector4 scaleOffset);
    const engine::MaterialPropertyBlock& PropertyBlock() const { return block_; }

protected:
    void OnEnable() override;

private:
    void Apply(engine::Renderer* r);
    engine::Ref<engine::Renderer> renderer_;
    engine::MaterialPropertyBlock block_;
};

}  // namespace FrameWork::Lightmap
