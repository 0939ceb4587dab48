// AnimationExtends and TweenEx as scripts call them: the playing state of an animation component,
// and a colour tween through a Lua getter answering four channels and a Lua setter.
#include <lua.hpp>

#include "platform/engine/animation.h"
#include "platform/tween/tween_settings.h"
#include "tests/script_helpers/facade/facade_fixture.h"

namespace {

using engine::Engine;
using FacadeScriptTypesTest = FacadeFixture;

TEST_F(FacadeScriptTypesTest, TheCurrentStateOfAnAnimation) {
    engine::GameObject* go = Make("anim");
    auto* anim = go->AddComponent<engine::Animation>();
    anim->AddClip("idle_clip", "idle");
    anim->AddClip("run_clip", "run");
    lua::bind::Conv<engine::Component*>::Push(env.L(), anim);
    lua_setglobal(env.L(), "anim");
    EXPECT_EQ(Lua("AnimationExtends.GetCurrentState(anim)"), "nil");  // nothing plays
    anim->Play("run");
    EXPECT_EQ(Lua("AnimationExtends.GetCurrentState(anim).name, AnimationExtends.GetCurrentState(anim).clip"),
              "run,run_clip");
    env.DoString("anim:Play('idle')");
    EXPECT_EQ(Lua("AnimationExtends.GetCurrentState(anim).name, anim.clipCount"), "idle,2");
    engine::DestroyImmediate(go);
    EXPECT_EQ(Lua("AnimationExtends.GetCurrentState(anim)"), "nil");
    EXPECT_EQ(Lua("AnimationExtends.GetCurrentState(nil)"), "nil");
}

TEST_F(FacadeScriptTypesTest, AColourTweenThroughLuaGetterAndSetter) {
    tween::CreateSettings();
    env.DoString(R"(
        c = {r = 0, g = 0.5, b = 1, a = 1}
        seen = 0
        tw = TweenEx.To_Color(function() return c.r, c.g, c.b, c.a end,
                              function(r, g, b, a) c.r, c.g, c.b, c.a = r, g, b, a seen = seen + 1 end,
                              Engine.Color(1, 0.5, 0, 0), 1)
        ended = 0
        tw:OnComplete(function() ended = ended + 1 end)
    )");
    Engine::RunFrame(0.5f);
    // half way from the colour the getter reported at the start
    EXPECT_EQ(Lua("c.r, c.g, c.b, c.a, tw:IsActive()"), "0.5,0.5,0.5,0.5,true");
    for (int i = 0; i < 3; ++i) Engine::RunFrame(0.5f);
    EXPECT_EQ(Lua("c.r, c.g, c.b, c.a, ended, seen"), "1,0.5,0,0,1,2");
    // a nil getter starts from black; a killed tween sets nothing more
    env.DoString(R"(
        t2 = TweenEx.To_Color(nil, function(r, g, b, a) c.r = r end, Engine.Color(1, 1, 1, 1), 1)
    )");
    Engine::RunFrame(0.25f);
    EXPECT_EQ(Lua("c.r"), "0.25");
    env.DoString("t2:Kill()");
    Engine::RunFrame(0.25f);
    EXPECT_EQ(Lua("c.r, t2:IsActive()"), "0.25,false");
}

}  // namespace
