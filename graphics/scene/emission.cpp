/*
 * Makes the skinned materials below an object glow from two animated values and puts them back
 * afterwards. A request enters at PlayEffect and passes through BlindAnimator to Bind, whose load
 * callback gives the controller to the animator and its resource reference to the Emission. From
 * then on the clips move the Emission's fields through the setters registered here, and LateUpdate
 * copies the fields into the materials recorded in Awake. Initialisation and loading answer
 * through callbacks that may find their object gone, so they hold engine::Ref and check it.
 */
#include "graphics/scene/emission.h"

#include "platform/engine/console.h"
#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"
#include "resource/h_res.h"
#include "resource/resource_manager.h"

namespace {

// The emission animator's clips drive the two fields.
[[maybe_unused]] const bool kEmissionFieldsAnimated = [] {
    // Each colour channel is registered as a float of its own, so a clip can animate red alone and
    // leave the other three as they are.
    engine::RegisterAnimatedField<Emission>("Emission", "m_fIntensity", [](Emission& e, float v) { e.m_fIntensity = v; });
    engine::RegisterAnimatedField<Emission>("Emission", "m_emissionColor.r", [](Emission& e, float v) { e.m_emissionColor.r = v; });
    engine::RegisterAnimatedField<Emission>("Emission", "m_emissionColor.g", [](Emission& e, float v) { e.m_emissionColor.g = v; });
    engine::RegisterAnimatedField<Emission>("Emission", "m_emissionColor.b", [](Emission& e, float v) { e.m_emissionColor.b = v; });
    engine::RegisterAnimatedField<Emission>("Emission", "m_emissionColor.a", [](Emission& e, float v) { e.m_emissionColor.a = v; });
    return true;
}();

}  // namespace

// ---- EffectMaterial ----

void EffectMaterial::Awake() {
    std::vector<engine::SkinnedMeshRenderer*> found;
    GetGameObject()->GetComponentsInChildren(found, true);
    for (engine::SkinnedMeshRenderer* r : found) {
        skinnedMeshRenderers.emplace_back(r);
        // A material used by two renderers is listed twice. Emission then records it twice with
        // equal values, since nothing is written while recording, and restoring it twice ends at
        // the same state.
        for (const auto& m : r->SharedMaterials())
            if (m) gomaterial.push_back(m);
    }
}

void EffectMaterial::Clear() {
    gomaterial.clear();
    skinnedMeshRenderers.clear();
}

// ---- Emission ----

void Emission::Awake() {
    engine::GameObject* go = GetGameObject();
    // An animator assigned before this step is kept and ownsAnimator_ stays false, so OnDestroy
    // leaves it on the object.
    if (!m_Animator) {
        engine::Animator* a = go->GetComponent<engine::Animator>();
        ownsAnimator_ = a == nullptr;
        m_Animator = a ? a : go->AddComponent<engine::Animator>();
    }
    EffectMaterial* em = go->GetComponent<EffectMaterial>();
    m_effectMaterial = em ? em : go->AddComponent<EffectMaterial>();
    engine::ShaderKeywords::EnableKeyword(kKeyword);
    recorded_.clear();
    // The originals must be read before the first PlayEmission; later the materials hold glow
    // values, and those would be restored instead.
    if (EffectMaterial* m = m_effectMaterial.Get())
        for (const auto& mat : m->GetMaterials())
            recorded_.push_back({mat, mat->GetFloat(kBloomProperty), mat->GetColor(kColorProperty)});
}

void Emission::PlayEmission() {
    for (const Recorded& r : recorded_) {
        r.material->SetFloat(kBloomProperty, m_fIntensity);
        r.material->SetColor(kColorProperty, m_emissionColor);
    }
}

void Emission::RecoverOrginalMaterial() {
    for (const Recorded& r : recorded_) {
        r.material->SetFloat(kBloomProperty, r.bloom);
        r.material->SetColor(kColorProperty, r.color);
    }
}

void Emission::BindResRef(std::shared_ptr<ResourceLoad::ResRef> ref) {
    // Binding the reference already held must not release it, as it stays in use. A null ref
    // releases the old one and leaves none.
    if (m_r && m_r != ref) m_r->Release();
    m_r = std::move(ref);
}

void Emission::OnDestroy() {
    // Restoring reads recorded_, so it has to come before the clear.
    RecoverOrginalMaterial();
    recorded_.clear();
    if (m_r) m_r->Release();
    m_r = nullptr;
    if (engine::Animator* a = m_Animator.Get(); a && ownsAnimator_) engine::Destroy(a);
    m_Animator = nullptr;
    if (EffectMaterial* m = m_effectMaterial.Get()) m->Clear();
    engine::ShaderKeywords::DisableKeyword(kKeyword);
}

// ---- EffectManager ----

EffectManager& EffectManager::Instance() {
    static EffectManager manager;
    return manager;
}

engine::GameObject* EffectManager::Child(engine::GameObject* go, const std::string& name) {
    // Null stands for a missing or destroyed object as well as for a child that is not found;
    // callers test only the result.
    if (!go || go->IsDestroyed()) return nullptr;
    if (name.empty()) return go;
    engine::Transform* t = go->GetTransform()->Find(name);
    return t ? t->GetGameObject() : nullptr;
}

void EffectManager::PlayEffect(EffectType type, engine::GameObject* go, const std::string& name, const std::string& controllerPath) {
    // A wrong type, an empty path and a missing child all end as a null target, so one error
    // covers the three.
    engine::GameObject* target = type == EffectType::ET_EMISSION && !controllerPath.empty() ? Child(go, name) : nullptr;
    if (!target) {
        engine::Console::LogError("Failed to play");
        return;
    }
    BlindAnimator(target, type, controllerPath);
}

void EffectManager::BlindAnimator(engine::GameObject* go, EffectType type, const std::string& controllerPath) {
    if (type != EffectType::ET_EMISSION || !go) return;
    auto& rm = ResourceLoad::ResourceManager::Instance();
    if (rm.mIsInit) {
        Bind(go, controllerPath);
        return;
    }
    // The object may be destroyed before initialisation ends, so the callback keeps a Ref and its
    // own copy of the path. It can keep the bare manager pointer because Instance() hands out a
    // static object.
    engine::Ref<engine::GameObject> keep(go);
    rm.Init(QuarnCore::CallBack<>([this, keep, controllerPath] {
        if (engine::GameObject* g = keep.Get()) Bind(g, controllerPath);
    }));
}

void EffectManager::Bind(engine::GameObject* go, const std::string& controllerPath) {
    Emission* e = go->GetComponent<Emission>();
    if (!e) e = go->AddComponent<Emission>();
    if (!e) {
        engine::Console::LogError("创建高光效果失败");
        return;
    }
    engine::Animator* a = e->m_Animator.Get();
    // Used when the Emission holds no live animator; one already on the object is preferred to
    // adding another.
    if (!a) a = go->GetComponent<engine::Animator>();
    if (!a) a = go->AddComponent<engine::Animator>();
    e->m_Animator = a;
    engine::Ref<Emission> emission(e);
    engine::Ref<engine::Animator> animator(a);
    ResourceLoad::ResourceManager::Instance().LoadAnimationControll(
        controllerPath, ResourceLoad::Loaded<engine::RuntimeAnimatorController>(
                            [emission, animator](std::shared_ptr<engine::RuntimeAnimatorController> c, std::shared_ptr<ResourceLoad::ResRef> ref) {
                                Emission* em = emission.Get();
                                if (!em) {
                                    // With the Emission gone nobody would hold the loaded
                                    // resource, so its reference is given back here.
                                    if (ref) ref->Release();
                                    return;
                                }
                                // The animator switches to the new controller first; BindResRef
                                // then releases the reference of the previous one.
                                if (engine::Animator* an = animator.Get()) an->runtimeAnimatorController = std::move(c);
                                em->BindResRef(std::move(ref));
                            }));
}

void EffectManager::StopEffect(engine::GameObject* go, const std::string& name, EffectType type) {
    if (type != EffectType::ET_EMISSION) return;
    // Only the animator stops. LateUpdate goes on writing the last field values, so the glow
    // freezes at its current strength instead of vanishing.
    if (engine::GameObject* t = Child(go, name))
        if (Emission* e = t->GetComponent<Emission>(); e && e->m_Animator) e->m_Animator->speed = 0;
}

void EffectManager::RecoverEffect(engine::GameObject* go, const std::string& name, EffectType type) {
    if (type != EffectType::ET_EMISSION) return;
    // Speed becomes exactly 1, whatever it was before StopEffect.
    if (engine::GameObject* t = Child(go, name))
        if (Emission* e = t->GetComponent<Emission>(); e && e->m_Animator) e->m_Animator->speed = 1;
}

void EffectManager::OnOrCloseEffect(engine::GameObject* go, const std::string& name, EffectType type) {
    if (type != EffectType::ET_EMISSION) return;
    engine::GameObject* t = Child(go, name);
    if (!t) return;
    // The keyword goes off at once; the materials get their recorded values back when the
    // Emission's OnDestroy runs.
    engine::ShaderKeywords::DisableKeyword(Emission::kKeyword);
    if (Emission* e = t->GetComponent<Emission>()) engine::Destroy(e);
}
