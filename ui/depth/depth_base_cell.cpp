/*
 * Binds pooled cell records to a template and payload, and gives a record a scene object just
 * while its position is in the display window. DepthScroll calls OnDisplay, which either runs Init
 * (instance, view, listeners, OnShow) or undoes it with ReturnInstance and OnHide. Instance, view
 * and alpha group are references that can turn up missing, so the methods ask for them afresh and
 * skip what is gone. Clear undoes the binding and puts the record back in mPools.
 */
#include "ui/depth/depth_base_cell.h"

#include "platform/engine/instantiate.h"
#include "script_helpers/scene_object_extends.h"
#include "ui/depth/depth_scroll.h"

QuarnCore::ObjectPool<DepthBaseCell>& DepthBaseCell::mPools() {
    static QuarnCore::ObjectPool<DepthBaseCell> pools;
    return pools;
}

DepthBaseCell::Ptr DepthBaseCell::CreateCell(engine::GameObject* cellprefab, const core::TypeInfo* cellviewtype,
                                             DepthScroll* depthscrolll, std::vector<core::Value> data) {
    Ptr cell = mPools().Get();
    cell->SetData(cellprefab, cellviewtype, depthscrolll ? depthscrolll->CellGoPool() : nullptr, std::move(data));
    return cell;
}

DepthBaseCell::DepthBaseCell(engine::GameObject* cellprefab, const core::TypeInfo* cellviewtype,
                             std::shared_ptr<GeneralModule::Pool::SceneObjectPool> gameobjectpool,
                             bool /*iscellawalysvisible*/, std::vector<core::Value> data)
    : mCellPrefab(cellprefab),
      mCellPrefabInstanceID(cellprefab ? cellprefab->GetInstanceID() : 0),
      mCellViewType(cellviewtype),
      mSceneObjectPool(std::move(gameobjectpool)),
      Data_(std::move(data)) {}

// Instance and parent are dropped here without being pooled, so a shown cell needs Clear first.
// Index, anchors and PreCellPos keep their old values; DepthScroll::SetDatas sets them later.
void DepthBaseCell::SetData(engine::GameObject* cellprefab, const core::TypeInfo* cellviewtype,
                            std::shared_ptr<GeneralModule::Pool::SceneObjectPool> gameobjectpool,
                            std::vector<core::Value> data) {
    Data_ = std::move(data);
    mCellPrefab = cellprefab;
    // ReturnInstance pushes under this id, which stays usable after the template itself has been
    // destroyed.
    mCellPrefabInstanceID = cellprefab ? cellprefab->GetInstanceID() : 0;
    mCellViewType = cellviewtype;
    mSceneObjectPool = std::move(gameobjectpool);
    CellGO_.Reset();
    mCellParent.Reset();
    CellPos_ = {0, 0};
}

// Measured on the template, so it works before the cell has an instance; DepthScroll::SetDatas
// takes its slot size from the first cell this way.
engine::Vector2 DepthBaseCell::GetSize() const {
    engine::GameObject* prefab = mCellPrefab.Get();
    auto* rect = prefab ? prefab->GetComponent<engine::RectTransform>() : nullptr;
    return rect ? rect->GetRect().Size() : engine::Vector2{0, 0};
}

bool DepthBaseCell::IsCellVisible(const engine::Vector2 (&w)[2]) const {
    return CellPos_.x >= w[0].x && CellPos_.x <= w[1].x && CellPos_.y >= w[0].y && CellPos_.y <= w[1].y;
}

void DepthBaseCell::OnDisplay(const engine::Vector2 (&validedisplaypos)[2], engine::RectTransform* parent,
                              engine::Vector3 realpos) {
    engine::GameObject* go = CellGO();
    if (!go && CellGO_.Raw() != nullptr) {  // destroyed from outside: its view went with it
        CellGO_.Reset();
        CellView_.Reset();
        mCellCanvasGroup.Reset();
        mCellParent.Reset();
    }
    if (!IsCellVisible(validedisplaypos)) {
        IsVisible_ = false;
        if (go) {
            // The instance goes back first, because OnHide forgets CellGO and would leave nothing
            // to return.
            ReturnInstance();
            OnHide();
        }
        return;
    }
    IsVisible_ = true;
    if (!go) {
        Init(parent);
        go = CellGO();
        // Without an instance the cell still counts as visible, and Init is tried again on the
        // next display.
        if (!go) return;
    } else if (CellView_.Raw() != nullptr && CellView_.IsMissing()) {  // the view alone was destroyed
        // Raw is null when the cell never got a view (no view type, or a class that is not a
        // DepthBaseCellView); that case is left alone here.
        CellView_.Reset();
        CacheComponent();
        AddListeners();
        OnShow();
    }
    go->GetTransform()->SetLocalPosition(realpos);
}

void DepthBaseCell::Init(engine::RectTransform* parent) {
    engine::GameObject* prefab = mCellPrefab.Get();
    engine::GameObject* go = nullptr;
    if (mSceneObjectPool) go = mSceneObjectPool->Pop(prefab);
    else if (prefab) go = engine::Instantiate(prefab);
    if (!go) return;
    if (auto* rect = go->GetComponent<engine::RectTransform>()) {
        rect->SetAnchorMax(AnchorMax);
        rect->SetAnchorMin(AnchorMin);
        rect->SetPivot(Pivot);
    }
    go->GetTransform()->SetParent(parent ? parent->GetTransform() : nullptr, false);
    // A starting place; DepthScroll::Display sets the final order after placing its cells.
    go->GetTransform()->SetAsFirstSibling();
    go->SetActive(true);
    // Stored before the calls below: CacheComponent finds the instance through CellGO and sets the
    // view that AddListeners and OnShow then use.
    CellGO_ = go;
    mCellParent = parent;
    CacheComponent();
    AddListeners();
    OnShow();
}

void DepthBaseCell::ReturnInstance() {
    engine::GameObject* go = CellGO();
    if (!go) return;
    go->SetActive(false);
    if (mSceneObjectPool) mSceneObjectPool->Push(mCellPrefabInstanceID, go);
    else engine::Destroy(go);
}

void DepthBaseCell::OnHide() {
    // Listeners go while the view still exists, since ClearComponent destroys it.
    RemoveListeners();
    ClearComponent();
    if (DepthBaseCellView* view = CellView()) view->OnHide();
    CellGO_.Reset();
    mCellParent.Reset();
    CellView_.Reset();
}

bool DepthBaseCell::ChangeCellSiblingIndex(int siblingindex) {
    engine::GameObject* go = CellGO();
    if (!go) return false;
    go->GetTransform()->SetSiblingIndex(siblingindex);
    return true;
}

void DepthBaseCell::SetAlpha(float alpha) {
    if (engine::CanvasGroup* group = mCellCanvasGroup.Get()) group->SetAlpha(alpha);
}

void DepthBaseCell::Clear() {
    RemoveListeners();
    ClearComponent();
    // Must precede the resets below, which drop the pool, the id and the instance it needs.
    ReturnInstance();
    Data_.clear();
    mCellPrefab.Reset();
    mCellPrefabInstanceID = 0;
    mCellViewType = nullptr;
    CellGO_.Reset();
    mCellParent.Reset();
    CellView_.Reset();
    mSceneObjectPool.reset();
    IsVisible_ = false;
    // Last, because the pool may hand the record out again; a cell that no shared_ptr owns gives
    // an empty lock and is merely reset.
    if (Ptr self = weak_from_this().lock()) mPools().Release(std::move(self));
}

DepthBaseCellView* DepthBaseCell::GetCellView() const { return CellView_.Get(); }

void DepthBaseCell::OnEnterEdge() {
    if (engine::CanvasGroup* group = mCellCanvasGroup.Get()) group->SetInteractable(false);
    if (DepthBaseCellView* view = CellView()) view->OnEnterEdge();
}

void DepthBaseCell::OnEnterCenter() {
    if (engine::CanvasGroup* group = mCellCanvasGroup.Get()) group->SetInteractable(true);
    if (DepthBaseCellView* view = CellView()) view->OnEnterCenter();
}

void DepthBaseCell::CacheComponent() {
    engine::GameObject* go = CellGO();
    if (!go) return;
    mCellCanvasGroup = go->GetComponent<engine::CanvasGroup>();
    if (mCellViewType == nullptr) return;
    CellView_ = dynamic_cast<DepthBaseCellView*>(SceneObjectExtends::GetOrAddComponent(go, *mCellViewType));
    if (DepthBaseCellView* view = CellView()) {
        // Set before the view's hook, so that the hook can already read DepthCell.
        view->SetDepthCell(this);
        view->CacheComponent();
    }
}

void DepthBaseCell::ClearComponent() {
    mCellCanvasGroup.Reset();
    if (DepthBaseCellView* view = CellView()) {
        view->ClearComponent();
        view->SetDepthCell(nullptr);
        // At once rather than deferred, so that a pooled instance popped again soon does not carry
        // the old view into GetOrAddComponent.
        engine::DestroyImmediate(view);
    }
}

void DepthBaseCell::AddListeners() {
    if (DepthBaseCellView* view = CellView()) view->AddListeners();
}

void DepthBaseCell::RemoveListeners() {
    if (DepthBaseCellView* view = CellView()) view->RemoveListeners();
}

void DepthBaseCell::OnShow() {
    if (DepthBaseCellView* view = CellView()) view->OnShow();
}
