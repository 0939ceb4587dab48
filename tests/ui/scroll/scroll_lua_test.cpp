// The scroll parts from Lua: callbacks that are Lua functions (the carousel's select and click, the
// selector's OnSelectMid, the zoom's start and end, a pull tip's update) and the operations scripts
// call.
#include <lua.hpp>

#include <string>

#include "core/lua_conv.h"
#include "launch/lua_bindings.h"
#include "platform/lua/lua_bind.h"
#include "tests/ui/scroll/scroll_scene.h"
#include "ui/controls/vel_button.h"
#include "ui/scroll/scroll_view.h"
#include "ui/scroll/select_mid_scroll.h"
#include "ui/scroll/system_art_loop.h"

namespace {

using namespace scroll_scene;

// Hands C++ scroll parts to a Lua state as globals and lets scripts configure and drive them.
// Script callbacks append to one Lua table called log, which the C++ side joins into a string and
// compares, so both the calls and their order are checked. The fixture registers the bindings
// before installing them in its own state. Nodes are made inactive and activated once their parts
// are attached, after which frames are run for whatever needs time to settle.
class ScrollLuaTest : public SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        RegisterFrameworkLua();
        lua::bind::Install(env);
    }
    // Push leaves the wrapped pointer on the Lua stack and lua_setglobal pops it, so the stack is
    // level again afterwards. T is deduced from the pointer's static type, which decides the
    // conversion used.
    template <class T>
    void SetGlobal(const char* name, T* obj) {
        lua::bind::Conv<T*>::Push(env.L(), obj);
        lua_setglobal(env.L(), name);
    }
    // The chunk must return a string as its first value: at(0) throws when it returns nothing, and
    // AsString is dereferenced unchecked.
    std::string Str(const char* chunk) { return *env.DoStringResults(chunk).at(0).AsString(); }
    // `n` centred 100 × 100 children under "Content" of a new inactive node.
    GameObject* Row(const char* name, int n) {
        GameObject* go = Rect(name, {640, 360}, {1280, 300}, nullptr, false);
        GameObject* content = Centred("Content", {0, 0}, {1280, 300}, go->GetTransform());
        // The children all start on the same spot; spreading them out is left to the part under
        // test.
        for (int i = 0; i < n; ++i) Centred("Item" + std::to_string(i), {0, 0}, {100, 100}, content->GetTransform())->AddComponent<VelButton>();
        return go;
    }
    // A fixture member, so the state still exists while TearDown resets the engine and the objects
    // that may hold Lua functions.
    lua::LuaEnv env;
};

TEST_F(ScrollLuaTest, ScriptsDriveTheCarouselTheSelectorAndTheZoom) {
    GameObject* ring = Row("Ring", 5);
    auto* loop = ring->AddComponent<SystemArtLoop>();
    ring->SetActive(true);
    SetGlobal("loop", loop);
    env.DoString(
        "log = {} "
        "loop:SetCallBack(function(i) log[#log + 1] = 'click' .. i end, function(i) log[#log + 1] = 'select' .. i end, "
        "  function(i) end) "
        "loop:SetData(3) loop:GetCurIndex()");
    // Child 0 is "Content". The test adds no SystemArtLoopItem of its own, so the carousel must
    // have put one on the child by now.
    ring->GetTransform()->GetChild(0)->GetChild(3)->GetGameObject()->GetComponent<SystemArtLoopItem>()->OnClickBtn();
    EXPECT_EQ(Str("return table.concat(log, ',')"), "select3,click3");

    GameObject* row = Row("Selector", 5);
    auto* sel = row->AddComponent<SelectMidScroll>();
    row->SetActive(true);
    SetGlobal("sel", sel);
    SetGlobal("row", row->GetTransform()->GetChild(0)->GetGameObject()->GetComponent<RectTransform>());
    // Content is assigned before Init. The callback is set after Init(2), so what Init selects
    // goes unlogged and Select(0) accounts for the one new entry, "mid0".
    env.DoString("sel.Content = row sel:Init(2) sel.OnSelectMid = function(i) log[#log + 1] = 'mid' .. i end sel:Select(0)");
    Frames(40);
    EXPECT_EQ(Str("return table.concat(log, ',')"), "select3,click3,mid0");

    GameObject* view = Rect("Zoom", {640, 360}, {400, 400}, nullptr, false);
    auto* zoom = view->AddComponent<ScrollView>();
    zoom->content = Ref<RectTransform>(Centred("Content", {0, 0}, {400, 400}, view->GetTransform())->GetComponent<RectTransform>());
    view->SetActive(true);
    SetGlobal("zoom", zoom);
    // The zoom starts at 0.9, near the upper limit of 1, so the toggle heads for 0.1 and answers
    // false. Both callbacks receive that target, not the scale shown at the time.
    env.DoString(
        "zoom:setScaleRange(0, 0, 0.1, 1) zoom.scaleZoom = 0.9 "
        "zoom.OnScaleBegin = function(s) log[#log + 1] = string.format('begin%.1f', s) end "
        "zoom.OnScaleEnd = function(s) log[#log + 1] = string.format('end%.1f', s) end "
        "toMax = zoom:toggleScale()");
    Frames(120);
    EXPECT_EQ(Str("return tostring(toMax)"), "false");
    // Joins from the fourth entry on, skipping the three that the carousel and the selector left
    // in the shared log.
    EXPECT_EQ(Str("return table.concat(log, ',', 4)"), "begin0.1,end0.1");
    EXPECT_NEAR(zoom->content->GetTransform()->LocalScale().x, 0.1f, 1e-3f);
}

}  // namespace
