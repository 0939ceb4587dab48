// BaseCell: one cell of a cell container, a plain record that knows its template, its size, its
// place in the container's content and its Lua partner (BaseCell::LuaBaseCell, a Lua table).
//
// Coordinates. mRectPos is the cell's local position in the content (relative to the content's
// pivot). The area (CellRect()) is a rectangle in content coordinates measured from the content's
// left edge (x to the right) and top edge (y downwards): its top-left corner and the cell size.
// A cell is visible exactly when the container's viewport rectangle, held in the same
// coordinates, overlaps the area (rectangles that only touch do not overlap).
//
// Life: free (CellIndex -1, in ObjectPool) -> bound (SetData) -> placed (the container's layout)
// -> shown (owns an instance from the container's pool; LuaInit then LuaOnShow) <-> hidden
// (instance back to the pool; LuaOnHide) -> free again (Clear; LuaOnDestroy, no LuaOnHide).
// Every per-cell callback receives the partner's UID, read afresh each time, or 0 without one.
// A destroyed instance counts as none: the next display step that finds the cell visible gives it
// a fresh one.
#pragma once

#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>

#include "core/delegate.h"
#include "core/lua_bridge.h"
#include "platform/engine/game_object.h"
#include "platform/engine/layout.h"
#include "platform/engine/object.h"
#include "platform/engine/ui.h"
#include "platform/engine/value_types.h"
#include "platform/lua/lua_base.h"
#include "resource/pool/object_pool.h"
#include "resource/pool/scene_object_pool.h"

namespace GeneralModule::Cell {

class BaseContainer;

class BaseCell : public GeneralModule::Pool::IRecycle, public std::enable_shared_from_this<BaseCell> {
public:
    // The script half of a cell, implemented by Lua tables (GeneralModuleCellBaseCellLuaBaseCellBridge):
    // a table passed where a partner is expected is wrapped once and kept by the record.
    class LuaBaseCell {
    public:
        virtual ~LuaBaseCell() = default;
        virtual int UID() = 0;
        virtual void SetUID(int value) = 0;
        virtual BaseCell* CSBaseCell() = 0;
        virtual void SetCSBaseCell(BaseCell* value) = 0;
    };

    using LuaHook = core::Delegate<void(int uid)>;
    using LuaScrollHook = core::Delegate<void(int uid, float value)>;

    // Installed once by the scripts for all cells; an absent hook is skipped.
    static inline LuaHook LuaInit;       // the cell got its instance
    static inline LuaHook LuaOnShow;     // the cell is shown or refreshed
    static inline LuaScrollHook LuaOnVisibleScroll;  // every display step of a visible cell
    static inline LuaHook LuaOnHide;     // the cell gave its instance back
    static inline LuaHook LuaOnDestroy;  // the record was cleared

    BaseCell() = default;
    ~BaseCell() override = default;
    BaseCell(const BaseCell&) = delete;
    BaseCell& operator=(const BaseCell&) = delete;

    // Binds the record: partner (whose CSBaseCell becomes this record), template, owner, size (the
    // given one, else the template rect's), area (0, 0, w, h), the owner's pool, the template's
    // content-size fitter.
    void SetData(engine::GameObject* cellprefab, std::shared_ptr<LuaBaseCell> luacell, BaseContainer* container,
                 std::optional<engine::Vector2> size = std::nullopt);
    // Local position and the area's corner; ignored for a record without template.
    void SetRect(engine::Vector2 cellrectpos, engine::Vector2 cellmaskrect);
    void SetAnchor(engine::Vector2 anchormax, engine::Vector2 anchormin, engine::Vector2 pivot);
    engine::Vector2 GetSize() const { return mCellSize; }
    engine::Vector2 GetPos() const { return mRectPos; }
    engine::Vector2 GetAbsPos() const { return mRectAbsPos; }
    // Re-measures a cell whose template has a content-size fitter (showing and hiding it when it
    // has no instance); with the flag the owner is rebuilt by ForceUpdateDisplay(false).
    void UpdateAutoSize(bool triggerupdatedipslay);
    // New size; the owner is rebuilt by ForceUpdateDisplay(true).
    void ChangeSize(engine::Vector2 newsize);
    // The owner's viewport overlaps the area.
    bool IsVisible();
    // Ends the record's life in its container and returns it to ObjectPool.
    void Clear();
    // One display step: a visible cell is shown when it has no instance (its size and place are
    // re-applied when `forcerefreshcellsize`), then hears LuaOnVisibleScroll; a cell out of view
    // gives its instance back.
    void OnDisplay(const engine::Rect& maskrect, engine::RectTransform* parent, float scrollindexvalue,
                   bool forcerefreshcellsize);
    // A visible cell (shown first when it has none) hears LuaOnShow, then LuaOnVisibleScroll.
    void OnRefreshDisplay(const engine::Rect& maskrect, engine::RectTransform* parent, float scrollindexvalue);

    // The recycling hooks: OnCreate does nothing; OnDispose resets every field (CellIndex -1).
    void OnCreate() override {}
    void OnDispose() override;
    virtual void OnShow();  // calls LuaOnShow

    // The partner's UID; 0 without a partner.
    int UID() const;
    // A template was given (it may have been destroyed since).
    bool HasTemplate() const { return mHasTemplate; }
    // The area, brought up to date with the owner's current content extent.
    const engine::Rect& CellRect();

    int CellIndex = -1;
    std::shared_ptr<LuaBaseCell> LuaCell;
    engine::Ref<BaseContainer> OwnerContainer;  // missing once the container is destroyed
    engine::Ref<engine::GameObject> CellGO;  // the instance while shown
    engine::Ref<engine::ContentSizeFitter> mPrefabTemplateContentSizeFitter;
    engine::Vector2 mCellSize;
    engine::Ref<engine::GameObject> mCellPrefab;
    int mCellPrefabInstanceID = 0;
    engine::Vector2 AnchorMax, AnchorMin, Pivot;
    engine::Ref<engine::RectTransform> mCellParent;
    engine::Vector2 mRectPos;
    engine::Vector2 mRectAbsPos;
    std::shared_ptr<GeneralModule::Pool::SceneObjectPool> mSceneObjectPool;

    // The instance, null when there is none or it was destroyed (or is about to be).
    engine::GameObject* Instance() const;

    // Kept by the owner's layout (prefix sums of the container's axis): the leading offset S_i of
    // the cell along the scroll axis, the sum of |size| of the cells before it, and the layout
    // pass that last placed the area.
    float mLayoutOffset = 0;
    float mLayoutAbsSum = 0;
    std::uint64_t mAreaEpoch = 0;
    engine::Rect mCellRect;

private:
    friend class BaseContainer;
    void Init(engine::RectTransform* parent);  // takes an instance: LuaInit, then OnShow
    void OnHide();                             // gives it back: LuaOnHide
    void Measure();
    void ApplyRect(engine::GameObject* instance) const;

    bool mHasTemplate = false;          // a template was given (it may be destroyed since)
    bool mMissingTemplateLogged = false;  // the missing template's error line was written
    bool mInShownSet = false;             // listed in the owner's shown cells
};

}  // namespace GeneralModule::Cell

QN_LUA_SCRIPT_INTERFACE(GeneralModule::Cell::BaseCell::LuaBaseCell, "GeneralModule.Cell.BaseCell.LuaBaseCell")

// A Lua table as a BaseCell::LuaBaseCell: UID and CSBaseCell are its fields of those names.
class GeneralModuleCellBaseCellLuaBaseCellBridge final : public lua::LuaBase,
                                                         public GeneralModule::Cell::BaseCell::LuaBaseCell {
public:
    using LuaBase::LuaBase;
    // Registers the creation function (last of the script-implemented interfaces).
    static void Register();

    int UID() override;
    void SetUID(int value) override;
    GeneralModule::Cell::BaseCell* CSBaseCell() override;
    void SetCSBaseCell(GeneralModule::Cell::BaseCell* value) override;
};
