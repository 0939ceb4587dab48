// DepthBaseCell: one cell of a depth scroll, a plain record that owns a scene object only while it
// lies inside the scroll's display window; DepthBaseCellView: the component each shown instance
// carries, which the owning screen programs.
//
// A record's life: free in mPools; bound by CreateCell / SetData; placed by the scroll (CellPos);
// shown while inside the display window (an instance from the scroll's pool, a fresh view
// component, listeners); hidden when it leaves it (view destroyed, instance pooled); released by
// Clear. CellGO and CellView read as missing once destroyed, from here or from outside: a cell
// whose instance or view was destroyed from outside is given a new one the next time it is shown.
#pragma once

#include <memory>
#include <vector>

#include "core/object_pool.h"
#include "core/type_info.h"
#include "core/type_of.h"
#include "core/value.h"
#include "platform/engine/canvas_group.h"
#include "platform/engine/component.h"
#include "platform/engine/game_object.h"
#include "platform/engine/object.h"
#include "platform/engine/transform.h"
#include "platform/engine/ui.h"
#include "platform/engine/value_types.h"
#include "resource/pool/scene_object_pool.h"

class DepthBaseCell;
class DepthScroll;

// Every hook is empty here; a screen's view class fills those it needs.
class DepthBaseCellView : public engine::Behaviour {
public:
    DepthBaseCellView() = default;
    DepthBaseCellView(const DepthBaseCellView& other) : Behaviour(other) {}  // a copy starts without a cell

    DepthBaseCell* DepthCell() const { return depth_cell_; }
    void SetDepthCell(DepthBaseCell* cell) { depth_cell_ = cell; }
    void SetCell(DepthBaseCell* cell) { depth_cell_ = cell; }

    virtual void OnEnterCenter() {}
    virtual void OnEnterEdge() {}
    virtual void CacheComponent() {}
    virtual void AddListeners() {}
    virtual void ClearComponent() {}
    virtual void RemoveListeners() {}
    virtual void OnShow() {}
    virtual void OnHide() {}

protected:
    void OnDestroy() override {}

private:
    DepthBaseCell* depth_cell_ = nullptr;
};

class DepthBaseCell : public std::enable_shared_from_this<DepthBaseCell> {
public:
    using Ptr = std::shared_ptr<DepthBaseCell>;

    // The record pool: no get or release actions; a record released while it rests there is
    // refused with the pool's error line.
    static QuarnCore::ObjectPool<DepthBaseCell>& mPools();

    // A record from mPools bound to the template, the view type TView, the scroll's pool and the
    // payload.
    template <class TView>
    static Ptr CreateCell(engine::GameObject* cellprefab, DepthScroll* depthscrolll, std::vector<core::Value> data) {
        return CreateCell(cellprefab, &core::TypeOf<TView>(), depthscrolll, std::move(data));
    }
    static Ptr CreateCell(engine::GameObject* cellprefab, const core::TypeInfo* cellviewtype, DepthScroll* depthscrolll,
                          std::vector<core::Value> data);

    DepthBaseCell() = default;
    // The flag is accepted and not used.
    DepthBaseCell(engine::GameObject* cellprefab, const core::TypeInfo* cellviewtype,
                  std::shared_ptr<GeneralModule::Pool::SceneObjectPool> gameobjectpool, bool iscellawalysvisible,
                  std::vector<core::Value> data);
    virtual ~DepthBaseCell() = default;

    // Stores payload, template, its instance id, view type and pool; forgets instance and parent;
    // CellPos := (0, 0).
    void SetData(engine::GameObject* cellprefab, const core::TypeInfo* cellviewtype,
                 std::shared_ptr<GeneralModule::Pool::SceneObjectPool> gameobjectpool, std::vector<core::Value> data);
    // PreCellPos := the old CellPos, then CellPos := cellpos.
    void SetCellPos(engine::Vector2 cellpos) {
        PreCellPos_ = CellPos_;
        CellPos_ = cellpos;
    }
    void SetPreCellPos(engine::Vector2 cellprepos) { PreCellPos_ = cellprepos; }
    void SetAnchor(engine::Vector2 anchormax, engine::Vector2 anchormin, engine::Vector2 pivot) {
        AnchorMax = anchormax;
        AnchorMin = anchormin;
        Pivot = pivot;
    }
    // The template rect's size; (0, 0) without template or rect.
    engine::Vector2 GetSize() const;

    // Both offset components within the window's bounds, bounds included.
    bool IsCellVisible(const engine::Vector2 (&validedisplaypos)[2]) const;
    // Inside the window: visible, shown when it has no instance, placed at realpos. Outside: not
    // visible; an instance is deactivated, pooled (destroyed without a pool) and the cell hidden.
    void OnDisplay(const engine::Vector2 (&validedisplaypos)[2], engine::RectTransform* parent, engine::Vector3 realpos);
    // Sets the instance's sibling index; false without instance.
    bool ChangeCellSiblingIndex(int siblingindex);
    // The alpha group's alpha (nothing without one).
    void SetAlpha(float alpha);
    // Ends the record: listeners and view go, the instance is pooled, everything is forgotten and
    // the record goes back to mPools.
    void Clear();
    void OnAwake() {}
    void Dispose() {}

    // Typed access to the view (none when it is missing or of another class).
    virtual DepthBaseCellView* GetCellView() const;
    template <class T>
    T* GetCellView() const {
        return dynamic_cast<T*>(GetCellView());
    }
    // The alpha group becomes non-interactive (interactive), then the view's hook.
    virtual void OnEnterEdge();
    virtual void OnEnterCenter();
    // Remembers the alpha group, gets or adds the view, tells it its record, then its hook.
    virtual void CacheComponent();
    // Forgets the alpha group; the view's hook, then the view is destroyed at once.
    virtual void ClearComponent();
    virtual void AddListeners();
    virtual void RemoveListeners();
    virtual void OnShow();

    int CellIndex() const { return CellIndex_; }
    void SetCellIndex(int i) { CellIndex_ = i; }
    engine::GameObject* CellGO() const { return CellGO_.Get(); }
    const std::vector<core::Value>& Data() const { return Data_; }
    void SetData(std::vector<core::Value> data) { Data_ = std::move(data); }
    engine::Vector2 CellPos() const { return CellPos_; }
    engine::Vector2 PreCellPos() const { return PreCellPos_; }
    bool IsVisible() const { return IsVisible_; }
    DepthBaseCellView* CellView() const { return CellView_.Get(); }

    engine::Ref<engine::CanvasGroup> mCellCanvasGroup;
    engine::Ref<engine::GameObject> mCellPrefab;
    int mCellPrefabInstanceID = 0;
    engine::Vector2 AnchorMax{0, 1}, AnchorMin{0, 1}, Pivot{0, 1};
    const core::TypeInfo* mCellViewType = nullptr;
    engine::Ref<engine::RectTransform> mCellParent;
    std::shared_ptr<GeneralModule::Pool::SceneObjectPool> mSceneObjectPool;

private:
    // Takes an instance, places it under the content as the first sibling, activates it, then
    // CacheComponent, AddListeners, OnShow.
    void Init(engine::RectTransform* parent);
    // RemoveListeners, ClearComponent, the view's OnHide when a view remains; forgets instance,
    // parent and view.
    void OnHide();
    // Deactivates the instance and gives it to the pool (destroys it without one); a destroyed
    // instance is only forgotten.
    void ReturnInstance();

    int CellIndex_ = 0;
    engine::Ref<engine::GameObject> CellGO_;
    std::vector<core::Value> Data_;
    engine::Vector2 CellPos_, PreCellPos_;
    bool IsVisible_ = false;
    engine::Ref<DepthBaseCellView> CellView_;
};

QN_TYPE(DepthBaseCellView, engine::Behaviour)
