/*
 * Builds list parts from templates, then folds, sizes and selects them. MakePart copies a template
 * and sets its manager; InitItemData then calls Init, which moves the part into its container and
 * adds its height to the parent's sum. A parent therefore has to be initialised before its
 * sub-parts, or its container is not yet known. GetItem and UpdateCount take another route and
 * hand the parts to a callback without calling Init.
 */
#include "ui/scroll/scroll_loop_ui_manger.h"

#include <functional>
#include <map>
#include <set>
#include <type_traits>

#include "platform/engine/console.h"
#include "platform/engine/game_object.h"
#include "platform/engine/instantiate.h"
#include "platform/engine/time.h"
#include "platform/engine/transform.h"

using namespace engine;

namespace {

std::string Describe(const Object* o, const char* kind) { return o->Name() + " (" + kind + ")"; }

void SetShown(Component* c, bool on) {
    if (c && c->GetGameObject()) c->GetGameObject()->SetActive(on);
}

// The object of `copy`'s tree at the place `ref` has in `original`'s tree (the engine copies
// references as they are); `ref` itself when it lies outside that tree.
template <class T>
void Remap(Ref<T>& ref, const Transform* original, Transform* copy) {
    T* c = ref.Get();
    if (!c) return;
    // The path holds sibling indices from the reference upwards and is replayed backwards from the
    // copy: child 2 of child 0 is stored as 2, 0 and found as GetChild(0), then GetChild(2). Both
    // trees must still have the same child order.
    std::vector<int> path;
    const Transform* t = c->GetTransform();
    for (; t && t != original; t = t->Parent()) path.push_back(t->GetSiblingIndex());
    if (t != original) return;
    Transform* at = copy;
    for (auto i = path.rbegin(); at && i != path.rend(); ++i) at = at->GetChild(*i);
    if (!at) return;
    if constexpr (std::is_same_v<T, Transform>) ref = Ref<T>(at);
    else ref = Ref<T>(at->GetGameObject()->template GetComponent<T>());
}

}  // namespace

// ---- ScrollLoopBaseLevelPartObj ----

void ScrollLoopBaseLevelPartObj::TakeRects() {
    sub_parent_ = Ref<ContentSizeFitter>(GetGameObject()->GetComponentInChildren<ContentSizeFitter>(true));
    self_rect_ = Ref<RectTransform>(GetComponent<RectTransform>());
    // This is the base size that SubItemFoldAddHeight grows from. Start reads it again, so the
    // size at that moment becomes the base.
    if (self_rect_) PriFloldSizeDelta = self_rect_->SizeDelta();
}

void ScrollLoopBaseLevelPartObj::CountInParent() {
    ScrollLoopBaseLevelPartObj* p = parent_.Get();
    if (!p) return;
    // Hides the parent's container to match fold_, which starts true. It runs ahead of the
    // counted_ check, so Start hides it as well as Init.
    SetShown(p->M_SubObjParentObj(), false);
    // Init and Start both get here; without the flag three sub-parts of height 40 would add 240
    // instead of 120.
    if (counted_ || !self_rect_) return;  // each sub-part counts once in its parent's height
    counted_ = true;
    p->height_all_sub_ += self_rect_->GetRect().height;
}

void ScrollLoopBaseLevelPartObj::Init(ScrollLoopBaseLevelPartObj* parent, PartsLevel level) {
    TakeRects();
    parent_ = Ref<ScrollLoopBaseLevelPartObj>(parent);
    level_ = level;
    SetLevelShow();
    // Both icons start hidden; HasSubObj turns the folded one on when a sub-part is built under
    // this part.
    ShowIcon(0, false);
    ShowIcon(1, false);
    CountInParent();
}

void ScrollLoopBaseLevelPartObj::Start() {
    TakeRects();
    CountInParent();
}

void ScrollLoopBaseLevelPartObj::SetUIManager(ScrollLoopUIManger* m) { uimanger = Ref<ScrollLoopUIManger>(m); }

void ScrollLoopBaseLevelPartObj::SetLevelShow() {
    Transform* to = nullptr;
    if (ScrollLoopBaseLevelPartObj* p = parent_.Get()) {
        if (ContentSizeFitter* f = p->M_SubObjParentObj()) to = f->GetTransform();
    } else if (ScrollLoopUIManger* m = uimanger.Get()) {
        if (ContentSizeFitter* f = m->ParentPartFirstLevel.Get()) to = f->GetTransform();
    }
    if (to) GetTransform()->SetParent(to, true);
}

void ScrollLoopBaseLevelPartObj::ShowIcon(std::size_t i, bool on) {
    if (i < ImageBtnFold.size()) SetShown(ImageBtnFold[i].Get(), on);
}

void ScrollLoopBaseLevelPartObj::SetFoldImage(bool isFold) {
    if (level_ == PartsLevel::Third) return;
    ShowIcon(0, !isFold);
    ShowIcon(1, isFold);
}

// Finds the container this part sits in, not the one holding its sub-parts: folding changes this
// part's extent, so the enclosing layout has to be redone.
ContentSizeFitter* ScrollLoopBaseLevelPartObj::RelayoutContainer() const {
    if (level_ == PartsLevel::First) {
        ScrollLoopUIManger* m = uimanger.Get();
        return m ? m->ParentPartFirstLevel.Get() : nullptr;
    }
    ScrollLoopBaseLevelPartObj* p = parent_.Get();
    return p ? p->M_SubObjParentObj() : nullptr;
}

// The reference is taken by value so that it lives in the routine across the wait, and it is
// tested again afterwards.
Routine ScrollLoopBaseLevelPartObj::EnableNextFrame(Ref<ContentSizeFitter> fitter) {
    co_await NextFrame{};
    if (fitter) fitter->SetEnabled(true);
}

void ScrollLoopBaseLevelPartObj::Btn_FoldSubList(bool isFold) {
    fold_ = isFold;
    ContentSizeFitter* container = RelayoutContainer();
    SetFoldImage(isFold);
    SetShown(M_SubObjParentObj(), !isFold);
    // The routine waits a frame before it touches the fitter, so starting it ahead of the
    // SetEnabled(false) below still gives off now and on in the next frame.
    if (container && IsActiveAndEnabled()) StartRoutine(EnableNextFrame(Ref<ContentSizeFitter>(container)));
    if (Transform* badge = Obj_Count.Get()) badge->GetGameObject()->SetActive(isFold);
    if (container) container->SetEnabled(false);
}

void ScrollLoopBaseLevelPartObj::SubItemFoldAddHeight(float height) {
    height_all_sub_ += height;
    ContentSizeFitter* container = RelayoutContainer();
    if (container) container->SetEnabled(false);
    // Computed from the base size and the whole sum, never from the current size, so repeated
    // calls do not compound: base 50 with additions of 40 and 80 gives 90, then 170.
    if (RectTransform* r = self_rect_.Get()) r->SetSizeDelta({PriFloldSizeDelta.x, PriFloldSizeDelta.y + height_all_sub_});
    if (container) container->SetEnabled(true);
}

bool ScrollLoopBaseLevelPartObj::SearcherSelectedUnFlod() {
    if (!parent_ && fold_) Btn_FoldSubList(false);
    for (ScrollLoopBaseLevelPartObj* p = parent_.Get(); p; p = p->M_MyParetnObj())
        if (p->fold_) p->Btn_FoldSubList(false);
    return false;
}

void ScrollLoopBaseLevelPartObj::SearcherShow(bool isSercher) {
    GetGameObject()->SetActive(true);
    if (!isSercher) {
        SetLevelShow();
    } else {
        ShowIcon(0, false);
        ShowIcon(1, false);
    }
}

// The selection is static, so a press in one list also clears the mark in another.
void ScrollLoopBaseLevelPartObj::Btn_PointDown() {
    ScrollLoopBaseLevelPartObj* prev = CurSelectedBLPO.Get();
    if (prev && prev != this) prev->selected_ = false;
    CurSelectedBLPO = Ref<ScrollLoopBaseLevelPartObj>(this);
    selected_ = true;
}

void ScrollLoopBaseLevelPartObj::Btn_PointClick() {
    if (selected_) TimeLastClick = Time::GameTime();
}

// ---- ScrollLoopUIManger ----

void ScrollLoopUIManger::Init() {
    activeItemList.clear();
    deactiveItemList.clear();
}

// Only stores the callback and count; the last two arguments are ignored. UpdateCount does the
// building and uses its own count, not dataCount.
void ScrollLoopUIManger::InitItemData(int count, ItemCall callback, int, float) {
    onItemCall = std::move(callback);
    dataCount = count;
}

// Each call makes new parts and leaves earlier ones in place: three templates and a count of 4 add
// 12 parts.
void ScrollLoopUIManger::UpdateCount(int count) {
    for (int i = 0; i < count; ++i) {
        Parts set = GetItem();
        if (onItemCall) onItemCall(i, set);
    }
}

ScrollLoopBaseLevelPartObj* ScrollLoopUIManger::MakePart(std::size_t templateIndex, Transform* parent) {
    const ScrollLoopBaseLevelPartObj* t = templateIndex < PrefabsPartObj.size() ? PrefabsPartObj[templateIndex].Get() : nullptr;
    if (!t) {
        Console::LogError("ScrollLoopUIManger: no part template " + std::to_string(templateIndex));
        return nullptr;
    }
    ScrollLoopBaseLevelPartObj* part = Instantiate(t, parent);
    // The copied references still point into the template; without this step, folding the copy
    // would switch the template's icons and badge.
    for (auto& icon : part->ImageBtnFold) Remap(icon, t->GetTransform(), part->GetTransform());
    Remap(part->Obj_Count, t->GetTransform(), part->GetTransform());
    Remap(part->Obj, t->GetTransform(), part->GetTransform());
    part->GetGameObject()->SetActive(true);
    part->SetUIManager(this);
    return part;
}

ScrollLoopUIManger::Parts ScrollLoopUIManger::GetItem() {
    Parts out;
    // A missing template is skipped, so the result can be shorter than the template list and later
    // parts move up a position.
    for (std::size_t i = 0; i < PrefabsPartObj.size(); ++i)
        if (ScrollLoopBaseLevelPartObj* p = MakePart(i, ReadObj.Get())) out.push_back(p);
    return out;
}

// Counts from the top of the hierarchy: a root is 1 and its child 2. InitItemData builds from
// levels 2 to 4, so ReadObj's children become first-level parts only when ReadObj is itself a
// root.
int ScrollLoopUIManger::GetLevel(const Transform* t) {
    int level = 1;
    for (const Transform* p = t ? t->Parent() : nullptr; p; p = p->Parent()) ++level;
    return level;
}

void ScrollLoopUIManger::InitItemData() {
    Transform* read = ReadObj.Get();
    if (!read) return;
    std::vector<Transform*> all;
    // Lists a parent before its children, so the maps below already hold the parent when a child
    // is reached. The list is complete before any part is built, so new parts are not walked.
    std::function<void(Transform*)> walk = [&](Transform* t) {
        all.push_back(t);
        for (int i = 0; i < t->ChildCount(); ++i) walk(t->GetChild(i));
    };
    walk(read);
    std::string list;
    for (Transform* t : all) list += (list.empty() ? "" : ", ") + Describe(t, "Transform");
    Console::Log(list);

    // Parts by the transform they copy (parents are found by transform); names per level only
    // tell duplicates.
    std::map<const Transform*, ScrollLoopBaseLevelPartObj*> firstParts, secondParts;
    std::set<std::string> firstNames, secondNames, thirdNames;
    // Names are compared across a whole level, not per parent: a second-level "Swords" under one
    // entry makes a "Swords" under another entry a duplicate.
    auto fresh = [](std::set<std::string>& seen, const std::string& name, int level) {
        if (seen.insert(name).second) return true;
        Console::LogError("ScrollLoopUIManger: duplicate part name \"" + name + "\" at level " + std::to_string(level) +
                          "; left out");
        return false;
    };
    for (Transform* t : all) {
        const int level = GetLevel(t);
        const std::string name = t->Name();
        if (level == 2) {
            if (!fresh(firstNames, name, 1)) continue;
            ScrollLoopBaseLevelPartObj* part = MakePart(0, nullptr);
            if (!part) continue;
            part->Init(nullptr, PartsLevel::First);
            firstParts[t] = part;
            Console::Log(Describe(part->GetGameObject(), "GameObject"));
        } else if (level == 3) {
            auto parent = firstParts.find(t->Parent());
            // A parent that was left out is not in the map, so its children drop out too. The
            // parent is tested first, so such a child's name is not recorded and does not block a
            // later entry.
            if (parent == firstParts.end() || !fresh(secondNames, name, 2)) continue;
            ScrollLoopBaseLevelPartObj* part = MakePart(1, nullptr);
            if (!part) continue;
            Console::Log(Describe(part->GetGameObject(), "GameObject"));
            // Called only after the copy succeeded, so a failed one does not give the parent a
            // fold icon.
            parent->second->HasSubObj();
            part->Init(parent->second, PartsLevel::Second);
            secondParts[t] = part;
        } else if (level == 4) {
            auto parent = secondParts.find(t->Parent());
            if (parent == secondParts.end() || !fresh(thirdNames, name, 3)) continue;
            ScrollLoopBaseLevelPartObj* part = MakePart(2, nullptr);
            if (!part) continue;
            parent->second->HasSubObj();
            // Third-level parts are not put in a map, because deeper entries are ignored.
            part->Init(parent->second, PartsLevel::Third);
        }
    }
}

void ScrollLoopUIManger::InitItemDataXianShi() {
    if (!ReadObj) return;
    GameObject* go = ReadObj->GetGameObject();
    // Switching off and on makes the engine disable and enable the components under ReadObj again;
    // it ends up active even if it was inactive before.
    go->SetActive(false);
    go->SetActive(true);
}
