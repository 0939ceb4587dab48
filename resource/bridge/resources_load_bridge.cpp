#include "resource/bridge/resources_load_bridge.h"

#include <typeinfo>
#include <utility>

#include "platform/engine/instantiate.h"
#include "platform/engine/resources.h"

namespace FrameWork {

using engine::GameObject;

void ResourcesLoadBridge::Load(const std::string& path, const engine::AssetClass& objectType,
                               LoadFinishCallBack finishCallback, core::Args param) {
    if (*objectType.type == typeid(engine::Sprite)) {
        // "folder@name": every sprite under the folder, then the one of that name.
        std::string folder = path, spriteName;
        if (std::size_t at = path.find('@'); at != std::string::npos) {
            folder = path.substr(0, at);
            std::size_t end = path.find('@', at + 1);
            spriteName = path.substr(at + 1, end == std::string::npos ? std::string::npos : end - at - 1);
        }
        LoadAll(
            folder, objectType,
            [finishCallback, spriteName](const AssetList& assets, core::Args param2) {
                if (!finishCallback) return;
                if (assets.empty()) {
                    finishCallback(nullptr, std::move(param2));
                } else if (spriteName.empty()) {
                    finishCallback(assets.front(), std::move(param2));
                } else {
                    for (const auto& a : assets)
                        if (a && a->Name() == spriteName) {
                            finishCallback(a, std::move(param2));
                            return;
                        }
                    // No sprite of that name: nothing is called.
                }
            },
            std::move(param));
        return;
    }
    if (LoadMethodHook) {
        LoadMethodHook(path, objectType, std::move(finishCallback), std::move(param));
        return;
    }
    _defaultLoad(path, objectType, std::move(finishCallback), std::move(param));
}

void ResourcesLoadBridge::_defaultLoad(const std::string& path, const engine::AssetClass& objectType,
                                       LoadFinishCallBack finishCallback, core::Args param) {
    const bool async = param && !param->empty() && param->front() == core::Value(true);
    if (async) {
        if (FrameWork::LoadAsyncHandler* handler = LoadAsyncHandler())
            handler->LoadAsync(path, objectType, std::move(finishCallback), std::make_shared<core::ValueArray>());
        return;
    }
    std::shared_ptr<engine::Object> asset = engine::Resources::Load(path, objectType);
    if (finishCallback) finishCallback(std::move(asset), nullptr);
}

void ResourcesLoadBridge::LoadAll(const std::string& path, const engine::AssetClass& objectType,
                                  LoadAllFinishCallBack finishCallback, core::Args param) {
    if (LoadAllMethodHook) {
        LoadAllMethodHook(path, objectType, std::move(finishCallback), std::move(param));
        return;
    }
    _defaultLoadAll(path, objectType, std::move(finishCallback), std::move(param));
}

void ResourcesLoadBridge::_defaultLoadAll(const std::string& path, const engine::AssetClass& objectType,
                                          LoadAllFinishCallBack finishCallback, core::Args param) {
    AssetList assets = engine::Resources::LoadAll(path, objectType);
    if (finishCallback) finishCallback(assets, std::move(param));
}

void ResourcesLoadBridge::LoadPrefab(const std::string& path, PrefabFinishCallBack finishCallback, core::Args param) {
    if (LoadPrefabHook) {
        LoadPrefabHook(path, std::move(finishCallback), std::move(param));
        return;
    }
    Load<GameObject>(
        path,
        [finishCallback](std::shared_ptr<GameObject> prefab, core::Args param2) {
            if (!finishCallback) return;
            GameObject* instance = prefab ? engine::Instantiate(prefab.get()) : nullptr;
            if (instance) instance->SetName(prefab->Name());
            finishCallback(instance, std::move(param2));
        },
        std::move(param));
}

void ResourcesLoadBridge::UnLoadPrefab(GameObject* instance, core::Args param) {
    if (UnLoadPrefabHook) {
        UnLoadPrefabHook(instance, std::move(param));
        return;
    }
    _defaultUnLoadPrefab(instance, std::move(param));
}

void ResourcesLoadBridge::_defaultUnLoadPrefab(GameObject* instance, core::Args) {
    // The stand-in engine always plays: destruction waits for the end of the frame.
    engine::Destroy(instance);
}

void ResourcesLoadBridge::LoadSprite(const std::string& path, TypedFinishCallBack<engine::Sprite> finishCallback,
                                     core::Args param) {
    if (LoadSpriteHook) {
        LoadSpriteHook(path, std::move(finishCallback), std::move(param));
        return;
    }
    Load<engine::Sprite>(path, std::move(finishCallback), std::move(param));
}

void ResourcesLoadBridge::LoadTextrue(const std::string& path, TypedFinishCallBack<engine::Texture2D> finishCallback,
                                      core::Args param) {
    if (LoadTextrueHook) {
        LoadTextrueHook(path, std::move(finishCallback), std::move(param));
        return;
    }
    Load<engine::Texture2D>(path, std::move(finishCallback), std::move(param));
}

void ResourcesLoadBridge::LoadPrefabAsset(const std::string& path,
                                          TypedFinishCallBack<engine::GameObject> finishCallback, core::Args param) {
    Load<GameObject>(path, std::move(finishCallback), std::move(param));
}

void ResourcesLoadBridge::LoadScriptableObject(const std::string& path,
                                               TypedFinishCallBack<engine::ScriptableObject> finishCallback,
                                               core::Args param) {
    Load<engine::ScriptableObject>(path, std::move(finishCallback), std::move(param));
}

GameObject* ResourcesLoadBridge::LoadAsyncHandlerGo() {
    if (GameObject* go = m_loadAsyncHandlerGo.Get()) return go;
    GameObject* found = engine::detail::VisitHierarchy(
        false, [](GameObject* go, void*) { return go->CompareTag(_lahGoLabelDefine); }, nullptr);
    if (found == nullptr) {
        found = GameObject::Create(_lahGoLabelDefine);
        found->SetTag(_lahGoLabelDefine);
    }
    m_loadAsyncHandlerGo = found;
    return found;
}

FrameWork::LoadAsyncHandler* ResourcesLoadBridge::LoadAsyncHandler() {
    if (FrameWork::LoadAsyncHandler* h = m_loadAsyncHandler.Get()) return h;
    GameObject* go = LoadAsyncHandlerGo();
    FrameWork::LoadAsyncHandler* h = go->GetComponent<FrameWork::LoadAsyncHandler>();
    if (h == nullptr) h = go->AddComponent<FrameWork::LoadAsyncHandler>();
    m_loadAsyncHandler = h;
    return h;
}

}  // namespace FrameWork
