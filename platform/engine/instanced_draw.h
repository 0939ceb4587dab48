// Immediate instanced draws and the in-place forms their callers need to stay free of allocation:
// a global vector array rewritten in its own storage, and the instancing switch of a material.
//
// An immediate draw is written to the draw log outside any camera, as a CommandInstanced entry
// named "Graphics.DrawMeshInstanced" ("-: DrawMeshInstanced <material> x<count>"), with the block it
// was given (kept, not copied: the log shows the block as it is when read).
#pragma once

#include <memory>
#include <string>

#include "platform/engine/asset.h"
#include "platform/engine/material_block.h"
#include "platform/engine/render_math.h"

namespace engine {

class Mesh;

class InstancedDraw {
public:
    static constexpr const char* kLogName = "Graphics.DrawMeshInstanced";
    // `count` instances of submesh `submesh` of `mesh`, placed by the first `count` matrices. More
    // than 1023 instances, or fewer than 0, is refused with a console error (false); on a device
    // without instancing nothing is drawn (false, a console error).
    static bool DrawMeshInstanced(const std::shared_ptr<Mesh>& mesh, int submesh, const std::shared_ptr<Material>& material,
                                  const Matrix4x4* matrices, int count,
                                  const std::shared_ptr<const MaterialPropertyBlock>& block = nullptr,
                                  bool castShadows = true, bool receiveShadows = true);
    // The shadow switches of the last immediate draw (the draw log keeps no shadow state).
    static bool LastCastShadows();
    static bool LastReceiveShadows();

    // The first `count` values as the global vector array `name`; an array of that name set before
    // keeps its storage (no allocation once it has held as many).
    static void SetGlobalVectorArray(const std::string& name, const Vector4* values, int count);

    // Whether a material's draws may be instanced (off for every material at first).
    static void SetInstancingEnabled(const Material& material, bool on);
    static bool InstancingEnabled(const Material& material);
};

namespace detail {
// render_phase.cpp: the draw log's entry of one immediate instanced draw.
void LogImmediateInstanced(const Material* material, int submesh, int count, const std::shared_ptr<const MaterialPropertyBlock>& block);
// command_buffer.cpp: the global array's storage, made when missing.
std::vector<Vector4>& GlobalVectorArraySlot(const std::string& name);
}  // namespace detail

}  // namespace engine
