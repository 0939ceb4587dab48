// Main and Lang as the scripts reach them: the one instance and its fields, the time scale, the
// version strings, the UI mask events by name; the language tables filled and read, the numeric
// look-up answered by a script function, and the out-and-in value of TryGetLanguageValue.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "launch/lang.h"
#include "launch/main.h"
#include "platform/engine/game_object.h"
#include "platform/engine/time.h"
#include "tests/launch/lua/lua_fixture.h"

namespace {

class MainLangBindingTest : public LuaFixture {
protected:
    // Lang's tables are static and shared by all tests in the process. The test that expects
    // LanguageDic to be nil at first relies on this reset.
    void SetUp() override {
        LuaFixture::SetUp();
        Lang::Reset();
    }
    // A test may leave a Lua function in Lang.GetFunc, so Lang is reset while the Lua host is
    // still there.
    void TearDown() override {
        Lang::Reset();
        LuaFixture::TearDown();
    }
    std::string RunText(const std::string& chunk) {
        auto r = host->luaEnv->DoStringResults(chunk);
        return r.empty() || !r[0].AsString() ? std::string("(no text)") : *r[0].AsString();
    }
};

// Traces the instance through its life: nil before the component exists, the same Lua value on
// each read while it lives, nil again once its object is destroyed.
TEST_F(MainLangBindingTest, MainIsTheOneInstanceWithItsScriptFields) {
    EXPECT_EQ(RunText("return tostring(Main.Inst)"), "nil");
    Main* main = engine::GameObject::Create("Main")->AddComponent<Main>();
    ASSERT_EQ(Main::Inst.Get(), main);
    // GetVersion gives "0.0.1" until FullVersion is set, then returns that text. GameSpeed is
    // limited to the range 0.2 to 5, so 10 reads back as 5.0 and 0.1 as 0.2. The failing pcall
    // shows that HotVersion is a number: indexing a Lua string with an unknown key would give nil
    // without an error.
    EXPECT_EQ(RunText(R"(
        local m = Main.Inst
        local out = {tostring(rawequal(m, Main.Inst)), m:GetVersion(), m.HotVersion, tostring(m.IsLoginSucceed),
                     tostring(m.ProtoDataCache)}
        m.IsLoginSucceed = true
        m.DeviceName = "pad"
        m.FullVersion = "v1.r2.3"
        out[#out + 1] = m:GetVersion()
        Main.GameSpeed = 10
        out[#out + 1] = Main.GameSpeed
        Main.GameSpeed = 0.1
        out[#out + 1] = string.format("%.1f", Main.GameSpeed)
        out[#out + 1] = eNameUI.OpenUIMask .. "/" .. eNameUI.CloseUIMask .. "/" .. eName.OnEscClicked
        out[#out + 1] = tostring(m.GlobalEvent ~= nil)
        local ok, e = pcall(function() return m.HotVersion.x end)
        out[#out + 1] = tostring(ok)
        return table.concat(out, ",")
    )"),
              "true,0.0.1,1,false,nil,v1.r2.3,5.0,0.2,155/156/1,true,false");
    // The script's writes must land in the C++ object itself, not in a copy held by Lua.
    EXPECT_TRUE(main->IsLoginSucceed);
    EXPECT_EQ(main->DeviceName, "pad");
    EXPECT_FLOAT_EQ(Main::GameSpeed(), 0.2f);
    engine::DestroyImmediate(main->GetGameObject());
    EXPECT_EQ(RunText("return tostring(Main.Inst)"), "nil");
}

TEST_F(MainLangBindingTest, UiMaskEventsReachAScriptListenerByName) {
    engine::GameObject::Create("Main")->AddComponent<Main>();
    // The hook is set and both names are registered before the calls. OpenUIMask and CloseUIMask
    // are called on the class, without an instance argument.
    EXPECT_EQ(RunText(R"(
        seen = {}
        QNEventLuaHelper.CSDispatchEventToLuaHandler = function(name, args) seen[#seen + 1] = name end
        QNEventLuaHelper.AddLuaCallEvent("OpenUIMask")
        QNEventLuaHelper.AddLuaCallEvent("CloseUIMask")
        Main.OpenUIMask()
        Main.CloseUIMask()
        return table.concat(seen, ",")
    )"),
              "OpenUIMask,CloseUIMask");
}

TEST_F(MainLangBindingTest, LanguageTablesAreFilledAndReadFromScripts) {
    // Lua turns the \r\n escapes into real line ends. Spaces around the key are dropped, but the
    // one after the equals sign stays, hence " Hello you, 3". getLang fills {0} and {1} from the
    // list, while getLangValue leaves them in place. The package table is separate: "plain" is
    // missing there, yet get still finds "pkg" in it.
    EXPECT_EQ(RunText(R"(
        local out = {Lang.get("a"), tostring(Lang.IsExistLanguageKey("a")), tostring(Lang.LanguageDic)}
        Lang.InitLanguage("title = Hello {0}, {1}\r\nplain=x\n// note=1\n")
        Lang.InitLanguagePackage("pkg=P{0}")
        out[#out + 1] = Lang.getLang("title", {"you", 3})
        out[#out + 1] = Lang.getLangValue("title")
        out[#out + 1] = Lang.get("pkg", {7})
        out[#out + 1] = tostring(Lang.IsExistLanguageKey("plain"))
        out[#out + 1] = tostring(Lang.IsExistLanguagePackageKey("plain"))
        out[#out + 1] = Lang.LanguageDic["plain"]
        -- a Lua table gets the new keys; a key it holds keeps its value
        local dir = {k = "kept"}
        Lang.ParsetLang("k=new\nn=1", dir)
        out[#out + 1] = dir.k .. "/" .. dir.n
        return table.concat(out, "|")
    )"),
              "(a)cannot find|false|nil| Hello you, 3| Hello {0}, {1}|P7|true|false|x|kept/1");
    EXPECT_EQ(Lang::getLangValue("plain"), "x");
    // A number is neither a dictionary nor a Lua table, so the call must raise an error that names
    // the function.
    auto r = host->luaEnv->DoStringResults("return pcall(Lang.ParsetLang, 'a=b', 5)");
    EXPECT_FALSE(*r[0].AsBool());
    EXPECT_NE(r[1].AsString()->find("Lang.ParsetLang"), std::string::npos) << *r[1].AsString();
}

TEST_F(MainLangBindingTest, NumericKeysAreAnsweredByTheScriptsFunction) {
    // no script function yet: the value passed in comes back as it was
    EXPECT_EQ(RunText("return Lang.TryGetLanguageValue(12, 'before')"), "before");
    // With no value passed in, the result is empty text, not nil.
    EXPECT_EQ(RunText("return Lang.TryGetLanguageValue(12)"), "");
    host->luaEnv->DoString(R"(
        -- found by the host as a global: its arguments arrive as a sequence table
        function TryGetLangValue(key, args) return "text" .. key .. ":" .. #args .. ":" .. tostring(args[1]) end
    )");
    EXPECT_EQ(RunText("return Lang.TryGetLanguageValue(12, 'before', {'x'})"), "text12:1:x");
    std::string value = "unchanged";
    // From C++ the value is changed in place, where a script gets it as the return value. The one
    // argument arrives as args[1], giving "text40:1:2".
    Lang::TryGetLanguageValue(40, value, {core::Value(2)});
    EXPECT_EQ(value, "text40:1:2");
    // the hook itself is a writable field
    host->luaEnv->DoString("Lang.GetFunc = function(key, args) return 'hooked' .. key .. ':' .. args.Length end");
    // A function set directly as GetFunc receives an array with a Length, not a sequence table,
    // and with no arguments that Length is 0.
    Lang::TryGetLanguageValue(5, value);
    EXPECT_EQ(value, "hooked5:0");
    EXPECT_EQ(RunText("return tostring(Lang.GetFunc ~= nil)"), "true");
}

}  // namespace
