// The image controls through Lua: a loader hook replaced by a script, a load and its completion,
// grey and black modes, shapes and the animation's operations, as the Lua game uses them.
#include <gtest/gtest.h>

#include <lua.hpp>

#include <string>

#include "core/lua_conv.h"
#include "launch/lua_bindings.h"
#include "platform/engine/console.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/lua/lua_bind.h"
#include "ui/controls/gray_manager.h"
#include "ui/controls/vel_animation.h"
#include "ui/controls/vel_image.h"

namespace {

// The env member outlives TearDown, because gtest destroys the fixture only after it has run.
class ImagesLuaTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Engine::Reset();
        engine::Console::Reset();
        engine::Console::SetEcho(false);
        GrayManager::Reset();
        RegisterFrameworkLua();
        lua::bind::Install(env);
    }
    void TearDown() override {
        // The hook is static and holds the script's closure, so it is cleared while env still
        // exists; left set, it would refer to a Lua state that is gone.
        VelImage::LoadSingleVelImage = nullptr;
        GrayManager::Reset();
        engine::Engine::Reset();
    }
    template <class T>
    void SetGlobal(const char* name, T* obj) {
        // T is the pointer's static type, which picks the conversion. The push leaves one value on
        // the stack and lua_setglobal pops it.
        lua::bind::Conv<T*>::Push(env.L(), obj);
        lua_setglobal(env.L(), name);
    }
    // Only the first result is read, so each chunk packs what it checks into one string.
    std::string Lua(const std::string& chunk) { return *env.DoStringResults(chunk).at(0).AsString(); }
    lua::LuaEnv env;
};

}  // namespace

TEST_F(ImagesLuaTest, ScriptHookLoadGreyAndShapes) {
    engine::GameObject* go = engine::GameObject::Create("Icon");
    go->AddComponent<engine::RectTransform>();
    auto* img = go->AddComponent<VelImage>();
    SetGlobal("img", img);
    // The hook calls done before it returns, so got and Alpha are final when the chunk formats
    // them and no frame has to run.
    EXPECT_EQ(Lua(R"(
        local asked
        VelImage.LoadSingleVelImage = function(path, image, done) asked = path; done(image) end
        local got
        img:LoadSingleSprite("ui/icons/star.png", 0.5, function(i) got = i end)
        return string.format("%s %s %.1f", asked, tostring(got == img), img.Alpha))"),
              "ui/icons/star.png true 0.5");
    EXPECT_FLOAT_EQ(img->Alpha(), 0.5f);

    EXPECT_EQ(Lua(R"(
        img:SetGray(true)
        local grey = img.IsGray
        img:SetBlack(true)
        img.EffectType = VelImage.EType.Circle
        img.Segements = 8
        return string.format("%s %s %d %d", tostring(grey), tostring(img.IsBlack), img.EffectType, img.Segements))"),
              "true true 1 8");
    EXPECT_TRUE(GrayManager::IsRecorded(go->GetTransform()));
    EXPECT_EQ(img->EffectType(), VelImage::EType::Circle);

    auto* anim = engine::GameObject::Create("Anim")->AddComponent<VelAnimation>();
    SetGlobal("anim", anim);
    // No engine frame runs in between, so the chunk reads the flags just as PlayReverse left them:
    // playing, Foward false, Loop untouched.
    EXPECT_EQ(Lua(R"(
        anim.Loop = true
        anim:PlayReverse()
        return string.format("%s %s %s %d", tostring(anim.IsPlaying), tostring(anim.Foward), tostring(anim.Loop), anim.FrameCount))"),
              "true false true 0");
}
