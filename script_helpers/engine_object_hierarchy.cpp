// EngineObjectExtends: siblings and parents, draw order, activity, layers and destruction.
#include <algorithm>

#include "core/failures.h"
#include "platform/engine/layer_mask.h"
#include "script_helpers/engine_object_detail.h"
#include "script_helpers/engine_object_extends.h"

using engine::GameObject;
using engine::Transform;

using EngineObjectDetail::NoTarget;

namespace {

// Walks the whole subtree depth first and sets each object after its children. Inactive children
// are included, and the recursion goes as deep as the hierarchy.
void LayerAndChild(Transform* t, int layer) {
    for (int i = 0; i < t->ChildCount(); ++i) LayerAndChild(t->GetChild(i), layer);
    t->GetGameObject()->SetLayer(layer);
}

}  // namespace

void EngineObjectExtends::SetAsFirstSiblingE(EngineTarget t) {
    if (t.tran) t.tran->SetAsFirstSibling();
}
void EngineObjectExtends::SetAsLastSiblingE(EngineTarget t) {
    if (t.tran) t.tran->SetAsLastSibling();
}
// A missing target answers 0, the same as a first child.
int EngineObjectExtends::GetSiblingIndexE(EngineTarget t) { return t.tran ? t.tran->GetSiblingIndex() : 0; }
void EngineObjectExtends::SetSiblingIndexE(EngineTarget t, int index) {
    if (t.tran) t.tran->SetSiblingIndex(index);
}

// A missing child ends the call quietly and is tested first, because the report about a missing
// parent needs the child's name. Any nonzero worldPositionStays counts as true.
void EngineObjectExtends::SetParentE(EngineTarget t, EngineTarget parent, int worldPositionStays) {
    if (t.Missing()) return;
    if (parent.Missing()) Misuse(t.Object()->Name() + " parent is nil");
    t.tran->SetParent(parent.tran, worldPositionStays != 0);
}

// Equal depths give 1 whichever way round the arguments come, so only -1 says that a belongs
// before b.
int EngineObjectExtends::ComparZ(const Transform* a, const Transform* b) {
    return a->Position().z > b->Position().z ? -1 : 1;
}

// Reorders only the active children and gives them the indices from 0 up, which pushes inactive
// ones behind them. With A (z 1), inactive B and C (z 5), the result is C, A, B. Both work lists
// are shared between calls, so two sorts must not overlap.
void EngineObjectExtends::SortChildByZ(EngineTarget t) {
    if (t.Missing()) NoTarget();
    if (!SortList) {
        SortList = new std::vector<Transform*>();  // lives as long as the program
        SortList->reserve(16);
    }
    std::vector<Transform*>& list = *SortList;
    list.clear();
    const int n = t.tran->ChildCount();
    // The children are collected before any index changes, since moving siblings during this walk
    // would make it skip or repeat some.
    for (int i = 0; i < n; ++i) {
        Transform* child = t.tran->GetChild(i);
        if (child->GetGameObject()->ActiveSelf()) list.push_back(child);
    }
    // Sorted as ComparZ orders (greater world z first), each child's world z read once: the keys sit
    // in a scratch list kept between sorts, so a sort allocates nothing once the lists have grown.
    static std::vector<std::pair<float, Transform*>> keyed;
    keyed.clear();
    for (Transform* child : list) keyed.emplace_back(child->Position().z, child);
    // The strict comparison is required by std::sort. Children with equal z may end up in either
    // order.
    std::sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    for (std::size_t i = 0; i < keyed.size(); ++i) list[i] = keyed[i].second;
    keyed.clear();
    // Indices are assigned in ascending order, so each move leaves the children already placed
    // where they are.
    for (std::size_t i = 0; i < list.size(); ++i) list[i]->SetSiblingIndex(static_cast<int>(i));
    // Emptied so that no transform pointers linger in the shared list after the sort.
    list.clear();
}

// Adds a Canvas when the object has none, so the call can change the object's components. The
// unnamed bool has no effect.
void EngineObjectExtends::ChangeSortingOrder(EngineTarget t, int sortingOrder, bool) {
    GameObject* go = t.Object();
    if (!go) return;
    engine::Canvas* canvas = go->GetComponent<engine::Canvas>();
    if (!canvas) canvas = go->AddComponent<engine::Canvas>();
    if (canvas) canvas->SetSortingOrder(sortingOrder);
}

// Only 1 activates; 0, 2 and -1 all deactivate. SetActive is called only when the state would
// change.
void EngineObjectExtends::SetActiveE(EngineTarget t, int value) {
    GameObject* go = t.Object();
    if (go && go->ActiveSelf() != (value == 1)) go->SetActive(value == 1);
}

// Applies the value like the int form but also reports every call on an existing target, even when
// the state already matches.
void EngineObjectExtends::SetActiveE(EngineTarget t, bool value) {
    GameObject* go = t.Object();
    if (!go) return;
    Misuse("SetActiveE临时支持bool值传参，请及时修正成int （0为false,1为true)，或者使用GoHelp.SetActive(bool)");
    if (go->ActiveSelf() != value) go->SetActive(value);
}

int EngineObjectExtends::GetActiveSelf(EngineTarget t) {
    const GameObject* go = t.Object();
    return go && go->ActiveSelf() ? 1 : 0;
}
int EngineObjectExtends::GetctiveInHierarchy(EngineTarget t) {
    const GameObject* go = t.Object();
    return go && go->ActiveInHierarchy() ? 1 : 0;
}

// Hides by shifting local x by 5000 and leaves the object active. Hiding x = 100 gives 5100, and
// showing brings back 100. The threshold of 2000 makes a repeated call harmless: 5100 is not
// shifted again. The round trip holds for a shown x above -3000 and below 2000.
void EngineObjectExtends::SetActivePosition(EngineTarget t, int value) {
    if (!t.tran) return;
    engine::Vector3 p = t.tran->LocalPosition();
    if (value != 0) {
        if (p.x > 2000) p.x -= 5000;
        else return;
    } else {
        if (p.x < 2000) p.x += 5000;
        else return;
    }
    t.tran->SetLocalPosition(p);
}

// The index acts as a count: 2 shows children 0 and 1 and hides the rest, while 0 hides them all.
void EngineObjectExtends::ShowChildrenByIndex(EngineTarget t, int index) {
    if (!t.tran) return;
    for (int i = 0; i < t.tran->ChildCount(); ++i) t.tran->GetChild(i)->GetGameObject()->SetActive(i < index);
}

// Shows the first size children, hides those after them, and answers 1 if any child changed state.
int EngineObjectExtends::SetChildrenActiveNumber(EngineTarget t, int size) {
    if (t.Missing()) NoTarget();
    if (size < 0) throw core::ArgumentOutOfRangeException("size");
    const int n = t.tran->ChildCount();
    if (size > n && n == 0) return 0;
    bool changed = false;
    // Only the children that exist: a size above the count stops at the last child.
    const int shown = std::min(size, n);
    for (int i = 0; i < shown; ++i) {
        GameObject* go = t.tran->GetChild(i)->GetGameObject();
        if (!go->ActiveSelf()) {
            go->SetActive(true);
            changed = true;
        }
    }
    for (int i = size; i < n; ++i) {
        GameObject* go = t.tran->GetChild(i)->GetGameObject();
        // Stopping here relies on the active children forming one leading run. With size 2 and
        // children on, on, on, on, off, children 2 and 3 are switched off and the loop ends at 4.
        // A child active behind an inactive one stays on.
        if (!go->ActiveSelf()) break;
        go->SetActive(false);
        changed = true;
    }
    return changed ? 1 : 0;
}

int EngineObjectExtends::GetLayer(EngineTarget t) {
    const GameObject* go = t.Object();
    return go ? go->Layer() : 0;
}
void EngineObjectExtends::SetLayer(EngineTarget t, int layer) {
    if (GameObject* go = t.Object()) go->SetLayer(layer);
}
void EngineObjectExtends::SetLayer(EngineTarget t, std::string_view layerName) {
    if (GameObject* go = t.Object()) go->SetLayer(engine::LayerMask::NameToLayer(layerName));
}
void EngineObjectExtends::SetLayerAndChild(EngineTarget t, int layer) {
    if (t.tran) LayerAndChild(t.tran, layer);
}
// The name is resolved once, and the whole subtree then receives the same number.
void EngineObjectExtends::SetLayerAndChild(EngineTarget t, std::string_view layerName) {
    if (t.tran) LayerAndChild(t.tran, engine::LayerMask::NameToLayer(layerName));
}

void EngineObjectExtends::DestroyObject(EngineTarget t) { engine::Destroy(t.Object()); }
void EngineObjectExtends::DestroyImmediateObject(EngineTarget t) { engine::DestroyImmediate(t.Object()); }
void EngineObjectExtends::DestroyObjectDelay(EngineTarget t, float time) { engine::Destroy(t.Object(), time); }
void EngineObjectExtends::DestroyCompent(engine::Component* c) {
    if (c && !c->IsDestroyed()) engine::Destroy(c);
}

// Keeps the children before index and destroys the rest; a negative index clears them all. Going
// from the end means a removal can't shift the children still to be visited: index 2 of five
// destroys 4, 3, then 2.
void EngineObjectExtends::ClearChildren(EngineTarget t, int index) {
    if (!t.tran) return;
    const int from = index < 0 ? 0 : index;
    for (int i = t.tran->ChildCount() - 1; i >= from; --i) engine::Destroy(t.tran->GetChild(i)->GetGameObject());
}

void EngineObjectExtends::RemoveAllChildren(EngineTarget t) {
    if (!t.tran) return;
    const int n = t.tran->ChildCount();
    // Takes child 0 each time because immediate destruction moves the next one into its place. The
    // initial count bounds the loop if a child stays attached, and the ChildCount test ends it if
    // children disappear sooner.
    for (int i = 0; i < n && t.tran->ChildCount() > 0; ++i) engine::DestroyImmediate(t.tran->GetChild(0)->GetGameObject());
}
