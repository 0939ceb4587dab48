/*
 * Lets several users share one render texture per key and shows such textures on raw images. The
 * three request functions of the manager first look the key up in one map; a hit adds a reference,
 * a miss makes a texture and a record with one reference. ReleaseRT takes references back and, at
 * 0, passes the record to DisposeInfo before erasing it. The widget stores the key it has leased
 * in mTargetInstanceId, and that number is what it later gives to ReleaseRT, so each successful
 * request needs one matching release.
 */
#include "graphics/camera/render_to_texture.h"

#include <cmath>

#include "launch/common_model.h"
#include "platform/engine/camera.h"
#include "platform/engine/console.h"
#include "platform/engine/game_object.h"
#include "platform/engine/raw_image_picture.h"
#include "platform/engine/transform.h"
#include "platform/engine/ui.h"

// ---- RenderToTextureManager ----

std::shared_ptr<engine::RenderTexture> RenderToTextureManager::NewTexture(int w, int h) {
    // The 16 is the depth buffer's bit count. Create makes the texture at once instead of leaving
    // that to its first use.
    auto rt = engine::RenderTexture::GetTemporary(w, h, 16, engine::RenderTextureFormat::ARGB32);
    if (rt) rt->Create();
    return rt;
}

bool RenderToTextureManager::SizeOk(const std::string& what, int w, int h) {
    if (w > 0 && h > 0) return true;
    engine::Console::LogError("RT尺寸无效:" + what + " " + std::to_string(w) + "x" + std::to_string(h) + "!");
    return false;
}

std::shared_ptr<engine::RenderTexture> RenderToTextureManager::RenderToRT(engine::GameObject* object, int rtwidth,
                                                                          int rtheight, float orthographicsize,
                                                                          std::optional<engine::Vector3> targetposoffset) {
    if (!object || object->IsDestroyed()) {
        engine::Console::LogError("RT不支持传空路径!");
        return nullptr;
    }
    const int key = object->GetInstanceID();
    // A hit returns the existing texture as it is: size, orthographic size and offset of this
    // request are ignored, even when they differ from those of the first one.
    if (auto it = mRenderToTextureCacheMap.find(key); it != mRenderToTextureCacheMap.end()) {
        it->second.Retain();
        return it->second.RTTexture;
    }
    // Checked before anything is made, so a refused size leaves no rig behind and does not advance
    // the next rig position.
    if (!SizeOk(object->Name(), rtwidth, rtheight)) return nullptr;
    engine::GameObject* rig = engine::GameObject::Create(object->Name() + "RTCamera");
    rig->GetTransform()->SetPosition(mNextRTInitWorldPos);
    auto rt = NewTexture(rtwidth, rtheight);
    auto* camera = rig->AddComponent<engine::Camera>();
    camera->SetOrthographic(true);
    camera->SetOrthographicSize(orthographicsize);
    camera->allowHDR = false;
    camera->allowMSAA = false;
    camera->targetTexture = rt;
    camera->clearFlags = engine::Camera::ClearFlags::SolidColor;
    camera->backgroundColor = engine::Color{0, 0, 0, 0};
    // With -1 every bit of the mask is set, so no layer is left out; keeping other objects out of
    // the picture depends on the distance between rigs.
    camera->cullingMask = -1;
    // Parent first, then position, because the local position is measured from the rig. With the
    // default offset (0, 0, 10), an unrotated and unscaled first rig at (0, 1000, 0) puts the
    // object at world (0, 1000, 10).
    object->GetTransform()->SetParent(rig->GetTransform());
    object->GetTransform()->SetLocalPosition(targetposoffset.value_or(mDefaultTargetPosOffset));

    RenderToTextureInfo info;
    info.UID = key;
    info.ReferenceCount = 1;
    info.RTParent = engine::Ref<engine::GameObject>(rig);
    info.RTParentName = rig->Name();
    info.RTTexture = rt;
    // Advanced once per new record, not per request. The first rig stands at X 0 and the second at
    // X 100; if CreateRenderTexture makes a record between them, the second stands at X 200.
    mNextRTInitWorldPos = mNextRTInitWorldPos + mRTWorldPosOffsetPerOne;
    mRenderToTextureCacheMap.emplace(key, std::move(info));
    return rt;
}

std::shared_ptr<engine::RenderTexture> RenderToTextureManager::RenderToRT(engine::Camera* camera, int rtwidth, int rtheight) {
    if (!camera || camera->IsDestroyed() || !camera->GetGameObject()) {
        engine::Console::LogError("传入空相机!");
        return nullptr;
    }
    engine::GameObject* go = camera->GetGameObject();
    const int key = go->GetInstanceID();
    if (auto it = mRenderToTextureCacheMap.find(key); it != mRenderToTextureCacheMap.end()) {
        it->second.Retain();
        return it->second.RTTexture;
    }
    if (!SizeOk(go->Name(), rtwidth, rtheight)) return nullptr;
    auto rt = NewTexture(rtwidth, rtheight);
    // Only the target changes here; projection, clear flags and culling mask stay as the caller
    // set them.
    camera->targetTexture = rt;
    RenderToTextureInfo info;
    info.UID = key;
    info.ReferenceCount = 1;
    // The record points at the caller's own camera object, so the release that drops the last
    // reference destroys that object, not a rig made by the manager.
    info.RTParent = engine::Ref<engine::GameObject>(go);
    info.RTParentName = go->Name();
    info.RTTexture = rt;
    mRenderToTextureCacheMap.emplace(key, std::move(info));
    return rt;
}

std::shared_ptr<engine::RenderTexture> RenderToTextureManager::CreateRenderTexture(int instanceID, int rtwidth, int rtheight) {
    // These ids share the map with the object and camera keys, so an id already held by either
    // gives back that texture.
    if (auto it = mRenderToTextureCacheMap.find(instanceID); it != mRenderToTextureCacheMap.end()) {
        it->second.Retain();
        return it->second.RTTexture;
    }
    if (!SizeOk("UID:" + std::to_string(instanceID), rtwidth, rtheight)) return nullptr;
    auto rt = NewTexture(rtwidth, rtheight);
    RenderToTextureInfo info;
    info.UID = instanceID;
    info.ReferenceCount = 1;
    // RTParent stays empty in this record, so DisposeInfo has no object to destroy and only
    // returns the texture.
    info.RTTexture = rt;
    mNextRTInitWorldPos = mNextRTInitWorldPos + mRTWorldPosOffsetPerOne;
    mRenderToTextureCacheMap.emplace(instanceID, std::move(info));
    return rt;
}

bool RenderToTextureManager::ReleaseRT(int uid) {
    if (uid == 0) {
        engine::Console::LogError("无法释放uid为0的RT信息!");
        return false;
    }
    auto it = mRenderToTextureCacheMap.find(uid);
    if (it == mRenderToTextureCacheMap.end()) {
        engine::Console::LogError("找不到实例对象UID:" + std::to_string(uid) + "的RT信息!");
        return false;
    }
    it->second.Release();
    if (it->second.ReferenceCount == 0) {
        // DisposeInfo works on the record inside the map, so the erase has to come after it.
        DisposeInfo(it->second);
        mRenderToTextureCacheMap.erase(it);
    }
    return true;
}

void RenderToTextureManager::DisposeInfo(RenderToTextureInfo& info) {
    engine::Console::Log("释放UID:" + std::to_string(info.UID) + "RT信息!");
    // Get gives null when the rig is already gone or was never set; the log then prints a fixed
    // text in place of the name, and the destroy step is skipped.
    engine::GameObject* rig = info.RTParent.Get();
    engine::Console::Log("销毁RT父节点:" + (rig ? rig->Name() : std::string("已销毁")) + "!");
    if (rig) engine::Destroy(rig);
    info.UID = 0;
    info.ReferenceCount = 0;
    if (info.RTTexture) engine::RenderTexture::ReleaseTemporary(info.RTTexture);
    info.RTTexture.reset();
    info.RTParent.Reset();
}

std::shared_ptr<engine::Material> RenderToTextureManager::UIDefaultNoAlphaMaterial() {
    // The result arrives through a callback that fills the static. The function returns whatever
    // the static holds at that moment, so callers must expect null, and a later call asks again as
    // long as it is empty.
    if (!_UIDefaultNoAlphaMaterial) {
        if (auto shaders = ShaderModel::Inst())
            shaders->CreateMaterial("TempDefaultNoAlphaMat", "UI/DefaultNoAlpha",
                                    QuarnCore::CallBack<std::shared_ptr<engine::Material>>(
                                        [](std::shared_ptr<engine::Material> m) { _UIDefaultNoAlphaMaterial = std::move(m); }));
    }
    return _UIDefaultNoAlphaMaterial;
}

void RenderToTextureManager::Dispose() {
    for (auto& [uid, info] : mRenderToTextureCacheMap)
        if (info.ReferenceCount == 0) DisposeInfo(info);
    // The loop resets records in place without erasing, which keeps its iteration valid; they are
    // all removed together here.
    mRenderToTextureCacheMap.clear();
    if (_UIDefaultNoAlphaMaterial) engine::Destroy(_UIDefaultNoAlphaMaterial.get());
    _UIDefaultNoAlphaMaterial.reset();
}

// The pointer leads into the map: it stays good while other records come and go, but not after
// this one is erased or the map is cleared.
const RenderToTextureInfo* RenderToTextureManager::Find(int uid) const {
    auto it = mRenderToTextureCacheMap.find(uid);
    return it == mRenderToTextureCacheMap.end() ? nullptr : &it->second;
}

// ---- RenderToTexture ----

void RenderToTexture::Start() {
    if (!mRawImage) mRawImage = engine::Ref<engine::RawImage>(GetGameObject()->GetComponent<engine::RawImage>());
}

void RenderToTexture::RenderToRT(engine::GameObject* object, int rtwidth, int rtheight, float orthographicsize,
                                 std::optional<engine::Vector3> targetposoffset) {
    if (!object || object->IsDestroyed()) {
        engine::Console::LogError("不支持RT空对象!");
        return;
    }
    // The old key is saved because mTargetInstanceId is overwritten before the release below.
    // Releasing last matters when the same object is shown again: its count goes from 1 to 2 and
    // back to 1, whereas releasing first would reach 0 and dispose of the rig.
    const int previous = mTargetInstanceId;
    Start();
    if (engine::RawImage* image = mRawImage.Get()) {
        mTargetInstanceId = object->GetInstanceID();
        auto manager = RenderToTextureManager::Inst();
        auto rt = manager ? manager->RenderToRT(object, rtwidth, rtheight, orthographicsize, targetposoffset) : nullptr;
        if (!rt) mTargetInstanceId = 0;  // nothing was leased (a bad size): nothing to give back
        // A failed lease passes null here, which is also how DisposeRT clears the picture.
        engine::SetRawImageRenderTexture(image, std::move(rt));
        image->SetMaterial(RenderToTextureManager::UIDefaultNoAlphaMaterial());
    }
    if (previous != 0)
        if (auto manager = RenderToTextureManager::Inst()) manager->ReleaseRT(previous);
}

void RenderToTexture::DisposeRT() {
    if (mTargetInstanceId != 0)
        if (auto manager = RenderToTextureManager::Inst()) manager->ReleaseRT(mTargetInstanceId);
    // With the key at 0, a second DisposeRT, such as the one from OnDestroy after an explicit
    // call, releases nothing more.
    mTargetInstanceId = 0;
    if (engine::RawImage* image = mRawImage.Get()) engine::SetRawImageRenderTexture(image, nullptr);
}

void RenderToTexture::OnDestroy() { DisposeRT(); }
