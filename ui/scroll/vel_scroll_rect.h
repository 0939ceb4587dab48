// VelScrollRect: the engine's scroll view with pull-to-refresh tips. While a drag pulls the content
// past its head (start) or foot (end) edge, that tip fades in with the pull (alpha = pull /
// threshold); a pull past the threshold arms the update of that end (_endTipX / _endTipY: −1 head,
// +1 foot), announced once the content has come back to rest after the drag (velocity ≤ 0.15).
// Tips fade out after the drag. Each tip event is raised at most once per drag. A view that
// scrolls on both axes shows no tips and arms nothing.
//
// Main thread only.
#pragma once

#include "core/delegate.h"
#include "platform/engine/canvas_group.h"
#include "platform/engine/routine.h"
#include "platform/engine/scroll_rect.h"

class VelScrollRect : public engine::ScrollRect {
public:
    using VelScrollRectDragEvent = core::MulticastDelegate<void(engine::PointerEventData*)>;
    using VelScrollRectTipEvent = core::MulticastDelegate<void(engine::RectTransform*)>;
    using VelScrollRectEvent = core::MulticastDelegate<void()>;

    engine::Ref<engine::RectTransform> _updateHeadTipRT, _updateFootTipRT;
    engine::Ref<engine::CanvasGroup> _headTipCG, _footTipCG;
    float TipFadeDuration = 0.5f;
    float TipFadeFPS = 60;
    engine::Vector2 _updateTipApplyThreshold{100, 100};
    engine::Ref<engine::RectTransform> _rt;
    int _endTipX = 0, _endTipY = 0;
    bool _hasHeadTipInit = false, _hasFootTipInit = false, _hasHeadEventSended = false, _hasFootEventSended = false;
    bool _isKMoving = false;
    bool _dragPlus = false;

    VelScrollRectDragEvent onBeginDragEvent, onDragEvent, onEndDragEvent;
    VelScrollRectTipEvent onHeadTipStartEvent, onFootTipStartEvent, onEnableHeadUpdateEvent, onEnableFootUpdateEvent;
    VelScrollRectEvent onUpdateHeadEvent, onUpdateFootEvent;

    // Copies of the templates (named as they are) become the tips; a copy without a rect is
    // destroyed at once.
    void setUpdateTip(engine::Vector2 threshold, engine::GameObject* headTemplate, engine::GameObject* footTemplate);
    // Nothing without a head tip; else stores both tips and the threshold and sets them up.
    void setUpdateTip(engine::Vector2 threshold, engine::RectTransform* headTip, engine::RectTransform* footTip);

    void OnBeginDrag(engine::PointerEventData& eventData) override;
    void OnDrag(engine::PointerEventData& eventData) override;
    void OnEndDrag(engine::PointerEventData& eventData) override;

protected:
    void Awake() override;
    void LateUpdate() override;

private:
    void SetupTips();
    void SetupTip(engine::RectTransform* tip, engine::Ref<engine::CanvasGroup>& group);
    void ShowHead(float alpha);
    void ShowFoot(float alpha);
    void ArmHead(int& end);
    void ArmFoot(int& end);
    engine::Routine Fade(engine::Ref<engine::CanvasGroup> group);

    engine::RoutineHandle head_fade_, foot_fade_;
};

