// Per-renderer property overrides: a MaterialPropertyBlock holds floats, vectors, colours, textures
// and float and vector arrays by name; a renderer given one draws its materials with these values in
// place of theirs (the draw log keeps the block each draw used).
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/value_types.h"

namespace engine {

class Object;

class MaterialPropertyBlock {
public:
    void SetFloat(const std::string& name, float v) { floats_[name] = v; }
    void SetVector(const std::string& name, Vector4 v) { vectors_[name] = v; }
    void SetColor(const std::string& name, Color c) { colors_[name] = c; }
    void SetFloatArray(const std::string& name, std::vector<float> values) { floatArrays_[name] = std::move(values); }
    void SetVectorArray(const std::string& name, std::vector<Vector4> values) { vectorArrays_[name] = std::move(values); }
    void SetTexture(const std::string& name, std::shared_ptr<Object> texture) { textures_[name] = std::move(texture); }

    // Zero, the zero vector, transparent black or an empty list when never set.
    float GetFloat(const std::string& name) const;
    Vector4 GetVector(const std::string& name) const;
    Color GetColor(const std::string& name) const;
    const std::vector<float>& GetFloatArray(const std::string& name) const;
    const std::vector<Vector4>& GetVectorArray(const std::string& name) const;
    bool HasFloat(const std::string& name) const { return floats_.count(name) != 0; }
    bool HasVector(const std::string& name) const { return vectors_.count(name) != 0; }
    bool HasColor(const std::string& name) const { return colors_.count(name) != 0; }
    Object* GetTexture(const std::string& name) const {  // null when never set
        const auto it = textures_.find(name);
        return it == textures_.end() ? nullptr : it->second.get();
    }

    bool IsEmpty() const {
        return floats_.empty() && vectors_.empty() && colors_.empty() && floatArrays_.empty() && vectorArrays_.empty() &&
               textures_.empty();
    }
    void Clear() { *this = MaterialPropertyBlock{}; }

private:
    std::map<std::string, float> floats_;
    std::map<std::string, Vector4> vectors_;
    std::map<std::string, Color> colors_;
    std::map<std::string, std::vector<float>> floatArrays_;
    std::map<std::string, std::vector<Vector4>> vectorArrays_;
    std::map<std::string, std::shared_ptr<Object>> textures_;
};

class Shader;
namespace detail {
// The shader a bundle's description gives:
//   {"name": "...", "properties": [{"name": "_Color", "type": "Color"}, ...], "passes": 1,
//    "lod": 600, "queue": 2000}
// with types Color, Vector, Float, Range, Texture and Int; null with `error` saying what is wrong.
std::shared_ptr<Shader> ReadShaderDescription(const std::string& json, const std::string& fallbackName, std::string& error);
}  // namespace detail

}  // namespace engine
