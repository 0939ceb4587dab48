// AssetBundleManager: the scripts' fire-and-forget loads over the resource manager, whose results
// all go to one completion installed by the scripts; copies of templates; the sweep of unused assets.
#pragma once

#include <memory>
#include <string>

#include "core/delegate.h"
#include "core/scene_singleton.h"
#include "platform/engine/game_object.h"
#include "platform/engine/object.h"
#include "platform/engine/transform.h"
#include "resource/h_res.h"

namespace FrameWork {

// The asset path as the caller gave it, the loaded thing (an asset, or the transform of a new
// instance; none when the load failed) and the reference the caller releases when done with an
// asset (none for instances, whose keeper holds theirs).
using LoadSceneObjectCompleteCallBack =
    core::Delegate<void(const std::string& assetName, engine::Object* obj, std::shared_ptr<ResourceLoad::ResRef> resRef)>;

// Every load reports to ConstLuaCallBack exactly once, failures included (with none); a failed
// load is also written to the engine console as "资源加载失败:" and the path. Main thread only.
class AssetBundleManager : public SceneSingleton<AssetBundleManager> {
public:
    // A new instance of the template; under `parent` (keeping its world position) when given.
    void LoadPrefabInstance(const std::string& assetName, engine::Transform* parent = nullptr);
    void LoadTexture(const std::string& assetName);
    void LoadMaterial(const std::string& assetName);
    void LoadAnimationClip(const std::string& assetName);
    void LoadAudioClip(const std::string& assetName);
    void LoadText(const std::string& assetName);
    void LoadScriptableObject(const std::string& assetName);

    // A copy of `asset` under `parent` when it is a scene object; otherwise none and an error.
    engine::GameObject* InstantSceneObj(engine::Object* asset, engine::Transform* parent = nullptr);
    // Asks the engine to unload every asset that nothing references any more.
    void UnloadUnusedAssets();

    static inline LoadSceneObjectCompleteCallBack ConstLuaCallBack;

private:
    engine::GameObject* CloneSceneObj(engine::Object* asset, engine::Transform* parent = nullptr);
    engine::GameObject* InstantSceneObj(const std::string& assetName, engine::Object* asset,
                                        engine::Transform* parent = nullptr);
};

}  // namespace FrameWork
