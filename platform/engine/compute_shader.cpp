/*
 * Looks kernels up by name and turns each dispatch into a record of the parameters set so far, so
 * later setter calls leave earlier records as they were. Textures are held per kernel index, while
 * ints and floats are shared by the kernels.
 */
#include "platform/engine/compute_shader.h"

#include <stdexcept>

namespace engine {

int ComputeShader::FindKernel(std::string_view name) const {
    for (std::size_t i = 0; i < kernels.size(); ++i)
        if (kernels[i] == name) return static_cast<int>(i);
    throw std::invalid_argument("Kernel " + std::string(name) + " not found");
}

void ComputeShader::SetTexture(int kernel, const std::string& name, std::shared_ptr<Object> texture) {
    textures_[kernel][name] = std::move(texture);
}

void ComputeShader::Dispatch(int kernel, int groupsX, int groupsY, int groupsZ) {
    if (kernel < 0 || static_cast<std::size_t>(kernel) >= kernels.size())
        throw std::out_of_range("Kernel index out of range");
    DispatchRecord& r = dispatches.emplace_back();
    r.kernel = kernels[static_cast<std::size_t>(kernel)];
    r.groupsX = groupsX;
    r.groupsY = groupsY;
    r.groupsZ = groupsZ;
    // textures_ owns the objects and the record only borrows them, so a recorded pointer is good
    // only while something still holds its texture.
    for (const auto& [name, tex] : textures_[kernel]) r.textures[name] = tex.get();
    r.ints = ints;
    r.floats = floats;
}

}  // namespace engine
