#include "ui/scroll/vel_scroll_rect.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/game_object.h"
#include "platform/engine/instantiate.h"
#include "platform/engine/time.h"
#include "platform/engine/transform.h"

using namespace engine;

void VelScrollRect::Awake() {
    _rt = Ref<RectTransform>(GetComponent<RectTransform>());
    SetupTips();
}

void VelScrollRect::setUpdateTip(Vector2 threshold, GameObject* headTemplate, GameObject* footTemplate) {
    auto copy = [](GameObject* t) -> RectTransform* {
        if (!t) return nullptr;
        GameObject* c = Instantiate(t);
        c->SetName(t->Name());
        RectTransform* r = c->GetComponent<RectTransform>();
        if (!r) DestroyImmediate(c);
        return r;
    };
    RectTransform* head = copy(headTemplate);
    RectTransform* foot = copy(footTemplate);
    if (head || foot) setUpdateTip(threshold, head, foot);
}

void VelScrollRect::setUpdateTip(Vector2 threshold, RectTransform* headTip, RectTransform* footTip) {
    if (!headTip) return;
    _updateHeadTipRT = Ref<RectTransform>(headTip);
    _updateFootTipRT = Ref<RectTransform>(footTip);
    _updateTipApplyThreshold = threshold;
    SetupTips();
}

void VelScrollRect::SetupTip(RectTransform* tip, Ref<CanvasGroup>& group) {
    if (!tip) return;
    GameObject* go = tip->GetGameObject();
    CanvasGroup* g = go->GetComponent<CanvasGroup>();
    group = Ref<CanvasGroup>(g ? g : go->AddComponent<CanvasGroup>());
    tip->GetTransform()->SetParent(GetTransform(), false);
    tip->GetTransform()->SetAsFirstSibling();
    group->SetAlpha(0);
}

void VelScrollRect::SetupTips() {
    if (!content) return;
    SetupTip(_updateHeadTipRT.Get(), _headTipCG);
    SetupTip(_updateFootTipRT.Get(), _footTipCG);
}

void VelScrollRect::OnBeginDrag(PointerEventData& eventData) {
    ScrollRect::OnBeginDrag(eventData);
    _hasHeadTipInit = _hasFootTipInit = _hasHeadEventSended = _hasFootEventSended = false;
    _endTipX = _endTipY = 0;
    if (head_fade_) StopRoutine(head_fade_);
    if (foot_fade_) StopRoutine(foot_fade_);
    head_fade_ = foot_fade_ = {};
    _isKMoving = false;
    _dragPlus = true;
    if (!onBeginDragEvent.IsNone()) onBeginDragEvent(&eventData);
}

void VelScrollRect::OnDrag(PointerEventData& eventData) {
    ScrollRect::OnDrag(eventData);
    if (!onDragEvent.IsNone()) onDragEvent(&eventData);
}

void VelScrollRect::OnEndDrag(PointerEventData& eventData) {
    ScrollRect::OnEndDrag(eventData);
    _isKMoving = true;
    _dragPlus = false;
    if (_headTipCG) head_fade_ = StartRoutine(Fade(_headTipCG));
    if (_footTipCG) foot_fade_ = StartRoutine(Fade(_footTipCG));
    if (!onEndDragEvent.IsNone()) onEndDragEvent(&eventData);
}

Routine VelScrollRect::Fade(Ref<CanvasGroup> group) {
    const float lm = 1 / TipFadeFPS;
    const float fs = 1 / TipFadeDuration;
    float counter = 0;
    while (group && group->Alpha() > 0) {
        co_await WaitForEndOfFrame{};
        if (!group) break;
        counter += Time::DeltaTime();
        if (counter >= lm) {
            group->SetAlpha(group->Alpha() - counter * fs);
            counter = 0;
        }
    }
}

void VelScrollRect::ShowHead(float alpha) {
    if (!_updateHeadTipRT) return;
    if (_headTipCG) _headTipCG->SetAlpha(std::clamp(alpha, 0.0f, 1.0f));
    if (!_hasHeadTipInit) {
        _hasHeadTipInit = true;
        if (!onHeadTipStartEvent.IsNone()) onHeadTipStartEvent(_updateHeadTipRT.Get());
    }
}

void VelScrollRect::ShowFoot(float alpha) {
    if (!_updateFootTipRT) return;
    if (_footTipCG) _footTipCG->SetAlpha(std::clamp(alpha, 0.0f, 1.0f));
    if (!_hasFootTipInit) {
        _hasFootTipInit = true;
        if (!onFootTipStartEvent.IsNone()) onFootTipStartEvent(_updateFootTipRT.Get());
    }
}

void VelScrollRect::ArmHead(int& end) {
    end = -1;
    if (_updateHeadTipRT && !_hasHeadEventSended) {
        _hasHeadEventSended = true;
        if (!onEnableHeadUpdateEvent.IsNone()) onEnableHeadUpdateEvent(_updateHeadTipRT.Get());
    }
}

void VelScrollRect::ArmFoot(int& end) {
    end = 1;
    if (_updateFootTipRT && !_hasFootEventSended) {
        _hasFootEventSended = true;
        if (!onEnableFootUpdateEvent.IsNone()) onEnableFootUpdateEvent(_updateFootTipRT.Get());
    }
}

void VelScrollRect::LateUpdate() {
    ScrollRect::LateUpdate();
    if (horizontal == vertical || !content || !_rt) return;
    if (_dragPlus) {
        const Vector2 at = content->AnchoredPosition();
        const Rect view = _rt->GetRect();
        const Rect c = content->GetRect();
        if (horizontal) {
            const float x = at.x, W = view.width, C = c.width, T = _updateTipApplyThreshold.x;
            if (x > 0) {
                ShowHead(x / T);
                if (x > T) ArmHead(_endTipX);
            }
            if (x < W - C) {
                ShowFoot(std::fabs(W - C - x) / T);
                if (x < W - C - T) ArmFoot(_endTipX);
            }
        } else {
            const float y = at.y, H = view.height, C = c.height, T = _updateTipApplyThreshold.y;
            if (y < 0) {
                ShowHead(std::fabs(y) / T);
                if (y < -T) ArmHead(_endTipY);
            }
            if (y > C - H) {
                ShowFoot(std::fabs(C - H - y) / T);
                if (y > C - H + T) ArmFoot(_endTipY);
            }
        }
    }
    if (_isKMoving && velocity().Magnitude() <= 0.15f) {
        _isKMoving = false;
        for (int end : {_endTipX, _endTipY}) {
            if (end == 1 && !onUpdateFootEvent.IsNone()) onUpdateFootEvent();
            else if (end == -1 && !onUpdateHeadEvent.IsNone()) onUpdateHeadEvent();
        }
    }
}
