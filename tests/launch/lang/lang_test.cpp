// The language tables: the line format, look-ups, the placeholder, formatting, and the numeric
// look-up through the Lua game's "TryGetLangValue".
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/log.h"
#include "launch/lang.h"
#include "launch/lua/lua_manager.h"
#include "platform/engine/console.h"
#include "platform/engine/engine.h"

namespace {

// A log sink that keeps error lines in arrival order and drops the other three levels, so a test
// can compare the exact list of errors without noise from lower levels.
class Errors : public LoggerUtility {
public:
    void Debug(const std::string&) override {}
    void Info(const std::string&) override {}
    void Warning(const std::string&) override {}
    void Error(const std::string& m) override { lines.push_back(m); }
    std::vector<std::string> lines;
};

class LangTest : public ::testing::Test {
protected:
    // The log and the language tables are static, so each test starts by replacing both. The sink
    // goes in before the level is raised and the tables are reset, so errors from the first fill
    // onwards are caught.
    void SetUp() override {
        errors = std::make_shared<Errors>();
        QuarnCore::Log::Init(errors);
        QuarnCore::Log::Level = QuarnCore::Log::LogLevel::All;
        Lang::Reset();
    }
    // Passing nullptr takes the sink out of the static logger; otherwise later tests in the
    // process would still log into this fixture's list.
    void TearDown() override {
        Lang::Reset();
        QuarnCore::Log::Init(nullptr);
        QuarnCore::Log::Level = QuarnCore::Log::LogLevel::Off;
    }
    // Counts lines, not hits: the comparison yields 0 or 1 per line, so a line that holds the text
    // twice still adds one.
    int Logged(const std::string& part) const {
        int n = 0;
        for (const auto& l : errors->lines) n += l.find(part) != std::string::npos;
        return n;
    }
    std::shared_ptr<Errors> errors;
};

}  // namespace

// Each row is one rule of the format. The line is trimmed at both ends and the key before its "=",
// but a space after "=" belongs to the value: "  title = Hello" gives " Hello". In "only
// backslash-n" the text a\tb\\nc keeps \t as two characters, while the last backslash and the n
// become a line break, leaving one backslash before it. A repeated key keeps its first value.
TEST_F(LangTest, LineFormat) {
    struct Case {
        const char* name;
        std::string text;
        std::map<std::string, std::string> table;
        std::vector<std::string> logged;  // one error line each, in this order
    } cases[] = {
        {"LF", "a=1\nb=2\n", {{"a", "1"}, {"b", "2"}}, {}},
        {"CR LF", "a=1\r\nb=2\r\n", {{"a", "1"}, {"b", "2"}}, {}},
        {"second = stays", "a=b=c", {{"a", "b=c"}}, {}},
        {"empty value", "k=", {{"k", ""}}, {}},
        {"empty key", "=x", {{"", "x"}}, {}},
        {"comment", "   // a comment = here\n//x=1\n\n   \t\nk=v", {{"k", "v"}}, {}},
        {"inner spaces", "k // n=1", {{"k // n", "1"}}, {}},
        {"trim and escape", "  title = Hello\\nWorld  ", {{"title", " Hello\nWorld"}}, {}},
        {"only backslash-n", "k=a\\tb\\\\nc", {{"k", "a\\tb\\\nc"}}, {}},
        {"repeated key", "k=1\nk=2", {{"k", "1"}}, {"配置出错，已经包含Key为k的文本配置！"}},
        {"no =", "k\nok=1", {{"ok", "1"}}, {"配置出错:k"}},
        {"Chinese", "标题 = 你好 🌏\u3000", {{"标题", " 你好 🌏"}}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        errors->lines.clear();
        Lang::Dic dic;
        Lang::ParsetLang(c.text, dic);
        // Copied into an ordered map so that the comparison does not depend on the type or order
        // of Dic.
        const std::map<std::string, std::string> got(dic.begin(), dic.end());
        EXPECT_EQ(got, c.table);
        // Must stop the test on a mismatch, because the loop below indexes the logged lines by the
        // expected count.
        ASSERT_EQ(errors->lines.size(), c.logged.size());
        // rfind with position 0 is a prefix test, so a message may carry more text after the
        // expected part.
        for (std::size_t i = 0; i < c.logged.size(); ++i)
            EXPECT_EQ(errors->lines[i].rfind("Error:" + c.logged[i], 0), 0u) << errors->lines[i];
    }
}

// There are two separate tables: get and IsExistLanguagePackageKey read the package table, the
// other calls the language table. A miss in either gives "(key)cannot find" rather than an empty
// string, even before the first fill.
TEST_F(LangTest, PlaceholderBeforeAnyFillAndLookUps) {
    EXPECT_EQ(Lang::get("a"), "(a)cannot find");
    EXPECT_EQ(Lang::getLang("a"), "(a)cannot find");
    EXPECT_EQ(Lang::getLangValue("title"), "(title)cannot find");
    EXPECT_FALSE(Lang::IsExistLanguageKey("a"));
    EXPECT_FALSE(Lang::IsExistLanguagePackageKey("a"));

    Lang::InitLanguage("title=Hi {0}, {1:D3} {{x}}\nplain=50%");
    Lang::InitLanguagePackage("pkg=Level {0}");
    EXPECT_TRUE(Lang::IsExistLanguageKey("title"));
    EXPECT_FALSE(Lang::IsExistLanguageKey("Title"));  // exact keys
    EXPECT_FALSE(Lang::IsExistLanguagePackageKey("title"));
    // D3 pads 7 to "007", and the doubled braces come out as single ones.
    EXPECT_EQ(Lang::getLang("title", {core::Value(std::string("Ann")), core::Value(7)}), "Hi Ann, 007 {x}");
    // getLangValue hands back the stored text unformatted, so placeholders and doubled braces are
    // still in it.
    EXPECT_EQ(Lang::getLangValue("title"), "Hi {0}, {1:D3} {{x}}");
    EXPECT_EQ(Lang::get("pkg", {core::Value(3)}), "Level 3");
    EXPECT_EQ(Lang::getLang("plain"), "50%");
    EXPECT_EQ(Lang::get("title"), "(title)cannot find");
}

// Within one text the first value of a key wins, but a new fill replaces the whole table: "b"
// becomes 3 and "a" is gone.
TEST_F(LangTest, SecondFillDropsOldKeys) {
    Lang::InitLanguage("a=1\nb=2");
    Lang::InitLanguage("b=3");
    EXPECT_FALSE(Lang::IsExistLanguageKey("a"));
    EXPECT_EQ(Lang::getLang("a"), "(a)cannot find");
    EXPECT_EQ(Lang::getLang("b"), "3");
}

// A text that does not format with the arguments given is shown as it is, with one log line.
TEST_F(LangTest, TextsThatDoNotFormatAreShownUnformatted) {
    // "two" fails with one argument because {1} has none, and with no arguments because {0} has
    // none. The other two hold a lone brace. The row without arguments for "brace" shows that
    // formatting is attempted even when nothing is passed.
    Lang::InitLanguage("two=A {0} B {1}\nbrace=a { b\nclose=a } b");
    struct Case {
        const char* key;
        core::ValueArray args;
        const char* shown;
    } cases[] = {{"two", {core::Value(1)}, "A {0} B {1}"}, {"two", {}, "A {0} B {1}"}, {"brace", {}, "a { b"}, {"close", {core::Value(1)}, "a } b"}};
    for (const Case& c : cases) {
        errors->lines.clear();
        EXPECT_EQ(Lang::getLang(c.key, c.args), c.shown) << c.key;
        EXPECT_EQ(errors->lines.size(), 1u) << c.key;
        EXPECT_EQ(Logged(std::string("\"") + c.key + "\" does not format"), 1) << c.key;
    }
}

class LangLuaTest : public LangTest {
protected:
    // The base part runs first so that errors from starting Lua reach the sink. The quitting flag
    // is static and is cleared before Instance() is asked for the host. A failed assertion here
    // keeps the test body from running with a null host.
    void SetUp() override {
        LangTest::SetUp();
        engine::Engine::Reset();
        engine::Console::Reset();
        engine::Console::SetEcho(false);
        LuaManager::mApplicationIsQuitting = false;
        host = LuaManager::Instance();
        ASSERT_TRUE(host && host->luaEnv);
    }
    // The base part runs last, so the error sink stays installed while the engine and its objects
    // go down. The flag and the ending hook are static and would otherwise reach the next test.
    void TearDown() override {
        engine::Engine::Reset();
        LuaManager::mApplicationIsQuitting = false;
        LuaManager::OnEnvironmentEnding = nullptr;
        engine::Console::Reset();
        LangTest::TearDown();
    }
    // Not owned: it comes from LuaManager::Instance() and the fixture does not delete it.
    LuaManager* host = nullptr;
};

TEST_F(LangLuaTest, NumericKeysThroughTheScriptsFunction) {
    std::string value = "preset";
    Lang::TryGetLanguageValue(5, value, {});
    EXPECT_EQ(value, "preset");  // not defined yet: looked for again next time
    EXPECT_TRUE(Lang::GetFunc.IsNone());
    host->SafeDoString("function TryGetLangValue(key, args) return 'text ' .. key .. ' ' .. #args .. ' ' .. tostring(args[1]) end");
    value.clear();
    // The arguments arrive in the script as one table counted from 1, so key 42 with "x" gives
    // #args 1 and args[1] "x".
    Lang::TryGetLanguageValue(42, value, {core::Value(std::string("x"))});
    EXPECT_EQ(value, "text 42 1 x");
    EXPECT_FALSE(Lang::GetFunc.IsNone());
    // Found once, it stays: a new global does not replace it.
    host->SafeDoString("function TryGetLangValue(key) return 'other' end");
    Lang::TryGetLanguageValue(1, value, {});
    // An empty argument list still arrives as a table: #args is 0 and args[1] is nil. A nil table
    // would have raised an error in the script.
    EXPECT_EQ(value, "text 1 0 nil");
}

// The found function belongs to the environment: restart and disposal forget it.
TEST_F(LangLuaTest, RestartAndDisposeForgetTheFunction) {
    host->SafeDoString("function TryGetLangValue(key) return 'v' .. key end");
    std::string value;
    Lang::TryGetLanguageValue(1, value, {});
    ASSERT_EQ(value, "v1");
    host->Restart();
    EXPECT_TRUE(Lang::GetFunc.IsNone());
    value = "kept";
    Lang::TryGetLanguageValue(2, value, {});
    EXPECT_EQ(value, "kept");  // the scripts' globals were wiped with the restart
    host->SafeDoString("function TryGetLangValue(key) return 'w' .. key end");
    // The miss just before was not remembered, so a function defined after the restart is found on
    // the next call.
    Lang::TryGetLanguageValue(3, value, {});
    EXPECT_EQ(value, "w3");
    host->Dispose();
    EXPECT_TRUE(Lang::GetFunc.IsNone());
    value = "after";
    Lang::TryGetLanguageValue(4, value, {});
    // After disposal a look-up has no environment to ask; it leaves the caller's value as it was.
    EXPECT_EQ(value, "after");
}
