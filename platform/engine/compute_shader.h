// Compute shaders (nothing runs here): kernels by name, and every dispatch recorded with the
// parameters that were set when it was made.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/object.h"

namespace engine {

class ComputeShader final : public Object {
public:
    // The kernels it has, in order; FindKernel gives an index into them.
    explicit ComputeShader(std::vector<std::string> kernelNames = {"CSMain"}) : kernels(std::move(kernelNames)) {}
    std::vector<std::string> kernels;

    // The kernel's index; refused (std::invalid_argument "Kernel <name> not found") when it has none.
    int FindKernel(std::string_view name) const;
    void SetTexture(int kernel, const std::string& name, std::shared_ptr<Object> texture);
    void SetInt(const std::string& name, int value) { ints[name] = value; }
    void SetFloat(const std::string& name, float value) { floats[name] = value; }
    // Records the dispatch; a kernel index out of range is refused (std::out_of_range).
    void Dispatch(int kernel, int groupsX, int groupsY, int groupsZ);

    struct DispatchRecord {
        std::string kernel;
        int groupsX, groupsY, groupsZ;
        std::map<std::string, Object*> textures;  // the kernel's textures at the time
        std::map<std::string, int> ints;
        std::map<std::string, float> floats;
    };
    std::vector<DispatchRecord> dispatches;

    std::map<std::string, int> ints;
    std::map<std::string, float> floats;

private:
    std::map<int, std::map<std::string, std::shared_ptr<Object>>> textures_;  // by kernel
};

}  // namespace engine
