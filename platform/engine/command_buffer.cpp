/*
 * Keeps the process-wide shader globals, records rendering commands and plays them back. The
 * recording methods only append a Command, so no target or global changes until
 * Graphics::ExecuteCommandBuffer walks the list in order. Playback then stores property commands
 * through ShaderGlobals and resolves targets against the temporaries and the active target of that
 * run. Nothing is rasterised here: a blit copies a fill colour, and draws are passed to the log.
 * Property ids, globals and the run count share one Globals instance.
 */
#include "platform/engine/command_buffer.h"

#include <unordered_map>

#include "platform/engine/console.h"
#include "platform/engine/mesh.h"
#include "platform/engine/render_phase.h"
#include "platform/engine/renderers.h"
#include "platform/engine/instanced_draw.h"

namespace engine {

namespace {
// `names[i]` belongs to id i + 1 and `ids` is the reverse map, so the two must grow together.
// Vectors and colours live in separate maps, so a name set as a colour is not found as a vector. A
// texture name sits in at most one of `textures` and `textureAssets`, because each setter erases
// it from the other.
struct Globals {
    std::unordered_map<std::string, int> ids;
    std::vector<std::string> names;
    std::map<std::string, float> floats;
    std::map<std::string, std::shared_ptr<RenderTexture>> textures;
    std::map<std::string, std::shared_ptr<Object>> textureAssets;
    std::map<std::string, Vector4> vectors;
    std::map<std::string, Color> colors;
    std::map<std::string, Matrix4x4> matrices;
    std::map<std::string, std::vector<float>> floatArrays;
    std::map<std::string, std::vector<Vector4>> vectorArrays;
    int executed = 0;
};
// Built on first use, so code that runs during static initialisation elsewhere can already set
// globals or ask for ids.
Globals& G() {
    static Globals g;
    return g;
}
}  // namespace

// Ids count up from 1 in order of first request: the first name gets 0 + 1 = 1 and sits at
// names[0], the second gets 2. For a known name try_emplace inserts nothing, `added` is false and
// the stored id is returned.
int ShaderProperty::PropertyToID(const std::string& name) {
    Globals& g = G();
    auto [it, added] = g.ids.try_emplace(name, static_cast<int>(g.names.size()) + 1);
    if (added) g.names.push_back(name);
    return it->second;
}

// An id outside 1..size gives the shared empty string, so 0 is never a valid id. Otherwise the
// reference points into the vector, so it must not be kept across a PropertyToID call that adds a
// name.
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
// A null `t` still stores an entry and still drops the asset, so the name then reads as no texture
// of either kind.
void ShaderGlobals::SetGlobalTexture(const std::string& name, std::shared_ptr<RenderTexture> t) {
    G().textureAssets.erase(name);
    G().textures[name] = std::move(t);
}
void ShaderGlobals::SetGlobalTextureAsset(const std::string& name, std::shared_ptr<Object> t) {
    G().textures.erase(name);
    G().textureAssets[name] = std::move(t);
}
Object* ShaderGlobals::GetGlobalTextureObject(const std::string& name) {
    if (RenderTexture* rt = GetGlobalTexture(name)) return rt;
    auto it = G().textureAssets.find(name);
    return it == G().textureAssets.end() ? nullptr : it->second.get();
}
RenderTexture* ShaderGlobals::GetGlobalTexture(const std::string& name) {
    auto it = G().textures.find(name);
    return it == G().textures.end() ? nullptr : it->second.get();
}
void ShaderGlobals::SetGlobalVector(const std::string& name, Vector4 v) { G().vectors[name] = v; }
Vector4 ShaderGlobals::GetGlobalVector(const std::string& name) {
    auto it = G().vectors.find(name);
    return it == G().vectors.end() ? Vector4{} : it->second;
}
// Tells a vector set to zero from one never set, which GetGlobalVector cannot.
bool ShaderGlobals::HasGlobalVector(const std::string& name) { return G().vectors.count(name) != 0; }

namespace {
// Returns by value because the fallback is a local copy that a reference would outlive; the array
// getters therefore hand out copies. Using find keeps a read from adding an entry, as operator[]
// would.
template <class M, class V>
V GlobalOr(const M& map, const std::string& name, V none) {
    auto it = map.find(name);
    return it == map.end() ? none : it->second;
}
}  // namespace

void ShaderGlobals::SetGlobalColor(const std::string& name, Color c) { G().colors[name] = c; }
Color ShaderGlobals::GetGlobalColor(const std::string& name) { return GlobalOr(G().colors, name, Color::Clear()); }
void ShaderGlobals::SetGlobalMatrix(const std::string& name, const Matrix4x4& m) { G().matrices[name] = m; }
Matrix4x4 ShaderGlobals::GetGlobalMatrix(const std::string& name) { return GlobalOr(G().matrices, name, Matrix4x4::Identity()); }
void ShaderGlobals::SetGlobalFloatArray(const std::string& name, std::vector<float> values) { G().floatArrays[name] = std::move(values); }
std::vector<float> ShaderGlobals::GetGlobalFloatArray(const std::string& name) {
    return GlobalOr(G().floatArrays, name, std::vector<float>{});
}
void ShaderGlobals::SetGlobalVectorArray(const std::string& name, std::vector<Vector4> values) {
    G().vectorArrays[name] = std::move(values);
}
namespace detail {
// Hands out the stored array itself so that the caller can fill it in place, making an empty one
// when the name is missing. Map nodes do not move, so the reference outlives insertions of other
// names, but ResetGlobals ends it.
std::vector<Vector4>& GlobalVectorArraySlot(const std::string& name) {
    auto& map = G().vectorArrays;
    auto it = map.find(name);
    if (it == map.end()) it = map.emplace(name, std::vector<Vector4>{}).first;
    return it->second;
}
}  // namespace detail
std::vector<Vector4> ShaderGlobals::GetGlobalVectorArray(const std::string& name) {
    return GlobalOr(G().vectorArrays, name, std::vector<Vector4>{});
}

void ShaderGlobals::SetGlobalFloat(int id, float v) {
    const std::string& name = ShaderProperty::NameOf(id);
    if (!name.empty()) G().floats[name] = v;
}
void ShaderGlobals::SetGlobalVector(int id, Vector4 v) {
    const std::string& name = ShaderProperty::NameOf(id);
    if (!name.empty()) G().vectors[name] = v;
}
void ShaderGlobals::SetGlobalColor(int id, Color c) {
    const std::string& name = ShaderProperty::NameOf(id);
    if (!name.empty()) G().colors[name] = c;
}
// Needs no look at `textures`, since SetGlobalTexture erases the asset entry when a render texture
// takes the name.
Object* ShaderGlobals::GetGlobalTextureAsset(const std::string& name) {
    auto it = G().textureAssets.find(name);
    return it == G().textureAssets.end() ? nullptr : it->second.get();
}

void CommandBuffer::BeginSample(const std::string& marker) { commands_.emplace_back(Op::BeginSample, marker); }
void CommandBuffer::EndSample(const std::string& marker) { commands_.emplace_back(Op::EndSample, marker); }

// Playback uses only `id`, which keys the temporaries of the run. The name is copied in for
// whoever reads the list, and is empty for an id PropertyToID never gave out.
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

// The identifier is stored unresolved, so a temporary id means whichever texture holds that id
// when the command is played.
void CommandBuffer::SetGlobalTexture(const std::string& property, RenderTargetIdentifier t) {
    Command c{Op::SetGlobalTexture, property};
    c.source = std::move(t);
    commands_.push_back(std::move(c));
}

// Shares its op with SetGlobalTexture; playback tells them apart by a non-null `asset`. With a
// null texture it falls through to `source`, whose default camera target resolves to null, so the
// name ends up with no texture.
void CommandBuffer::SetGlobalTextureAsset(const std::string& property, std::shared_ptr<Object> texture) {
    Command c{Op::SetGlobalTexture, property};
    c.asset = std::move(texture);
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

void CommandBuffer::ClearRenderTarget(bool clearDepth, bool clearColor, Color backgroundColor) {
    Command c{Op::ClearRenderTarget};
    c.clearDepth = clearDepth;
    c.clearColor = clearColor;
    c.color = backgroundColor;
    commands_.push_back(std::move(c));
}

namespace {
// Copies the block so that the caller may reuse or change it after recording. Null and empty
// blocks both become null, which leaves readers of the command one case to test for.
std::shared_ptr<const MaterialPropertyBlock> CopyBlock(const MaterialPropertyBlock* block) {
    return block && !block->IsEmpty() ? std::make_shared<const MaterialPropertyBlock>(*block) : nullptr;
}
}  // namespace

// The mesh and material are shared rather than copied, so a main texture changed on the material
// before playback is the one the log reports.
void CommandBuffer::DrawMesh(std::shared_ptr<Mesh> mesh, const Matrix4x4& matrix, std::shared_ptr<Material> material, int submesh,
                             int pass, const MaterialPropertyBlock* block) {
    Command c{Op::DrawMesh};
    c.mesh = std::move(mesh);
    c.matrices.push_back(matrix);
    c.material = std::move(material);
    c.submesh = submesh;
    c.pass = pass;
    c.block = CopyBlock(block);
    commands_.push_back(std::move(c));
}

void CommandBuffer::DrawRenderer(Renderer* renderer, std::shared_ptr<Material> material, int submesh, int pass) {
    Command c{Op::DrawRenderer};
    c.renderer = renderer;
    c.material = std::move(material);
    c.submesh = submesh;
    c.pass = pass;
    commands_.push_back(std::move(c));
}

bool CommandBuffer::DrawMeshInstanced(std::shared_ptr<Mesh> mesh, int submesh, std::shared_ptr<Material> material, int pass,
                                      std::vector<Matrix4x4> matrices, const MaterialPropertyBlock* block) {
    // Checked before a command is built, so a refusal leaves the list as it was: 1023 matrices are
    // recorded, 1024 are not. An empty list passes and is recorded too.
    if (matrices.size() > static_cast<std::size_t>(kMaxInstances)) {
        Console::LogError("An instanced draw takes at most " + std::to_string(kMaxInstances) + " instances, not " +
                          std::to_string(matrices.size()));
        return false;
    }
    Command c{Op::DrawMeshInstanced};
    c.mesh = std::move(mesh);
    c.submesh = submesh;
    c.material = std::move(material);
    c.pass = pass;
    c.matrices = std::move(matrices);
    c.block = CopyBlock(block);
    commands_.push_back(std::move(c));
    return true;
}

void CommandBuffer::SetGlobalVector(const std::string& property, Vector4 v) {
    Command c{Op::SetGlobalVector, property};
    c.vector = v;
    commands_.push_back(std::move(c));
}
void CommandBuffer::SetGlobalColor(const std::string& property, Color col) {
    Command c{Op::SetGlobalColor, property};
    c.color = col;
    commands_.push_back(std::move(c));
}
// The command owns the array, and playback copies it out of the const buffer, so the same buffer
// can be executed again.
void CommandBuffer::SetGlobalFloatArray(const std::string& property, std::vector<float> values) {
    Command c{Op::SetGlobalFloatArray, property};
    c.floats = std::move(values);
    commands_.push_back(std::move(c));
}
void CommandBuffer::SetGlobalVectorArray(const std::string& property, std::vector<Vector4> values) {
    Command c{Op::SetGlobalVectorArray, property};
    c.vectors = std::move(values);
    commands_.push_back(std::move(c));
}

// `ids` and `names` are left alone, so ids handed out before the reset still name the same
// properties.
void CommandBuffer::ResetGlobals() {
    Globals& g = G();
    g.floats.clear();
    g.textures.clear();
    g.textureAssets.clear();
    g.vectors.clear();
    g.colors.clear();
    g.matrices.clear();
    g.floatArrays.clear();
    g.vectorArrays.clear();
    g.executed = 0;
}

void Graphics::ExecuteCommandBuffer(const CommandBuffer& buffer) {
    detail::LogCommandBufferRun(buffer);
    // Temporaries belong to one run: an id obtained in one buffer resolves to nothing in the next
    // one executed.
    std::map<int, std::shared_ptr<RenderTexture>> temps;
    std::shared_ptr<RenderTexture> active;  // none: the camera's target or the screen
    // Needed because a null `active` is ambiguous: with this true, the camera's target or the
    // screen was chosen; with it false, no command has picked a target yet.
    bool activeSet = false;
    // A null result stands for the camera's target or the screen, and also comes from a temporary
    // id that was not obtained in this run or was already released.
    auto resolve = [&](const RenderTargetIdentifier& t) -> std::shared_ptr<RenderTexture> {
        switch (t.kind) {
            case RenderTargetIdentifier::Kind::TemporaryId: {
                auto it = temps.find(t.id);
                return it == temps.end() ? nullptr : it->second;
            }
            case RenderTargetIdentifier::Kind::Texture: return t.texture;
            case RenderTargetIdentifier::Kind::CurrentActive:
                // After a blit to the camera's target this gives null and does not fall back to
                // RenderTexture::Active().
                if (activeSet) return active;
                if (RenderTexture* a = RenderTexture::Active())  // the one active when the run began
                    return std::static_pointer_cast<RenderTexture>(a->shared_from_this());
                return nullptr;
            case RenderTargetIdentifier::Kind::CameraTarget: return nullptr;
        }
        return nullptr;
    };
    const auto& commands = buffer.Commands();
    for (std::size_t index = 0; index < commands.size(); ++index) {
        const CommandBuffer::Command& c = commands[index];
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
            case CommandBuffer::Op::SetGlobalTexture:
                if (c.asset) ShaderGlobals::SetGlobalTextureAsset(c.name, c.asset);
                else ShaderGlobals::SetGlobalTexture(c.name, resolve(c.source));
                break;
            case CommandBuffer::Op::Blit: {
                auto src = resolve(c.source);
                auto dst = resolve(c.dest);
                // Logged before the copy below, while the destination still has its old fill and
                // `active` is still the previous target.
                detail::LogCommand(buffer, index, src.get(), dst.get());
                if (dst) {
                    // Without a source texture the destination keeps its fill but still counts as
                    // rendered to. The material and pass do not affect the colour.
                    if (src) dst->fill = src->fill;
                    ++dst->renderCount;
                }
                active = dst;  // a blit leaves its destination the active target
                activeSet = true;
                break;
            }
            case CommandBuffer::Op::SetRenderTarget:
                active = resolve(c.dest);
                activeSet = true;
                break;
            case CommandBuffer::Op::ClearRenderTarget:
                detail::LogCommand(buffer, index, nullptr, nullptr);
                if (c.clearColor) {
                    // A null target has no fill to write, so a clear of the camera's target or the
                    // screen is only logged.
                    if (auto t = activeSet ? active : nullptr) t->fill = c.color;
                }
                break;
            case CommandBuffer::Op::SetGlobalVector: ShaderGlobals::SetGlobalVector(c.name, c.vector); break;
            case CommandBuffer::Op::SetGlobalColor: ShaderGlobals::SetGlobalColor(c.name, c.color); break;
            case CommandBuffer::Op::SetGlobalFloatArray: ShaderGlobals::SetGlobalFloatArray(c.name, c.floats); break;
            case CommandBuffer::Op::SetGlobalVectorArray: ShaderGlobals::SetGlobalVectorArray(c.name, c.vectors); break;
            case CommandBuffer::Op::DrawMesh: {
                // Reads the material's main texture, else the global one; writes the active target.
                const Object* mainTex = c.material ? c.material->GetTexture("_MainTex") : nullptr;
                // A material texture that is not a render texture gives null here; the global one
                // is read only when the material has no main texture.
                const RenderTexture* read = mainTex ? dynamic_cast<const RenderTexture*>(mainTex)
                                                    : ShaderGlobals::GetGlobalTexture("_MainTex");
                detail::LogCommand(buffer, index, read, activeSet ? active.get() : nullptr);
                break;
            }
            case CommandBuffer::Op::DrawRenderer:
            case CommandBuffer::Op::DrawMeshInstanced: detail::LogCommand(buffer, index, nullptr, nullptr); break;
            case CommandBuffer::Op::BeginSample:
            case CommandBuffer::Op::EndSample: break;
        }
    }
    for (auto& [id, rt] : temps) RenderTexture::ReleaseTemporary(rt);  // left over: the engine takes them back
    ++G().executed;
}

int Graphics::ExecutedCount() { return G().executed; }

}  // namespace engine
