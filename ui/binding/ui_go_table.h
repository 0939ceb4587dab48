// UIGoTable: the component on a screen's root that gives the Lua screen its table. When the root
// first wakes it makes one Lua table, stores in it every recorded node's object under the node's
// key (typed by the object's own class), then the root's scene object and transform as
// "gameObject" and "transform", and sends the clicks of its listed buttons and toggles to the one
// handler the scripts install (luaOnBtnClick).
#pragma once

#include <string>
#include <vector>

#include "core/delegate.h"
#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "platform/engine/toggle.h"
#include "platform/engine/ui_controls.h"
#include "platform/lua/lua_env.h"
#include "ui/binding/ui_node_singleton.h"

namespace engine {
class PointerEventData;
}

class UIGoTable : public engine::Behaviour {
public:
    using LuaOnBtnClickAction = core::Delegate<void(lua::LuaTable t, engine::Component* g, int isOn)>;

    // The shared click handler, installed by the scripts: (screen table, control, 1 or 0). While
    // it is absent, clicks are dropped.
    static inline LuaOnBtnClickAction luaOnBtnClick;

    std::vector<UINodeInfo> uiNodeArray;                   // the template's node records
    std::vector<engine::Ref<engine::Button>> uiBtnList;    // clicks to luaOnBtnClick
    std::vector<engine::Ref<engine::Toggle>> uiToggleList; // value changes to luaOnBtnClick
    bool RoundPosition = false;                            // template settings, no run-time use
    std::vector<std::string> nodeCheckKeyNameList;
    lua::LuaTable goTable;
    bool isBind = false;

    // The screen table: made (in the Lua host's environment), filled and bound on first use.
    // InvalidOperationException when no Lua environment runs.
    lua::LuaTable CreateLuaGoTable();
    // Stores the node objects (records without object or key skipped; a key with dots reaches into
    // nested tables), then "gameObject" and "transform". A failing store throws the Lua error.
    void PushGoTableObject();
    // Sends the listed buttons' clicks and toggles' changes to OnBtnClick; once.
    void BindClick();
    // One click: luaOnBtnClick(table, component, isOn ? 1 : 0) at once, or, with isAnimation, after
    // the control's transform has shrunk to (0.95, 0.95, 1) over 0.1 s (it then grows back to 1
    // over 0.1 s). An error of the handler is logged with its traceback and goes no further.
    void OnBtnClick(engine::Component* component, engine::PointerEventData* data, bool isOn, bool isAnimation);

    void SetLuaGoTable(lua::LuaTable table) { goTable = std::move(table); }
    lua::LuaTable GetLuaGoTable() const { return goTable; }
    const std::vector<UINodeInfo>& GetUiNodeArray() const { return uiNodeArray; }

    // The authoring step for a screen made at run time: the UIGoTable of `root` (added when there
    // is none) with the records of a scan from root and, as its bound controls, the engine buttons
    // and toggles its nodes select. A root that already woke has its table filled and bound then.
    // A UIGoTable that has records already is returned as it is. Null for a missing root.
    static UIGoTable* Build(engine::GameObject* root);

    UIGoTable() = default;
    // A copy (Instantiate) takes the template's settings and records, not its table or binding.
    UIGoTable(const UIGoTable& other)
        : engine::Behaviour(other), uiNodeArray(other.uiNodeArray), uiBtnList(other.uiBtnList),
          uiToggleList(other.uiToggleList), RoundPosition(other.RoundPosition),
          nodeCheckKeyNameList(other.nodeCheckKeyNameList) {}

protected:
    void Awake() override;

private:
    void CallHandler(engine::Component* component, int isOn);
    // The records of a scan from this root, and its nodes' engine buttons and toggles as the bound
    // controls.
    void Collect();
    // A copy of a screen (Instantiate) carries its original's records, which reach the original's
    // nodes: they are collected again from the copy.
    void AdoptCopiedRecords();
};
