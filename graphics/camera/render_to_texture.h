// Render-to-texture: UI widgets show 3D objects through shared temporary render textures.
//
// RenderToTextureManager (a model of the single-instance registry) keeps one record per key (the
// instance id of the rendered object, or of a camera's object): a rig object "<name>RTCamera" with
// an orthographic camera drawing into a w × h texture (16-bit depth, ARGB32), the object parented
// in front of it, and a reference count. A request for a key already held adds a reference; the
// release that brings it to 0 destroys the rig and returns the texture to the engine's pool. Rigs
// stand far from the playing area: the first at (0, 1000, 0), each new object rig 100 further
// along X, never moved back.
//
// RenderToTexture is the widget side: on a raw image, it shows the texture of one key at a time
// and gives it back when it shows another, is disposed, or is destroyed.
//
// Errors are console lines with a none or false result. Main thread only.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

#include "core/type_of.h"
#include "launch/model_base.h"
#include "launch/single_manager.h"
#include "platform/engine/asset.h"
#include "platform/engine/component.h"
#include "platform/engine/game_object.h"
#include "platform/engine/object.h"
#include "platform/engine/render_texture.h"
#include "platform/engine/value_types.h"

namespace engine {
class Camera;
class RawImage;
}  // namespace engine

// One shared texture: its key, references (never below 0), rig and texture.
struct RenderToTextureInfo {
    int UID = 0;
    int ReferenceCount = 0;
    engine::Ref<engine::GameObject> RTParent;  // the rig (for a camera key, the camera's object)
    std::string RTParentName;                  // its name when recorded (logged once it is gone)
    std::shared_ptr<engine::RenderTexture> RTTexture;
    void Retain() { ++ReferenceCount; }
    void Release() {
        if (ReferenceCount > 0) --ReferenceCount;
    }
};

class RenderToTextureManager : public ModelBase {
public:
    static std::shared_ptr<RenderToTextureManager> Inst() { return SingleManager::Instance()->GetInstance<RenderToTextureManager>(); }

    // The object's shared texture, made with a rig of orthographic size `orthographicsize` that
    // holds the object at `targetposoffset` (mDefaultTargetPosOffset when none). None for no
    // object or a size of 0 or less.
    std::shared_ptr<engine::RenderTexture> RenderToRT(engine::GameObject* object, int rtwidth, int rtheight,
                                                      float orthographicsize,
                                                      std::optional<engine::Vector3> targetposoffset = std::nullopt);
    // The camera's shared texture, made its target (no rig is made; the next rig does not move).
    std::shared_ptr<engine::RenderTexture> RenderToRT(engine::Camera* camera, int rtwidth, int rtheight);
    // A shared texture under `instanceID` with no rig (the next rig position still advances). None
    // for a size of 0 or less.
    std::shared_ptr<engine::RenderTexture> CreateRenderTexture(int instanceID, int rtwidth, int rtheight);
    // Drops one reference; the last disposes the record. False for uid 0 and unknown keys.
    bool ReleaseRT(int uid);

    // The UI material that ignores alpha ("TempDefaultNoAlphaMat" of "UI/DefaultNoAlpha"), made
    // once through the shader model; none while that shader is missing.
    static std::shared_ptr<engine::Material> UIDefaultNoAlphaMaterial();

    // Disposes the records without references, forgets every record whatever its count (the
    // textures of those still referenced are not freed), destroys the shared material.
    void Dispose() override;

    // Read-outs (tests and scripts).
    const RenderToTextureInfo* Find(int uid) const;
    int RecordCount() const { return static_cast<int>(mRenderToTextureCacheMap.size()); }

    std::unordered_map<int, RenderToTextureInfo> mRenderToTextureCacheMap;
    engine::Vector3 mDefaultTargetPosOffset{0, 0, 10};
    engine::Vector3 mNextRTInitWorldPos{0, 1000, 0};
    engine::Vector3 mRTWorldPosOffsetPerOne{100, 0, 0};

private:
    static std::shared_ptr<engine::RenderTexture> NewTexture(int w, int h);
    static bool SizeOk(const std::string& what, int w, int h);
    // Logs, destroys the rig, returns the texture; only for a record without references.
    static void DisposeInfo(RenderToTextureInfo& info);

    static inline std::shared_ptr<engine::Material> _UIDefaultNoAlphaMaterial;
};

QN_TYPE(RenderToTextureManager, ModelBase)

class RenderToTexture : public engine::Behaviour {
public:
    RenderToTexture() = default;
    // A clone holds no key: only the copy's own requests are released by it.
    RenderToTexture(const RenderToTexture& o) : engine::Behaviour(o) {}

    // Shows the object's shared texture (the widget's material becomes UIDefaultNoAlphaMaterial),
    // then releases the key held before. Rendering the same object again adds one reference and
    // drops one.
    void RenderToRT(engine::GameObject* object, int rtwidth, int rtheight, float orthographicsize,
                    std::optional<engine::Vector3> targetposoffset = std::nullopt);
    // Releases the key held, holds 0, clears the widget's texture.
    void DisposeRT();

    // The raw image on the same object, found on Start (or by the first RenderToRT before it).
    engine::Ref<engine::RawImage> mRawImage;
    int mTargetInstanceId = 0;

protected:
    void Start() override;
    void OnDestroy() override;
};

QN_TYPE(RenderToTexture, engine::Behaviour)
