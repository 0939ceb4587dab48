/*
 * Parks idle copies of template objects and hands them out again instead of instantiating each
 * time. The constructor settles one parent node, under which Push files an instance by its
 * template's instance id and Pop takes the oldest one back, or copies the template when none is
 * left. Init fills a list ahead through Push, and Clear and ClearAll destroy what rests. An
 * instance that Pop hands out leaves the map but stays a child of the parent node until the caller
 * moves it.
 */
#include "resource/pool/scene_object_pool.h"

#include "platform/engine/canvas_group.h"
#include "platform/engine/console.h"
#include "platform/engine/instantiate.h"

namespace GeneralModule::Pool {

using engine::GameObject;
using engine::Transform;

namespace {
constexpr const char* kRootName = "SceneObjectPoolRoot";

Transform* ChildNamed(Transform* parent, const std::string& name) {
    for (int i = 0; i < parent->ChildCount(); ++i) {
        Transform* child = parent->GetChild(i);
        if (child->Name() == name) return child;
    }
    return nullptr;
}
}  // namespace

SceneObjectPool::SceneObjectPool(std::string_view parentname, GameObject* root, EPoolStrategy poolstrategy)
    : mSceneObjectPoolStrategy(poolstrategy) {
    // mSceneObjectPoolRootParent is set only in this branch; with a root from the caller it stays
    // empty.
    if (root == nullptr || root->IsDestroyed()) {
        root = GameObject::Find(kRootName);
        if (root == nullptr) root = GameObject::Create(kRootName);
        engine::DontDestroyOnLoad(root);
        mSceneObjectPoolRootParent = root;
    }
    mParentName = parentname.empty() ? mDefaultParentName : std::string(parentname);

    Transform* rootTran = root->GetTransform();
    // Only direct children are searched, so pools given the same root and name share one node, yet
    // each keeps its own map.
    Transform* parent = ChildNamed(rootTran, mParentName);
    if (parent == nullptr) {
        parent = GameObject::Create(mParentName)->GetTransform();
        parent->SetParent(rootTran, false);
    }
    mCurrentSceneObjectPoolParent = parent;

    // A canvas group already on the node keeps its settings; only a new one is made invisible and
    // deaf to input.
    if (mSceneObjectPoolStrategy == EPoolStrategy::InvisibleGroup &&
        parent->GetComponent<engine::CanvasGroup>() == nullptr) {
        auto* group = parent->GetGameObject()->AddComponent<engine::CanvasGroup>();
        group->SetAlpha(0);
        group->SetInteractable(false);
        group->SetBlocksRaycasts(false);
    }
}

void SceneObjectPool::Init(GameObject* prefab, int number) {
    if (prefab == nullptr || prefab->IsDestroyed()) return;
    for (int i = 0; i < number; ++i)
        Push(prefab->GetInstanceID(), engine::Instantiate(prefab, mCurrentSceneObjectPoolParent.Get(), false));
}

void SceneObjectPool::Push(int instanceid, GameObject* instance) {
    if (instance == nullptr || instance->IsDestroyed()) {
        engine::Console::LogError("不能缓存为null的实例对象!");
        return;
    }
    if (mSceneObjectPoolStrategy == EPoolStrategy::InvisibleGroup) {
        if (!instance->ActiveSelf()) instance->SetActive(true);
    } else {
        instance->SetActive(false);
    }
    // Without the parent node the instance keeps its old parent, but is still filed below.
    if (Transform* parent = mCurrentSceneObjectPoolParent.Get()) instance->GetTransform()->SetParent(parent, false);
    mSceneObjectPoolMap[instanceid].emplace_back(instance);
}

GameObject* SceneObjectPool::Pop(GameObject* prefab) {
    if (prefab == nullptr || prefab->IsDestroyed()) {
        engine::Console::LogError("模板对象不能为空，无法弹出正确对象!");
        return nullptr;
    }
    auto it = mSceneObjectPoolMap.find(prefab->GetInstanceID());
    if (it != mSceneObjectPoolMap.end()) {
        auto& list = it->second;
        // An instance destroyed by someone else while it rested is dropped, never handed out.
        while (!list.empty()) {
            GameObject* instance = list.front().Get();
            // Taken off before the check, so that a dead entry is gone either way and the loop
            // ends.
            list.erase(list.begin());
            if (instance == nullptr || instance->IsDestroyPending()) continue;
            if (mSceneObjectPoolStrategy == EPoolStrategy::Active) instance->SetActive(true);
            return instance;
        }
    }
    // The copy is to come out active, so the template is switched on before it is copied and off
    // after.
    if (!prefab->ActiveSelf()) prefab->SetActive(true);
    GameObject* copy = engine::Instantiate(prefab, mCurrentSceneObjectPoolParent.Get(), false);
    prefab->SetActive(false);
    return copy;
}

void SceneObjectPool::Clear(int instanceid) {
    auto it = mSceneObjectPoolMap.find(instanceid);
    if (it == mSceneObjectPoolMap.end()) {
        engine::Console::LogError("找不到InstanceID : " + std::to_string(instanceid) + "的缓存对象！");
        return;
    }
    for (auto& instance : it->second) engine::Destroy(instance.Get());
    mSceneObjectPoolMap.erase(it);
}

void SceneObjectPool::ClearAll() {
    for (auto& [id, list] : mSceneObjectPoolMap) {
        for (auto& instance : list) engine::Destroy(instance.Get());
        list.clear();
    }
    mSceneObjectPoolMap.clear();
}

}  // namespace GeneralModule::Pool
