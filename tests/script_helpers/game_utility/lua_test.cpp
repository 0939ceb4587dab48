// Scripts schedule delays, fetch a page from a loopback server, and measure and check text
// through GameUtility and TextUtils.
#include <gtest/gtest.h>

#include <lua.hpp>

#include <chrono>
#include <thread>

#include "core/lua_conv.h"
#include "core/routine_host_base.h"
#include "platform/engine/game_object.h"
#include "platform/engine/ui.h"
#include "platform/engine/ui_controls.h"
#include "script_helpers/game_utility.h"
#include "tests/launch/lua/lua_fixture.h"
#include "tests/net/web/local_http_server.h"

namespace {

// Adds a launcher host to the script environment of LuaFixture, so that the calls a script makes
// without naming a host have somewhere to run.
class GameUtilityLuaTest : public LuaFixture {
protected:
    void SetUp() override {
        LuaFixture::SetUp();
        launcher_ = engine::GameObject::Create("Launcher")->AddComponent<RoutineHostBase>();
        saved_ = GameUtility::Hooks().launcherHost;
        GameUtility::Hooks().launcherHost = [this]() -> engine::Behaviour* { return launcher_; };
    }
    void TearDown() override {
        // The hook captures this, so it has to be replaced before the fixture goes away.
        GameUtility::Hooks().launcherHost = saved_;
        LuaFixture::TearDown();
    }
    // The static type T selects the conversion, and so which binding the script sees; callers cast
    // the pointer when they need the one for a base type.
    template <class T>
    void Put(const char* name, T* obj) {
        lua_State* L = host->luaEnv->L();
        lua::bind::Conv<T*>::Push(L, obj);
        lua_setglobal(L, name);
    }
    // Returns the chunk's first result. A chunk that returns nothing, or a first value that is not
    // text, gives "(no text)", so chunks whose result matters return a string.
    std::string Run(const std::string& chunk) {
        auto r = host->luaEnv->DoStringResults(chunk);
        return r.empty() || !r[0].AsString() ? std::string("(no text)") : *r[0].AsString();
    }
    RoutineHostBase* launcher_ = nullptr;
    std::function<engine::Behaviour*()> saved_;
};

}  // namespace

TEST_F(GameUtilityLuaTest, DelaysRunFromScripts) {
    Put("env", static_cast<engine::Behaviour*>(launcher_));
    // Only the zero-frame delay has run when the chunk returns, and its handle is no longer
    // running. The other callbacks are still waiting for frames.
    EXPECT_EQ(Run(R"(
        log = {}
        local h = GameUtility.DelayFrameExcute(0, function() log[#log + 1] = "now" end)
        GameUtility.DelayFrameExcute(2, function() log[#log + 1] = "two" end)
        GameUtility.DelayRun(env, 0, function() log[#log + 1] = "run" end)
        local host = GameUtility.DelayDo(env.gameObject, 0.05, function() log[#log + 1] = "do" end)
        return table.concat(log, " ") .. "|" .. tostring(h.isRunning) .. "|" .. tostring(host ~= nil)
    )"),
              "now|false|true");
    // The zero delay and the 0.05 s one are both due in the first 0.1 s frame and run in the order
    // they were started; the two-frame delay follows in the second.
    for (int i = 0; i < 3; ++i) engine::Engine::RunFrame(0.1f);
    EXPECT_EQ(Run("return table.concat(log, ' ')"), "now run do two");
}

TEST_F(GameUtilityLuaTest, APageFromALoopbackServer) {
    LocalHttpServer server;
    server.On("GET", "/page", [](const HttpRequest&, HttpResponse& res) { res.body = "<p>hi</p>"; });
    const int port = server.Port();
    server.Start();
    // got is cleared first, so the loop below can take any text in it as the callback's answer.
    Run("got = nil; GameUtility.HttpRequest('http://127.0.0.1:" + std::to_string(port) +
        "/page', function(ok, data) got = tostring(ok) .. ':' .. data end)");
    // Ends as soon as the callback has stored its text, or after 3000 frames; in that case the
    // check on got fails instead of the test hanging.
    for (int i = 0; i < 3000 && !Global("got").AsString(); ++i) {
        engine::Engine::RunFrame(0.001f);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    server.Stop();
    EXPECT_TRUE(GlobalIs("got", "true:<p>hi</p>"));
}

TEST_F(GameUtilityLuaTest, TextIsMeasuredAndChecked) {
    engine::GameObject* go = engine::GameObject::Create("Label");
    // The rectangle is larger than the 45 x 24 expected below, so the measured size must come from
    // the text and not from the rectangle.
    go->AddComponent<engine::RectTransform>()->SetSizeDelta({200, 30});
    auto* text = go->AddComponent<engine::Text>();
    text->fontSize = 20;
    Put("label", text);
    Put("font", text->font.get());  // the binding does not offer a text's font
    EXPECT_EQ(Run(R"(
        local out = {}
        local size = TextUtils.GetTextStringPreferSize("Hello", label)
        out[#out + 1] = size.x .. "x" .. size.y
        out[#out + 1] = GameUtility.FilterTextByPixelWidth("ab中文", font, 20, 42, "…")
        out[#out + 1] = tostring(TextUtils.FilterEmoji("\u{1F600}")) .. tostring(TextUtils.FilterEmoji("abc"))
        out[#out + 1] = tostring(TextUtils.CheckedSimilarStr({"again", "again", "again", "again"}))
        local packed = GameUtility.IntToBytes({5, 300}, 0)
        local back = GameUtility.BytesToInt(packed, 0)
        out[#out + 1] = #packed .. ":" .. back[0] .. "," .. back[1] .. "," .. back[2]
        local v = GameUtility.VectorClamp(Engine.Vector3(5, -5, 0), Engine.Vector3(0, 0, 0), Engine.Vector3(1, 1, 1))
        out[#out + 1] = v.x .. "," .. v.y .. "," .. v.z
        return table.concat(out, "|")
    )"),
              "45.0x24.0|ab中…|truefalse|true|7:5,300,0|1.0,0.0,0.0");
}
