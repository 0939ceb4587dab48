/*
 * Carries values animated by a clip into the shader properties of a role's materials. Start
 * collects the material instances and the animator; ShowHit raises the trigger and loads a clip;
 * OnClip plays it through a graph, which writes the registered fields. Update pushes those fields
 * into the materials while the trigger is up and the type is not eNone. The component owns one
 * graph and one resource reference at a time, both given up on the next clip or on destruction.
 */
#include "graphics/scene/be_hit_info.h"

#include <cmath>
#include <mutex>

#include "platform/engine/command_buffer.h"
#include "platform/engine/game_object.h"
#include "platform/engine/renderer.h"
#include "platform/engine/renderers.h"
#include "resource/resource_manager.h"

namespace {

constexpr const char* kReplace = "BEHITREPLACE";
constexpr const char* kRim = "BEHIT_RIM";

}  // namespace

void BeHitInfo::RegisterAnimatedFields() {
    static std::once_flag once;
    // The setters take the component as an argument and keep no instance, so one registration
    // serves all BeHitInfo components. The field names, with their spelling, are what the clips
    // address; renaming one here cuts its curve off.
    std::call_once(once, [] {
        using engine::RegisterAnimatedField;
        const char* c = "BeHitInfo";
        RegisterAnimatedField<BeHitInfo>(c, "mBeHitType", [](BeHitInfo& h, float v) {
            // Curves deliver floats, so the type is rounded to the nearest number: 1.4 gives
            // eReplace, 1.5 gives eAdd, and 3 or -1 gives eNone.
            const long t = std::lround(v);
            h.mBeHitType = t == 1 ? HitType::eReplace : t == 2 ? HitType::eAdd : HitType::eNone;
        });
        // Splits a colour into four float curves, for example "mBeHitColor.r" to "mBeHitColor.a",
        // since an animated field takes one float.
        auto colour = [&](const char* field, engine::Color BeHitInfo::*member) {
            const std::string f = field;
            RegisterAnimatedField<BeHitInfo>(c, f + ".r", [member](BeHitInfo& h, float v) { (h.*member).r = v; });
            RegisterAnimatedField<BeHitInfo>(c, f + ".g", [member](BeHitInfo& h, float v) { (h.*member).g = v; });
            RegisterAnimatedField<BeHitInfo>(c, f + ".b", [member](BeHitInfo& h, float v) { (h.*member).b = v; });
            RegisterAnimatedField<BeHitInfo>(c, f + ".a", [member](BeHitInfo& h, float v) { (h.*member).a = v; });
        };
        colour("mBeHitColor", &BeHitInfo::mBeHitColor);
        colour("mBeHitRimColor", &BeHitInfo::mBeHitRimColor);
        auto value = [&](const char* field, float BeHitInfo::*member) {
            RegisterAnimatedField<BeHitInfo>(c, field, [member](BeHitInfo& h, float v) { h.*member = v; });
        };
        value("mBeHitThreshodAdd", &BeHitInfo::mBeHitThreshodAdd);
        value("mBeHitThreshodReaplace", &BeHitInfo::mBeHitThreshodReaplace);
        value("mBeHitStrength", &BeHitInfo::mBeHitStrength);
        value("mBeHitRimThreshod", &BeHitInfo::mBeHitRimThreshod);
        value("mBeHitRimPower", &BeHitInfo::mBeHitRimPower);
        value("mBeHitRimStrength", &BeHitInfo::mBeHitRimStrength);
        value("mBeHitRimSmooth", &BeHitInfo::mBeHitRimSmooth);
    });
}

void BeHitInfo::Start() {
    RegisterAnimatedFields();
    engine::GameObject* go = GetGameObject();
    if (!go) return;
    std::vector<engine::SkinnedMeshRenderer*> skinned;
    go->GetComponentsInChildren(skinned);
    // Materials() hands out the renderer's own instances, so a hit on this role doesn't colour
    // others that use the same asset. Just the first slot of a renderer takes part.
    for (engine::SkinnedMeshRenderer* r : skinned)
        if (!r->Materials().empty() && r->Materials().front()) mMaterialList.push_back(r->Materials().front());
    std::vector<engine::MeshRenderer*> meshes;
    go->GetComponentsInChildren(meshes);
    // The shared list is tested first, so a renderer with an empty first slot isn't asked for
    // instances.
    for (engine::MeshRenderer* r : meshes)
        if (!r->SharedMaterials().empty() && r->SharedMaterials().front() && r->Materials().front())
            mMaterialList.push_back(r->Materials().front());
    mAnimator = go->GetComponent<engine::Animator>();
    mBeHitColorID = engine::ShaderProperty::PropertyToID("_BeHitColor");
    mBeHitThreshodAddID = engine::ShaderProperty::PropertyToID("_BeHitThreshodAdd");
    mBeHitThreshodReplaceID = engine::ShaderProperty::PropertyToID("_BeHitThreshodReplace");
    mBeHitStrengthID = engine::ShaderProperty::PropertyToID("_BeHitStrength");
    mBeHitRimColorID = engine::ShaderProperty::PropertyToID("_BeHitRimColor");
    mBeHitRimThreshodID = engine::ShaderProperty::PropertyToID("_BeHitRimThreshod");
    mBeHitRimPowerID = engine::ShaderProperty::PropertyToID("_BeHitRimPower");
    mBeHitRimStrengthID = engine::ShaderProperty::PropertyToID("_BeHitRimStrength");
    mBeHitRimSmoothID = engine::ShaderProperty::PropertyToID("_BeHitRimSmooth");
}

void BeHitInfo::ShowHit(const std::string& path) {
    // Raised before the clip is there. Until the clip sets a type, mBeHitType is normally eNone
    // and Update leaves the materials alone.
    mIsTrigger = true;
    // The load may finish after this component is destroyed; the Ref turns empty then, and the
    // callback gives the reference back.
    engine::Ref<BeHitInfo> self(this);
    ResourceLoad::ResourceManager::Instance().LoadAnimationClip(
        path, ResourceLoad::Loaded<engine::AnimationClip>([self](std::shared_ptr<engine::AnimationClip> clip,
                                                                 std::shared_ptr<ResourceLoad::ResRef> ref) {
            BeHitInfo* h = self.Get();
            if (!h) {
                if (ref) ref->Release();  // arrived after the role went
                return;
            }
            h->OnClip(std::move(clip), std::move(ref));
        }));
}

void BeHitInfo::OnClip(std::shared_ptr<engine::AnimationClip> clip, std::shared_ptr<ResourceLoad::ResRef> ref) {
    // A new hit replaces the running one: the old reference and graph go before the new ones are
    // set up, so quick hits don't pile up.
    if (mResRef) mResRef->Release();
    mResRef = std::move(ref);
    if (mGraph.IsValid()) mGraph.Destroy();
    mGraph = engine::PlayableGraph::Create("BeHitInfo");
    engine::AnimationPlayableOutput output = engine::AnimationPlayableOutput::Create(mGraph, "Animation", mAnimator);
    mClipPlayable = engine::AnimationClipPlayable::Create(mGraph, std::move(clip));
    // The clip reaches the animator only through this link from playable to output; it has to
    // stand before Play.
    output.SetSourcePlayable(mClipPlayable);
    mGraph.Play();
}

void BeHitInfo::Update() {
    // With eNone the materials keep what was pushed last. Going back to the neutral look takes
    // ResetHit.
    if (!mIsTrigger || mBeHitType == HitType::eNone) return;
    for (const auto& m : mMaterialList) {
        if (!m) continue;
        if (mBeHitType == HitType::eReplace) {
            // The two looks exclude each other, so switching one keyword on goes with switching
            // the other off; a clip may change the type midway.
            m->EnableKeyword(kReplace);
            m->DisableKeyword(kRim);
            m->SetColor("_BeHitColor", mBeHitColor);
            m->SetFloat("_BeHitThreshodReplace", mBeHitThreshodReaplace);
        } else {
            m->DisableKeyword(kReplace);
            m->EnableKeyword(kRim);
            m->SetColor("_BeHitColor", mBeHitColor);
            m->SetFloat("_BeHitThreshodAdd", mBeHitThreshodAdd);
        }
        m->SetFloat("_BeHitStrength", mBeHitStrength);
        m->SetColor("_BeHitRimColor", mBeHitRimColor);
        m->SetFloat("_BeHitRimThreshod", mBeHitRimThreshod);
        m->SetFloat("_BeHitRimPower", mBeHitRimPower);
        m->SetFloat("_BeHitRimStrength", mBeHitRimStrength);
        m->SetFloat("_BeHitRimSmooth", mBeHitRimSmooth);
    }
}

// The graph isn't stopped here, so a clip still playing can set mBeHitType again, but with the
// trigger down Update pushes nothing. The material values written match the defaults of the
// fields; the fields themselves, apart from the type, keep their last values.
void BeHitInfo::ResetHit() {
    mIsTrigger = false;
    mBeHitType = HitType::eNone;
    for (const auto& m : mMaterialList) {
        if (!m) continue;
        m->DisableKeyword(kReplace);
        m->SetColor("_BeHitColor", engine::Color{1, 1, 1, 1});
        m->SetFloat("_BeHitThreshodAdd", 0);
        m->SetFloat("_BeHitThreshodReplace", 0);
        m->SetFloat("_BeHitStrength", 1);
        m->SetColor("_BeHitRimColor", engine::Color{0, 0, 0, 1});
        m->SetFloat("_BeHitRimThreshod", 1);
        m->SetFloat("_BeHitRimPower", 8);
        m->SetFloat("_BeHitRimStrength", 0);
        m->SetFloat("_BeHitRimSmooth", 0);
    }
}

// Trigger, clip and materials are not copied: the receiver pushes the values into its own
// materials, and only once its trigger is up.
void BeHitInfo::CopyBeHitInfo(const BeHitInfo* other) {
    if (!other) return;
    mBeHitType = other->mBeHitType;
    mBeHitColor = other->mBeHitColor;
    mBeHitThreshodAdd = other->mBeHitThreshodAdd;
    mBeHitThreshodReaplace = other->mBeHitThreshodReaplace;
    mBeHitStrength = other->mBeHitStrength;
    mBeHitRimColor = other->mBeHitRimColor;
    mBeHitRimThreshod = other->mBeHitRimThreshod;
    mBeHitRimPower = other->mBeHitRimPower;
    mBeHitRimStrength = other->mBeHitRimStrength;
    mBeHitRimSmooth = other->mBeHitRimSmooth;
}

void BeHitInfo::OnDestroy() {
    // The graph goes before the reference that keeps its clip loaded.
    if (mGraph.IsValid()) mGraph.Destroy();
    if (mResRef) mResRef->Release();
    mResRef.reset();
}
