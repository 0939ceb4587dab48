/*
 * Keeps matrices in one table shared by the whole process, keyed by the material's instance id and
 * then by property name. Setting creates the entries it needs; getting and asking go through find
 * and count, so a lookup leaves the table unchanged.
 */
#include "platform/engine/material_matrix.h"

#include <map>
#include <unordered_map>

#include "platform/engine/asset.h"

namespace engine {

namespace {
std::unordered_map<int, std::map<std::string, Matrix4x4, std::less<>>>& Matrices() {
    // Built on the first call, so code that runs during static initialisation already finds a
    // usable table.
    static std::unordered_map<int, std::map<std::string, Matrix4x4, std::less<>>> matrices;
    return matrices;
}
}  // namespace

void SetMaterialMatrix(const Material& material, const std::string& name, const Matrix4x4& value) {
    auto& props = Matrices()[material.GetInstanceID()];
    auto it = props.find(name);
    if (it != props.end()) it->second = value;  // no new key: nothing allocated
    else props.emplace(name, value);
}

Matrix4x4 GetMaterialMatrix(const Material& material, const std::string& name) {
    auto m = Matrices().find(material.GetInstanceID());
    if (m == Matrices().end()) return Matrix4x4::Identity();
    auto it = m->second.find(name);
    return it == m->second.end() ? Matrix4x4::Identity() : it->second;
}

bool HasMaterialMatrix(const Material& material, const std::string& name) {
    auto m = Matrices().find(material.GetInstanceID());
    return m != Matrices().end() && m->second.count(name) != 0;
}

}  // namespace engine
