/*
 * Turns the number carried by an animation event into one activated list entry, checking every
 * step of the lookup before anything is changed.
 */
#include "launch/lua/animation_events_lua.h"

#include <string>

#include "core/failures.h"
#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"

void AnimationEventsLua::AnimationEventCall(int i) {
    engine::GameObject* view = engine::GameObject::Find("prf_sp_GuildRankinfoView");
    if (!view) throw core::NullReferenceException("Object reference not set to an instance of an object.");
    engine::Transform* list = view->GetTransform()->GetChild(3);
    if (!list) throw core::ArgumentOutOfRangeException("Transform child out of bounds: 3");
    // The event counts from 1: 1 means child 0, and 0 would ask for child -1.
    engine::Transform* entry = list->GetChild(i - 1);
    if (!entry) throw core::ArgumentOutOfRangeException("Transform child out of bounds: " + std::to_string(i - 1));
    entry->GetGameObject()->SetActive(true);
}
