/*
 * Runs a dissolve over the renderers gathered by Init. DoDissolve arms the run and writes the
 * first values, then Update advances one clock and passes each renderer to Step, which either
 * writes that frame's values or closes the run. Init has to come before DoDissolve, because it
 * fills the renderer list and property blocks the later calls share, and with an asset it also
 * clears both actions. Without Data a run is marked as playing, but Update leaves it untouched.
 */
#include "graphics/scene/effect_script_dissolve_direction.h"

#include <algorithm>

#include "platform/engine/asset.h"
#include "platform/engine/game_object.h"
#include "platform/engine/renderer.h"
#include "platform/engine/time.h"
#include "script_helpers/game_utility.h"

namespace {

constexpr const char* kKeyword = "Dissove";
// Seeds for the min and max search over the bounds, so heights are expected to lie between them.
constexpr float kNoBottom = 9999, kNoTop = -9999;
constexpr float kTopMargin = 0.5f;

engine::Material* OwnMaterial(engine::SkinnedMeshRenderer* r) {
    const auto& m = r->Materials();
    return m.empty() ? nullptr : m.front().get();
}

}  // namespace

void EffectScript_DissolveDirection::Init(std::shared_ptr<const RoleDissolveEffectSO> data) {
    Data = std::move(data);
    // A null asset stops here and leaves the actions, renderers and blocks of an earlier Init in
    // place.
    if (!Data) return;
    _RestoreEvent = nullptr;
    _CompleteEvent = nullptr;
    _skinnedMeshRenderers.clear();
    _materialPropertyBlockDic.clear();
    if (engine::GameObject* go = GetGameObject()) go->GetComponentsInChildren(_skinnedMeshRenderers);
    for (engine::SkinnedMeshRenderer* r : _skinnedMeshRenderers) {
        engine::MaterialPropertyBlock block;
        // Starting from the renderer's current block keeps properties set elsewhere when the block
        // is handed back later.
        r->GetPropertyBlock(block);
        _materialPropertyBlockDic[r] = block;
    }
}

void EffectScript_DissolveDirection::DoDissolve(bool appear, std::function<void(engine::SkinnedMeshRenderer*)> restore,
                                                std::function<void()> complete) {
    _RestoreEvent = std::move(restore);
    _CompleteEvent = std::move(complete);
    _isAppear = appear;
    _isPlay = true;
    SetEnabled(true);
    _time = 0;
    if (!Data) return;
    // One height range is shared by all the meshes, so separate parts dissolve along the same
    // line. Bottoms of -0.1 and 0.9 with tops of 1.0 and 1.8 give borders of 0 and 2.3.
    float bottom = kNoBottom, top = kNoTop;
    for (engine::SkinnedMeshRenderer* r : _skinnedMeshRenderers) {
        const engine::Bounds b = r->WorldBounds();
        bottom = std::min(bottom, b.Min().y);
        top = std::max(top, b.Max().y);
    }
    const RoleDissolveEffectSO& d = *Data;
    const engine::Vector4 hdr = GameUtility::ToHdrColor(d._DissoveColor, d._hdrIntensity);
    for (engine::SkinnedMeshRenderer* r : _skinnedMeshRenderers) {
        // The restore action goes first, so the enabling, keyword and block below win over what it
        // sets.
        if (_RestoreEvent) _RestoreEvent(r);
        r->SetEnabled(true);
        if (engine::Material* m = OwnMaterial(r)) m->EnableKeyword(kKeyword);
        engine::MaterialPropertyBlock& block = _materialPropertyBlockDic[r];
        block.SetFloat("_DissoveHLIndensity", appear && d._isEnableHighlight > 0 ? 1.0f : 0.0f);
        block.SetFloat("_DissoveDirection", 1);
        block.SetFloat("_DissoveBorderMinY", std::max(bottom, 0.0f));
        block.SetFloat("_DissoveBorderMaxY", top + kTopMargin);
        // Holds until the span starts; with the default curve it equals commonCurve at p = 0, so
        // the first step does not jump.
        block.SetFloat("_DissoveThreshold", appear ? 1.0f : 0.0f);
        block.SetFloat("_DissoveEdgeLenth", d._DissoveEdgeLenth);
        block.SetFloat("_DissoveDistanceEffect", d._DissoveDistanceEffect);
        block.SetVector("_DissoveNoiseTex_ST", engine::Vector4{d._noiseTexScale.x, d._noiseTexScale.y, 0, 0});
        block.SetColor("_DissoveColor", engine::Color{hdr.x, hdr.y, hdr.z, hdr.w});
        if (d._noiseTexture) block.SetTexture("_DissoveNoiseTex", d._noiseTexture);
        r->SetPropertyBlock(block);
    }
}

void EffectScript_DissolveDirection::Update() {
    if (!_isPlay || !Data) return;
    _time += engine::Time::DeltaTime();
    const RoleDissolveEffectSO& d = *Data;
    // Clearing the flags does not skip the loop below, where Step does the closing work. The
    // completion action therefore runs before the renderers are restored or hidden.
    if (_time > d._totalTime) {
        _isPlay = false;
        SetEnabled(false);
        if (_CompleteEvent) _CompleteEvent();
    }
    for (engine::SkinnedMeshRenderer* r : _skinnedMeshRenderers) {
        Step(r, _isAppear ? d._dissoveAppearTimeline : d._dissoveDisappearTimeline, false);
        if (d._isEnableHighlight > 0) Step(r, _isAppear ? d._highlightAppearTimeline : d._highlightDisappearTimeline, true);
    }
}

void EffectScript_DissolveDirection::Step(engine::SkinnedMeshRenderer* r, const TimeParam& span, bool highlight) {
    const RoleDissolveEffectSO& d = *Data;
    const float p = (_time - span.StartTime) / (span.EndTime - span.StartTime);
    // With the default appearing span of 0 to 1, a time of 0.25 gives p = 0.25, so the threshold
    // reads commonCurve(0.75) and the distance appearCurve(0.25).
    const float value = _isAppear ? d._commonCurve.Evaluate(1 - p) : d._commonCurve.Evaluate(p);
    const float distance = _isAppear ? d._appearCurve.Evaluate(p) : d._disappearCurve.Evaluate(1 - p);
    // Tested before the span's start, so a span that begins after the total time still gets its
    // renderer closed.
    if (_time > d._totalTime) {
        if (engine::Material* m = OwnMaterial(r)) m->DisableKeyword(kKeyword);
        if (_RestoreEvent) _RestoreEvent(r);
        if (!_isAppear) r->SetEnabled(false);
        return;
    }
    if (_time < span.StartTime) return;
    engine::MaterialPropertyBlock& block = _materialPropertyBlockDic[r];
    // Read back first, so the highlight step adds to what the dissolve step just wrote for this
    // renderer.
    r->GetPropertyBlock(block);
    if (highlight) {
        block.SetFloat("_DissoveHLIndensity", value);
    } else {
        if (d._isUpdateDistanceEffect > 0) block.SetFloat("_DissoveDistanceEffect", distance);
        block.SetFloat("_DissoveThreshold", value);
    }
    r->SetPropertyBlock(block);
}

void EffectScript_DissolveDirection::OnDestroy() {
    _materialPropertyBlockDic.clear();
    _skinnedMeshRenderers.clear();
    _RestoreEvent = nullptr;
    _CompleteEvent = nullptr;
}
