// BaseCell: one cell of a UI list, the framework half of a cell whose other half is a Lua table
// (its script cell, BaseCell::LuaBaseCell). The cell keeps its script cell, writes itself into the
// script cell's CSBaseCell and hands the script cell's UID (0 without one) to the scripts' hooks at
// its life moments: Init, OnShow, OnHide, OnVisibleScroll and its destruction. The containers
// drive those moments.
#pragma once

#include <memory>

#include "core/delegate.h"
#include "core/lua_bridge.h"
#include "platform/engine/component.h"
#include "platform/engine/game_object.h"
#include "platform/engine/object.h"
#include "platform/engine/value_types.h"
#include "platform/lua/lua_base.h"

namespace GeneralModule::Cell {

class BaseContainer;

class BaseCell : public engine::Behaviour {
public:
    // The script half of a cell, implemented by Lua tables only (through
    // GeneralModuleCellBaseCellLuaBaseCellBridge).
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

    // Installed by the scripts; an absent hook is skipped.
    static inline LuaHook LuaInit, LuaOnHide, LuaOnDestroy, LuaOnShow;
    static inline LuaScrollHook LuaOnVisibleScroll;

    BaseCell() = default;
    BaseCell(const BaseCell& other) : Behaviour(other) {}  // a copy starts without data

    // Keeps the template, the script cell and the container, sizes the cell (its RectTransform's
    // size, when it has one) and writes the cell into the script cell's CSBaseCell when one is given.
    void SetData(engine::GameObject* cellprefab, std::shared_ptr<LuaBaseCell> luacell, BaseContainer* container,
                 engine::Vector2 size);

    // The life moments: each calls its hook with UID().
    void Init();
    void OnShow();
    void OnHide();
    void OnVisibleScroll(float value);

    // The script cell's UID; 0 without a script cell.
    int UID() const;

    std::shared_ptr<LuaBaseCell> LuaCell;
    engine::Ref<engine::GameObject> CellPrefab;
    engine::Ref<BaseContainer> Container;

protected:
    void OnDestroy() override;  // LuaOnDestroy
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
