// Type descriptions of the engine's value types (vectors, float and 8-bit colours, rectangle), so that the codecs
// and the configuration store see them as structures. core/type_of.h includes it, so that every
// translation unit describes these types alike.
#pragma once

#include "core/type_of.h"
#include "platform/engine/value_types.h"

namespace engine {

QN_STRUCT(Vector2, QN_FIELD(x), QN_FIELD(y))
QN_STRUCT(Vector3, QN_FIELD(x), QN_FIELD(y), QN_FIELD(z))
QN_STRUCT(Color, QN_FIELD(r), QN_FIELD(g), QN_FIELD(b), QN_FIELD(a))
QN_STRUCT(Color32, QN_FIELD(r), QN_FIELD(g), QN_FIELD(b), QN_FIELD(a))
QN_STRUCT(Rect, QN_FIELD(x), QN_FIELD(y), QN_FIELD(width), QN_FIELD(height))

}  // namespace engine
