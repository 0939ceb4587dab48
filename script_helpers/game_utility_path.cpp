// GameUtility: hierarchy paths and the paths under the pointer.
#include "core/failures.h"
#include "platform/engine/game_object.h"
#include "platform/engine/rect_transform_utility.h"
#include "script_helpers/game_utility.h"

std::string GameUtility::GetPath(engine::Transform* transform) {
    // Tested before the first dereference, so a null, destroyed or detached node gives the
    // exception instead of a crash.
    if (!transform || transform->IsDestroyed() || !transform->GetGameObject())
        throw core::NullReferenceException("Object reference not set to an instance of an object");
    std::string path = transform->GetGameObject()->Name();
    // Climbs to the root, putting each parent in front: "Button" becomes "Panel/Button", then
    // "Root/Panel/Button". A parent with an empty name still adds its slash, giving "/Button".
    for (engine::Transform* t = transform->Parent(); t; t = t->Parent()) path = t->GetGameObject()->Name() + "/" + path;
    return path;
}

std::vector<std::string> GameUtility::PointerEventPaths() {
    std::vector<std::string> paths;
    const std::optional<engine::Vector2> pointer = engine::PointerPosition();
    // No pointer position means there is nothing to cast from, so the raycast is skipped.
    if (!pointer) return paths;
    std::vector<engine::RaycastResult> hits;
    engine::RaycastAllUI(*pointer, hits);
    paths.reserve(hits.size());
    // Keeps the raycast's order, which is what puts the topmost hit first.
    for (const auto& hit : hits) paths.push_back(GetPath(hit.gameObject->GetTransform()));
    return paths;
}
