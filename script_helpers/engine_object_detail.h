// What the EngineObjectExtends families share: vectors written to out-parameters, and the error a
// missing target raises where an operation needs one.
#pragma once

#include "core/failures.h"
#include "platform/engine/value_types.h"

namespace EngineObjectDetail {

inline void Out2(engine::Vector2 v, float& x, float& y) {
    x = v.x;
    y = v.y;
}
inline void Out3(engine::Vector3 v, float& x, float& y, float& z) {
    x = v.x;
    y = v.y;
    z = v.z;
}
inline void Out4(engine::Quaternion q, float& x, float& y, float& z, float& w) {
    x = q.x;
    y = q.y;
    z = q.z;
    w = q.w;
}

[[noreturn]] inline void NoTarget() {
    throw core::NullReferenceException("Object reference not set to an instance of an object");
}

}  // namespace EngineObjectDetail
