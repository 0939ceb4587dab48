/*
 * Gives a screen a Lua table holding its nodes and routes button and toggle events to one script
 * handler. Waking, or Build on a root, leads to the node scan, the filling of the table and the
 * attaching of listeners, in that order. isBind keeps listeners from being attached twice, and the
 * listeners hold references that are tested before use, since a screen or control may be destroyed
 * first.
 */
#include "ui/binding/ui_go_table.h"

#include "core/failures.h"
#include "launch/lua/lua_manager.h"
#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"
#include "platform/lua/lua_bind.h"
#include "platform/tween/tweener.h"

void UIGoTable::Awake() { CreateLuaGoTable(); }

lua::LuaTable UIGoTable::CreateLuaGoTable() {
    // Repeated calls return the same table, so scripts holding it stay connected.
    if (goTable.Valid()) return goTable;
    LuaManager* host = LuaManager::mInstance.Get();
    if (host == nullptr) throw core::InvalidOperationException("The Lua environment is not running");
    goTable = host->CreateNewTable();
    // Must run before the next two calls, because it may replace the lists they read.
    AdoptCopiedRecords();
    PushGoTableObject();
    BindClick();
    return goTable;
}

void UIGoTable::PushGoTableObject() {
    lua_State* L = goTable.State();
    if (L == nullptr) return;
    for (const UINodeInfo& node : uiNodeArray) {
        engine::Object* obj = node.Obj.Get();
        if (obj == nullptr || node.KeyName.empty()) continue;
        goTable.SetInPath(node.KeyName, lua::bind::EngineValue(L, obj));
    }
    // Written after the nodes, so these two entries win over a node keyed "gameObject" or
    // "transform".
    goTable.Set("gameObject", lua::bind::EngineValue(L, GetGameObject()));
    goTable.Set("transform", lua::bind::EngineValue(L, GetTransform()));
}

void UIGoTable::BindClick() {
    if (isBind) return;
    engine::Ref<UIGoTable> self(this);
    for (const engine::Ref<engine::Button>& ref : uiBtnList) {
        engine::Button* button = ref.Get();
        if (button == nullptr) continue;
        // Read once at binding time; a later change of the button's transition does not alter its
        // click path.
        const bool isAnimation = button->transition == engine::SelectionTransition::Animation;
        engine::Ref<engine::Button> target(button);
        button->AddListener([self, target, isAnimation] {
            if (self && target) self->OnBtnClick(target.Get(), nullptr, true, isAnimation);
        });
    }
    for (const engine::Ref<engine::Toggle>& ref : uiToggleList) {
        engine::Toggle* toggle = ref.Get();
        if (toggle == nullptr) continue;
        engine::Ref<engine::Toggle> target(toggle);
        toggle->AddListener([self, target](bool on) {
            // Toggles always take the immediate path, passing their new state; buttons always
            // report true.
            if (self && target) self->OnBtnClick(target.Get(), nullptr, on, false);
        });
    }
    isBind = true;
}

void UIGoTable::CallHandler(engine::Component* component, int isOn) {
    if (luaOnBtnClick.IsNone()) return;
    const LuaOnBtnClickAction handler = luaOnBtnClick;  // the handler may replace itself
    try {
        handler(goTable, component, isOn);
    } catch (const std::exception& e) {
        // A script error ends here as a log entry and does not travel into the control or tween
        // that made the call.
        LuaManager::LogScriptError("UIGoTable.luaOnBtnClick", e);
    }
}

void UIGoTable::OnBtnClick(engine::Component* component, engine::PointerEventData*, bool isOn, bool isAnimation) {
    const int on = isOn ? 1 : 0;
    if (!isAnimation) {
        CallHandler(component, on);
        return;
    }
    engine::Transform* t = component != nullptr ? component->GetTransform() : nullptr;
    if (t == nullptr) return;
    engine::Ref<UIGoTable> self(this);
    engine::Ref<engine::Component> target(component);
    // The handler waits for the press effect: shrinking to 0.95 takes 0.1 seconds, then the
    // handler runs, then the scale returns to 1 over another 0.1 seconds.
    tween::DOScale(t, {0.95f, 0.95f, 1}, 0.1f)->OnComplete([self, target, on] {
        if (!self || !target) return;
        self->CallHandler(target.Get(), on);
        // Tested again because the handler may have destroyed the control, for example by closing
        // its screen.
        if (target) tween::DOScale(target->GetTransform(), {1, 1, 1}, 0.1f);
    });
}

UIGoTable* UIGoTable::Build(engine::GameObject* root) {
    if (root == nullptr || root->IsDestroyed()) return nullptr;
    UIGoTable* table = root->GetComponent<UIGoTable>();
    if (table == nullptr) table = root->AddComponent<UIGoTable>();
    // A table that already has nodes is returned as it is, without a new scan.
    if (table == nullptr || !table->uiNodeArray.empty()) return table;
    table->Collect();
    if (table->goTable.Valid()) {  // woke while being added: fill and bind what the scan found
        table->PushGoTableObject();
        // Waking with empty lists set isBind although nothing was attached, so BindClick would
        // return at once unless it is cleared.
        table->isBind = false;
        table->BindClick();
    }
    return table;
}

void UIGoTable::Collect() {
    uiNodeArray = UINodeSingleton::instance().CollectNodes(GetTransform());
    uiBtnList.clear();
    uiToggleList.clear();
    for (const UINodeInfo& node : uiNodeArray) {
        // Other node types get no listener; they are only stored in the table.
        if (auto* b = dynamic_cast<engine::Button*>(node.Obj.Get())) uiBtnList.emplace_back(b);
        if (auto* t = dynamic_cast<engine::Toggle*>(node.Obj.Get())) uiToggleList.emplace_back(t);
    }
}

// Detects records that point outside this object's own hierarchy, as a copy's may. One such record
// among many is enough to rescan everything, since Collect rebuilds all three lists together.
void UIGoTable::AdoptCopiedRecords() {
    const engine::Transform* own = GetTransform();
    auto outside = [own](const engine::Component* c) { return c != nullptr && !c->GetTransform()->IsChildOf(own); };
    bool copied = false;
    for (const UINodeInfo& node : uiNodeArray) {
        const engine::GameObject* go = node.gameObject.Get();
        copied = copied || (go != nullptr && !go->GetTransform()->IsChildOf(own));
    }
    for (const auto& b : uiBtnList) copied = copied || outside(b.Get());
    for (const auto& t : uiToggleList) copied = copied || outside(t.Get());
    if (copied) Collect();
}
