// SceneObjectPool: copies of templates the caller already holds, resting under one parent node
// and filed by the identity number of their template.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/game_object.h"
#include "platform/engine/object.h"
#include "platform/engine/transform.h"

namespace GeneralModule::Pool {

// Every resting instance is a child of mCurrentSceneObjectPoolParent and stands in the list of its
// template's instance id, oldest first. Under Active resting instances are inactive; under
// InvisibleGroup they stay active under a parent node whose canvas group hides its subtree.
// Reports go to the engine console's error log. Main thread only.
class SceneObjectPool {
public:
    enum class EPoolStrategy : int { Active = 1, InvisibleGroup = 2 };

    // The parent node is the child of `root` named `parentname` ("DefaultPoolParent" when empty),
    // made when missing. Without `root`, the one persistent object "SceneObjectPoolRoot" is the
    // root (found, or made and kept across scene loads).
    explicit SceneObjectPool(std::string_view parentname = {}, engine::GameObject* root = nullptr,
                             EPoolStrategy poolstrategy = EPoolStrategy::Active);

    // Makes `number` copies of `prefab` under the parent node and rests each under its id.
    void Init(engine::GameObject* prefab, int number);
    // Rests `instance` under `instanceid`. The same instance pushed twice stands twice.
    void Push(int instanceid, engine::GameObject* instance);
    // The longest-resting instance of `prefab`, or a new active copy of it under the parent node.
    // Making a copy leaves `prefab` inactive.
    engine::GameObject* Pop(engine::GameObject* prefab);
    // Destroys the resting instances of one template and forgets the template.
    void Clear(int instanceid);
    // Destroys every resting instance and empties the map.
    void ClearAll();

    EPoolStrategy mSceneObjectPoolStrategy;
    std::map<int, std::vector<engine::Ref<engine::GameObject>>> mSceneObjectPoolMap;
    engine::Ref<engine::GameObject> mSceneObjectPoolRootParent;
    engine::Ref<engine::Transform> mCurrentSceneObjectPoolParent;
    std::string mParentName;
    std::string mDefaultParentName = "DefaultPoolParent";
};

}  // namespace GeneralModule::Pool
