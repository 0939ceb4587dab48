// FrameWork.AssetBundleManager for scripts, with its script hook ConstLuaCallBack.
#include "core/lua_conv.h"
#include "resource/facade/asset_bundle_manager.h"
#include "resource/h_res.h"

using FrameWork::AssetBundleManager;

// Two script names are registered twice, once with the full argument list and once with a shorter
// one. A member function pointer carries no default arguments, so each shorter form is a lambda
// that makes the shorter C++ call itself. The single-argument LoadPrefabInstance lambda also
// returns nothing to the script. Instance is a getter that asks for the manager on every read,
// while ConstLuaCallBack is bound by address to the C++ static.
QN_LUA_CLASS(AssetBundleManager, AssetBundleManager, "FrameWork.AssetBundleManager") {
    b.Base<engine::Behaviour>()
        .StaticProperty("Instance", [] { return AssetBundleManager::Instance(); })
        .StaticField("ConstLuaCallBack", &AssetBundleManager::ConstLuaCallBack)
        .Method("LoadPrefabInstance", &AssetBundleManager::LoadPrefabInstance)
        .Method("LoadPrefabInstance", [](AssetBundleManager& m, const std::string& n) { m.LoadPrefabInstance(n); })
        .Method("LoadTexture", &AssetBundleManager::LoadTexture)
        .Method("LoadMaterial", &AssetBundleManager::LoadMaterial)
        .Method("LoadAnimationClip", &AssetBundleManager::LoadAnimationClip)
        .Method("LoadAudioClip", &AssetBundleManager::LoadAudioClip)
        .Method("LoadText", &AssetBundleManager::LoadText)
        .Method("LoadScriptableObject", &AssetBundleManager::LoadScriptableObject)
        .Method("InstantSceneObj", [](AssetBundleManager& m, engine::Object* asset, engine::Transform* parent) { return m.InstantSceneObj(asset, parent); })
        .Method("InstantSceneObj", [](AssetBundleManager& m, engine::Object* asset) { return m.InstantSceneObj(asset); })
        .Method("UnloadUnusedAssets", &AssetBundleManager::UnloadUnusedAssets);
}
