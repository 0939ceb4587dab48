// Recorded command buffers: a list of rendering commands (temporary targets, global properties,
// blits between targets, the active target, named markers) kept in the order recorded, so that
// tests read back what was asked and in which order. Graphics::ExecuteCommandBuffer plays one:
// temporary targets come from the render-texture pool, blits copy the source's content (the fill
// colour) into the destination and leave it the active target (until then the active target is
// RenderTexture::Active()), global properties are stored where shaders would read them.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/asset.h"
#include "platform/engine/material_block.h"
#include "platform/engine/render_math.h"
#include "platform/engine/render_texture.h"

namespace engine {

class Mesh;
class Renderer;

// A render target a command names: the camera's target, the active one, a temporary target by
// property id, or a render texture.
struct RenderTargetIdentifier {
    enum class Kind { CameraTarget, CurrentActive, TemporaryId, Texture };
    Kind kind = Kind::CameraTarget;
    int id = 0;
    std::shared_ptr<RenderTexture> texture;

    RenderTargetIdentifier() = default;
    RenderTargetIdentifier(int propertyId) : kind(Kind::TemporaryId), id(propertyId) {}  // NOLINT: as the engine converts
    RenderTargetIdentifier(std::shared_ptr<RenderTexture> rt) : kind(Kind::Texture), texture(std::move(rt)) {}  // NOLINT
    static RenderTargetIdentifier Current() {
        RenderTargetIdentifier t;
        t.kind = Kind::CurrentActive;
        return t;
    }
    bool operator==(const RenderTargetIdentifier& o) const {
        return kind == o.kind && (kind != Kind::TemporaryId || id == o.id) && (kind != Kind::Texture || texture == o.texture);
    }
};

// Shader property names as integer ids (the same name always gives the same id).
class ShaderProperty {
public:
    static int PropertyToID(const std::string& name);
    static const std::string& NameOf(int id);  // "" for an unknown id
};

// Global shader properties that commands or code set.
class ShaderGlobals {
public:
    static void SetGlobalFloat(const std::string& name, float v);
    static float GetGlobalFloat(const std::string& name);  // 0 when never set
    static void SetGlobalTexture(const std::string& name, std::shared_ptr<RenderTexture> t);
    static RenderTexture* GetGlobalTexture(const std::string& name);  // none when never set
    // A texture asset (a Texture2D, ...) as a global texture; setting either kind replaces the other.
    static void SetGlobalTextureAsset(const std::string& name, std::shared_ptr<Object> t);
    // The global texture of either kind; none when never set.
    static Object* GetGlobalTextureObject(const std::string& name);
    static void SetGlobalVector(const std::string& name, Vector4 v);
    static Vector4 GetGlobalVector(const std::string& name);  // zero when never set
    static bool HasGlobalVector(const std::string& name);
    static void SetGlobalColor(const std::string& name, Color c);
    static Color GetGlobalColor(const std::string& name);  // transparent black when never set
    static void SetGlobalMatrix(const std::string& name, const Matrix4x4& m);
    static Matrix4x4 GetGlobalMatrix(const std::string& name);  // the identity when never set
    static void SetGlobalFloatArray(const std::string& name, std::vector<float> values);
    static std::vector<float> GetGlobalFloatArray(const std::string& name);  // empty when never set
    static void SetGlobalVectorArray(const std::string& name, std::vector<Vector4> values);
    static std::vector<Vector4> GetGlobalVectorArray(const std::string& name);
    // By property id (ShaderProperty::PropertyToID): the same globals as by name; setting one that
    // exists allocates nothing. An unknown id is ignored.
    static void SetGlobalFloat(int id, float v);
    static void SetGlobalVector(int id, Vector4 v);
    static void SetGlobalColor(int id, Color c);
    // The texture asset (a 2D texture, a baked cube) set as a global texture; none when never set
    // or when a render texture took its name since.
    static Object* GetGlobalTextureAsset(const std::string& name);
};

class CommandBuffer {
public:
    enum class Op { BeginSample, EndSample, GetTemporaryRT, ReleaseTemporaryRT, SetGlobalFloat, SetGlobalTexture, Blit, SetRenderTarget,
                    ClearRenderTarget, DrawMesh, DrawRenderer, DrawMeshInstanced, SetGlobalVector, SetGlobalColor,
                    SetGlobalFloatArray, SetGlobalVectorArray };
    static constexpr int kMaxInstances = 1023;  // per instanced draw
    struct Command {
        explicit Command(Op o, std::string n = {}) : op(o), name(std::move(n)) {}
        Op op;
        std::string name;  // marker or property name
        int id = 0;        // temporary target id
        int width = 0, height = 0, depth = 0;
        FilterMode filter = FilterMode::Point;
        RenderTextureFormat format = RenderTextureFormat::Default;
        float value = 0;
        RenderTargetIdentifier source, dest;
        std::shared_ptr<Material> material;
        std::shared_ptr<Object> asset;  // SetGlobalTexture of a texture asset
        int pass = -1;
        // The clear, the draws and the global vectors, colours and arrays.
        bool clearDepth = false, clearColor = false;
        Color color;
        Vector4 vector;
        std::vector<float> floats;
        std::vector<Vector4> vectors;
        std::shared_ptr<Mesh> mesh;
        Ref<Renderer> renderer;
        int submesh = 0;
        std::vector<Matrix4x4> matrices;  // one a draw (DrawMesh: one; instanced: each instance)
        std::shared_ptr<const MaterialPropertyBlock> block;
    };

    CommandBuffer() = default;
    explicit CommandBuffer(std::string n) : name(std::move(n)) {}
    std::string name;

    void Clear() { commands_.clear(); }
    void BeginSample(const std::string& marker);
    void EndSample(const std::string& marker);
    void GetTemporaryRT(int id, int width, int height, int depth, FilterMode filter, RenderTextureFormat format);
    void ReleaseTemporaryRT(int id);
    void SetGlobalFloat(const std::string& property, float v);
    void SetGlobalTexture(const std::string& property, RenderTargetIdentifier t);
    // A texture asset (not a render target) as a global texture (Op::SetGlobalTexture with `asset`).
    void SetGlobalTextureAsset(const std::string& property, std::shared_ptr<Object> texture);
    // Copies `source` into `dest` (through `material` when given).
    void Blit(RenderTargetIdentifier source, RenderTargetIdentifier dest, std::shared_ptr<Material> material = nullptr, int pass = -1);
    void SetRenderTarget(RenderTargetIdentifier t);
    void ClearRenderTarget(bool clearDepth, bool clearColor, Color backgroundColor);
    void DrawMesh(std::shared_ptr<Mesh> mesh, const Matrix4x4& matrix, std::shared_ptr<Material> material, int submesh = 0,
                  int pass = -1, const MaterialPropertyBlock* block = nullptr);
    void DrawRenderer(Renderer* renderer, std::shared_ptr<Material> material, int submesh = 0, int pass = -1);
    // At most kMaxInstances matrices: more is refused with a console error (false, nothing added).
    bool DrawMeshInstanced(std::shared_ptr<Mesh> mesh, int submesh, std::shared_ptr<Material> material, int pass,
                           std::vector<Matrix4x4> matrices, const MaterialPropertyBlock* block = nullptr);
    void SetGlobalVector(const std::string& property, Vector4 v);
    void SetGlobalColor(const std::string& property, Color c);
    void SetGlobalFloatArray(const std::string& property, std::vector<float> values);
    void SetGlobalVectorArray(const std::string& property, std::vector<Vector4> values);

    const std::vector<Command>& Commands() const { return commands_; }
    int SizeInBytes() const { return static_cast<int>(commands_.size()); }

    static void ResetGlobals();  // global properties and ids (Engine::Reset)

private:
    std::vector<Command> commands_;
};

class Graphics {
public:
    // Plays the buffer's commands now.
    static void ExecuteCommandBuffer(const CommandBuffer& buffer);
    static int ExecutedCount();  // buffers executed since the last reset
    // Copies `source`'s content into `dest` (none: the screen, the rendering camera's pixels);
    // through `material` when given, which leaves the content as it is here.
    static void Blit(RenderTexture* source, RenderTexture* dest, Material* material = nullptr);
};

}  // namespace engine
