// ResourcesLoadBridge: loads assets by path through replaceable hooks; without hooks it reads the
// resources built into the application package.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/delegate.h"
#include "core/value.h"
#include "platform/engine/asset.h"
#include "platform/engine/game_object.h"
#include "resource/bridge/load_async_handler.h"

namespace FrameWork {

using AssetList = std::vector<std::shared_ptr<engine::Object>>;
// Completion of a load of all assets under a path; an empty list stands for none.
using LoadAllFinishCallBack = core::Delegate<void(const AssetList& assets, core::Args param)>;
using PrefabFinishCallBack = core::Delegate<void(engine::GameObject* instance, core::Args param)>;
template <class M>
using TypedFinishCallBack = core::Delegate<void(std::shared_ptr<M> asset, core::Args param)>;
template <class M>
using TypedAllFinishCallBack = core::Delegate<void(const std::vector<std::shared_ptr<M>>& assets, core::Args param)>;

using LoadHook = core::Delegate<void(const std::string& path, const engine::AssetClass& objectType,
                                     LoadFinishCallBack finishCallback, core::Args param)>;
using LoadAllHook = core::Delegate<void(const std::string& path, const engine::AssetClass& objectType,
                                        LoadAllFinishCallBack finishCallback, core::Args param)>;
using LoadPrefabHookType =
    core::Delegate<void(const std::string& path, PrefabFinishCallBack finishCallback, core::Args param)>;
using UnLoadPrefabHookType = core::Delegate<void(engine::GameObject* instance, core::Args param)>;
using LoadSpriteHookType = core::Delegate<void(const std::string& path, TypedFinishCallBack<engine::Sprite> finishCallback,
                                               core::Args param)>;
using LoadTextrueHookType = core::Delegate<void(
    const std::string& path, TypedFinishCallBack<engine::Texture2D> finishCallback, core::Args param)>;

// Class-wide; every result arrives through the completion. A hook stays installed until replaced;
// installing none restores the default. Main thread only.
class ResourcesLoadBridge {
public:
    // A sprite path may name one sprite of a folder as "folder@name". Otherwise LoadMethodHook, or
    // the built-in read: asynchronous (through the handler) when param's first element is true.
    static void Load(const std::string& path, const engine::AssetClass& objectType, LoadFinishCallBack finishCallback,
                     core::Args param = nullptr);
    static void LoadAll(const std::string& path, const engine::AssetClass& objectType,
                        LoadAllFinishCallBack finishCallback, core::Args param = nullptr);
    template <class M>
    static void Load(const std::string& path, TypedFinishCallBack<M> finishCallback, core::Args param = nullptr);
    template <class M>
    static void LoadAll(const std::string& path, TypedAllFinishCallBack<M> finishCallback, core::Args param = nullptr);

    // A new instance of the template, named exactly like it.
    static void LoadPrefab(const std::string& path, PrefabFinishCallBack finishCallback, core::Args param = nullptr);
    static void UnLoadPrefab(engine::GameObject* instance, core::Args param = nullptr);
    static void LoadSprite(const std::string& path, TypedFinishCallBack<engine::Sprite> finishCallback,
                           core::Args param = nullptr);
    static void LoadTextrue(const std::string& path, TypedFinishCallBack<engine::Texture2D> finishCallback,
                            core::Args param = nullptr);
    // The template itself, not an instance.
    static void LoadPrefabAsset(const std::string& path, TypedFinishCallBack<engine::GameObject> finishCallback,
                                core::Args param = nullptr);
    static void LoadScriptableObject(const std::string& path,
                                     TypedFinishCallBack<engine::ScriptableObject> finishCallback,
                                     core::Args param = nullptr);

    static const LoadHook& CustomLoad() { return LoadMethodHook; }
    static void SetCustomLoad(LoadHook hook) { LoadMethodHook = std::move(hook); }
    static const LoadAllHook& CustomLoadAll() { return LoadAllMethodHook; }
    static void SetCustomLoadAll(LoadAllHook hook) { LoadAllMethodHook = std::move(hook); }

    static inline LoadHook LoadMethodHook;
    static inline LoadAllHook LoadAllMethodHook;
    static inline LoadPrefabHookType LoadPrefabHook;
    static inline UnLoadPrefabHookType UnLoadPrefabHook;
    static inline LoadSpriteHookType LoadSpriteHook;
    static inline LoadTextrueHookType LoadTextrueHook;

    static inline const std::string _lahGoLabelDefine = "LoadAsyncHandler";
    static inline engine::Ref<engine::GameObject> m_loadAsyncHandlerGo;
    static inline engine::Ref<FrameWork::LoadAsyncHandler> m_loadAsyncHandler;

protected:
    // The handler's object (found by its tag, or made) and component, kept until destroyed.
    static engine::GameObject* LoadAsyncHandlerGo();
    static FrameWork::LoadAsyncHandler* LoadAsyncHandler();

private:
    static void _defaultLoad(const std::string& path, const engine::AssetClass& objectType,
                             LoadFinishCallBack finishCallback, core::Args param);
    static void _defaultLoadAll(const std::string& path, const engine::AssetClass& objectType,
                                LoadAllFinishCallBack finishCallback, core::Args param);
    static void _defaultUnLoadPrefab(engine::GameObject* instance, core::Args param);
};

template <class M>
void ResourcesLoadBridge::Load(const std::string& path, TypedFinishCallBack<M> finishCallback, core::Args param) {
    Load(
        path, engine::ClassOf<M>(),
        [finishCallback](std::shared_ptr<engine::Object> asset, core::Args param2) {
            if (finishCallback) finishCallback(std::dynamic_pointer_cast<M>(std::move(asset)), std::move(param2));
        },
        std::move(param));
}

template <class M>
void ResourcesLoadBridge::LoadAll(const std::string& path, TypedAllFinishCallBack<M> finishCallback,
                                  core::Args param) {
    LoadAll(
        path, engine::ClassOf<M>(),
        [finishCallback](const AssetList& assets, core::Args param2) {
            std::vector<std::shared_ptr<M>> typed;
            typed.reserve(assets.size());
            for (const auto& a : assets) typed.push_back(std::dynamic_pointer_cast<M>(a));
            if (finishCallback) finishCallback(typed, std::move(param2));
        },
        std::move(param));
}

}  // namespace FrameWork
