#include "resource/facade/asset_bundle_manager.h"

#include <type_traits>
#include <utility>

#include "core/log.h"
#include "core/qn_utils_format.h"
#include "platform/engine/asset.h"
#include "platform/engine/console.h"
#include "platform/engine/instantiate.h"
#include "resource/resource_manager.h"

namespace FrameWork {

using engine::GameObject;
using engine::Transform;

namespace {

template <class A>
engine::Object* AsObject(const A& asset) {
    if constexpr (std::is_pointer_v<A>) return asset;
    else return asset.get();
}

void ReportFailure(const std::string& assetName) {
    engine::Console::LogError(QuarnCore::QNUtils::format("资源加载失败:{0}", {assetName}));
}

// The completion of the six asset loads: the asset and its reference go to the scripts as they
// come, a failure (no asset) with them.
auto AssetCompletion(const std::string& assetName) {
    return [assetName](const auto& asset, const auto& resRef) {
        engine::Object* obj = AsObject(asset);
        if (obj == nullptr) ReportFailure(assetName);
        if (AssetBundleManager::ConstLuaCallBack) AssetBundleManager::ConstLuaCallBack(assetName, obj, resRef);
    };
}

}  // namespace

void AssetBundleManager::LoadPrefabInstance(const std::string& assetName, Transform* parent) {
    engine::Ref<Transform> parentRef(parent);
    const bool hadParent = parent != nullptr;
    ResourceLoad::ResourceManager::Instance().LoadPrefabInstance(
        assetName,
        [assetName, parentRef, hadParent](const std::shared_ptr<GameObject>& instance) {
            if (instance == nullptr) {
                // The scripts are told once, with none, so that they never wait for ever.
                ReportFailure(assetName);
                if (ConstLuaCallBack) ConstLuaCallBack(assetName, nullptr, nullptr);
                return;
            }
            if (hadParent)
                if (Transform* p = parentRef.Get()) instance->GetTransform()->SetParent(p, true);
            if (ConstLuaCallBack) ConstLuaCallBack(assetName, instance->GetTransform(), nullptr);
        },
        false);
}

void AssetBundleManager::LoadTexture(const std::string& assetName) {
    ResourceLoad::ResourceManager::Instance().LoadTexture(assetName, AssetCompletion(assetName), false);
}

void AssetBundleManager::LoadMaterial(const std::string& assetName) {
    ResourceLoad::ResourceManager::Instance().LoadMaterial(assetName, AssetCompletion(assetName), false);
}

void AssetBundleManager::LoadAnimationClip(const std::string& assetName) {
    ResourceLoad::ResourceManager::Instance().LoadAnimationClip(assetName, AssetCompletion(assetName), false);
}

void AssetBundleManager::LoadAudioClip(const std::string& assetName) {
    ResourceLoad::ResourceManager::Instance().LoadAudioClip(assetName, AssetCompletion(assetName), false);
}

void AssetBundleManager::LoadText(const std::string& assetName) {
    ResourceLoad::ResourceManager::Instance().LoadText(assetName, AssetCompletion(assetName), false);
}

void AssetBundleManager::LoadScriptableObject(const std::string& assetName) {
    ResourceLoad::ResourceManager::Instance().LoadScriptableObject(assetName, AssetCompletion(assetName), false);
}

GameObject* AssetBundleManager::CloneSceneObj(engine::Object* asset, Transform* parent) {
    if (auto* go = dynamic_cast<GameObject*>(asset); go && !go->IsDestroyed())
        return engine::Instantiate(go, parent, false);
    QuarnCore::Log::Error("参数不为", engine::AssetKindName<GameObject>::value, "  ",
                          asset && !asset->IsDestroyed() ? asset->Name() : std::string());
    return nullptr;
}

GameObject* AssetBundleManager::InstantSceneObj(engine::Object* asset, Transform* parent) {
    return CloneSceneObj(dynamic_cast<GameObject*>(asset) ? asset : nullptr, parent);
}

GameObject* AssetBundleManager::InstantSceneObj(const std::string& assetName, engine::Object* asset,
                                                Transform* parent) {
    if (auto* go = dynamic_cast<GameObject*>(asset); go && !go->IsDestroyed())
        return engine::Instantiate(go, parent, false);
    QuarnCore::Log::Error("参数不为", engine::AssetKindName<GameObject>::value, " ", assetName, ")");
    return nullptr;
}

void AssetBundleManager::UnloadUnusedAssets() { engine::Resources::UnloadUnusedAssets(); }

}  // namespace FrameWork
