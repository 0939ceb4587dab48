/*
 * Checks and records immediate instanced draws: an accepted one goes to the draw log, and nothing
 * is sent to a device here. The shadow switches of the last accepted draw and the ids of the
 * materials with instancing on sit in one function-local static, shared by the methods without a
 * lock.
 */
#include "platform/engine/instanced_draw.h"

#include <unordered_set>

#include "platform/engine/console.h"
#include "platform/engine/system_info.h"

namespace engine {

namespace {

struct InstancingState {
    std::unordered_set<int> materials;  // instance ids of the materials with instancing on
    bool cast = false, receive = false;
};
InstancingState& St() {
    static InstancingState s;
    return s;
}

}  // namespace

bool InstancedDraw::DrawMeshInstanced(const std::shared_ptr<Mesh>& /*mesh*/, int submesh, const std::shared_ptr<Material>& material,
                                      const Matrix4x4* matrices, int count,
                                      const std::shared_ptr<const MaterialPropertyBlock>& block, bool castShadows,
                                      bool receiveShadows) {
    if (!SystemInfo::supportsInstancing()) {
        Console::LogError("Graphics.DrawMeshInstanced: this device does not support instancing");
        return false;
    }
    // A null matrix array passes when count is 0, so an empty draw is still logged and returns
    // true.
    if (count < 0 || count > 1023 || (count > 0 && !matrices)) {
        Console::LogError("An instanced draw takes at most 1023 instances, not " + std::to_string(count));
        return false;
    }
    // Stored only past both checks, so a refused draw leaves the switches of the draw before it.
    St().cast = castShadows;
    St().receive = receiveShadows;
    detail::LogImmediateInstanced(material.get(), submesh, count, block);
    return true;
}

bool InstancedDraw::LastCastShadows() { return St().cast; }
bool InstancedDraw::LastReceiveShadows() { return St().receive; }

void InstancedDraw::SetGlobalVectorArray(const std::string& name, const Vector4* values, int count) {
    // A count of 0 or less gives an empty range, which empties the array.
    detail::GlobalVectorArraySlot(name).assign(values, values + (count > 0 ? count : 0));
}

void InstancedDraw::SetInstancingEnabled(const Material& material, bool on) {
    if (on) St().materials.insert(material.GetInstanceID());
    else St().materials.erase(material.GetInstanceID());
}

bool InstancedDraw::InstancingEnabled(const Material& material) { return St().materials.count(material.GetInstanceID()) != 0; }

}  // namespace engine
