// The UI node binding: the scan of a screen template, the screen's Lua table, the shared click
// handler, and the alias binder, against the Lua host's real environment.
#include <gtest/gtest.h>

#include <lua.hpp>

#include <string>
#include <vector>

#include "launch/lua/lua_manager.h"
#include "platform/engine/canvas.h"
#include "platform/engine/console.h"
#include "platform/engine/engine.h"
#include "platform/engine/event_trigger.h"
#include "platform/engine/game_object.h"
#include "platform/engine/instantiate.h"
#include "platform/engine/toggle.h"
#include "platform/engine/transform.h"
#include "platform/engine/ui_controls.h"
#include "platform/lua/lua_bind.h"
#include "ui/binding/ui_binder.h"
#include "ui/binding/ui_go_table.h"
#include "ui/binding/ui_node_singleton.h"
#include "ui/controls/vel_button.h"

namespace binding_test {

using engine::GameObject;
using engine::Transform;

// Gives the tests below an empty engine, an empty console log and a working Lua host, then the
// means to check a binding from both sides. A typical test builds a node tree with Child() or
// MakeScreen(), scans it or builds a UIGoTable on it, publishes the result as a Lua global and
// reads it back through Run(). What the scan could not use is read from the console with Errors(),
// so a test that checks a later step clears the log first.
class BindingTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Engine::Reset();
        engine::Console::Reset();
        engine::Console::SetEcho(false);
        // The flag is static and keeps whatever value was set before, so it is cleared ahead of
        // the Instance() call.
        LuaManager::mApplicationIsQuitting = false;
        host = LuaManager::Instance();
        // A fatal failure in SetUp() keeps the test body from running, which is why Env() can
        // dereference the host without a check of its own.
        ASSERT_TRUE(host && host->luaEnv);
    }
    void TearDown() override {
        // The handler is static and is assigned from Lua by some tests. Without this line it would
        // still be in place for the next test, and the press that expects no handler would find
        // one.
        UIGoTable::luaOnBtnClick = {};
        engine::Engine::Reset();
        engine::Console::Reset();
    }

    // A null parent leaves the new object without one; MakeScreen() makes UIRoot that way.
    static GameObject* Child(GameObject* parent, const std::string& name) {
        GameObject* go = GameObject::Create(name);
        if (parent) go->GetTransform()->SetParent(parent->GetTransform(), false);
        return go;
    }
    // Keeps the log order and drops entries of other types, so that a test can compare the whole
    // list and notice an extra line as well as an absent one.
    std::vector<std::string> Errors() const {
        std::vector<std::string> out;
        for (const auto& e : engine::Console::Entries())
            if (e.type == engine::LogType::Error) out.push_back(e.text);
        return out;
    }
    static std::vector<std::string> Names(const std::vector<Transform*>& nodes) {
        std::vector<std::string> out;
        for (const Transform* t : nodes) out.push_back(t->Name());
        return out;
    }
    lua::LuaEnv& Env() { return *host->luaEnv; }
    template <class T>
    void SetGlobal(const char* name, T* obj) {
        // Push leaves the value on top of the Lua stack and lua_setglobal pops it, so the stack
        // ends at the height it started from.
        lua::bind::Conv<T*>::Push(Env().L(), obj);
        lua_setglobal(Env().L(), name);
    }
    // The chunk has to return at least one value, and the first must read as a string, because the
    // result is dereferenced unchecked. That is why the chunks wrap booleans and counts in
    // tostring or join them to text.
    std::string Run(const std::string& chunk) { return *Env().DoStringResults(chunk).at(0).AsString(); }

    // UIRoot/UIScreen with plain, sub-view, unusable and nested nodes:
    //   @_obj  @_btn_ok  @_trans_title  @_velbtn_missing  @_  @_canvas_x
    //   Panel/@_text_a@_b  Panel/$_obj_sub/@_btn_inner  Panel/$_obj_sub/UIScreen/@_obj_deep
    void MakeScreen() {
        // A parent above the screen shows that the paths in the error lines run from the top of
        // the hierarchy and not from the scanned node.
        GameObject* uiRoot = Child(nullptr, "UIRoot");
        screen = Child(uiRoot, "UIScreen");
        Child(screen, "@_obj");
        ok = Child(screen, "@_btn_ok")->AddComponent<engine::Button>();
        Child(screen, "@_trans_title");
        // No component is added here, so the velbtn type key finds nothing on the node. The next
        // one, "@_", has nothing left after its flag and fails earlier, for want of a type key.
        Child(screen, "@_velbtn_missing");
        Child(screen, "@_");
        // The Canvas is really there, but the key table spells its type "canvs", so the scan
        // reports this node as unusable too.
        Child(screen, "@_canvas_x")->AddComponent<engine::Canvas>();
        GameObject* panel = Child(screen, "Panel");
        Child(panel, "@_text_a@_b")->AddComponent<engine::Text>();
        // The "$_" flag marks a sub-view: a scan of the screen lists this node but does not go
        // below it.
        sub = Child(panel, "$_obj_sub");
        Child(sub, "@_btn_inner")->AddComponent<engine::Button>();
        GameObject* sameName = Child(sub, "UIScreen");  // named like the scan root
        Child(sameName, "@_obj_deep");
    }

    LuaManager* host = nullptr;
    GameObject* screen = nullptr;
    GameObject* sub = nullptr;
    engine::Button* ok = nullptr;
};

// The key is the name without its flag, and the type is the key up to its first underscore, or the
// whole key if it has none. For example "@_veltext_speedNum" gives the key "veltext_speedNum" and
// the type "veltext". A name that does not start with a flag gives an empty key, and from that an
// empty type.
TEST_F(BindingTest, KeysAndTypeKeysFollowTheNamingRules) {
    struct Row {
        const char* name;
        const char* key;
        const char* type;
    };
    const Row rows[] = {
        {"@_veltext_speedNum", "veltext_speedNum", "veltext"},
        {"@_obj_ItemParent", "obj_ItemParent", "obj"},
        {"@_obj", "obj", "obj"},
        {"$_obj_sub", "obj_sub", "obj"},
        {"@_text_a@_b", "text_ab", "text"},  // every "@_" goes
        {"$_x@_y", "x@_y", "x@"},           // only the leading flag's kind goes
        {"plain", "", ""},
        {"x@_btn", "", ""},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(UINodeSingleton::GetUINodeKey(r.name), r.key);
        EXPECT_EQ(UINodeSingleton::GetUINodeTypeNmae(UINodeSingleton::GetUINodeKey(r.name)), r.type);
    }
    // Pins the size of the type table: adding or removing a type key fails here until the number
    // is changed with it.
    EXPECT_EQ(UINodeSingleton::KnownTypeKeys().size(), 37u);

    // Type keys match exactly: the table's spellings select, the ordinary ones do not.
    GameObject* node = GameObject::Create("@_x");
    // Both components are present, so a null for "canvas_a" or "eventtrigger" below comes from the
    // spelling of the key and not from an absent component.
    node->AddComponent<engine::Canvas>();
    node->AddComponent<engine::EventTrigger>();
    auto& scan = UINodeSingleton::instance();
    Transform* t = node->GetTransform();
    EXPECT_EQ(scan.GetUINodeType(t, "canvs_a"), node->GetComponent<engine::Canvas>());
    EXPECT_EQ(scan.GetUINodeType(t, "evetrigger"), node->GetComponent<engine::EventTrigger>());
    EXPECT_EQ(scan.GetUINodeType(t, "trans"), t);
    EXPECT_EQ(scan.GetUINodeType(t, "obj_x"), node);
    // "btn" is a valid key, as the screen tests show; it gives null here because this node has no
    // Button.
    for (const char* key : {"canvas_a", "eventtrigger", "scrollloopvertical", "Obj", "velTexetIS", "btn", "looplist2"})
        EXPECT_EQ(scan.GetUINodeType(t, key), nullptr) << key;
    // The framework's controls that exist select themselves.
    auto* vel = node->AddComponent<VelButton>();
    EXPECT_EQ(scan.GetUINodeType(t, "velbtn_ok"), vel);
    EXPECT_EQ(scan.GetUINodeType(t, "velTexetis_ok"), nullptr);  // type keys are case-sensitive
    EXPECT_TRUE(Errors().empty());  // an unknown or unbuilt key has no line of its own
    // Nothing stands before the underscore, so the type is empty, and that case does log a line.
    // It has to come after the check for an empty log, since the null results above are silent.
    EXPECT_EQ(scan.GetUINodeType(t, "_x"), nullptr);
    EXPECT_EQ(Errors(), std::vector<std::string>{"[class]UINodeSingleton [fun]GetUINodeType [des]ui node get type is empty"});
}

TEST_F(BindingTest, TheScanSkipsSubViewsAndReportsUnusableNodesWithTheirPaths) {
    MakeScreen();
    auto& scan = UINodeSingleton::instance();
    // Nodes come out in hierarchy order, and the walk passes through the unflagged Panel to reach
    // its children. The three unusable nodes are left out of the list and reported instead.
    EXPECT_EQ(Names(scan.AllFlagTrans(screen->GetTransform())),
              (std::vector<std::string>{"@_obj", "@_btn_ok", "@_trans_title", "@_text_a@_b", "$_obj_sub"}));
    // The lines follow the walk. A node whose component is not found is reported with its full
    // path, one without a type key with its bare name.
    EXPECT_EQ(Errors(), (std::vector<std::string>{
                            "无法从节点正确获取指定组件:UIRoot/UIScreen/@_velbtn_missing",
                            "[class]UIGoTable 无法获取类型Key [name]@_",
                            "无法从节点正确获取指定组件:UIRoot/UIScreen/@_canvas_x",
                        }));
    // the component line names the node as its context
    const auto entries = engine::Console::Entries();
    EXPECT_EQ(entries.front().contextId, screen->GetTransform()->Find("@_velbtn_missing")->GetInstanceID());

    // From the sub-view node: its own subtree, itself first; the same-named inner object does not
    // end the walk early.
    engine::Console::Clear();
    EXPECT_EQ(Names(scan.AllFlagTrans(sub->GetTransform())),
              (std::vector<std::string>{"$_obj_sub", "@_btn_inner", "@_obj_deep"}));
    EXPECT_TRUE(Errors().empty());

    // The records match the first scan's five nodes in number and order, so index 1 is the button.
    // Obj holds the component that the type key selected, gameObject the node that carries it.
    const auto records = scan.CollectNodes(screen->GetTransform());
    ASSERT_EQ(records.size(), 5u);
    EXPECT_EQ(records[1].KeyName, "btn_ok");
    EXPECT_EQ(records[1].Obj.Get(), ok);
    EXPECT_EQ(records[1].gameObject.Get(), ok->GetGameObject());
}

TEST_F(BindingTest, TheScreenTableHoldsEveryNodeTypedByItsOwnClass) {
    MakeScreen();
    // While the screen is inactive, Build() collects the nodes but makes no Lua table. That leaves
    // room to add a record by hand before SetActive(true) fills the table from the array.
    screen->SetActive(false);
    // The key is "obj_group.item", so the object is read in Lua as screen.obj_group.item.
    Child(screen, "@_obj_group.item");  // a dotted key reaches into a nested table
    UIGoTable* table = UIGoTable::Build(screen);
    ASSERT_NE(table, nullptr);
    // a record keyed "gameObject" is overwritten by the screen's own object
    table->uiNodeArray.push_back({"gameObject", engine::Ref<engine::Object>(ok), engine::Ref<GameObject>(ok->GetGameObject())});
    EXPECT_FALSE(table->GetLuaGoTable().Valid());  // not awake yet
    EXPECT_EQ(table->uiBtnList.size(), 1u);
    screen->SetActive(true);
    ASSERT_TRUE(table->GetLuaGoTable().Valid());
    Env().Global().Set("screen", lua::LuaValue(table->GetLuaGoTable()));
    SetGlobal("root", screen);
    EXPECT_EQ(Run("return qnbind.typeof(screen.btn_ok) .. ' ' .. qnbind.typeof(screen.obj) .. ' ' .. "
                  "qnbind.typeof(screen.trans_title) .. ' ' .. qnbind.typeof(screen.text_ab) .. ' ' .. "
                  "qnbind.typeof(screen.obj_sub)"),
              "Engine.UI.Button Engine.GameObject Engine.Transform Engine.UI.Text Engine.GameObject");
    // rawequal skips metamethods, so it shows that Lua gets the same value for the same engine
    // object. The two nil results are nodes below the sub-view, which this screen's table leaves
    // out.
    EXPECT_EQ(Run("return tostring(rawequal(screen.gameObject, root)) .. ' ' .. "
                  "tostring(rawequal(screen.transform, root:GetTransform(0))) .. ' ' .. screen.obj_group.item:GetName() .. ' ' .. "
                  "tostring(screen.btn_inner) .. ' ' .. tostring(screen.obj_deep)"),
              "true true @_obj_group.item nil nil");
    EXPECT_EQ(table->CreateLuaGoTable(), table->GetLuaGoTable());  // made once

    // A destroyed node's value reads as null in Lua and its members fail with a Lua error.
    engine::DestroyImmediate(ok->GetGameObject());
    // The Lua local "ok" is pcall's success flag, not the button. pcall keeps the error inside the
    // chunk, so the test sees "false" instead of a failed run.
    EXPECT_EQ(Run("local ok, err = pcall(function() return screen.btn_ok.interactable end) "
                  "return tostring(screen.btn_ok:IsNull()) .. ' ' .. tostring(ok)"),
              "true false");
}

TEST_F(BindingTest, ACopiedScreenBindsItsOwnNodes) {
    MakeScreen();
    UIGoTable* original = UIGoTable::Build(screen);  // awake: it has its table
    GameObject* copy = engine::Instantiate(screen);  // wakes: its own table of its own nodes
    UIGoTable* table = copy->GetComponent<UIGoTable>();
    ASSERT_NE(table, nullptr);
    ASSERT_TRUE(table->GetLuaGoTable().Valid());
    EXPECT_FALSE(table->GetLuaGoTable() == original->GetLuaGoTable());
    Env().Global().Set("screen", lua::LuaValue(table->GetLuaGoTable()));
    SetGlobal("copy", copy);
    // The button sits directly under the screen, so its parent has to be the copy's transform; a
    // reference still pointing into the original would give the original's.
    EXPECT_EQ(Run("return tostring(rawequal(screen.btn_ok:GetTransform(0):GetParent(), copy:GetTransform(0)))"), "true");
    // One entry and not two: the original's button is not kept beside the copy's.
    ASSERT_EQ(table->uiBtnList.size(), 1u);
    EXPECT_NE(table->uiBtnList[0].Get(), ok);
    EXPECT_TRUE(table->uiBtnList[0]->GetTransform()->IsChildOf(copy->GetTransform()));
}

TEST_F(BindingTest, AScriptsOwnTableStaysInPlaceUnfilled) {
    MakeScreen();
    screen->SetActive(false);
    UIGoTable* table = UIGoTable::Build(screen);
    lua::LuaTable own = Env().NewTable();
    // The table has to be set before the screen wakes. Waking then leaves it as it is: no fields
    // are written and no clicks are bound. PushGoTableObject() fills it on request.
    table->SetLuaGoTable(own);
    screen->SetActive(true);
    EXPECT_EQ(table->GetLuaGoTable(), own);
    EXPECT_TRUE(own.Get("gameObject").IsNil());
    EXPECT_FALSE(table->isBind);
    table->PushGoTableObject();
    EXPECT_FALSE(own.Get("btn_ok").IsNil());
}

TEST_F(BindingTest, ClicksReachTheSharedHandlerAndItsErrorsStopThere) {
    MakeScreen();
    // Added before Build(), whose scan is what puts the toggle into uiToggleList.
    GameObject* check = Child(screen, "@_toggle_sound");
    auto* toggle = check->AddComponent<engine::Toggle>();
    UIGoTable* table = UIGoTable::Build(screen);  // an awake root: filled and bound at once
    ASSERT_TRUE(table->isBind);
    EXPECT_EQ(table->uiToggleList.size(), 1u);
    Env().Global().Set("screen", lua::LuaValue(table->GetLuaGoTable()));
    engine::Console::Clear();  // the scan's lines

    ok->Press();  // no handler yet: dropped without a line
    EXPECT_TRUE(Errors().empty()) << testing::PrintToString(Errors());

    // Assigning the field in Lua sets the static C++ handler. It receives the screen's table, the
    // control and a number: 1 for a button press, 1 or 0 for a toggle's new state. The first
    // button press records "boom" and then raises an error, so the later entries prove that clicks
    // still arrive after a failure.
    Env().DoString(
        "heard = {} "
        "UIGoTable.luaOnBtnClick = function(t, c, on) "
        "  assert(rawequal(t, screen)) "
        "  if c:GetName() == '@_btn_ok' and #heard == 0 then heard[1] = 'boom' error('handler failed') end "
        "  heard[#heard + 1] = c:GetName() .. ':' .. on end");
    ok->Press();
    ok->Press();
    toggle->SetIsOn(true);
    toggle->SetIsOn(false);
    EXPECT_EQ(Run("return table.concat(heard, ' ')"), "boom @_btn_ok:1 @_toggle_sound:1 @_toggle_sound:0");
    const auto errors = Errors();
    ASSERT_EQ(errors.size(), 1u);
    // rfind with position 0 can match only at the start, so this tests the prefix. The rest of the
    // line, with its traceback, is left open.
    EXPECT_EQ(errors[0].rfind("Lua exception : UIGoTable.luaOnBtnClick >> ", 0), 0u) << errors[0];
    EXPECT_NE(errors[0].find("handler failed"), std::string::npos);
    EXPECT_NE(errors[0].find("stack traceback:"), std::string::npos);

    table->BindClick();  // once only
    // The list holds four entries before this press. One bound listener makes it five; a second
    // binding would have made it six.
    ok->Press();
    EXPECT_EQ(Run("return heard[#heard]"), "@_btn_ok:1");
    EXPECT_EQ(Run("return tostring(#heard)"), "5");
}

TEST_F(BindingTest, AnAnimatedButtonIsHeardAfterItsShrink) {
    MakeScreen();
    ok->transition = engine::SelectionTransition::Animation;
    UIGoTable* table = UIGoTable::Build(screen);
    ASSERT_TRUE(table->isBind);
    Env().DoString("heard = 0 UIGoTable.luaOnBtnClick = function(t, c, on) heard = on end");
    Transform* t = ok->GetTransform();
    ok->Press();
    auto heard = [&] { return *Env().Global().Get("heard").AsInteger(); };
    // Five steps of 0.02 s land right on 0.1 s, where float rounding decides whether the time is
    // up. The fifth frame is therefore not checked, and the sixth, at 0.12 s, must have delivered
    // the click.
    for (int frame = 1; frame <= 5; ++frame) {  // 0.1 s at 50 frames a second
        engine::Engine::RunFrame(0.02f);
        if (frame < 5) {
            EXPECT_EQ(heard(), 0) << frame;
        }
    }
    engine::Engine::RunFrame(0.02f);
    EXPECT_EQ(heard(), 1);
    // The tolerance accepts a scale that has already begun to move away from 0.95.
    EXPECT_NEAR(t->LocalScale().x, 0.95f, 0.011f);
    for (int frame = 0; frame < 8; ++frame) engine::Engine::RunFrame(0.02f);
    EXPECT_FLOAT_EQ(t->LocalScale().x, 1);
    EXPECT_FLOAT_EQ(t->LocalScale().z, 1);
}

TEST_F(BindingTest, BindComponentsStoresAliasesInTheComponentsTable) {
    using GeneralModule::ComponentBinder::UIBinder;
    using GeneralModule::ComponentBinder::UIBinderUtilities;
    using GeneralModule::ComponentBinder::UINodeData;
    GameObject* go = GameObject::Create("View");
    auto* binder = go->AddComponent<UIBinder>();
    GameObject* a = GameObject::Create("Title");
    // The entry takes its alias from the object's name, here "Title"; a null object gives an empty
    // alias.
    binder->UINodeDatas.emplace_back(a);
    UINodeData renamed(GameObject::Create("Other"));
    renamed.VariableAlias = "Title";  // a later alias overwrites
    binder->UINodeDatas.push_back(renamed);
    binder->UINodeDatas.emplace_back(nullptr);
    EXPECT_EQ(binder->UINodeDatas.back().VariableAlias, "");

    lua::LuaTable view = Env().NewTable();
    // Without a "Components" table the call returns false and does not create one.
    EXPECT_FALSE(UIBinderUtilities::BindComponents(view, binder));  // no "Components"
    EXPECT_TRUE(view.Get("Components").IsNil());
    EXPECT_FALSE(UIBinderUtilities::BindComponents(lua::LuaTable(), binder));
    view.Set("Components", lua::LuaValue(Env().NewTable()));
    EXPECT_FALSE(UIBinderUtilities::BindComponents(view, nullptr));
    ASSERT_TRUE(UIBinderUtilities::BindComponents(view, binder));
    Env().Global().Set("view", lua::LuaValue(view));
    // Three entries end as one field: the second "Title" replaced the first, and the null object
    // added nothing.
    EXPECT_EQ(Run("local n = 0 for _ in pairs(view.Components) do n = n + 1 end "
                  "return view.Components.Title:GetName() .. ' ' .. n"),
              "Other 1");
}

TEST_F(BindingTest, ToggleGroupsKeepOneToggleOn) {
    auto* group = GameObject::Create("Group")->AddComponent<engine::ToggleGroup>();
    auto* a = GameObject::Create("A")->AddComponent<engine::Toggle>();
    auto* b = GameObject::Create("B")->AddComponent<engine::Toggle>();
    std::vector<std::string> heard;
    a->AddListener([&](bool on) { heard.push_back(std::string("A") + (on ? "1" : "0")); });
    b->AddListener([&](bool on) { heard.push_back(std::string("B") + (on ? "1" : "0")); });
    a->SetGroup(group);
    b->SetGroup(group);
    a->SetIsOn(true);
    // Turning B on switches A off first, so A's listener hears 0 before B's hears 1.
    b->Press();
    a->SetIsOn(false);  // the only toggle on stays on
    EXPECT_TRUE(b->IsOn());
    EXPECT_EQ(heard, (std::vector<std::string>{"A1", "A0", "B1"}));
    group->allowSwitchOff = true;
    // With allowSwitchOff set, pressing the toggle that is on turns it off and leaves the group
    // with none.
    b->Press();
    EXPECT_FALSE(group->AnyTogglesOn());
}

}  // namespace binding_test
