// Matrix properties of materials ("_WorldToProjector" and the like), kept beside a material's
// other properties by its instance id.
#pragma once

#include <string>

#include "platform/engine/render_math.h"

namespace engine {

class Material;

void SetMaterialMatrix(const Material& material, const std::string& name, const Matrix4x4& value);
// The identity when never set.
Matrix4x4 GetMaterialMatrix(const Material& material, const std::string& name);
bool HasMaterialMatrix(const Material& material, const std::string& name);

}  // namespace engine
