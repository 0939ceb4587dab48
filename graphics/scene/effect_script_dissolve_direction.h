// A role appearing or disappearing by dissolving its skinned meshes from bottom to top, with an
// optional bright edge. The timing, curves, colours and noise come from a RoleDissolveEffectSO;
// every value reaches the shader through one property block per renderer, plus the keyword
// "Dissove" on the renderer's own material instance while the run lasts.
//
// A run: at the start each renderer is restored (the restore action), enabled, and given the border
// heights (the lowest bounds bottom, not below 0, and the highest top + 0.5) and the asset's values.
// Each frame the time grows; a span (start S, end E) is at p = (time − S) / (E − S), unclamped:
// appearing, the threshold and highlight take commonCurve(1 − p) and the distance appearCurve(p);
// disappearing, commonCurve(p) and disappearCurve(1 − p); a step writes once the time reaches S.
// Once the time passes the total, the completion action runs, each renderer loses "Dissove" and is
// restored (and, disappearing, disabled), and the component disables itself.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/asset.h"
#include "platform/engine/component.h"
#include "platform/engine/curve.h"
#include "platform/engine/material_block.h"
#include "platform/engine/value_types.h"

namespace engine {
class SkinnedMeshRenderer;
class Texture2D;
}  // namespace engine

// A span of a dissolve run, seconds from its start.
struct TimeParam {
    float StartTime = 0;
    float EndTime = 0;
};
// Declared with the asset type; none of its fields holds one.
struct DelayParam {
    std::string Name;
    float DelayTime = 0;
};

// The dissolve data asset, read from its JSON data (effect_data_assets.cpp). Keys that are absent
// keep the defaults below (those of a new asset); a key of the wrong form refuses the asset.
class RoleDissolveEffectSO : public engine::ScriptableObject {
public:
    static constexpr const char* kTypeName = "RoleDissolveEffectSO";
    static void Register();  // once; the engine then makes assets of kTypeName as this class
    bool FromJson(const std::string& json) override;
    std::string ReadFailure() const override { return failure_; }

    float _DissoveEdgeLenth = 0.1f;
    float _DissoveDistanceEffect = 0.075f;
    engine::Color _DissoveColor{1, 1, 1, 1};
    float _hdrIntensity = 4;
    std::shared_ptr<engine::Texture2D> _noiseTexture;
    engine::Vector2 _noiseTexScale{1, 1};
    int _isUpdateDistanceEffect = 0;
    int _isEnableHighlight = 1;
    float _totalTime = 3;
    TimeParam _highlightAppearTimeline{1, 3};
    TimeParam _dissoveAppearTimeline{0, 1};
    TimeParam _highlightDisappearTimeline{0, 2};
    TimeParam _dissoveDisappearTimeline{2, 3};
    engine::AnimationCurve _appearCurve = engine::AnimationCurve::EaseInOut(0, 0, 1, 1);
    engine::AnimationCurve _disappearCurve = engine::AnimationCurve::EaseInOut(0, 0, 1, 1);
    engine::AnimationCurve _commonCurve = engine::AnimationCurve::EaseInOut(0, 0, 1, 1);

private:
    std::string failure_;
};

class EffectScript_DissolveDirection : public engine::Behaviour {
public:
    std::shared_ptr<const RoleDissolveEffectSO> Data;
    std::function<void(engine::SkinnedMeshRenderer*)> _RestoreEvent;
    std::function<void()> _CompleteEvent;
    std::vector<engine::SkinnedMeshRenderer*> _skinnedMeshRenderers;
    std::map<engine::SkinnedMeshRenderer*, engine::MaterialPropertyBlock> _materialPropertyBlockDic;
    float _time = 0;
    bool _isAppear = false;
    bool _isPlay = false;
    float DissoveThreshod = 0;  // an editor value, not driven here

    // Keeps `data`; with one, forgets both actions and takes the active skinned meshes under it,
    // each with a new block holding the renderer's current one.
    void Init(std::shared_ptr<const RoleDissolveEffectSO> data);
    void DoDissolve(bool appear, std::function<void(engine::SkinnedMeshRenderer*)> restore, std::function<void()> complete);

protected:
    void Update() override;
    void OnDestroy() override;

private:
    void Step(engine::SkinnedMeshRenderer* r, const TimeParam& span, bool highlight);
};
