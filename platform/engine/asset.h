// Assets of the engine: the kinds a bundle holds (text, textures, sprites, materials, shaders,
// variant collections, settings assets, clips, fonts, animator controllers) and the type filters
// that loads take. Templates of scene objects are plain GameObjects kept outside the scene.
//
// Assets live in shared_ptrs: the bundle that loaded one holds it while the bundle is open, and a
// caller that keeps the shared_ptr keeps the asset "referenced" (see Resources::UnloadUnusedAssets).
// A destroyed asset counts as missing, as every engine object does.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "platform/engine/animator_types.h"
#include "platform/engine/clip_changes.h"
#include "platform/engine/font.h"
#include "platform/engine/object.h"
#include "platform/engine/value_types.h"

namespace engine {

class GameObject;

// An asset kind as a load filter: its name (as written in a bundle's index) and a test.
struct AssetClass {
    const char* name;
    const std::type_info* type;    // the C++ type of the kind
    bool (*is)(const Object*);     // the object is of the kind or derives from it
    bool IsExactly(const Object* o) const { return o && typeid(*o) == *type; }
};

// The index name of each kind; classes of settings assets registered by the framework keep this one.
template <class T>
struct AssetKindName {
    static constexpr const char* value = "ScriptableObject";
};

// The filter of T; ClassOf<Object>() takes every asset.
template <class T>
const AssetClass& ClassOf() {
    static const AssetClass cls{AssetKindName<T>::value, &typeid(T),
                                [](const Object* o) { return dynamic_cast<const T*>(o) != nullptr; }};
    return cls;
}

class TextAsset final : public Object {
public:
    explicit TextAsset(std::string bytes) : bytes_(std::make_shared<const std::string>(std::move(bytes))) {}
    // Text assets of a bundle that name the same entry share its bytes.
    explicit TextAsset(std::shared_ptr<const std::string> bytes) : bytes_(std::move(bytes)) {}
    const std::string& Text() const { return *bytes_; }  // the bytes read as UTF-8
    const std::string& Bytes() const { return *bytes_; }

private:
    std::shared_ptr<const std::string> bytes_;
};

enum class TextureFormat { RGB24 = 3, RGBA32 = 4, ARGB32 = 5 };

class Texture2D final : public Object {
public:
    Texture2D() = default;
    // A texture of that size whose pixels are all transparent black.
    Texture2D(int w, int h, TextureFormat f, bool mipChain);
    int width = 0, height = 0;  // from the image's header when the packer could read it
    bool isReadable = true;     // pixels kept on the CPU side (GetPixel, ReadPixels)
    Color32 GetPixel(int x, int y) const;  // transparent black outside or without pixels
    // The pixels, row by row from the bottom; refused (std::runtime_error) when not readable.
    std::vector<Color32> GetPixels32() const;
    // The colour at normalised (u, v), blended between the four nearest pixels (edges clamped);
    // refused as GetPixels32 is.
    Color GetPixelBilinear(float u, float v) const;
    TextureFormat format = TextureFormat::RGBA32;
    bool mipChain = false;
    // width × height pixels, row by row from the bottom row; empty for a packed image.
    std::vector<Color32> pixels;
    // Copies `source` of the active render texture to (destX, destY) (texture_io.cpp); the part
    // outside either image is skipped, and nothing is read without an active render texture.
    void ReadPixels(const Rect& source, int destX, int destY);
    void Apply() { ++applied_; }  // uploads the pixels (counted: nothing is drawn)
    int ApplyCount() const { return applied_; }

private:
    int applied_ = 0;
};

class Sprite final : public Object {
public:
    std::string textureName;  // the image the sprite was cut from
    std::shared_ptr<Texture2D> texture;  // that image, when loaded
    Rect rect;                // in the texture's pixels
    Vector2 pivot{0.5f, 0.5f};
    Vector4 border;           // left, bottom, right, top, in pixels (sliced drawing)
    float pixelsPerUnit = 100;
};

class Shader final : public Object {
public:
    // The shader of that name among the loaded ones (open bundles and kept assets); null when none.
    static Shader* Find(std::string_view name);

    // What its bundle description declares (material.cpp): the properties, the passes, its level
    // of detail and the queue its materials draw in.
    enum class PropertyType { Color, Vector, Float, Range, Texture, Int };
    struct Property {
        std::string name;
        PropertyType type = PropertyType::Float;
    };
    std::vector<Property> properties;
    int passCount = 1;
    int maximumLOD = 600;
    int renderQueue = 2000;
    int FindPropertyIndex(std::string_view name) const;  // -1 when not declared
    // The level of detail every shader is limited to (unlimited at start and after Engine::Reset).
    static int GlobalMaximumLOD();
    static void SetGlobalMaximumLOD(int lod);
};

class Material final : public Object {
public:
    Material() = default;
    // A new material drawn with `shader` (its name is the shader's until renamed).
    explicit Material(const Shader& shader) : shaderName(shader.Name()) { SetName(shader.Name()); }
    // A copy of `source`'s shader, keywords and properties.
    Material(const Material& source) = default;

    std::string shaderName;
    std::vector<std::string> keywords;
    std::string propertiesJson = "{}";  // property name to value, as the packer found them

    // Properties set while the game runs (texture_io.cpp), by name.
    void SetFloat(const std::string& name, float value);
    float GetFloat(const std::string& name) const;  // 0 when never set
    void SetTexture(const std::string& name, std::shared_ptr<Object> texture);
    Object* GetTexture(const std::string& name) const;  // null when never set
    std::map<std::string, float> floats;
    std::map<std::string, std::shared_ptr<Object>> textures;
    void SetVector(const std::string& name, Vector4 value) { vectors[name] = value; }
    Vector4 GetVector(const std::string& name) const;  // zero when never set
    bool HasVector(const std::string& name) const { return vectors.count(name) != 0; }
    std::map<std::string, Vector4> vectors;

    // ---- drawing state (material.cpp) ----
    // Its shader: the loaded one named `shaderName`; null when none is loaded.
    Shader* GetShader() const;
    void SetShader(const Shader& shader) { shaderName = shader.Name(); }
    // The queue it draws in: its own when set (0 and above), else its shader's, else 2000.
    int RenderQueue() const;
    void SetRenderQueue(int queue) { renderQueue_ = queue; }  // -1: its shader's again
    // Declared by its shader or set on it.
    bool HasProperty(const std::string& name) const;
    void SetColor(const std::string& name, Color value) { colors[name] = value; }
    Color GetColor(const std::string& name) const;  // transparent black when never set
    std::map<std::string, Color> colors;
    void SetInt(const std::string& name, int value) { ints[name] = value; }
    int GetInt(const std::string& name) const;  // 0 when never set
    std::map<std::string, int> ints;
    void SetTextureOffset(const std::string& name, Vector2 v) { textureOffsets[name] = v; }
    Vector2 GetTextureOffset(const std::string& name) const;  // (0, 0) when never set
    void SetTextureScale(const std::string& name, Vector2 v) { textureScales[name] = v; }
    Vector2 GetTextureScale(const std::string& name) const;  // (1, 1) when never set
    std::map<std::string, Vector2> textureOffsets, textureScales;
    // Its own keywords (`keywords`), apart from the global ones.
    void EnableKeyword(const std::string& keyword);
    void DisableKeyword(const std::string& keyword);
    bool IsKeywordEnabled(const std::string& keyword) const;

    // Materials alive now (made or copied and not yet freed).
    static int LiveCount();

private:
    int renderQueue_ = -1;
    struct Counter {
        Counter();
        Counter(const Counter&);
        Counter& operator=(const Counter&) { return *this; }
        ~Counter();
    } live_;
};

class ShaderVariantCollection final : public Object {
public:
    std::vector<std::string> shaderNames;
    int variantCount = 0;
    void WarmUp() { ++warm_ups_; }  // compiles the variants ahead of use (nothing is drawn here)
    bool IsWarmedUp() const { return warm_ups_ > 0; }
    int WarmUpCount() const { return warm_ups_; }

private:
    int warm_ups_ = 0;
};

// A settings asset: its JSON text is what the engine's serializer keeps. A registered type name
// (see RegisterType) gets its own subclass, which reads its fields from that JSON.
class ScriptableObject : public Object {
public:
    const std::string& JsonText() const { return json_; }
    const std::string& TypeName() const { return type_; }
    // Reads the fields from the JSON text; false leaves the asset unusable (the load gives null).
    virtual bool FromJson(const std::string& json) {
        json_ = json;
        return true;
    }
    // Why the last FromJson failed, when the asset's reader says (the load's error carries it).
    virtual std::string ReadFailure() const { return {}; }

    using Factory = std::function<std::shared_ptr<ScriptableObject>()>;
    // Registers the subclass made for assets of `typeName` (a later registration replaces one).
    static void RegisterType(const std::string& typeName, Factory factory);
    // A new asset of the type (the plain base for an unregistered type), fields not yet read.
    static std::shared_ptr<ScriptableObject> Create(const std::string& typeName);

private:
    std::string json_ = "{}";
    std::string type_;
};

// Where a clip's sound data stands (set by the loads, and by tests).
enum class AudioDataLoadState { Unloaded, Loading, Loaded, Failed };

class AudioClip final : public Object {
public:
    float length = 0;
    AudioDataLoadState loadState = AudioDataLoadState::Loaded;
    int channels = 0, frequency = 0;
    std::size_t dataSize = 0;  // bytes of the sound file the clip came from
};

class VideoClip final : public Object {
public:
    double length = 0;
    int width = 0, height = 0;
    std::size_t dataSize = 0;
    double frameRate = 30;  // frames per second of the picture
};

// A playing animator plans on a clip's length and lists (clip_changes.h): each change to them is
// counted, and the animator looks at its clips again after one.
class AnimationClip final : public Object {
public:
    ClipSeconds length = 0;
    float frameRate = 30;
    bool loop = false;
    ClipList<AnimationEvent> events;       // in time order
    ClipList<AnimationFieldCurve> curves;  // fields moved by clip time
};

class RuntimeAnimatorController final : public Object {
public:
    std::vector<std::string> clipNames;
    std::vector<std::string> stateNames;
    std::vector<std::shared_ptr<AnimationClip>> animationClips;  // the clips its states play; an entry may be missing
    // The state machine; without layers, `stateNames` are the states of one layer without motion.
    std::vector<AnimatorParameter> parameters;
    std::vector<AnimatorLayerDesc> layers;
};


// The record of built bundles: each bundle's direct dependencies, and the variants.
class AssetBundleManifest final : public Object {
public:
    struct Entry {
        std::string name;
        std::vector<std::string> dependencies;  // direct ones
    };
    std::vector<std::string> GetAllAssetBundles() const;
    std::vector<std::string> GetAllAssetBundlesWithVariant() const;  // names of the form base.variant
    std::vector<std::string> GetDirectDependencies(std::string_view bundle) const;
    // Every bundle `bundle` depends on, directly or through others, each once: depth first, a
    // bundle's own dependencies before it; a cycle is cut where it closes. Unknown name: empty.
    std::vector<std::string> GetAllDependencies(std::string_view bundle) const;

    std::vector<Entry> entries;   // in build order
    std::vector<std::string> variants;
};

#define QN_ASSET_KIND(T, N)                \
    template <>                           \
    struct AssetKindName<T> {             \
        static constexpr const char* value = N; \
    };
QN_ASSET_KIND(Object, "Object")
QN_ASSET_KIND(GameObject, "GameObject")
QN_ASSET_KIND(TextAsset, "TextAsset")
QN_ASSET_KIND(Texture2D, "Texture2D")
QN_ASSET_KIND(Sprite, "Sprite")
QN_ASSET_KIND(Shader, "Shader")
QN_ASSET_KIND(Material, "Material")
QN_ASSET_KIND(ShaderVariantCollection, "ShaderVariantCollection")
QN_ASSET_KIND(ScriptableObject, "ScriptableObject")
QN_ASSET_KIND(AudioClip, "AudioClip")
QN_ASSET_KIND(VideoClip, "VideoClip")
QN_ASSET_KIND(AnimationClip, "AnimationClip")
QN_ASSET_KIND(RuntimeAnimatorController, "AnimatorController")
QN_ASSET_KIND(Font, "Font")
QN_ASSET_KIND(AssetBundleManifest, "AssetBundleManifest")
#undef QN_ASSET_KIND

// ---- scene-object templates: component types a template's JSON may name ----

// Adds the component named in a template's JSON to `go`, reading its fields from `fields` (the
// JSON object text of the component). False: the fields were refused (a console error follows).
using ComponentReader = std::function<bool(GameObject* go, const std::string& fields)>;
// Registers a component type for templates under `typeName` (a later one replaces an earlier one).
void RegisterTemplateComponent(const std::string& typeName, ComponentReader reader);

// Builds a template from its JSON description. The tree is kept outside the scene: nothing of it
// runs, Instantiate makes the live copies. Null and a console error naming `what` when the JSON is
// not a template; unknown component types are left out with a console warning.
std::shared_ptr<GameObject> BuildTemplate(std::string_view json, std::string_view what);

// ---- the asset database outside bundles ----
class ResourceRequest;  // resources.h

class Resources {
public:
    // Destroys every asset that was kept when its bundle was unloaded without its assets and that
    // nothing outside the engine holds any more. Returns how many went.
    static int UnloadUnusedAssets();
    static int UnloadUnusedAssetsCalls();  // since the engine's reset
    // Drops the loaded data of one asset (it reloads on its next use); the ids of the assets given
    // here since the engine's reset, oldest first.
    static void UnloadAsset(Object* asset);
    static const std::vector<int>& UnloadedAssets();

    // Built-in resources, packaged with the application (see resources.h).
    static std::shared_ptr<Object> Load(std::string_view path, const AssetClass& cls);
    template <class T>
    static std::shared_ptr<T> Load(std::string_view path) {
        return std::dynamic_pointer_cast<T>(Load(path, ClassOf<T>()));
    }
    static std::vector<std::shared_ptr<Object>> LoadAll(std::string_view path, const AssetClass& cls);
    static std::shared_ptr<ResourceRequest> LoadAsync(std::string_view path, const AssetClass& cls);
    static std::string BuiltinBundlePath();
};

}  // namespace engine
