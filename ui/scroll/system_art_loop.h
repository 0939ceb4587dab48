// SystemArtLoop: an endless carousel over the children of its first child (`content`). Slots lie
// `offset` apart from slot 0 (the centre); every item folds over to the other side once it is
// more than half the ring (AllOffset) from the centre, shrinks by 0.0007 per unit of distance,
// glides on after a drag (speed × 0.8 per frame) and snaps to the slots; Lua learns the centred
// child index (OnSelectCall, OnChangePageCall) and the clicks on the centred item.
//
// Invariant after UpdatePos: the item with child index (k + curIndex) mod n stands at NormalPos[k].
//
// Main thread only.
#pragma once

#include <map>

#include "core/delegate.h"
#include "core/type_of.h"
#include "platform/engine/component.h"
#include "platform/engine/ui.h"
#include "ui/controls/vel_button.h"
#include "ui/controls/vel_drag.h"

class SystemArtLoopItem : public engine::Behaviour {
public:
    using IndexCall = core::Delegate<void(int)>;

    int index = 0;
    engine::Ref<VelButton> btn;
    engine::Ref<engine::Transform> node;
    IndexCall call;
    float AllOffset = 0;

    void SetIndex(int idx) { index = idx; }
    void SetAllOffset(float offset) { AllOffset = offset; }
    // Makes `c` the click callback; the button keeps one listener of the item however often this runs.
    void SetBtnOnClick(IndexCall c);
    // The click: `call(index)` for the centred item (|anchored x| ≤ 5) only.
    void OnClickBtn();

protected:
    void Awake() override;
    void Update() override;  // face forward, wrap, scale
    void OnDestroy() override;

private:
    int click_listener_ = 0;
};

class SystemArtLoop : public engine::Behaviour {
public:
    using IndexCall = core::Delegate<void(int)>;

    std::map<int, engine::Ref<SystemArtLoopItem>> children;
    std::map<int, engine::Vector3> NormalPos;
    engine::Ref<VelDrag> ScrollArea;
    engine::Ref<engine::Transform> content;
    int curIndex = 0;
    float LastPos = 0;
    bool isDrag = false;
    float RunSpeed = 0;
    bool isUpdate = false;
    float offset = 180;
    IndexCall OnSelectCall, OnChangePageCall;
    bool isInit = true;

    // Re-reads the children, lays out the slots and centres child `index`.
    void SetData(int index);
    // Every item's click callback, the select callback and the page-change callback.
    void SetCallBack(IndexCall call, IndexCall OnSelect, IndexCall dragCall);
    void OnBegin();
    void OnDrag();
    void OnDragEnd();
    void CalculationPos();
    void UpdatePos();
    void GetCurIndex();

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    void MoveItems(float dx);
    static float PointerX();
};

QN_TYPE(SystemArtLoopItem, engine::Behaviour)
QN_TYPE(SystemArtLoop, engine::Behaviour)
