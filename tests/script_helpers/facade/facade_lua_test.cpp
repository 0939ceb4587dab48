// The facade as scripts call it: missing targets through every family, look-up and creation,
// activity, paths, layers, and a small UI tree handled through the facade alone.
#include <lua.hpp>

#include "platform/engine/layer_mask.h"
#include "platform/engine/object.h"
#include "platform/engine/canvas.h"
#include "platform/engine/screen.h"
#include "platform/engine/ui.h"
#include "tests/script_helpers/facade/facade_fixture.h"

namespace {

using engine::GameObject;

// A destroyed object gives what null gives, through the method forms (scene object, transform,
// component) and the function form; every out-parameter comes back 0.
TEST_F(FacadeFixture, EveryGetterGivesTheMissingResultForADestroyedTarget) {
    GameObject* go = Make("gone");
    go->AddComponent<engine::RectTransform>();
    Make("child", go);
    env.DoString("d = Engine.GameObject.Find('gone') dt = d:GetTransform(0) dr = d:GetComponentE(Engine.RectTransform)");
    ASSERT_EQ(Lua("d:IsNull(), dt:IsNull(), dr:IsNull()"), "false,false,false");
    engine::DestroyImmediate(go);
    struct Row {
        const char* call;  // with X the receiver
        const char* expected;
    };
    const std::vector<Row> rows = {
        {"X:GetPosition()", "0,0,0"},
        {"X:GetLocalPosition()", "0,0,0"},
        {"X:GetEulerAngles()", "0,0,0"},
        {"X:GetLocalEulerAngles()", "0,0,0"},
        {"X:GetRotation()", "0,0,0,0"},
        {"X:GetLocalRotation()", "0,0,0,0"},
        {"X:GetLocalScale()", "0,0,0"},
        {"X:GetRectTransformWidthHeight()", "0,0"},
        {"X:GetRectTransformSize()", "0,0"},
        {"X:GetRectTransformSizeDelta()", "0,0"},
        {"X:GetRectTransformAnchoredPosition()", "0,0"},
        {"X:GetAnchorPosition()", "0,0"},
        {"X:GetPivotPosition()", "0,0"},
        {"X:GetRectTransformRectInfo()", "0,0,0,0"},
        {"X:GetName()", ""},
        {"X:IsNull()", "true"},
        {"X:GetSceneObject(1)", "nil"},
        {"X:GetTransform(1)", "nil"},
        {"X:GetRoot()", "nil"},
        {"X:GetParent()", "nil"},
        {"X:GetChildE(0)", "nil"},
        {"X:GetChildCountE()", "0"},
        {"X:FindE('child')", "nil"},
        {"X:GetComponentE(Engine.Transform)", "nil"},
        {"X:RequireComponentE(Engine.Canvas)", "nil"},
        {"X:AddComponentE(Engine.Canvas)", "nil"},
        {"X:GetComponentInChildrenE(Engine.Transform, 1)", "nil"},
        {"X:GetComponentsInChildrenE(Engine.Transform).Length", "0"},
        {"X:GetComponentInParentE(Engine.Transform)", "nil,0"},
        {"X:InstantiatE(nil)", "nil"},
        {"X:GetSiblingIndexE()", "0"},
        {"X:GetActiveSelf()", "0"},
        {"X:GetctiveInHierarchy()", "0"},
        {"X:GetLayer()", "0"},
        {"EngineObjectExtention.IsNull(X)", "true"},
    };
    for (const char* receiver : {"d", "dt", "dr"})
        for (const Row& row : rows) {
            std::string call = row.call;
            call.replace(call.find('X'), 1, receiver);
            EXPECT_EQ(Lua(call), row.expected) << call;
        }
    // the function form with nil, and setters that do nothing
    EXPECT_EQ(Lua("EngineObjectExtends.GetPosition(nil)"), "0,0,0");
    EXPECT_EQ(Lua("EngineObjectExtends.GetRotation(d)"), "0,0,0,0");
    env.DoString("d:SetPosition(1, 2, 3) dt:SetActiveE(1) dr:SetRectTransformSize(5, 5) d:DestroyObject() d:SetParentE(nil, 1)");
    EXPECT_TRUE(errors.empty());
    // rows without a target test fail in the script
    for (const char* call : {"d:GetInstanceIDE()", "dt:SortChildByZ()", "d:SetChildrenActiveNumber(1)",
                             "dr:SetRectTransformAnchor(0, 0, 1, 1)"})
        EXPECT_EQ(Lua(std::string("pcall(function() return ") + call + " end)"), "false," + std::string("Object reference not set to an instance of an object")) << call;
}

TEST_F(FacadeFixture, InstantiatEKeepsTheLocalPoseUnderTheParentOrAtTheRoot) {
    GameObject* src = Make("Src");
    src->GetTransform()->SetLocalPosition({1, 2, 3});
    src->GetTransform()->SetLocalScale({2, 2, 2});
    GameObject* parent = Make("Parent");
    parent->GetTransform()->SetPosition({10, 0, 0});
    SetGlobal("src", src);
    SetGlobal("parent", parent->GetTransform());
    EXPECT_EQ(Lua("src:InstantiatE(parent):GetLocalPosition()"), "1,2,3");
    EXPECT_EQ(Lua("src:InstantiatE(parent):GetPosition()"), "11,2,3");
    EXPECT_EQ(Lua("src:InstantiatE(parent):GetParent() == parent"), "true");
    EXPECT_EQ(Lua("src:InstantiatE(nil):GetParent(), src:InstantiatE(nil):GetLocalScale()"), "nil,2,2,2");
}

TEST_F(FacadeFixture, LookUpAndCreation) {
    GameObject* root = Make("Root");
    root->AddComponent<engine::Canvas>();
    GameObject* mid = Make("Mid", root);
    GameObject* leaf = Make("Leaf", mid);
    leaf->AddComponent<engine::Canvas>();
    SetGlobal("leaf", leaf);
    SetGlobal("mid", mid);
    // the leaf's own canvas is not searched: the root's is found
    EXPECT_EQ(Lua("leaf:GetComponentInParentE(Engine.Canvas):GetName(), select(2, leaf:GetComponentInParentE(Engine.Canvas)) == " +
                  std::to_string(root->GetInstanceID())),
              "Root,true");
    engine::DestroyImmediate(root->GetComponent<engine::Canvas>());
    EXPECT_EQ(Lua("mid:GetComponentInParentE(Engine.Canvas)"), "nil,0");
    // one child named by the whole path; found the second time
    EXPECT_EQ(Lua("EngineObjectExtends.FindObjectByParnet('A/B', mid, 1):GetName()"), "A/B");
    EXPECT_EQ(mid->GetTransform()->ChildCount(), 2);
    EXPECT_EQ(Lua("EngineObjectExtends.FindObjectByParnet('Leaf', mid, 1) == leaf:GetTransform(0)"), "true");
    EXPECT_EQ(Lua("EngineObjectExtends.FindObjectByParnet('None', mid, 0), EngineObjectExtends.FindObjectByParnet('x', nil, 1)"),
              "nil,nil");
    // FindObjectByRoot creates once
    EXPECT_EQ(Lua("EngineObjectExtends.FindSceneObjectByRoot('Fresh')"), "nil");
    EXPECT_EQ(Lua("EngineObjectExtends.FindObjectByRoot('Fresh') == EngineObjectExtends.FindObjectByRoot('Fresh')"), "true");
    EXPECT_EQ(Lua("EngineObjectExtends.FindSceneObjectByRoot('Fresh'):GetParent()"), "nil");
    // root, child by index, out-of-range index fails
    EXPECT_EQ(Lua("leaf:GetRoot():GetName(), leaf:GetTransform(0):GetRoot():GetName(), mid:GetChildE(0):GetName()"),
              "Root,Root,Leaf");
    EXPECT_EQ(Lua("pcall(function() return mid:GetChildE(5) end)"), "false,Transform child out of bounds");
    EXPECT_EQ(Lua("mid:FindE('Leaf'):GetName(), mid:AddComponentE(Engine.Canvas) == mid:RequireComponentE(Engine.Canvas)"),
              "Leaf,true");
}

TEST_F(FacadeFixture, SetActiveEActivatesOnlyOnOneAndLogsTheBooleanForm) {
    GameObject* go = Make("Obj");
    SetGlobal("o", go);
    env.DoString("o:SetActiveE(2)");
    EXPECT_FALSE(go->ActiveSelf());
    env.DoString("o:SetActiveE(1)");
    EXPECT_TRUE(go->ActiveSelf());
    EXPECT_TRUE(errors.empty());
    env.DoString("o:SetActiveE(true) o:SetActiveE(false)");
    EXPECT_FALSE(go->ActiveSelf());
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0], "SetActiveE临时支持bool值传参，请及时修正成int （0为false,1为true)，或者使用GoHelp.SetActive(bool)");
    engine::DestroyImmediate(go);
    env.DoString("o:SetActiveE(true)");
    EXPECT_EQ(errors.size(), 2u);
}

TEST_F(FacadeFixture, PathsByBothRules) {
    GameObject* ui = Make("UIRoot");
    GameObject* panel = Make("Panel", ui);
    GameObject* btn = Make("Btn", panel);
    GameObject* empty = Make("", ui);
    GameObject* c = Make("C", empty);
    struct Row {
        GameObject* node;
        const char* hierarchy;
        const char* path;
    };
    const std::vector<Row> rows = {
        {btn, "UIRoot/Panel/Btn", "UIRoot/Panel/Btn"},
        {ui, "UIRoot", "UIRoot"},
        {empty, "UIRoot", "UIRoot/"},
        {c, "UIRoot//C", "UIRoot//C"},
    };
    for (const Row& row : rows) {
        SetGlobal("n", row.node);
        EXPECT_EQ(Lua("n:GetHierarchyPath(), n:GetTransform(0):getHierarchyPath()"),
                  std::string(row.hierarchy) + "," + row.hierarchy);
        EXPECT_EQ(Lua("GameUtility.GetPath(n:GetTransform(0)), SceneObjectExtends.GetHierarchyPath(n)"),
                  std::string(row.path) + "," + row.hierarchy);
    }
}

TEST_F(FacadeFixture, LayersSavedTwiceRestoreTheFirstOnes) {
    GameObject* root = Make("Root");
    GameObject* a = Make("A", root);
    GameObject* b = Make("B", a);
    a->SetLayer(3);
    SetGlobal("t", root->GetTransform());
    env.DoString("dic = {} t:SetLayerAndSaveDic(5, dic) t:SetLayerAndSaveDic(7, dic)");
    EXPECT_EQ(b->Layer(), 7);
    env.DoString("TransformExtends.SetLayerByDic(t, {[12345] = 9})");  // another subtree's memory
    EXPECT_EQ(b->Layer(), 7);
    env.DoString("t:SetLayerByDic(dic)");
    EXPECT_EQ((std::vector<int>{root->Layer(), a->Layer(), b->Layer()}), (std::vector<int>{0, 3, 0}));
    // by name and with ignoreLayer: the parent on the ignored layer stays, its children change
    engine::LayerMask::SetLayerName(8, "Hero");
    env.DoString("t:SetLayer('Hero')");
    EXPECT_EQ(b->Layer(), 8);
    a->SetLayer(3);
    env.DoString("a = t:FindE('A') a:SetLayer(6, 3)");
    EXPECT_EQ((std::vector<int>{a->Layer(), b->Layer()}), (std::vector<int>{3, 6}));
    env.DoString("t:GetSceneObject(0):SetLayerAndChild('UI')");
    EXPECT_EQ((std::vector<int>{root->Layer(), a->Layer(), b->Layer()}), (std::vector<int>{5, 5, 5}));
    env.DoString("t:SetLayer(2)");  // the facade's int form on a transform: the object only
    EXPECT_EQ((std::vector<int>{root->Layer(), a->Layer()}), (std::vector<int>{2, 5}));
}

TEST_F(FacadeFixture, SetPosReplacesOnlyTheGivenCoordinates) {
    GameObject* parent = Make("P");
    parent->GetTransform()->SetPosition({10, 0, 0});
    GameObject* go = Make("O", parent);
    go->GetTransform()->SetLocalPosition({1, 2, 3});
    SetGlobal("t", go->GetTransform());
    EXPECT_EQ(Lua("(function() t:SetPos(nil, 9, nil, false) return t:GetLocalPosition() end)()"), "1,9,3");
    EXPECT_EQ(Lua("(function() t:SetPos(nil, nil, nil, true) return t:GetLocalPosition() end)()"), "1,9,3");
    EXPECT_EQ(Lua("(function() t:SetPos(0, nil, nil, true) return t:GetLocalPosition() end)()"), "-10,9,3");
    EXPECT_EQ(Lua("(function() t:SetRot(nil, 90, nil, false) return t:GetLocalEulerAngles() end)()"), "0,90,0");
}

TEST_F(FacadeFixture, CountBasedShowAndHide) {
    GameObject* list = Make("List");
    std::vector<GameObject*> kids;
    for (int i = 0; i < 5; ++i) kids.push_back(Make("c", list));
    kids[4]->SetActive(false);
    SetGlobal("l", list);
    EXPECT_EQ(Lua("l:SetChildrenActiveNumber(2)"), "1");
    EXPECT_EQ((std::vector<bool>{kids[0]->ActiveSelf(), kids[1]->ActiveSelf(), kids[2]->ActiveSelf(),
                                 kids[3]->ActiveSelf(), kids[4]->ActiveSelf()}),
              (std::vector<bool>{true, true, false, false, false}));
    EXPECT_EQ(Lua("l:SetChildrenActiveNumber(2)"), "0");
    // a size above the count stops at the last child
    EXPECT_EQ(Lua("l:SetChildrenActiveNumber(9)"), "1");
    for (GameObject* k : kids) EXPECT_TRUE(k->ActiveSelf());
    EXPECT_EQ(list->GetTransform()->ChildCount(), 5);
    EXPECT_EQ(Lua("pcall(function() return l:SetChildrenActiveNumber(-1) end)"), "false,size");
    env.DoString("l:ShowChildrenByIndex(1)");
    EXPECT_EQ((std::vector<bool>{kids[0]->ActiveSelf(), kids[1]->ActiveSelf()}), (std::vector<bool>{true, false}));
    SetGlobal("e", Make("Empty"));
    EXPECT_EQ(Lua("e:SetChildrenActiveNumber(3)"), "0");
}

TEST_F(FacadeFixture, DestructionForms) {
    GameObject* p = Make("P");
    for (int i = 0; i < 3; ++i) Make(("c" + std::to_string(i)).c_str(), p);
    SetGlobal("p", p);
    env.DoString("p:ClearChildren(1)");
    EXPECT_EQ(p->GetTransform()->ChildCount(), 3);  // deferred
    engine::Engine::RunFrame(0.1f);
    ASSERT_EQ(p->GetTransform()->ChildCount(), 1);
    EXPECT_EQ(p->GetTransform()->GetChild(0)->Name(), "c0");
    for (int i = 0; i < 3; ++i) Make("d", p);
    env.DoString("p:RemoveAllChildren()");
    EXPECT_EQ(p->GetTransform()->ChildCount(), 0);
    for (int i = 0; i < 3; ++i) Make("e", p);
    env.DoString("p:GetTransform(0):DisposeChildren()");
    EXPECT_EQ(p->GetTransform()->ChildCount(), 3);  // still there until the frame ends
    engine::Engine::RunFrame(0.1f);
    EXPECT_EQ(p->GetTransform()->ChildCount(), 0);
    env.DoString("p:DisposeChildren()");  // no children: nothing
    Make("f", p);
    SetGlobal("pc", p->AddComponent<engine::Canvas>());
    env.DoString("pc:DisposeChildren()");  // the component form acts on its object's transform
    engine::Engine::RunFrame(0.1f);
    EXPECT_EQ(p->GetTransform()->ChildCount(), 0);
    engine::DestroyImmediate(p->GetComponent<engine::Canvas>());
    GameObject* later = Make("Later");
    SetGlobal("later", later);
    env.DoString("later:DestroyObjectDelay(0.25)");
    engine::Engine::RunFrame(0.1f);
    engine::Engine::RunFrame(0.1f);
    EXPECT_FALSE(later->IsDestroyed());
    engine::Engine::RunFrame(0.1f);
    EXPECT_TRUE(later->IsDestroyed()) << Lua("Engine.Time.time, later:IsNull()");
    auto* canvas = p->AddComponent<engine::Canvas>();
    SetGlobal("cv", canvas);
    env.DoString("cv:DestroyCompent()");
    engine::Engine::RunFrame(0.1f);
    EXPECT_TRUE(canvas->IsDestroyed());
    EXPECT_FALSE(p->IsDestroyed());
}

// Done when: a script builds, places, sizes, reorders, hides and destroys a small UI tree through
// the facade alone.
TEST_F(FacadeFixture, AScriptHandlesAUiTreeThroughTheFacadeAlone) {
    const std::string result = *env.DoStringResults(R"(
        local F = EngineObjectExtends
        local root = F.FindObjectByRoot('UIRoot')
        root:AddComponentE(Engine.RectTransform)
        root:SetRectTransformSize(800, 600)
        root:ChangeSortingOrder(10, false)
        local panel = F.FindObjectByParnet('Panel', root, 1)
        panel:AddComponentE(Engine.RectTransform)
        panel:SetRectTransformAnchor(0, 0, 1, 1)
        panel:SetRectOffSetToZero()
        local names = {}
        for i = 1, 3 do
            local item = F.FindObjectByParnet('Item' .. i, panel, 1)
            item:AddComponentE(Engine.RectTransform)
            item:SetRectTransformSize(100, 20 * i)
            item:SetAnchorPosition(0, -30 * i)
            item:SetLocalPosition(0, 0, i)
        end
        panel:SortChildByZ()
        for i = 0, panel:GetChildCountE() - 1 do names[#names + 1] = panel:GetChildE(i):GetName() end
        panel:FindE('Item1'):SetActivePosition(0)
        local hx = panel:FindE('Item1'):GetLocalPosition()
        panel:FindE('Item2'):SetActiveE(0)
        local w, h = panel:GetRectTransformWidthHeight()
        local iw, ih, ix, iy = panel:FindE('Item3'):GetRectTransformRectInfo()
        panel:FindE('Item3'):DestroyImmediateObject()
        return J(table.concat(names, ' '), w, h, iw, ih, ix, iy, hx, panel:FindE('Item2'):GetActiveSelf(),
                 panel:GetChildCountE(), root:GetComponentE(Engine.Canvas).sortingOrder)
    )").front().AsString();
    EXPECT_EQ(result, "Item3 Item2 Item1,800,600,100,60,100,60,5000,0,2,10");
}

TEST_F(FacadeFixture, PointerEventLuaTableListsTheHitsTopFirst) {
    EXPECT_EQ(Lua("#GameUtility.PointerEventLuaTable()"), "0");  // no pointer
    GameObject* canvas = Make("Canvas");
    canvas->AddComponent<engine::RectTransform>()->SetSizeDelta({1280, 720});
    canvas->AddComponent<engine::Canvas>();
    canvas->AddComponent<engine::GraphicRaycaster>();
    canvas->GetTransform()->SetPosition({640, 360, 0});
    GameObject* img = Make("Img", canvas);
    img->AddComponent<engine::RectTransform>()->SetSizeDelta({100, 100});
    img->AddComponent<engine::Image>();
    img->GetTransform()->SetLocalPosition({0, 0, 0});
    GameObject* top = Make("Top", img);
    top->AddComponent<engine::RectTransform>()->SetSizeDelta({10, 10});
    top->AddComponent<engine::Image>();
    engine::Input::Play(engine::InputFrame{{engine::Touch{0, {640, 360}, engine::TouchPhase::Began}}, {}, {}});
    engine::Engine::RunFrame(0.1f);
    EXPECT_EQ(Lua("table.concat(GameUtility.PointerEventLuaTable(), ' ')"), "Canvas/Img/Top Canvas/Img");
    engine::Input::Play(engine::InputFrame{{engine::Touch{0, {10, 10}, engine::TouchPhase::Began}}, {}, {}});
    engine::Engine::RunFrame(0.1f);
    EXPECT_EQ(Lua("#GameUtility.PointerEventLuaTable()"), "0");  // empty screen space
}

}  // namespace
