/*
 * Slides a ring of items with the pointer and brings one of them to the centre. SetData builds the
 * ring: it indexes the items, CalculationPos computes the slots and the ring length, and UpdatePos
 * places the items. VelDrag's callbacks then shift the items, and Update lets the last speed run
 * out before it calls UpdatePos again. Each item folds and scales itself in its own Update, so the
 * ring code moves all of them alike and never wraps one.
 */
#include "ui/scroll/system_art_loop.h"

#include <cmath>

#include "platform/engine/game_object.h"
#include "platform/engine/rect_transform_utility.h"
#include "platform/engine/transform.h"
#include "script_helpers/transform_extends.h"

using namespace engine;

namespace {

RectTransform* RectOf(const Component* c) { return c ? c->GetGameObject()->GetComponent<RectTransform>() : nullptr; }

}  // namespace

// ---- SystemArtLoopItem ----

void SystemArtLoopItem::Awake() {
    btn = Ref<VelButton>(GetComponent<VelButton>());
    Transform* t = GetTransform();
    node = Ref<Transform>(t->ChildCount() > 0 ? t->GetChild(0) : nullptr);
}

void SystemArtLoopItem::SetBtnOnClick(IndexCall c) {
    call = std::move(c);
    VelButton* b = btn.Get();
    if (!b) return;
    // The old listener goes first, otherwise each call would add another and one click would fire
    // several times.
    if (click_listener_) b->RemoveListener(click_listener_);
    click_listener_ = b->AddListener([this] { OnClickBtn(); });
}

void SystemArtLoopItem::OnClickBtn() {
    RectTransform* r = RectOf(this);
    // Items beside the centre, or still gliding more than 5 units off it, ignore the click.
    if (!r || std::fabs(r->AnchoredPosition().x) > 5) return;
    if (call) call(index);
}

void SystemArtLoopItem::Update() {
    Transform* t = GetTransform();
    t->SetLocalRotation(Quaternion::Identity());
    RectTransform* r = RectOf(this);
    if (!r) return;
    const Vector2 at = r->AnchoredPosition();
    const float x = at.x;
    // With AllOffset 898 an item at 538 is past 449 and moves to -360. The scale below still uses
    // the distance before the fold and catches up on the next frame.
    if (std::fabs(x) > 0.5f * AllOffset) r->SetAnchoredPosition(at - at.Normalized() * AllOffset);
    const float s = 1 - 0.0007f * std::fabs(x);
    t->SetLocalScale({s, s, s});
}

void SystemArtLoopItem::OnDestroy() {
    if (VelButton* b = btn.Get(); b && click_listener_) b->RemoveListener(click_listener_);
    btn = {};
    node = {};
    call = {};
}

// ---- SystemArtLoop ----

float SystemArtLoop::PointerX() {
    const auto p = PointerPosition();
    return p ? p->x : 0;
}

void SystemArtLoop::Awake() {
    Transform* t = GetTransform();
    if (t->ChildCount() == 0) {
        GetGameObject()->SetActive(false);
        return;
    }
    content = Ref<Transform>(t->GetChild(0));
    if (VelDrag* d = GetComponent<VelDrag>()) {
        ScrollArea = Ref<VelDrag>(d);
        // The callbacks capture this component, and VelDrag drives the whole drag through them.
        d->OnDragBegin = [this] { OnBegin(); };
        d->OnDragMove = [this] { OnDrag(); };
        d->OnDragEnd = [this] { OnDragEnd(); };
    }
    SetData(0);
}

void SystemArtLoop::OnBegin() {
    isDrag = true;
    LastPos = PointerX();
}

void SystemArtLoop::OnDragEnd() { isDrag = false; }

void SystemArtLoop::SetData(int index) {
    // While isInit is set, UpdatePos keeps the requested index instead of measuring the nearest
    // item, and no select callback is raised.
    isInit = true;
    children.clear();
    if (Transform* c = content.Get()) {
        for (int k = 0; k < c->ChildCount(); ++k) {
            auto* item = TransformExtends::GetOrAddComponent<SystemArtLoopItem>(c->GetChild(k));
            children[k] = Ref<SystemArtLoopItem>(item);
            item->SetIndex(k);
        }
    }
    CalculationPos();
    curIndex = index;
    UpdatePos();
    isInit = false;
}

// Click callbacks go to the items known now, so SetData has to run first, and children added later
// need another call.
void SystemArtLoop::SetCallBack(IndexCall call, IndexCall OnSelect, IndexCall dragCall) {
    for (auto& [k, item] : children)
        if (item) item->SetBtnOnClick(call);
    OnSelectCall = std::move(OnSelect);
    OnChangePageCall = std::move(dragCall);
}

void SystemArtLoop::CalculationPos() {
    NormalPos.clear();
    const int n = static_cast<int>(children.size());
    if (n == 0) return;
    RectTransform* marker = RectOf(children.begin()->second.Get());
    if (!marker) return;
    // The first item serves as a measuring marker and is left at the far end, so UpdatePos must
    // follow. Five items with offset 180 give slots at -2, 178, 358, 538 and 718, and a ring
    // length of 898.
    marker->SetAnchoredPosition({static_cast<float>(-(n / 2)), 0});
    for (int k = 0; k < n; ++k) {
        const Vector2 at = marker->AnchoredPosition();
        NormalPos[k] = {at.x, at.y, 0};
        marker->SetAnchoredPosition(at + Vector2{offset, 0});
    }
    const float all = marker->AnchoredPosition().x;
    for (auto& [k, item] : children)
        if (item) item->SetAllOffset(all);
}

void SystemArtLoop::UpdatePos() {
    if (!isInit) GetCurIndex();
    const int n = static_cast<int>(children.size());
    for (int k = 0; k < n; ++k) {
        // The second modulo handles negative indices: with n = 5 and curIndex = -1, slot 0 gets
        // child 4.
        auto it = children.find(((k + curIndex) % n + n) % n);
        if (it != children.end() && it->second) it->second->GetTransform()->SetLocalPosition(NormalPos[k]);
    }
    if (Transform* c = content.Get()) c->SetLocalRotation(Quaternion::Identity());
}

void SystemArtLoop::GetCurIndex() {
    float best = 9999;
    int found = 0;
    for (auto& [k, item] : children) {
        RectTransform* r = RectOf(item.Get());
        if (!r) continue;
        const float d = std::fabs(r->AnchoredPosition().x);
        // On a tie the smaller index stays; with no items the result is 0.
        if (d < best) {
            best = d;
            found = k;
        }
    }
    curIndex = found;
    if (OnSelectCall && !isInit) OnSelectCall(curIndex);
}

void SystemArtLoop::MoveItems(float dx) {
    for (auto& [k, item] : children)
        if (RectTransform* r = RectOf(item.Get())) r->SetAnchoredPosition(r->AnchoredPosition() + Vector2{dx, 0});
}

void SystemArtLoop::OnDrag() {
    const float x = PointerX();
    RunSpeed = x - LastPos;
    // Items follow at 0.3 of the pointer's travel: 10 units of pointer move them by 3.
    MoveItems(0.3f * RunSpeed);
    if (RectTransform* own = GetComponent<RectTransform>()) own->SetAnchoredPosition({0, 0});
    LastPos = x;
    if (OnChangePageCall) {
        // This also raises OnSelectCall, so with a page-change callback set both fire on each drag
        // move.
        GetCurIndex();
        OnChangePageCall(curIndex);
    }
}

void SystemArtLoop::Update() {
    if (RunSpeed != 0 && !isDrag) {
        isUpdate = true;
        // A speed of 10 drops below 0.1 after 21 frames and is then set to exactly 0; the
        // following frame takes the other branch and snaps once.
        RunSpeed *= 0.8f;
        MoveItems(0.3f * RunSpeed);
        if (RunSpeed > -0.1f && RunSpeed < 0.1f) RunSpeed = 0;
    } else if (isUpdate) {
        UpdatePos();
        isUpdate = false;
    }
}

void SystemArtLoop::OnDestroy() {
    // Releases the references and the script callbacks held by this component.
    children.clear();
    NormalPos.clear();
    ScrollArea = {};
    content = {};
    OnSelectCall = {};
    OnChangePageCall = {};
}
