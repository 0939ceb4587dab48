// Cloning of scene-object trees. The clone's root is named after the original with "(Clone)";
// every object below keeps its name, active flag, layer, tag, local pose and components (each
// component copied with its copy constructor; one that can't be copied is made fresh, or left out
// with a console warning). References held by copied components are copied as they are.
// Awake and OnEnable of the clone's behaviours run before the call returns, once the whole tree
// is built. A missing or destroyed original gives null and a console error.
#pragma once

#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"
#include "platform/engine/value_types.h"

namespace engine {

// At the top of the scene, at the original's world position and rotation.
GameObject* Instantiate(const GameObject* original);
// Under `parent` (null: the top of the scene); with worldPositionStays the original's world pose,
// otherwise its local pose relative to the new parent.
GameObject* Instantiate(const GameObject* original, Transform* parent, bool worldPositionStays = false);
// Under `parent` (null: the top of the scene), at the given world position and rotation.
GameObject* Instantiate(const GameObject* original, Vector3 position, Quaternion rotation, Transform* parent = nullptr);

// Clones the component's object; gives the clone's component at the same place.
template <class T>
    requires std::is_base_of_v<Component, T>
T* Instantiate(const T* original, Transform* parent = nullptr, bool worldPositionStays = false) {
    if (!original || !original->GetGameObject()) return nullptr;
    const GameObject* go = original->GetGameObject();
    int index = 0;
    while (index < go->ComponentCount() && go->ComponentAt(index) != original) ++index;
    GameObject* clone = Instantiate(go, parent, worldPositionStays);
    return clone && index < clone->ComponentCount() ? dynamic_cast<T*>(clone->ComponentAt(index)) : nullptr;
}

}  // namespace engine
