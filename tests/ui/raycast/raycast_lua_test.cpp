// UIUtils and the raycasters through Lua: out-parameters as extra results, hits as 1 or 0.
#include <gtest/gtest.h>

#include <lua.hpp>

#include <string>

#include "core/lua_conv.h"
#include "graphics/camera/graphics_manager.h"
#include "launch/lua_bindings.h"
#include "platform/engine/canvas.h"
#include "platform/engine/console.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/screen.h"
#include "platform/engine/transform.h"
#include "platform/engine/ui.h"
#include "platform/lua/lua_bind.h"
#include "ui/raycast/ui_utils.h"
#include "ui/raycast/vel_graphic_raycaster.h"

namespace {

// The director's settings with the main camera's record.
std::shared_ptr<FrameWork::Graphic::GraphicsSettingAsset> LuaMainSettings() {
    auto a = std::make_shared<FrameWork::Graphic::GraphicsSettingAsset>();
    a->MainCamDesInfo = FrameWork::Graphic::GCamGDesInfo::Main();
    return a;
}

using namespace engine;

class RaycastLuaTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Reset();
        Console::Reset();
        Console::SetEcho(false);
        UIUtils::Reset();
        // The native bindings are registered before Install sets them up in this test's own
        // environment.
        RegisterFrameworkLua();
        lua::bind::Install(env);
    }
    void TearDown() override {
        Engine::Reset();
        UIUtils::Reset();
    }
    // Push leaves the object on the Lua stack and lua_setglobal pops it, so the stack ends as it
    // began.
    template <class T>
    void SetGlobal(const char* name, T* obj) {
        lua::bind::Conv<T*>::Push(env.L(), obj);
        lua_setglobal(env.L(), name);
    }
    // Evaluates one expression and returns its first result, which has to be a string. Callers
    // therefore wrap numbers, booleans and nil in tostring or string.format.
    std::string Lua(const std::string& expr) { return *env.DoStringResults("return " + expr).at(0).AsString(); }
    lua::LuaEnv env;
};

TEST_F(RaycastLuaTest, OperationsAndTheirExtraResults) {
    Camera* cam = GameObject::Create("Cam")->AddComponent<Camera>();
    // From 10 up and 10 back, pitched 45° down, the central ray meets y = 0 exactly at the origin.
    cam->GetTransform()->SetPosition({0, 10, -10});
    cam->GetTransform()->SetEulerAngles({45, 0, 0});
    GraphicsManager::CreateInstance()->Setup(LuaMainSettings(), cam);
    GameObject* r = GameObject::Create("Rect");
    r->AddComponent<RectTransform>()->SetSizeDelta({100, 50});
    GameObject* t = GameObject::Create("Target");
    // Half of 100 × 50 is (50, 25), so the target sits exactly on the rect's corner, which counts
    // as inside.
    t->GetTransform()->SetLocalPosition({50, 25, 0});
    SetGlobal("rect", r);
    SetGlobal("target", t);
    SetGlobal("cam", cam);
    Input::Play(InputFrame{{Touch{0, {640, 360}, TouchPhase::Began}}, {}, {}});
    Engine::RunFrame(0.1f);
    // 100 / 30 is 3.33 and gives 3, while the exact fit 90 / 30 gives one fewer, 2.
    EXPECT_EQ(Lua("tostring(UIUtils.GetShowNumber(100, 30)) .. ',' .. tostring(UIUtils.GetShowNumber(90, 30))"), "3,2");
    EXPECT_EQ(Lua("tostring(UIUtils.ChecklocalPositionInRect(target, rect, true))"), "true");
    // Three numbers give a point of a level plane. Only the plane matters: the ray meets it at the
    // origin, not at (1, 0, 1).
    EXPECT_EQ(Lua(R"((function()
        local hit, x, y, z = UIUtils.GetWorldPosByScreenPointInMainCamera(1, 0, 1)
        return string.format('%d %.2f %.2f %.2f', hit, x, y, z)
    end)())"),
              "1 0.00 0.00 0.00");
    // A string picks a layer instead. With no collider in the scene the flag is 0 and the
    // pointer's screen position comes back.
    EXPECT_EQ(Lua(R"((function()
        local hit, x, y, z = UIUtils.GetWorldPosByScreenPointInMainCamera('Default')
        return string.format('%d %.0f %.0f %.0f', hit, x, y, z)
    end)())"),
              "0 640 360 0");
    EXPECT_EQ(Lua("tostring(UIUtils.GetSceneObjectByRay(cam))"), "nil");

    GameObject* canvas = GameObject::Create("Canvas");
    canvas->AddComponent<RectTransform>();
    canvas->AddComponent<Canvas>();
    SetGlobal("raycaster", canvas->AddComponent<VelGraphicRaycaster>());
    // The field is written from Lua and read in C++, then read back in Lua, where it must equal
    // the global cam.
    env.DoString("raycaster.TargetCamera = cam");
    EXPECT_EQ(canvas->GetComponent<VelGraphicRaycaster>()->TargetCamera.Get(), cam);
    EXPECT_EQ(Lua("tostring(raycaster.TargetCamera == cam)"), "true");
}

}  // namespace
