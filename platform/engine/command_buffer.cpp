#include "platform/engine/command_buffer.h"

#include <unordered_map>

namespace engine {

namespace {
struct Globals {
    std::unordered_map<std::string, int> ids;
    std::vector<std::string> names;
    std::map<std::string, float> floats;
    std::map<std::string, std::shared_ptr<RenderTexture>> textures;
    std::map<std::string, Vector4> vectors;
    int executed = 0;
};
Globals& G() {
    static Globals g;
    return g;
}
}  // namespace

int ShaderProperty::PropertyToID(const std::string& name) {
    Globals& g = G();
    auto [it, added] = g.ids.try_emplace(name, static_cast<int>(g.names.size()) + 1);
    if (added) g.names.push_back(name);
    return it->second;
}

const std::string& ShaderProperty::NameOf(int id) {
    static const std::string none;
    const auto& names = G().names;
    return id >= 1 && id <= static_cast<int>(names.size()) ? names[static_cast<std::size_t>(id - 1)] : none;
}

void ShaderGlobals::SetGlobalFloat(const std::string& name, float v) { G().floats[name] = v; }
float ShaderGlobals::GetGlobalFloat(const std::string& name) {
    auto it = G().floats.find(name);
    return it == G().floats.end() ? 0.0f : it->second;
}
void ShaderGlobals::SetGlobalTexture(const std::string& name, std::shared_ptr<RenderTexture> t) { G().textures[name] = std::move(t); }
RenderTexture* ShaderGlobals::GetGlobalTexture(const std::string& name) {
    auto it = G().textures.find(name);
    return it == G().textures.end() ? nullptr : it->second.get();
}
void ShaderGlobals::SetGlobalVector(const std::string& name, Vector4 v) { G().vectors[name] = v; }
Vector4 ShaderGlobals::GetGlobalVector(const std::string& name) {
    auto it = G().vectors.find(name);
    return it == G().vectors.end() ? Vector4{} : it->second;
}
bool ShaderGlobals::HasGlobalVector(const std::string& name) { return G().vectors.count(name) != 0; }

void CommandBuffer::BeginSample(const std::string& marker) { commands_.emplace_back(Op::BeginSample, marker); }
void CommandBuffer::EndSample(const std::string& marker) { commands_.emplace_back(Op::EndSample, marker); }

void CommandBuffer::GetTemporaryRT(int id, int width, int height, int depth, FilterMode filter, RenderTextureFormat format) {
    Command c{Op::GetTemporaryRT, ShaderProperty::NameOf(id)};
    c.id = id;
    c.width = width;
    c.height = height;
    c.depth = depth;
    c.filter = filter;
    c.format = format;
    commands_.push_back(std::move(c));
}

void CommandBuffer::ReleaseTemporaryRT(int id) {
    Command c{Op::ReleaseTemporaryRT, ShaderProperty::NameOf(id)};
    c.id = id;
    commands_.push_back(std::move(c));
}

void CommandBuffer::SetGlobalFloat(const std::string& property, float v) {
    Command c{Op::SetGlobalFloat, property};
    c.value = v;
    commands_.push_back(std::move(c));
}

void CommandBuffer::SetGlobalTexture(const std::string& property, RenderTargetIdentifier t) {
    Command c{Op::SetGlobalTexture, property};
    c.source = std::move(t);
    commands_.push_back(std::move(c));
}

void CommandBuffer::Blit(RenderTargetIdentifier source, RenderTargetIdentifier dest, std::shared_ptr<Material> material, int pass) {
    Command c{Op::Blit};
    c.source = std::move(source);
    c.dest = std::move(dest);
    c.material = std::move(material);
    c.pass = pass;
    commands_.push_back(std::move(c));
}

void CommandBuffer::SetRenderTarget(RenderTargetIdentifier t) {
    Command c{Op::SetRenderTarget};
    c.dest = std::move(t);
    commands_.push_back(std::move(c));
}

void CommandBuffer::ResetGlobals() {
    Globals& g = G();
    g.floats.clear();
    g.textures.clear();
    g.vectors.clear();
    g.executed = 0;
}

void Graphics::ExecuteCommandBuffer(const CommandBuffer& buffer) {
    std::map<int, std::shared_ptr<RenderTexture>> temps;
    std::shared_ptr<RenderTexture> active;  // none: the camera's target or the screen
    bool activeSet = false;
    auto resolve = [&](const RenderTargetIdentifier& t) -> std::shared_ptr<RenderTexture> {
        switch (t.kind) {
            case RenderTargetIdentifier::Kind::TemporaryId: {
                auto it = temps.find(t.id);
                return it == temps.end() ? nullptr : it->second;
            }
            case RenderTargetIdentifier::Kind::Texture: return t.texture;
            case RenderTargetIdentifier::Kind::CurrentActive:
                if (activeSet) return active;
                return nullptr;
            case RenderTargetIdentifier::Kind::CameraTarget: return nullptr;
        }
        return nullptr;
    };
    for (const CommandBuffer::Command& c : buffer.Commands()) {
        switch (c.op) {
            case CommandBuffer::Op::GetTemporaryRT: {
                auto rt = RenderTexture::GetTemporary(c.width, c.height, c.depth, c.format);
                rt->filterMode = c.filter;
                temps[c.id] = rt;
                break;
            }
            case CommandBuffer::Op::ReleaseTemporaryRT: {
                auto it = temps.find(c.id);
                if (it != temps.end()) {
                    RenderTexture::ReleaseTemporary(it->second);
                    temps.erase(it);
                }
                break;
            }
            case CommandBuffer::Op::SetGlobalFloat: ShaderGlobals::SetGlobalFloat(c.name, c.value); break;
            case CommandBuffer::Op::SetGlobalTexture: ShaderGlobals::SetGlobalTexture(c.name, resolve(c.source)); break;
            case CommandBuffer::Op::Blit: {
                auto src = resolve(c.source);
                auto dst = resolve(c.dest);
                if (dst) {
                    if (src) dst->fill = src->fill;
                    ++dst->renderCount;
                }
                break;
            }
            case CommandBuffer::Op::SetRenderTarget:
                active = resolve(c.dest);
                activeSet = true;
                break;
            case CommandBuffer::Op::BeginSample:
            case CommandBuffer::Op::EndSample: break;
        }
    }
    for (auto& [id, rt] : temps) RenderTexture::ReleaseTemporary(rt);  // left over: the engine takes them back
    ++G().executed;
}

int Graphics::ExecutedCount() { return G().executed; }

}  // namespace engine
