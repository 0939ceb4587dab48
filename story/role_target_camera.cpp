/*
 * Places a role in front of the main camera, animates that placement, and sizes the background
 * quads behind it. Frame recomputes position, scale and facing from the camera, the asset and the
 * current screen rates, so the move action just tweens the rates and lets Frame turn them into a
 * position. Roll and shake act on the transform directly and therefore switch off the part of
 * Frame that would overwrite them. Each action saves what it needs to undo itself, and its ReInit
 * counterpart must run before a new one starts.
 */
#include "story/role_target_camera.h"

#include <cmath>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "config/json_parser.h"
#include "graphics/camera/visual_camera.h"
#include "launch/launcher.h"
#include "platform/engine/camera.h"
#include "platform/engine/game_object.h"
#include "platform/engine/renderers.h"
#include "platform/engine/screen.h"
#include "platform/engine/transform.h"
#include "platform/tween/sequence.h"
#include "platform/tween/tweener.h"
#include "ui/root/background_scalers.h"

using engine::Transform;
using engine::Vector3;

namespace {

constexpr float kPi = 3.14159265358979323846f;

// A template, so it accepts whichever value type the framework parser hands out.
template <class J>
float TargetFinite(const J& v) {
    if (!v.is_number()) throw std::invalid_argument("damaged");
    const double d = v.template get<double>();
    if (!std::isfinite(d) || std::fabs(d) > 3.0e38) throw std::invalid_argument("damaged");
    return static_cast<float>(d);
}

// Unit length, or zero for a direction shorter than 0.00001.
Vector3 TargetUnit(Vector3 v) {
    const float m = v.Magnitude();
    // The threshold keeps a near-zero length from blowing up in the division.
    return m < 0.00001f ? Vector3{} : v * (1.0f / m);
}

// Without a launcher the factor is 1, which leaves the divisions in Frame without effect.
float FovScale() { return Launcher::Inst ? Launcher::Inst->FovScale : 1.0f; }

}  // namespace

// ---- the asset ----

bool RoleTargetCameraSO::FromJson(const std::string& json) {
    // The framework JSON reader: the top-level object, or none for text it can't read.
    std::optional<FrameWork::JSON::JsonValue> root;
    try {
        root = FrameWork::JSON::JSONParser::DecodeToDic(json);
    } catch (const std::exception&) {
        return false;
    }
    if (!root || !root->is_object()) return false;
    float pivot = RolePivotOffsetY, scale = Scale, scaleFov = ScaleFov;
    Vector3 toCamera = ToCameraVec;
    try {
        const auto& j = *root;
        // An absent key falls back to the current value, while a key with a bad value throws and
        // rejects the whole text.
        auto number = [&j](const char* key, float fallback) {
            return j.contains(key) ? TargetFinite(j.at(key)) : fallback;
        };
        pivot = number("RolePivotOffsetY", pivot);
        scale = number("Scale", scale);
        scaleFov = number("ScaleFov", scaleFov);
        if (j.contains("ToCameraVec")) {
            const auto& v = j.at("ToCameraVec");
            if (!v.is_array() || v.size() != 3) return false;
            toCamera = {TargetFinite(v[0]), TargetFinite(v[1]), TargetFinite(v[2])};
        }
    } catch (const std::exception&) {
        return false;
    }
    // Assigned only once every value has been read, so no earlier failure can leave a mix of old
    // and new framing.
    RolePivotOffsetY = pivot;
    ToCameraVec = toCamera;
    Scale = scale;
    ScaleFov = scaleFov;
    return engine::ScriptableObject::FromJson(json);
}

std::shared_ptr<RoleTargetCameraSO> RoleTargetCameraSO::Load(const std::string& json) {
    auto a = std::make_shared<RoleTargetCameraSO>();
    if (!a->FromJson(json)) return nullptr;
    return a;
}

void RoleTargetCameraSO::RegisterAssetType() {
    engine::ScriptableObject::RegisterType(kTypeName, [] { return std::make_shared<RoleTargetCameraSO>(); });
}

// ---- framing ----

void RoleTargetCamera::Init(engine::GameObject* role, float rate, std::shared_ptr<RoleTargetCameraSO> asset) {
    roleObj = role;
    if (role) role->GetTransform()->SetParent(GetTransform(), false);
    inScreenRate = rate;
    data = std::move(asset);
    // With this off, Frame takes the height from the asset; the height that ActionMove tweens
    // shows only while the flag is on.
    isMoveY = false;
    ReInit();
}

bool RoleTargetCamera::Frame() {
    // A running shake owns the position, and placing the holder here would cancel its offsets.
    if (mIsShake) return false;
    engine::Camera* cam = engine::Camera::main();
    engine::GameObject* role = roleObj.Get();
    if (!cam || !data || !role) return false;
    const float f = FovScale();
    // Lowering the role under the holder puts the pivot height, and not the role's origin, on the
    // point that is framed.
    role->GetTransform()->SetLocalPosition({0, -data->RolePivotOffsetY, 0});
    const float d = cam->ProjectionMatrix()(1, 1) * data->ToCameraVec.z;
    moveZ = d;
    // Where the matrix entry is 1 / tan(fov / 2), the tangent cancels it and s becomes z × rate ÷
    // f. For a 60 degree view, z = 2, rate 0.5 and f = 1: d is about 3.464, times 0.577 gives 2,
    // and s = 1.
    const float s = d * std::tan(cam->FieldOfView() * kPi / 180.0f / 2.0f) * inScreenRate / f;
    moveX = s;
    const float h = isMoveY ? inScreenRateY : data->ToCameraVec.y;
    const Transform* ct = cam->GetTransform();
    const engine::Quaternion rot = ct->Rotation();
    const Vector3 forward = TargetUnit(rot * Vector3{0, 0, 1});
    const Vector3 right = TargetUnit(rot * Vector3{1, 0, 0});
    const Vector3 up = TargetUnit(rot * Vector3{0, 1, 0});
    Transform* self = GetTransform();
    self->SetPosition(ct->Position() + right * s + up * h + forward * d);
    // For example, a FovScale of 1.25 and a Scale of 2 give 1 / 1.25 / 2 = 0.4 on each axis.
    const float k = 1.0f / f / data->Scale;
    self->SetLocalScale({k, k, k});
    switch (eRotateType) {
        case ERotateType::eLookAt: {
            // Uses the position set just above, so the facing must come after the move. A holder
            // exactly at the camera has no direction to face and keeps its rotation.
            const Vector3 toCamera = ct->Position() - self->Position();
            if (toCamera.SqrMagnitude() > 0) self->SetRotation(FrameWork::Graphic::CameraLookRotation(toCamera, up));
            break;
        }
        case ERotateType::eSameAsCamera: self->SetEulerAngles(ct->EulerAngles()); break;
        // Leaves the rotation to others; ActionRota relies on this for its roll.
        case ERotateType::eNone: break;
    }
    return true;
}

// ---- actions ----

namespace {

void KillTween(const std::shared_ptr<tween::Tweener>& t) {
    if (t && t->IsActive()) t->Kill();
}

}  // namespace

void RoleTargetCamera::ActionMove(float star, float end, float starY, float endY, float time) {
    // Undo a running move first, so the pair saved next holds the rates from before any action and
    // not values caught in mid-tween.
    ReInit_Move();
    mPos = std::pair{inScreenRate, inScreenRateY};
    inScreenRate = star;
    inScreenRateY = starY;
    engine::Ref<RoleTargetCamera> self(this);
    // Both tweens are inserted at time 0 and run side by side. When they finish, the end rates
    // stay until ReInit_Move puts the saved pair back.
    mTween_Move = tween::NewSequence();
    mTween_Move->Insert(0, tween::To([self] { return self ? self->inScreenRateY : 0.0f; },
                                     [self](float v) {
                                         if (RoleTargetCamera* c = self.Get()) c->inScreenRateY = v;
                                     },
                                     endY, time));
    mTween_Move->Insert(0, tween::To([self] { return self ? self->inScreenRate : 0.0f; },
                                     [self](float v) {
                                         if (RoleTargetCamera* c = self.Get()) c->inScreenRate = v;
                                     },
                                     end, time));
}

void RoleTargetCamera::ReInit_Move() {
    KillTween(mTween_Move);
    mTween_Move.reset();
    if (mPos) {
        inScreenRate = mPos->first;
        inScreenRateY = mPos->second;
        mPos.reset();
    }
}

void RoleTargetCamera::ActionRota(float star, float end, float time) {
    ReInit_Rota();
    Transform* t = GetTransform();
    const Vector3 saved = t->LocalEulerAngles();
    mRot = saved;
    mRotateType = eRotateType;
    // Otherwise Frame would set the rotation again in each LateUpdate and wipe out the roll.
    eRotateType = ERotateType::eNone;
    t->SetLocalEulerAngles({saved.x, saved.y, star});
    mTween_Rota = tween::NewSequence();
    // Only z differs between start and end, so the saved x and y angles hold through the roll.
    mTween_Rota->Insert(0, tween::DOLocalRotate(t, {saved.x, saved.y, end}, time));
}

void RoleTargetCamera::ReInit_Rota() {
    KillTween(mTween_Rota);
    mTween_Rota.reset();
    // The saved angles also tell whether mRotateType is current. Without this test, a reset with
    // no roll started would replace the facing mode with a stale one.
    if (mRot) {
        GetTransform()->SetLocalEulerAngles(*mRot);
        eRotateType = mRotateType;
        mRot.reset();
    }
}

void RoleTargetCamera::ActionScale(float star, float end, float time) {
    ReInit_Scale();
    Transform* t = GetTransform();
    // Saved before the start value goes on, so that the reset returns to the scale from before the
    // action.
    mScale = t->LocalScale();
    t->SetLocalScale({star, star, star});
    mTween_Scale = tween::NewSequence();
    mTween_Scale->Insert(0, tween::DOScale(t, {end, end, end}, time));
}

void RoleTargetCamera::ReInit_Scale() {
    KillTween(mTween_Scale);
    mTween_Scale.reset();
    if (mScale) {
        GetTransform()->SetLocalScale(*mScale);
        mScale.reset();
    }
}

void RoleTargetCamera::ActionShake(float sub) {
    ReInit_Shake();
    mIsShake = true;
    engine::Ref<RoleTargetCamera> self(this);
    mTween_Shake = tween::DOShakePosition(GetTransform(), 0.5f, {sub, sub, sub}, 50, 90, true);
    // Normal completion hands the position back to Frame. A shake that is cut short gets its flag
    // cleared by ReInit_Shake instead.
    mTween_Shake->OnComplete([self] {
        if (RoleTargetCamera* c = self.Get()) c->mIsShake = false;
    });
}

void RoleTargetCamera::ReInit_Shake() {
    KillTween(mTween_Shake);
    mTween_Shake.reset();
    mIsShake = false;
}

void RoleTargetCamera::ReInit() {
    ReInit_Move();
    ReInit_Rota();
    ReInit_Scale();
    ReInit_Shake();
}

// ---- backgrounds ----

void StoryFullScreenBG::Init(std::shared_ptr<engine::Texture2D> texture) {
    bgTexture = texture;
    if (!meshRenderer) meshRenderer = GetGameObject()->GetComponent<engine::MeshRenderer>();
    if (engine::MeshRenderer* r = meshRenderer.Get()) {
        const auto& shared = r->SharedMaterials();
        // This changes the shared material itself, so other renderers using the same one show the
        // texture too.
        if (!shared.empty() && shared.front()) shared.front()->SetTexture("_MainTex", texture);
    }
    // A texture of zero height would divide by zero, so the scale is then left alone.
    if (texture && texture->height > 0) {
        const float z = data ? data->ToCameraVec.z : 1.0f;
        const float w = static_cast<float>(texture->width), h = static_cast<float>(texture->height);
        // A 1920 by 1080 texture with z = 1 gives a quad of about 3.556 by 2, which keeps the
        // picture's proportions.
        GetTransform()->SetLocalScale({2 * z * w / h, 2 * z, 1});
    }
    if (auto* back = GetGameObject()->GetComponent<BackScaleEffectSet>()) back->OnUpdateScale();
}

void StoryBlurScreenBG::Start() {
    if (auto* r = GetGameObject()->GetComponent<engine::MeshRenderer>()) r->sortingOrder = 100;
    Init();
}

void StoryBlurScreenBG::Init() {
    engine::Vector2 size{static_cast<float>(engine::Screen::Width()), static_cast<float>(engine::Screen::Height())};
    if (Launcher::Inst) size = Launcher::Inst->ScreenSize();
    // A size of 1920 by 1080 gives a scale of 19.2 by 10.8.
    GetTransform()->SetLocalScale({size.x / 100, size.y / 100, 1});
}
