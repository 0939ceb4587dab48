#include "script_helpers/transform_extends.h"

#include "core/math/qn_utils_engine.h"
#include "platform/engine/game_object.h"

void TransformExtends::SetLayer(engine::Transform* tran, int layer, const Filter& filter, const Action& doSomething) {
    QuarnCore::QNUtils::SetLayer(tran, layer, filter, doSomething);
}
