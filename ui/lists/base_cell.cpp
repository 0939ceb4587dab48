/*
 * Binds a list record to a template, lends it a pooled instance while its area overlaps the
 * viewport, and tells the scripts about each change. SetData and SetRect only store values; the
 * owner's display step then calls OnDisplay, which goes through Init to take an instance or OnHide
 * to return it. NoteShown and NoteHidden keep the owner's list of shown cells in step with that.
 * Size changes go the other way: the cell marks the owner's layout dirty and may ask it to
 * rebuild. Clear ends the cycle and hands the record to the object pool, so nothing may rely on
 * its fields afterwards.
 */
#include "ui/lists/base_cell.h"

#include "platform/engine/console.h"
#include "platform/engine/instantiate.h"
#include "platform/engine/component_lookup.h"
#include "platform/engine/transform.h"
#include "ui/lists/base_container.h"

namespace GeneralModule::Cell {

using engine::Vector2;

namespace {
// The pool's own text for a missing template; written once per record here, not once per step.
constexpr const char* kMissingTemplate = "模板对象不能为空，无法弹出正确对象!";
}  // namespace

void BaseCell::SetData(engine::GameObject* cellprefab, std::shared_ptr<LuaBaseCell> luacell, BaseContainer* container,
                       std::optional<Vector2> size) {
    LuaCell = std::move(luacell);
    // The partner gets a plain pointer back to this record, while the record owns the partner
    // through the shared pointer.
    if (LuaCell) LuaCell->SetCSBaseCell(this);
    mCellPrefab = cellprefab;
    mHasTemplate = cellprefab != nullptr;
    mMissingTemplateLogged = false;
    OwnerContainer = container;
    // The id is cached because returning an instance to the pool needs it as a key, even after the
    // template itself has been destroyed.
    mCellPrefabInstanceID = cellprefab ? cellprefab->GetInstanceID() : 0;
    const auto* rect = cellprefab ? cellprefab->GetComponent<engine::RectTransform>() : nullptr;
    // A given size wins, even a zero one. With no size and a 200 x 80 template rect the cell is
    // 200 x 80; a template without a RectTransform gives an empty size.
    mCellSize = size ? *size : (rect ? rect->GetRect().Size() : Vector2{});
    mCellRect = engine::Rect(0, 0, mCellSize.x, mCellSize.y);
    mSceneObjectPool = container ? container->CellGoPoolShared() : nullptr;
    mPrefabTemplateContentSizeFitter = cellprefab ? cellprefab->GetComponent<engine::ContentSizeFitter>() : nullptr;
}

void BaseCell::SetRect(Vector2 cellrectpos, Vector2 cellmaskrect) {
    if (!mHasTemplate) return;
    // For position (0, -120), corner (0, 120) and size 200 x 80, the absolute position is (0, 120)
    // and the area is (0, 120, 200, 80).
    mRectPos = cellrectpos;
    mRectAbsPos = {std::fabs(cellrectpos.x), std::fabs(cellrectpos.y)};
    mCellRect = engine::Rect(cellmaskrect.x, cellmaskrect.y, mCellSize.x, mCellSize.y);
}

// Only stores the values. Init applies them, so an instance already on show keeps its old anchors
// until the cell is shown anew.
void BaseCell::SetAnchor(Vector2 anchormax, Vector2 anchormin, Vector2 pivot) {
    AnchorMax = anchormax;
    AnchorMin = anchormin;
    Pivot = pivot;
}

int BaseCell::UID() const { return LuaCell ? LuaCell->UID() : 0; }

engine::GameObject* BaseCell::Instance() const {
    engine::GameObject* go = CellGO.Get();
    return go && !go->IsDestroyPending() ? go : nullptr;
}

// The area is refreshed lazily: a layout pass needn't touch each cell, since a stamp that differs
// from the owner's epoch triggers the placing on the next read. An unplaced or template-less
// record returns its stored rectangle.
const engine::Rect& BaseCell::CellRect() {
    if (mHasTemplate && CellIndex >= 0) {
        BaseContainer* owner = OwnerContainer.Get();
        if (owner && mAreaEpoch != owner->AreaEpoch()) owner->PlaceCellArea(*this);
    }
    return mCellRect;
}

bool BaseCell::IsVisible() {
    BaseContainer* owner = OwnerContainer.Get();
    return owner && owner->MaskRect().Overlaps(CellRect());
}

void BaseCell::ApplyRect(engine::GameObject* instance) const {
    if (auto* rect = engine::detail::RectTransformOf(instance)) rect->SetSizeDelta(mCellSize);
    instance->GetTransform()->SetLocalPosition({mRectPos.x, mRectPos.y, 0});
}

void BaseCell::Init(engine::RectTransform* parent) {
    engine::GameObject* prefab = mCellPrefab.Get();
    if (!prefab) {
        if (!mMissingTemplateLogged) engine::Console::LogError(kMissingTemplate);
        mMissingTemplateLogged = true;
        return;
    }
    engine::GameObject* instance = mSceneObjectPool ? mSceneObjectPool->Pop(prefab)
                                                    : engine::Instantiate(prefab, nullptr, false);
    if (!instance) return;
    // A pooled instance may last have served another cell with the same template, so anchors,
    // pivot, parent, size and position are set on each take.
    if (auto* rect = engine::detail::RectTransformOf(instance)) {
        rect->SetAnchorMax(AnchorMax);
        rect->SetAnchorMin(AnchorMin);
        rect->SetPivot(Pivot);
    }
    instance->GetTransform()->SetParent(parent ? parent->GetTransform() : nullptr, false);
    mCellParent = parent;
    // Stored before the hooks run, so that a script called from LuaInit or LuaOnShow already finds
    // the instance. LuaInit fires on each showing, not once per record.
    CellGO = instance;
    ApplyRect(instance);
    if (!instance->ActiveSelf()) instance->SetActive(true);
    if (BaseContainer* owner = OwnerContainer.Get()) owner->NoteShown(this);
    if (!LuaInit.IsNone()) LuaInit(UID());
    OnShow();
}

void BaseCell::OnShow() {
    if (!LuaOnShow.IsNone()) LuaOnShow(UID());
}

// The instance is returned before LuaOnHide runs, so the hook must not count on still owning it.
// If it was destroyed from outside, the return is skipped but the hook and the bookkeeping still
// happen.
void BaseCell::OnHide() {
    if (engine::GameObject* instance = Instance()) {
        if (mSceneObjectPool) mSceneObjectPool->Push(mCellPrefabInstanceID, instance);
        else engine::Destroy(instance);
    }
    if (!LuaOnHide.IsNone()) LuaOnHide(UID());
    CellGO.Reset();
    mCellParent.Reset();
    if (BaseContainer* owner = OwnerContainer.Get()) owner->NoteHidden(this);
}

void BaseCell::Measure() {
    engine::GameObject* instance = Instance();
    auto* rect = instance ? instance->GetComponent<engine::RectTransform>() : nullptr;
    if (!rect) {
        mCellSize = {};
        return;
    }
    const engine::ContentSizeFitter* fitter = mPrefabTemplateContentSizeFitter.Get();
    if (!fitter) {
        mCellSize = rect->SizeDelta();
        return;
    }
    // Layout is normally recalculated later in the frame; without forcing it here, the sizes read
    // below could predate the content the script has just filled in.
    engine::LayoutRebuilder::ForceRebuildLayoutImmediate(rect);
    using Fit = engine::ContentSizeFitter::FitMode;
    const Fit modes[2] = {fitter->horizontalFit, fitter->verticalFit};
    Vector2 size;
    for (int axis = 0; axis < 2; ++axis) {
        // Axis 0 is width and 1 is height. Any mode other than MinSize takes the preferred size:
        // with minimum width 120, preferred size 200 x 64 and MinSize on the horizontal axis
        // alone, the result is 120 x 64.
        const float v = modes[axis] == Fit::MinSize ? engine::LayoutUtility::GetMinSize(rect, axis)
                                                    : engine::LayoutUtility::GetPreferredSize(rect, axis);
        (axis == 0 ? size.x : size.y) = v;
    }
    mCellSize = size;
}

// Does nothing for a template without a size fitter. A hidden cell is shown just long enough to be
// measured, so its init, show and hide hooks all fire; a shown one gets OnShow first, letting the
// script refill it before measuring.
void BaseCell::UpdateAutoSize(bool triggerupdatedipslay) {
    if (!mPrefabTemplateContentSizeFitter) return;
    BaseContainer* owner = OwnerContainer.Get();
    if (!Instance()) {
        Init(owner ? owner->RectContentTrasform() : nullptr);
        Measure();
        if (Instance()) OnHide();
    } else {
        OnShow();
        Measure();
    }
    if (owner) {
        owner->MarkLayoutDirty(*this);
        if (triggerupdatedipslay) owner->ForceUpdateDisplay(false);
    }
}

void BaseCell::ChangeSize(Vector2 newsize) {
    mCellSize = newsize;
    if (BaseContainer* owner = OwnerContainer.Get()) {
        owner->MarkLayoutDirty(*this);
        owner->ForceUpdateDisplay(true);
    }
}

void BaseCell::OnDisplay(const engine::Rect& maskrect, engine::RectTransform* parent, float scrollindexvalue,
                         bool forcerefreshcellsize) {
    if (maskrect.Overlaps(CellRect())) {
        engine::GameObject* instance = Instance();
        if (instance && forcerefreshcellsize) ApplyRect(instance);
        if (!instance) {
            Init(parent);
            if (!Instance()) return;  // no template: nothing to show or scroll
        }
        if (!LuaOnVisibleScroll.IsNone()) LuaOnVisibleScroll(UID(), scrollindexvalue);
    } else if (Instance()) {
        OnHide();
    }
}

void BaseCell::OnRefreshDisplay(const engine::Rect& maskrect, engine::RectTransform* parent, float scrollindexvalue) {
    if (!maskrect.Overlaps(CellRect())) return;
    if (!Instance()) {
        Init(parent);
        if (!Instance()) return;
    }
    // Calls the hook directly rather than OnShow, so an override of OnShow isn't run by a refresh.
    // After a fresh Init the hook is heard a second time.
    if (!LuaOnShow.IsNone()) LuaOnShow(UID());
    if (!LuaOnVisibleScroll.IsNone()) LuaOnVisibleScroll(UID(), scrollindexvalue);
}

void BaseCell::Clear() {
    if (!LuaOnDestroy.IsNone()) LuaOnDestroy(UID());
    if (engine::GameObject* instance = Instance()) {
        // Every container pools its instances; a record without a pool destroys its own.
        if (mSceneObjectPool) mSceneObjectPool->Push(mCellPrefabInstanceID, instance);
        else engine::Destroy(instance);
    }
    // Must come before the record is pooled: the owner lists shown cells by plain pointer, and
    // OnDispose drops the link to the owner.
    if (BaseContainer* owner = OwnerContainer.Get()) owner->NoteHidden(this);
    GeneralModule::Pool::ObjectPool::Singleton().Push(shared_from_this());  // OnDispose resets the rest
}

void BaseCell::OnDispose() {
    CellIndex = -1;
    LuaCell.reset();
    OwnerContainer.Reset();
    CellGO.Reset();
    mPrefabTemplateContentSizeFitter.Reset();
    mCellSize = {};
    mCellPrefab.Reset();
    mCellPrefabInstanceID = 0;
    AnchorMax = AnchorMin = Pivot = {};
    mCellParent.Reset();
    mRectPos = mRectAbsPos = {};
    mSceneObjectPool.reset();
    mLayoutOffset = mLayoutAbsSum = 0;
    mAreaEpoch = 0;
    mCellRect = {};
    mHasTemplate = false;
    mMissingTemplateLogged = false;
    // If the owner was already gone, Clear couldn't unlist the cell and the flag would still be
    // set; a reused record would then be skipped by NoteShown in its next container.
    mInShownSet = false;
}

}  // namespace GeneralModule::Cell

using GeneralModule::Cell::BaseCell;

void GeneralModuleCellBaseCellLuaBaseCellBridge::Register() {
    lua::RegisterBridge(typeid(BaseCell::LuaBaseCell), "GeneralModule.Cell.BaseCell.LuaBaseCell", 10,
                        &lua::CreateBridge<GeneralModuleCellBaseCellLuaBaseCellBridge>);
}

// Reads the table's field on each call, so a UID changed by the script takes effect at the next
// hook.
int GeneralModuleCellBaseCellLuaBaseCellBridge::UID() { return lua::bridge::Get<int>(*this, "UID"); }

void GeneralModuleCellBaseCellLuaBaseCellBridge::SetUID(int value) { lua::bridge::Set(*this, "UID", value); }

BaseCell* GeneralModuleCellBaseCellLuaBaseCellBridge::CSBaseCell() {
    return lua::bridge::Get<BaseCell*>(*this, "CSBaseCell");
}

void GeneralModuleCellBaseCellLuaBaseCellBridge::SetCSBaseCell(BaseCell* value) {
    lua::bridge::Set(*this, "CSBaseCell", value);
}
