#include "script_helpers/transform_extends.h"

#include "platform/engine/game_object.h"

void TransformExtends::SetLayer(engine::Transform* tran, int layer, const Filter& filter, const Action& doSomething) {
    if (tran == nullptr) return;
    if (filter.IsNone() || filter(tran)) {
        if (engine::GameObject* go = tran->GetGameObject()) go->SetLayer(layer);
        if (doSomething) doSomething(tran);
    }
    // The action may add or remove children: read the count afresh at every step.
    for (int i = 0; i < tran->ChildCount(); ++i) SetLayer(tran->GetChild(i), layer, filter, doSomething);
}
