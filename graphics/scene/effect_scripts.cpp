/*
 * Animates effects by turning elapsed time, or a value set from outside, into child visibility,
 * local pose, particle state or material properties. Components usually look up their target in
 * Awake, OnEnable or Start, keep it with their own clock, and write from the update methods, doing
 * nothing while the target is missing. DrivenMaterial and GraphicMaterial decide which material
 * instance receives the writes. Authored scales and tilings are captured before the first write,
 * so results are computed from the originals and do not build up.
 */
#include "graphics/scene/effect_scripts.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "graphics/scene/effect_script_texture_offset.h"
#include "platform/engine/application.h"
#include "platform/engine/console.h"
#include "platform/engine/game_object.h"
#include "platform/engine/graphic.h"
#include "platform/engine/time.h"

namespace {

constexpr const char* kMainTex = "_MainTex";
constexpr const char* kMaskTex = "_MaskTex";

engine::Renderer* RendererOf(const engine::Component* c) {
    engine::GameObject* go = c->GetGameObject();
    return go ? go->GetComponent<engine::Renderer>() : nullptr;
}

}  // namespace

namespace EffectScripts {

// The first slot may itself be empty, so callers test the result even for a renderer that has
// materials.
std::shared_ptr<engine::Material> DrivenMaterial(engine::Renderer* r) {
    if (!r) return nullptr;
    const auto& list = engine::Application::IsEditor() ? r->SharedMaterials() : r->Materials();
    return list.empty() ? nullptr : list.front();
}

std::shared_ptr<engine::Material> GraphicMaterial(engine::Graphic* g) {
    if (!g) return nullptr;
    // Only an unset or default material is copied; one already assigned to the graphic is written
    // directly, along with whatever else uses it.
    if (!g->material() || g->material() == engine::Graphic::defaultGraphicMaterial()) {
        auto own = std::make_shared<engine::Material>(*engine::Graphic::defaultGraphicMaterial());
        g->SetMaterial(own);
    }
    return g->materialForRendering();
}

}  // namespace EffectScripts

// ---- delayed children ----

void EffectScript_EffectDelayRun::HideChildren() {
    // Reached from both Awake and OnEnable, so enabling the object again hides the children and
    // restarts the delay.
    elapsed_ = 0;
    shown_ = false;
    engine::Transform* t = GetTransform();
    if (!t) return;
    for (int i = 0; i < t->ChildCount(); ++i) t->GetChild(i)->GetGameObject()->SetActive(false);
}

void EffectScript_EffectDelayRun::Update() {
    if (Pause) return;
    // Speed scales the clock, not the delay: a DelayTime of 2 at Speed 2 passes after one second.
    // While paused, no time is added.
    elapsed_ += engine::Time::DeltaTime() * Speed;
    if (shown_ || elapsed_ <= DelayTime) return;
    // Set once per enable, so a child hidden by other code afterwards is not switched on again.
    shown_ = true;
    engine::Transform* t = GetTransform();
    for (int i = 0; i < t->ChildCount(); ++i) t->GetChild(i)->GetGameObject()->SetActive(true);
}

// ---- transform drift ----

void EffectScript_SceneObjectTransform::Awake() { created_ = engine::Time::RealtimeSinceStartup(); }

void EffectScript_SceneObjectTransform::FixedUpdate() {
    // The curve is read at the real time since Awake, so disabling the component does not hold it
    // back. With a curve value of 1, Speed 10 and a fixed step of 0.02, w is 0.2, and a Position
    // of (1, 0, 0) moves the object 0.2 per step.
    const float w = WeightCurve.Evaluate(engine::Time::RealtimeSinceStartup() - created_) * Speed * engine::Time::FixedDeltaTime();
    engine::Transform* t = GetTransform();
    t->SetLocalPosition(t->LocalPosition() + Position * w);
    // Multiplying on the right turns the object about its own axes as already rotated.
    t->SetLocalRotation(t->LocalRotation() * engine::Quaternion::Euler(EulerAngles * w));
    t->SetLocalScale(t->LocalScale() + Scale * w);
}

// ---- particles facing their motion ----

engine::Vector3 EffectScript_ParticleFollow::FacingAngles(engine::Vector3 v) {
    // Builds an axis and angle and converts them to Euler angles. A velocity of (2, 0, 0) gives d
    // = (1, 0, 0), the axis (0, 1, 0) and 90 degrees.
    const float speed = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    if (speed <= 1e-5f) return {};
    const engine::Vector3 d{v.x / speed, v.y / speed, v.z / speed};
    // forward (0, 0, 1) × d and the angle between them
    const engine::Vector3 axis{-d.y, d.x, 0};
    const float axisLen = std::sqrt(axis.x * axis.x + axis.y * axis.y);
    // Rounding can push d.z slightly past 1, where acos would give NaN.
    const float deg = std::acos(std::clamp(d.z, -1.0f, 1.0f)) * 57.29578f;
    // Along forward or straight back the cross product vanishes and gives no axis; straight back
    // takes a half turn about y instead.
    if (axisLen < 1e-6f) return d.z > 0 ? engine::Vector3{} : engine::Quaternion::AngleAxis(180, {0, 1, 0}).EulerAngles();
    return engine::Quaternion::AngleAxis(deg, {axis.x / axisLen, axis.y / axisLen, 0}).EulerAngles();
}

void EffectScript_ParticleFollow::OnEnable() {
    system_ = GetGameObject()->GetComponent<engine::ParticleSystem>();
    // The buffer is sized here only, so a changed ParticleMaxCount counts from the next enable; a
    // negative one becomes zero.
    buffer_.resize(static_cast<std::size_t>(std::max(ParticleMaxCount, 0)));
}

void EffectScript_ParticleFollow::LateUpdate() {
    engine::ParticleSystem* ps = system_.Get();
    if (!ps || !ps->IsPlaying()) return;
    const int n = ps->GetParticles(buffer_);
    for (int i = 0; i < n; ++i) {
        engine::Particle& p = buffer_[static_cast<std::size_t>(i)];
        p.rotation3D = FacingAngles(p.velocity);
    }
    ps->SetParticles(buffer_, n);
}

// ---- particles homing in ----

void EffectScript_ParticleTrace::Start() { system_ = GetGameObject()->GetComponent<engine::ParticleSystem>(); }

void EffectScript_ParticleTrace::LateUpdate() {
    engine::ParticleSystem* ps = system_.Get();
    engine::Transform* target = Target.Get();
    if (!ps || !target) return;
    const auto most = static_cast<std::size_t>(std::max(ps->maxParticles, 0));
    // The buffer only grows, which avoids a new allocation each frame.
    if (buffer_.size() < most) buffer_.resize(most);
    // Particle positions are held in the system's simulation space, so the target has to be
    // brought into that space before the two are subtracted. A custom space with no transform
    // falls back to world.
    engine::Vector3 aim;
    switch (ps->simulationSpace) {
        case engine::ParticleSystemSimulationSpace::Local:
            aim = GetTransform()->InverseTransformPoint(target->Position());
            break;
        case engine::ParticleSystemSimulationSpace::World:
            aim = target->Position();
            break;
        case engine::ParticleSystemSimulationSpace::Custom:
            aim = ps->customSimulationSpace ? ps->customSimulationSpace->InverseTransformPoint(target->Position())
                                            : target->Position();
            break;
        default:
            if (!reported_) {
                reported_ = true;
                engine::Console::LogError(std::string("Unsupported simulation space '") +
                                          engine::SimulationSpaceName(ps->simulationSpace) + "'.");
            }
            return;
    }
    const int n = ps->GetParticles(buffer_);
    // CostTime acts as the strength of the pull, not a duration: at 1, with a frame of 0.02, a
    // particle 5 units away gains 0.1 of velocity toward the target.
    const float k = CostTime * engine::Time::DeltaTime();
    for (int i = 0; i < n; ++i) {
        engine::Particle& p = buffer_[static_cast<std::size_t>(i)];
        p.velocity += (aim - p.position) * k;
    }
    ps->SetParticles(buffer_, n);
}

// ---- progress bar ----

void EffectScript_ProgressBar::Awake() {
    renderer_ = RendererOf(this);
    // Without a shared material the tilings keep their default of (1, 1).
    if (engine::Renderer* r = renderer_.Get(); r && !r->SharedMaterials().empty() && r->SharedMaterials().front()) {
        const engine::Material& shared = *r->SharedMaterials().front();
        for (int i = 0; i < 4; ++i) tiling_[i] = shared.GetTextureScale(kTextures[i]);
    }
    // Has to be read before SetProgress(0), which shrinks one axis to zero and would otherwise
    // become the base scale.
    scale_ = GetTransform()->LocalScale();
    SetProgress(0);
}

// Tiling and size shrink together, so the texture keeps its density as the bar grows. A horizontal
// bar with scale 2 and tiling 4 gets 0.5 and 1 at p = 0.25. The value of p is not clamped.
void EffectScript_ProgressBar::SetProgress(float p) {
    engine::Renderer* r = renderer_.Get();
    if (!r) return;
    std::shared_ptr<engine::Material> m = EffectScripts::DrivenMaterial(r);
    if (!m) return;
    for (int i = 0; i < 4; ++i) {
        const engine::Vector2 t = tiling_[i];
        m->SetTextureScale(kTextures[i], IsHorizontal ? engine::Vector2{t.x * p, t.y} : engine::Vector2{t.x, t.y * p});
    }
    GetTransform()->SetLocalScale(IsHorizontal ? engine::Vector3{scale_.x * p, scale_.y, scale_.z}
                                               : engine::Vector3{scale_.x, scale_.y * p, scale_.z});
}

// ---- sprite-sheet loop ----

void EffectScript_TextureLoop::Awake() { renderer_ = RendererOf(this); }

void EffectScript_TextureLoop::OnEnable() {
    loops_ = 0;
    elapsed_ = 0;
    index_ = 0;
    // No frame has index -1, so the first Update after an enable counts as a change.
    shown_ = -1;
}

void EffectScript_TextureLoop::SetUp() {
    setUp_ = true;
    // A zero framerate leaves the frame time at 0, which Update reads as staying on frame 0.
    frameTime_ = framerate != 0 ? 1 / framerate : 0;
    offsets_.clear();
    const int tx = std::max(tileX, 1), ty = std::max(tileY, 1);  // a zero tile count makes one frame
    if (engine::Renderer* r = renderer_.Get())
        if (auto m = EffectScripts::DrivenMaterial(r)) m->SetTextureScale(kMainTex, {1.0f / tx, 1.0f / ty});
    // Frames run left to right from the top row, while texture v grows upward. On a 4 by 2 sheet,
    // index 0 is at (0, 0.5) and index 5 at (0.25, 0).
    for (int row = 1; row <= ty; ++row)
        for (int c = 0; c < tx; ++c) offsets_.push_back({static_cast<float>(c) / tx, 1 - static_cast<float>(row) / ty});
}

void EffectScript_TextureLoop::Update() {
    if (!setUp_) SetUp();
    engine::Renderer* r = renderer_.Get();
    if (!r) return;
    const int frames = static_cast<int>(offsets_.size());
    const double step = frameTime_ > 0 && std::isfinite(frameTime_) ? std::floor(elapsed_ / frameTime_) : 0;
    // The index comes from the time before this frame's delta is added, so playback starts at
    // frame 0. The clamp bounds the step count before the wrap.
    index_ = static_cast<int>(std::fmod(std::clamp(step, 0.0, 2e9), static_cast<double>(frames)));
    elapsed_ += engine::Time::DeltaTime();
    // Material writes happen only when the frame changes. With Count 2, arrivals at index 0 raise
    // loops_ to 1, 2 and then 3, after which nothing more is written until OnEnable resets it.
    // With Count 0, loops_ stays 0 and the loop is endless.
    if (loops_ > Count || index_ == shown_) return;
    shown_ = index_;
    if (Count > 0 && index_ == 0) {
        ++loops_;
        return;
    }
    if (auto m = EffectScripts::DrivenMaterial(r)) m->SetTextureOffset(kMainTex, offsets_[static_cast<std::size_t>(index_)]);
}

// ---- scrolling and scaling ----

void EffectScript_TextureOffset::OnEnable() {
    elapsed_ = 0;
    renderer_ = RendererOf(this);
}

void EffectScript_TextureOffset::Update() {
    elapsed_ += engine::Time::DeltaTime();
    if (!renderer_) renderer_ = RendererOf(this);  // a renderer added after the enable
    if (engine::Renderer* r = renderer_.Get()) {
        const auto& list = engine::Application::IsEditor() ? r->SharedMaterials() : r->Materials();
        if (!list.empty() && list.front()) list.front()->SetTextureOffset(kMainTex, {-SpeedX * elapsed_, -SpeedY * elapsed_});
    }
}

void EffectScriptTextureOffset::FixedUpdate() {
    // Game time is shared, so instances with equal speeds scroll in step whenever they were
    // created.
    const float t = engine::Time::GameTime();
    if (!mat) {
        engine::Renderer* r = RendererOf(this);
        if (r && !r->Materials().empty()) mat = r->Materials().front();
    }
    if (mat) mat->SetTextureOffset(kMainTex, {-SpeedX * t, -SpeedY * t});
}

void EffectScriptTextureOffset::OnDestroy() {
    if (mat) engine::Destroy(mat.get());
    mat = nullptr;
}

void EffectScript_TextureScale::OnEnable() {
    elapsed_ = 0;
    // A material assigned beforehand is kept; the lookup only fills an empty one.
    if (!material) material = EffectScripts::DrivenMaterial(RendererOf(this));
}

void EffectScript_TextureScale::Update() {
    elapsed_ += engine::Time::DeltaTime();
    if (!material) return;
    const float a = curveX.Evaluate(elapsed_), b = curveY.Evaluate(elapsed_);
    material->SetTextureScale(kMainTex, {a, b});
    // Keeps the centre fixed: at u = 0.5 the sampled point is 0.5a + 0.5 - a/2 = 0.5. A scale of 2
    // gives an offset of -0.5 and samples from -0.5 to 1.5.
    material->SetTextureOffset(kMainTex, {0.5f - a / 2, 0.5f - b / 2});
}

// ---- UI masks ----

void EffectScript_UIImageAlphaMask::Awake() { material_ = EffectScripts::GraphicMaterial(GetGameObject()->GetComponent<engine::Graphic>()); }

// Copies the public fields on every fixed step, so an animated or edited value takes effect
// without a call.
void EffectScript_UIImageAlphaMask::FixedUpdate() {
    if (!material_) return;
    material_->SetTextureScale(kMaskTex, Tiling);
    material_->SetTextureOffset(kMaskTex, Offset);
    material_->SetFloat("_Rotation", Rotation);
}

void EffectScript_UIRawImageAlphaMask::Awake() { material_ = EffectScripts::GraphicMaterial(GetGameObject()->GetComponent<engine::Graphic>()); }

void EffectScript_UIRawImageAlphaMask::FixedUpdate() {
    if (!material_) return;
    material_->SetTextureScale(kMainTex, Main_Tiling);
    material_->SetTextureOffset(kMainTex, Main_Offset);
    material_->SetFloat("_Main_Rotation", Main_Rotation);
    material_->SetTextureScale(kMaskTex, Mask_Tiling);
    material_->SetTextureOffset(kMaskTex, Mask_Offset);
    material_->SetFloat("_Mask_Rotation", Mask_Rotation);
}

// ---- mask value ----

void EffectScript_VMaskShaderController::OnEnable() {
    // The lookup runs on the first enable only; a renderer added after that is not picked up.
    if (taken_) return;
    taken_ = true;
    renderer_ = RendererOf(this);
    if (engine::Renderer* r = renderer_.Get(); r && !r->Materials().empty()) material_ = r->Materials().front();
}

void EffectScript_VMaskShaderController::Update() {
    if (!renderer_ || !material_) return;
    // std::clamp would pass NaN through, so it is replaced by 0 first. The corrected value is
    // stored back in the public field.
    VMaskValue = std::isnan(VMaskValue) ? 0.0f : std::clamp(VMaskValue, 0.0f, 1.0f);
    material_->SetFloat("_VEValue", VMaskValue);
}
