/*
 * Deals with what stands between a viewer and a target in three independent ways. The first casts
 * a ray, compares its hits with those of the previous check and tells a fade component on each
 * object which way to go; that component's machine calls back into EnterState, StepState and
 * ExitState, which share one time counter. The second keeps a list of tags, marks those its ray
 * hits, steps their alpha and restores a tag once it is solid again. The third switches layers on
 * entering and leaving a zone. Values needed for restoring are recorded before the first change.
 */
#include "graphics/scene/occlusion_fade.h"

#include <algorithm>
#include <cmath>

#include "graphics/camera/graphics_manager.h"
#include "platform/engine/camera.h"
#include "platform/engine/layer_mask.h"
#include "platform/engine/time.h"

using engine::Vector3;

namespace DavodoVorovo {

namespace {

// Both states are this one class and hold no data: each callback forwards to the behaviour that
// owns the machine, so the two directions work on the same counter.
template <bool FadeIn>
class AlphaFadeState final : public FSM::BaseState<AlphaFadeBehaviour> {
public:
    void OnEnter(FSM::StateMachine<AlphaFadeBehaviour>& m) override { m._Instance->EnterState(FadeIn); }
    void OnExit(FSM::StateMachine<AlphaFadeBehaviour>& m) override { m._Instance->ExitState(FadeIn); }
    void Update(FSM::StateMachine<AlphaFadeBehaviour>& m) override { m._Instance->StepState(FadeIn); }
};

// A ray from `from` toward `to`, as long as their distance (direction zero when shorter than 1e-5).
engine::Ray RayBetween(Vector3 from, Vector3 to, float& distance) {
    const Vector3 d = to - from;
    distance = d.Magnitude();
    return engine::Ray{from, distance < 1e-5f ? Vector3{0, 0, 0} : d * (1.0f / distance)};
}

}  // namespace

// An initialised director may still have no camera, and then the engine's main camera is tried as
// well; null comes back when neither exists.
engine::Transform* MainCameraTransform() {
    using FrameWork::Graphic::GraphicsManager;
    if (GraphicsManager::IsInit())
        if (engine::Camera* cam = GraphicsManager::Instance()->MainCamera()) return cam->GetTransform();
    if (engine::Camera* cam = engine::Camera::main()) return cam->GetTransform();
    return nullptr;
}

// ---- AlphaFadeBehaviour ----

void AlphaFadeBehaviour::Initialize(float fadeTime, float finalAlpha) {
    // The first call builds the machine and collects the materials; a later one just changes the
    // time and final alpha. The blend factors must be read here, before a fade overwrites them.
    if (!machine_) {
        machine_ = std::make_unique<FSM::StateMachine<AlphaFadeBehaviour>>(this);
        fadeIn_ = std::make_shared<AlphaFadeState<true>>();
        fadeOut_ = std::make_shared<AlphaFadeState<false>>();
        std::vector<engine::Renderer*> found;
        GetGameObject()->GetComponentsInChildren<engine::Renderer>(found, true);
        for (engine::Renderer* r : found) {
            m_Renderers.emplace_back(r);
            for (const std::shared_ptr<engine::Material>& mat : r->SharedMaterials()) {
                // A material found on several renderers is listed once. The three pushes below
                // belong together because ExitState pairs the lists by index.
                if (!mat || std::find(m_Materials.begin(), m_Materials.end(), mat) != m_Materials.end()) continue;
                m_Materials.push_back(mat);
                m_SrcBlends.push_back(mat->GetFloat(SrcBlend));
                m_DstBlends.push_back(mat->GetFloat(DstBlend));
            }
        }
    }
    FadeTime = fadeTime;
    FinalAlpha = finalAlpha;
    m_Initialized = true;
}

// Ignored before Initialize, as is a number other than 1 or 2 passed through the int overload. In
// leads to FinalAlpha, Out back to full alpha.
void AlphaFadeBehaviour::Fade(FadeType type) {
    if (!machine_) return;
    if (type == FadeType::In) machine_->PushState(fadeIn_, true);
    else if (type == FadeType::Out) machine_->PushState(fadeOut_, true);
}

void AlphaFadeBehaviour::ShutDown() {
    if (machine_) machine_->StopMachine(false);
    m_TimeCounter = 0;
}

int AlphaFadeBehaviour::CurrentFade() const {
    if (!machine_) return 0;
    if (machine_->CurrentState() == fadeIn_) return 1;
    if (machine_->CurrentState() == fadeOut_) return 2;
    return 0;
}

// Equals counter / FadeTime: with FadeTime 2 and counter 0.5, 1 - 1.5 / 2 = 0.25. A FadeTime of
// zero or less counts as finished, which also avoids the division.
float AlphaFadeBehaviour::Rate() const { return FadeTime > 0 ? 1 - (FadeTime - m_TimeCounter) / FadeTime : 1; }

void AlphaFadeBehaviour::SetAlpha(float alpha) {
    for (const std::shared_ptr<engine::Material>& mat : m_Materials) {
        engine::Color c = mat->GetColor(BaseColor);
        c.a = alpha;
        mat->SetColor(BaseColor, c);
    }
}

// The fmod makes a fresh start 0: with FadeTime 1 and counter 0, |0 - 1| = 1 wraps to 0, where
// otherwise the fade would begin already finished. Turning round at counter 0.3 gives 0.7, and
// with FinalAlpha 0 both fading in at 0.3 and fading out at 0.7 mean alpha 0.7.
void AlphaFadeBehaviour::EnterState(bool fadeIn) {
    // The mirrored point keeps the alpha continuous when a fade turns around half-way.
    m_TimeCounter = FadeTime > 0 ? std::fmod(std::fabs(m_TimeCounter - FadeTime), FadeTime) : 0;
    // Blending must be on before the alpha drops below 1. A fade out sets nothing here and relies
    // on an earlier fade in having left these settings in place.
    if (fadeIn) {
        for (const std::shared_ptr<engine::Material>& mat : m_Materials) {
            mat->SetFloat(SrcBlend, 5);
            mat->SetFloat(DstBlend, 10);
            mat->SetFloat(ZWrite, 0);
            mat->SetRenderQueue(RenderQueue_Transparent);
        }
    }
    SetEnabled(true);
}

void AlphaFadeBehaviour::StepState(bool fadeIn) {
    m_TimeCounter += engine::Time::DeltaTime();
    const float r = Rate();
    // A last frame that runs past the fade's end stops at the end's alpha rather than beyond it.
    const float done = std::min(r, 1.0f);
    // With FinalAlpha 0.2 and a quarter of the time gone, fading in gives 0.2 + 0.75 * 0.8 = 0.8
    // and fading out 0.2 + 0.25 * 0.8 = 0.4.
    const float alpha = fadeIn ? FinalAlpha + (1 - done) * (1 - FinalAlpha) : FinalAlpha + done * (1 - FinalAlpha);
    SetAlpha(std::clamp(alpha, 0.0f, 1.0f));
    // Comes after the end alpha is written. ShutDown zeroes the counter, so the next fade starts
    // from its beginning.
    if (r >= 1) ShutDown();
}

void AlphaFadeBehaviour::ExitState(bool fadeIn) {
    // After a fade in the object stays see-through, so its blending must remain. Depth writing and
    // the queue are not recorded and go to fixed opaque values.
    if (!fadeIn) {
        for (std::size_t i = 0; i < m_Materials.size(); ++i) {
            m_Materials[i]->SetFloat(SrcBlend, m_SrcBlends[i]);
            m_Materials[i]->SetFloat(DstBlend, m_DstBlends[i]);
            m_Materials[i]->SetFloat(ZWrite, 1);
            m_Materials[i]->SetRenderQueue(RenderQueue_Opaque);
        }
    }
    SetEnabled(false);
}

void AlphaFadeBehaviour::Update() {
    if (m_Initialized && machine_) machine_->Update();
}

// ---- P2PCollisionSystem and EntranceMono ----

P2PCollisionSystem& P2PCollisionSystem::Instance() {
    static P2PCollisionSystem instance;
    return instance;
}

void P2PCollisionSystem::Refresh(engine::Transform* source, engine::Transform* target, Action& updateCallback,
                                 int layerMask, float fadeTime, float finalAlpha) {
    m_Objects.ForceClear();
    m_Source = source;
    m_Target = target;
    m_LayerMask = layerMask;
    m_FadeTime = fadeTime;
    m_FinalAlpha = finalAlpha;
    const auto check = core::Delegate<void()>::Bind(this, &P2PCollisionSystem::Check);
    // Removing first keeps one subscription when the same callback is passed again; otherwise
    // Check would run twice per call.
    updateCallback.Remove(check);
    updateCallback.Add(check);
}

void P2PCollisionSystem::Check() {
    engine::Transform* source = m_Source.Get();
    engine::Transform* target = m_Target.Get();
    if (!source || !target) return;
    float distance = 0;
    const engine::Ray ray = RayBetween(source->Position(), target->Position(), distance);
    std::vector<engine::RaycastHit> hits = engine::Physics::RaycastAll(ray, distance, m_LayerMask);
    if (hits.size() > static_cast<std::size_t>(MaxHitCount)) hits.resize(MaxHitCount);
    for (const engine::RaycastHit& hit : hits)
        if (hit.collider && hit.collider->GetGameObject()) m_Objects.PushData(engine::Ref(hit.collider->GetGameObject()));
    // Must run before Swap, while GetData still gives the previous check's objects and the new
    // hits sit in the back buffer.
    for (const engine::Ref<engine::GameObject>& was : m_Objects.GetData()) {
        engine::GameObject* go = was.Get();
        if (!go || m_Objects.Contins_Back(was)) continue;
        if (auto* fade = go->GetComponent<AlphaFadeBehaviour>()) fade->Fade(AlphaFadeBehaviour::FadeType::Out);
    }
    m_Objects.Swap();
    for (const engine::Ref<engine::GameObject>& now : m_Objects.GetData()) {
        engine::GameObject* go = now.Get();
        if (!go) continue;
        auto* fade = go->GetComponent<AlphaFadeBehaviour>();
        if (!fade) fade = go->AddComponent<AlphaFadeBehaviour>();
        // Initialize runs once per object, so settings from a later Refresh do not reach objects
        // already set up.
        if (!fade->m_Initialized) fade->Initialize(m_FadeTime, m_FinalAlpha);
        fade->Fade(AlphaFadeBehaviour::FadeType::In);
    }
}

void EntranceMono::SetPlayer(engine::Transform* cameraTrans, engine::Transform* playerTrans) {
    Source = cameraTrans;
    Target = playerTrans;
    // A negative layer number gives mask 0, since shifting by it would be undefined; layer 4 gives
    // 1 << 4 = 16.
    const int layer = engine::LayerMask::NameToLayer(Layer);
    P2PCollisionSystem::Instance().Refresh(cameraTrans, playerTrans, updateCallback, layer >= 0 ? 1 << layer : 0,
                                           FadeTime, FinalAlpha);
}

// ---- OcclusionCheckTag ----

namespace {

engine::Material* OwnMaterial(engine::Renderer* r) {
    const auto& mats = r->Materials();
    return mats.empty() ? nullptr : mats.front().get();
}

}  // namespace

// The originals are read from the shared material before the renderer's own one is written,
// because AlphaStep and Restore measure against them.
void OcclusionCheckTag::MakeTransparent() {
    renderers.clear();
    std::vector<engine::Renderer*> found;
    GetGameObject()->GetComponentsInChildren<engine::Renderer>(found, true);
    for (engine::Renderer* r : found) {
        if (r->SharedMaterials().empty() || !r->SharedMaterials().front()) continue;
        const engine::Material& shared = *r->SharedMaterials().front();
        Recorded rec{engine::Ref(r), shared.GetColor("_TintColor"), shared.RenderQueue(), shared.GetFloat("_srcBlend")};
        // A renderer recorded with 5 keeps its blend settings and is skipped by Restore, while
        // AlphaStep still moves its tint alpha.
        if (rec.srcBlend != 5) {
            if (engine::Material* own = OwnMaterial(r)) {
                own->SetFloat("_srcBlend", 5);
                own->SetFloat("_dstBlend", 10);
                own->SetFloat("_srcAlphaBlend", 1);
                own->SetFloat("_dstAlphaBlend", 10);
                own->SetFloat("_colorMask", 14);
                own->SetRenderQueue(3000);
                if (!own->IsKeywordEnabled("_ALPHA_ON")) own->EnableKeyword("_ALPHA_ON");
            }
        }
        renderers.push_back(rec);
    }
    transparent_ = true;
}

// Each move is clamped so it cannot overshoot: with step 0.3 and minAlpha 0.2, alpha 1 goes to
// 0.7, 0.4, then 0.2. A renderer that is gone or has no material is skipped and does not hold back
// the result.
bool OcclusionCheckTag::AlphaStep(float step, float minAlpha) {
    bool allBack = true;
    for (const Recorded& rec : renderers) {
        engine::Renderer* r = rec.renderer.Get();
        engine::Material* own = r ? OwnMaterial(r) : nullptr;
        if (!own) continue;
        engine::Color c = own->GetColor("_TintColor");
        if (shouldTransparent) {
            if (c.a > minAlpha) c.a = std::max(c.a - step, minAlpha);
        } else if (c.a < rec.tint.a) {
            c.a = std::min(c.a + step, rec.tint.a);
        }
        own->SetColor("_TintColor", c);
        if (c.a < rec.tint.a) allBack = false;
    }
    return allBack;
}

void OcclusionCheckTag::Restore() {
    for (const Recorded& rec : renderers) {
        engine::Renderer* r = rec.renderer.Get();
        if (!r || rec.srcBlend == 5) continue;
        engine::Material* own = OwnMaterial(r);
        if (!own) continue;
        own->SetFloat("_srcBlend", 1);
        own->SetFloat("_dstBlend", 0);
        own->SetFloat("_srcAlphaBlend", 1);
        own->SetFloat("_dstAlphaBlend", 0);
        own->SetFloat("_colorMask", 15);
        own->SetColor("_TintColor", rec.tint);
        if (own->IsKeywordEnabled("_ALPHA_ON")) own->DisableKeyword("_ALPHA_ON");
        own->SetRenderQueue(rec.renderQueue);
    }
    renderers.clear();
    transparent_ = false;
}

void OcclusionCheckTag::OnDisable() {
    if (transparent_) Restore();
}

// ---- OcclusionCheckCast ----

void OcclusionCheckCast::Awake() { monitor = MainCameraTransform(); }

void OcclusionCheckCast::Tick() {
    if (!monitor) return;
    // With frequency 5 the counter runs from 1 to 5 on frames that just step the alpha, then
    // reaches 6, resets and casts, so every sixth frame casts. At 1 or below each frame casts.
    if (frequency > 1) {
        ++frameCounter;
        if (frameCounter <= frequency) {
            AlphaStep();
            return;
        }
        frameCounter = 0;
    }
    Cast();
}

void OcclusionCheckCast::Cast() {
    ++castCount;
    // Gone tags must leave first, because the next loop dereferences entries unchecked. It lowers
    // all flags so that only tags hit by this ray are raised again.
    std::erase_if(tags, [](const engine::Ref<OcclusionCheckTag>& t) { return !t; });
    for (const auto& t : tags) t->shouldTransparent = false;
    float distance = 0;
    const engine::Ray ray = RayBetween(GetTransform()->Position(), monitor->Position(), distance);
    for (const engine::RaycastHit& hit : engine::Physics::RaycastAll(ray, distance, layermask)) {
        if (!hit.collider || !hit.collider->GetGameObject()) continue;
        auto* tag = hit.collider->GetGameObject()->GetComponentInParent<OcclusionCheckTag>();
        if (!tag) continue;
        tag->shouldTransparent = true;
        // A tag with several colliders, or one hit again by a later cast, is prepared once and
        // keeps its records.
        if (std::find(tags.begin(), tags.end(), engine::Ref(tag)) == tags.end()) {
            tags.emplace_back(tag);
            tag->MakeTransparent();
        }
    }
    AlphaStep();
}

void OcclusionCheckCast::AlphaStep() {
    const float step = engine::Time::DeltaTime() * speed;
    // The index stays put after an erase, since the next tag slides into slot i. Gone tags wait
    // for the next Cast to remove them.
    for (std::size_t i = 0; i < tags.size();) {
        OcclusionCheckTag* tag = tags[i].Get();
        if (!tag) {
            ++i;
            continue;
        }
        const bool back = tag->AlphaStep(step, minAlpha);
        // Both tests are needed: a tag recorded at alpha 0.1, already below a minAlpha of 0.2,
        // reports being back even while it is still hit.
        if (!tag->shouldTransparent && back) {
            tag->Restore();
            tags.erase(tags.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
}

void OcclusionCheckCast::RestoreAll() {
    for (const auto& t : tags)
        if (t) t->Restore();
    tags.clear();
}

// ---- CameraEnterHideTarget ----

bool CameraEnterHideTarget::BoundsContain(const engine::Collider* c, Vector3 p) {
    const engine::Transform* t = c ? c->GetTransform() : nullptr;
    if (!t) return false;
    Vector3 half;
    if (auto* box = dynamic_cast<const engine::BoxCollider*>(c)) {
        half = box->Size() * 0.5f;
    } else if (auto* sphere = dynamic_cast<const engine::SphereCollider*>(c)) {
        // A sphere is tested as its enclosing cube: unscaled and unrotated with radius 1, a point
        // 0.9 from the centre on all three axes counts as inside, though about 1.56 away.
        half = Vector3{sphere->Radius(), sphere->Radius(), sphere->Radius()};
    } else {
        return false;
    }
    Vector3 lo{}, hi{};
    // Bits 0, 1 and 2 of i pick the sign on x, y and z, so i = 5 is +x, -y, +z. The resulting box
    // is axis-aligned: a unit cube turned 45 degrees about y spans about 1.41 along x and z.
    for (int i = 0; i < 8; ++i) {
        const Vector3 w = t->TransformPoint(c->Center() + Vector3{(i & 1) ? half.x : -half.x, (i & 2) ? half.y : -half.y,
                                                                  (i & 4) ? half.z : -half.z});
        // The first corner seeds both limits; starting from zero would pull the world origin into
        // the box.
        if (i == 0) lo = hi = w;
        lo = Vector3{std::min(lo.x, w.x), std::min(lo.y, w.y), std::min(lo.z, w.z)};
        hi = Vector3{std::max(hi.x, w.x), std::max(hi.y, w.y), std::max(hi.z, w.z)};
    }
    return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z && p.z <= hi.z;
}

void CameraEnterHideTarget::Awake() {
    hideLayer = engine::LayerMask::NameToLayer("Hide");
    cameraTransform = MainCameraTransform();
}

void CameraEnterHideTarget::Tick() {
    if (engine::Time::FrameCount() % 2 == 0) return;
    engine::Transform* cam = cameraTransform.Get();
    if (!cam || hideLayer < 0) return;
    const Vector3 p = cam->Position();
    // -1 means outside the zones. The first match in list order wins, and one zone is active at a
    // time even where they overlap.
    if (currentZone < 0) {
        for (std::size_t i = 0; i < Colliders.size(); ++i) {
            engine::Collider* c = Colliders[i].Collider.Get();
            if (!c || !BoundsContain(c, p)) continue;
            currentZone = static_cast<int>(i);
            restoreLayer = c->GetGameObject()->Layer();
            for (const auto& h : Colliders[i].Hides)
                if (h) h->SetLayer(hideLayer);
            return;
        }
        return;
    }
    // The stored index requires that Colliders is not shortened or reordered while a zone is
    // active. A collider that is gone counts as left.
    Data& zone = Colliders[static_cast<std::size_t>(currentZone)];
    if (zone.Collider && BoundsContain(zone.Collider.Get(), p)) return;
    for (const auto& h : zone.Hides)
        if (h && restoreLayer >= 0) h->SetLayer(restoreLayer);
    currentZone = -1;
    restoreLayer = -1;
}

}  // namespace DavodoVorovo
