// The SDK's texts: the language chosen from the preferences or the device, the table resource and
// its failures, the language an earlier client stored, the launch configuration's language lists,
// and results reaching the game in the chosen language.
#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "launch/launch_configration.h"
#include "platform/engine/console.h"
#include "platform/engine/engine.h"
#include "platform/engine/player_prefs.h"
#include "platform/engine/system_info.h"
#include "sdk/adapters/kest_lang_code.h"
#include "sdk/adapters/kest_localization_manager.h"
#include "sdk/adapters/kest_text_code.h"
#include "sdk/adapters/localization_configration.h"
#include "sdk/core/kest_listener_handler.h"
#include "sdk/core/kest_sdk_bridge.h"
#include "sdk/core/kest_sdk_code.h"
#include "tests/sdk/kest_builtin_resources.h"

namespace {

using namespace KestSpace;
using engine::SystemLanguage;
using kest_test::BuiltinResources;
using kest_test::MemoryPrefs;
using L = KestLocalizationManager;

// The first of the three error lines that falling back to the default texts writes. The tests
// compare it byte for byte, followed by a line with the stored code and a line with the device's
// language.
constexpr const char* kUnconfigured = "系统语言或设置的语言为Localization.son文件中未配置的语种，将使用default配置！请检查配置文件。";

// Runs every test on an in-memory preference map and on built-in resources the test writes itself.
// A table written through res takes effect when the component is first made or when
// L::OnUpdateLanguage() or L::SetLanguage() reloads.
class KestLocalizationTest : public ::testing::Test {
protected:
    // The loaded texts, the console and the listener handler are reached through static calls and
    // outlive a single test, so all are emptied here. Without ClearTables() a text loaded by one
    // test could answer a look-up in the next. No table is written at this point; a test does that
    // before its first look-up.
    void SetUp() override {
        engine::Engine::Reset();
        engine::Console::Reset();
        engine::Console::SetEcho(false);
        L::ClearTables();
        KestListenerHandler::Instance().Clear();
        res = std::make_unique<BuiltinResources>();
        prefs = std::make_unique<MemoryPrefs>();
    }
    // The listeners go first, so that nothing the engine does while resetting reaches an object of
    // the finished test. The preferences and resources are released only after the engine and the
    // tables have let go, in the reverse of the order they were made.
    void TearDown() override {
        KestListenerHandler::Instance().Clear();
        engine::Engine::Reset();
        L::ClearTables();
        prefs.reset();
        res.reset();
        engine::Console::Reset();
    }
    // Reads the whole set of device values, changes the language and sets it all again, so the
    // other values stay as they were.
    static void Device(SystemLanguage language) {
        engine::SystemInfoValues v = engine::SystemInfo::Values();
        v.systemLanguage = language;
        engine::SystemInfo::Set(v);
    }
    // Keeps the order in which the errors were written and leaves out other severities, so the log
    // line of a successful load does not count.
    static std::vector<std::string> Errors() {
        std::vector<std::string> out;
        for (const auto& e : engine::Console::Entries())
            if (e.type == engine::LogType::Error) out.push_back(e.text);
        return out;
    }
    // The map behind the preferences, by reference: a test plants a stored language here without
    // the checks and the reload of SetLanguage(). Indexing an absent key adds it with an empty
    // text, so a test that nothing was stored asks empty() instead.
    static std::map<std::string, std::string>& Stored() { return MemoryPrefs::Map(); }
    // Look-ups answer the key itself when there is no text, so "(none)" can only mean that no
    // value at all came back.
    static std::string Text(const char* key) { return L::GetLocalText(std::string(key)).value_or("(none)"); }

    std::unique_ptr<BuiltinResources> res;
    std::unique_ptr<MemoryPrefs> prefs;
};

TEST_F(KestLocalizationTest, TheDeviceLanguageGivesTheCodeWhenNothingIsStored) {
    // Languages without a row of their own, such as Thai and Spanish, give "zh-CN", and so does
    // 999, a number far from the named enumerators, which must not fail.
    const std::pair<SystemLanguage, const char*> rows[] = {
        {SystemLanguage::English, "en"},           {SystemLanguage::French, "fr"},
        {SystemLanguage::German, "de"},            {SystemLanguage::Japanese, "ja"},
        {SystemLanguage::Korean, "ko"},            {SystemLanguage::Russian, "ru"},
        {SystemLanguage::Vietnamese, "vi"},        {SystemLanguage::ChineseTraditional, "zh-TW"},
        {SystemLanguage::ChineseSimplified, "zh-CN"}, {SystemLanguage::Chinese, "zh-CN"},
        {SystemLanguage::Thai, "zh-CN"},           {SystemLanguage::Spanish, "zh-CN"},
        {SystemLanguage::Unknown, "zh-CN"},        {static_cast<SystemLanguage>(999), "zh-CN"},
    };
    EXPECT_EQ(engine::SystemInfo::systemLanguage(), SystemLanguage::English) << "the stand-in's device speaks English";
    for (const auto& [device, code] : rows) {
        SCOPED_TRACE(engine::SystemInfo::SystemLanguageName(device));
        Device(device);
        EXPECT_EQ(KestLangCode::GetSystemLanguage(), code);
        // With nothing stored, GetLanguage() must agree with the device's code in every row.
        EXPECT_EQ(L::GetLanguage(), code);
    }
    // The device is still set to 999 from the last row, which alone would give "zh-CN"; the answer
    // "ko" therefore shows that the stored code comes first.
    Stored()[L::CACHE_LANGUAGE] = "ko";
    EXPECT_EQ(L::GetLanguage(), "ko");
}

TEST_F(KestLocalizationTest, CodesAndTheirValidity) {
    const auto map = KestLangCode::GetLangCodeMap();
    // An assertion that ends the test, since the look-ups below throw on a map that lacks their
    // keys.
    ASSERT_EQ(map.size(), 16u);
    EXPECT_EQ(map.at(KestLangEnum::zh_CN), "zh-CN");
    EXPECT_EQ(map.at(KestLangEnum::en), "en");
    EXPECT_EQ(map.at(KestLangEnum::th), "th");
    EXPECT_EQ(map.at(KestLangEnum::id), "id");
    // The enumerators have fixed numbers, and the last entry's is 116 although the map holds just
    // 16 entries. Code must not treat the number as an index into a list.
    EXPECT_EQ(static_cast<int>(map.rbegin()->first), 116);
    // The strict flag is the answer when case counts, the loose one when it does not: "ZH-tw"
    // fails the first and passes the second. An underscore or a leading blank fails both, so
    // neither is tidied away, and no value is simply invalid.
    struct Row {
        core::NullableString text;
        bool strict, loose;
    };
    const Row rows[] = {{std::string("zh-TW"), true, true}, {std::string("ZH-tw"), false, true}, {std::string("EN"), false, true},
                        {std::string("xx"), false, false},  {std::string(""), false, false},     {std::nullopt, false, false},
                        {std::string("zh_CN"), false, false}, {std::string(" en"), false, false}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text.value_or("(none)"));
        EXPECT_EQ(KestLangCode::IsValid(r.text, true), r.strict);
        EXPECT_EQ(KestLangCode::IsValid(r.text, false), r.loose);
    }
}

TEST_F(KestLocalizationTest, TheChosenLanguageItsFallbackAndRefusedCodes) {
    // The table has to be in place before GetInstance(), which loads the texts when it makes the
    // component.
    res->Write({BuiltinResources::Table(kest_test::DemoLocalizationTable())});
    L* m = L::GetInstance();
    EXPECT_EQ(m, L::GetInstance());
    // Nothing is stored, so the device's English decides.
    EXPECT_EQ(L::LoadedLanguage(), "en");
    EXPECT_EQ(Text("LOGIN_FAIL"), "Login failed");
    EXPECT_TRUE(Errors().empty());
    // The 64 texts are the 63 codes of KestTextCode and "NOT_SUPPORTED", as the test of the demo
    // table counts them; adding an entry changes this line as well.
    EXPECT_TRUE(engine::Console::Contains(engine::LogType::Log, "KestLocalizationManager: the SDK's texts are in \"en\" (64 texts)"));
    // Keys the table lacks, empty and none.
    EXPECT_EQ(Text("NO_SUCH_TEXT"), "NO_SUCH_TEXT");
    EXPECT_EQ(L::GetLocalText(""), "");
    EXPECT_EQ(L::GetLocalText(core::NullableString()), std::nullopt);
    EXPECT_EQ(L::GetLocalText(core::NullableString("NEED_LOGIN")), core::NullableString("Please log in first"));

    // SetLanguage() stores the code and reloads at once: the look-up after it is already Chinese,
    // with no call of OnUpdateLanguage().
    L::SetLanguage("zh-CN");
    EXPECT_EQ(Stored()[L::CACHE_LANGUAGE], "zh-CN");
    EXPECT_EQ(Text("LOGIN_FAIL"), "登录失败");

    // Another case is a valid code, stored as given; the table has no member "EN".
    L::SetLanguage("EN");
    EXPECT_EQ(Stored()[L::CACHE_LANGUAGE], "EN");
    EXPECT_EQ(L::GetLanguage(), "EN");
    // What is stored and what is loaded may differ: GetLanguage() still answers "EN" while the
    // texts in use are the default ones.
    EXPECT_EQ(L::LoadedLanguage(), "default");
    EXPECT_EQ(Errors(), (std::vector<std::string>{kUnconfigured, "缓存语种：EN", "系统语种：English"}));
    EXPECT_EQ(Text("LOGIN_FAIL"), "Login failed") << "the table's default texts";

    // Goes back to a language the table has, then empties the console, so that the lines of this
    // reload are not taken for lines of the refused codes.
    L::SetLanguage("zh-CN");
    engine::Console::Clear();
    // Each code is unknown in any case, so SetLanguage() must leave both the stored "zh-CN" and
    // the loaded texts alone. The empty text is refused too and does not clear the choice.
    for (const char* refused : {"xx", "", "zh_CN", "english"}) {
        SCOPED_TRACE(refused);
        L::SetLanguage(refused);
        EXPECT_EQ(Stored()[L::CACHE_LANGUAGE], "zh-CN");
        EXPECT_EQ(Text("LOGIN_FAIL"), "登录失败");
    }
    EXPECT_TRUE(engine::Console::Entries().empty()) << "a refused code does not even reload";
}

TEST_F(KestLocalizationTest, AStoredLanguageTheTableLacksFallsBackAndStaysStored) {
    res->Write({BuiltinResources::Table(kest_test::DemoLocalizationTable())});
    // The device speaks Thai only to give the third error line a name of its own; the stored "th"
    // is what decides the language here.
    Device(SystemLanguage::Thai);
    Stored()[L::CACHE_LANGUAGE] = "th";
    L::GetInstance();
    EXPECT_EQ(L::LoadedLanguage(), "default");
    EXPECT_EQ(Errors(), (std::vector<std::string>{kUnconfigured, "缓存语种：th", "系统语种：Thai"}));
    // The fallback must not overwrite the choice, so a later table that has "th" would be read in
    // Thai.
    EXPECT_EQ(Stored()[L::CACHE_LANGUAGE], "th");
    EXPECT_EQ(L::GetLanguage(), "th");
    EXPECT_EQ(Text("PAY_CANCEL"), "Payment cancelled");

    // Nothing stored: the device's language, which this table lacks.
    Stored().clear();
    Device(SystemLanguage::English);
    res->Write({BuiltinResources::Table(R"({"A": {"fr": "le A", "default": "the A"}})")});
    engine::Console::Clear();
    // Writing new resources does not change texts already loaded; this call reads the table again.
    L::OnUpdateLanguage();
    // With nothing stored, the second line shows "default string" where a code would stand.
    EXPECT_EQ(Errors(), (std::vector<std::string>{kUnconfigured, "缓存语种：default string", "系统语种：English"}));
    EXPECT_EQ(Text("A"), "the A");
    EXPECT_TRUE(Stored().empty()) << "the fallback stores nothing";
}

TEST_F(KestLocalizationTest, AnEntryWithoutTheLanguageStopsTheReloadThere) {
    res->Write({BuiltinResources::Table(
        R"({"A": {"en": "text A", "default": "A?"}, "B": {"default": "text B"}, "C": {"en": "text C", "default": "C?"}})")});
    // One entry with "en" is enough for the table to count as configured for it, so none of the
    // three fallback lines appear. Entry B then lacks "en", and its default text is not taken in
    // its place: loading ends there, and B and C answer with their keys.
    L::GetInstance();
    EXPECT_EQ(Text("A"), "text A");
    EXPECT_EQ(Text("B"), "B");
    EXPECT_EQ(Text("C"), "C") << "entries after the faulty one are not loaded";
    EXPECT_EQ(Errors(), std::vector<std::string>{
                            "KestLocalizationManager: the entry \"B\" has no text for \"en\"; the table is loaded up to it"});

    // The same with the fallback language, and an entry that is no object or holds a null.
    for (const char* table : {R"({"A": {"fr": "a", "default": "text A"}, "B": {"fr": "b"}, "C": {"default": "text C"}})",
                              R"({"A": {"fr": "a", "default": "text A"}, "B": "text B", "C": {"default": "text C"}})",
                              R"({"A": {"fr": "a", "default": "text A"}, "B": {"default": null}, "C": {"default": "text C"}})"}) {
        SCOPED_TRACE(table);
        // The device speaks English and none of these tables has "en", so each first falls back to
        // "default". A loads, B stops the load in its own way, and C is never reached although its
        // text is sound.
        res->Write({BuiltinResources::Table(table)});
        engine::Console::Clear();
        L::OnUpdateLanguage();
        EXPECT_EQ(Text("A"), "text A");
        EXPECT_EQ(Text("B"), "B");
        EXPECT_EQ(Text("C"), "C");
        EXPECT_EQ(Errors().size(), 4u) << "three for the fallback, one for the entry";
    }
    // A text given as a number is read as its JSON text.
    res->Write({BuiltinResources::Table(R"({"N": {"en": 12.5}})")});
    L::OnUpdateLanguage();
    EXPECT_EQ(Text("N"), "12.5");
}

// Mended: a table that is missing or does not parse leaves every look-up answering its key, with one
// error line naming the resource, instead of failing the SDK's start.
TEST_F(KestLocalizationTest, ATableThatDoesNotParseAnswersEveryKeyWithOneErrorLine) {
    // The start that all four expected lines share. It is built from L::TABLE_PATH, so a changed
    // path needs no change here.
    const std::string named = std::string("KestLocalizationManager: the localisation table \"") + L::TABLE_PATH + "\"";
    struct Row {
        const char* what;
        std::vector<engine::PackAsset> assets;
        std::string error;
    };
    // The first three rows supply a table that cannot be used, and the last supplies only a
    // settings resource, so the table is not found at all. The two cases differ in their error
    // text but not in what look-ups answer.
    const Row rows[] = {
        {"cut short", {BuiltinResources::Table(R"({"LOGIN_FAIL": {"en": "Login)")}, named + " is not a JSON object; every text shows its key"},
        {"a list", {BuiltinResources::Table(R"([{"LOGIN_FAIL": {"en": "Login failed"}}])")}, named + " is not a JSON object; every text shows its key"},
        {"no JSON", {BuiltinResources::Table("\xff\xfe garbage")}, named + " is not a JSON object; every text shows its key"},
        {"missing", {BuiltinResources::Settings("{}")}, named + " is not among the built-in resources; every text shows its key"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Loads a good table first in every row. Otherwise a look-up answering its key would prove
        // nothing, as no text would have been there to drop.
        res->Write({BuiltinResources::Table(kest_test::DemoLocalizationTable())});
        L::OnUpdateLanguage();
        ASSERT_EQ(Text("LOGIN_FAIL"), "Login failed");
        res->Write(row.assets);
        engine::Console::Clear();
        L::OnUpdateLanguage();
        EXPECT_EQ(Text("LOGIN_FAIL"), "LOGIN_FAIL") << "no text of the table before stays";
        EXPECT_EQ(L::GetLocalText(core::NullableString("NEED_LOGIN")), core::NullableString("NEED_LOGIN"));
        // Exactly one line: a table that cannot be read must not also report the language as
        // unconfigured.
        EXPECT_EQ(Errors(), std::vector<std::string>{row.error});
    }
    // The component made on such a table works the same.
    engine::Console::Clear();
    // Up to here only static calls were made. The resources still hold the last row, without a
    // table, so making the component must report that once and not fail.
    L::GetInstance();
    EXPECT_EQ(Errors().size(), 1u);
    EXPECT_EQ(Text("INIT_FAIL"), "INIT_FAIL");
}

TEST_F(KestLocalizationTest, IsConfigedLooksForTheExactMember) {
    // Entry B is a plain text and stands between the other two, so finding "zh-CN" in C shows that
    // an entry which is no object is passed over. A single entry with the language is enough.
    const auto table = nlohmann::ordered_json::parse(R"({"A": {"en": "a"}, "B": "no object", "C": {"zh-CN": "c"}})");
    EXPECT_TRUE(L::IsConfiged(table, "en"));
    EXPECT_TRUE(L::IsConfiged(table, "zh-CN"));
    EXPECT_FALSE(L::IsConfiged(table, "zh-cn"));
    EXPECT_FALSE(L::IsConfiged(table, "default"));
    // A root that is a list answers false and does not throw.
    EXPECT_FALSE(L::IsConfiged(nlohmann::ordered_json::array(), "en"));
}

TEST_F(KestLocalizationTest, TheLanguageAnEarlierClientStoredIsMovedOnce) {
    res->Write({BuiltinResources::Table(kest_test::DemoLocalizationTable())});
    // The old entry lives in the engine's own preferences, the new one in the map behind Stored().
    // Save() puts the old entry in the file, so that the Reload() below can tell a deletion in
    // memory from one that was saved.
    engine::PlayerPrefs::SetString(L::OLD_CACHE_LANGUAGE, "zh-CN");
    engine::PlayerPrefs::Save();
    L::GetInstance();
    EXPECT_EQ(L::LoadedLanguage(), "zh-CN");
    EXPECT_EQ(Text("NEED_LOGIN"), "请先登录");
    EXPECT_EQ(Stored()[L::CACHE_LANGUAGE], "zh-CN");
    EXPECT_FALSE(engine::PlayerPrefs::HasKey(L::OLD_CACHE_LANGUAGE));
    // Reads the saved file again; had the removal not been saved, the old entry would come back
    // here.
    engine::PlayerPrefs::Reload();
    EXPECT_FALSE(engine::PlayerPrefs::HasKey(L::OLD_CACHE_LANGUAGE)) << "dropped from the saved file too";

    // A language stored in the new place wins over an old one, which then goes.
    engine::PlayerPrefs::SetString(L::OLD_CACHE_LANGUAGE, "en");
    // GetLanguage() does the clearing up itself, so it is more than a plain read: here it drops
    // the old "en" and answers the stored "zh-CN".
    EXPECT_EQ(L::GetLanguage(), "zh-CN");
    EXPECT_FALSE(engine::PlayerPrefs::HasKey(L::OLD_CACHE_LANGUAGE));

    // Without a preference store the old entry stays for a later run.
    KestPrefsAccess::GetString = nullptr;
    KestPrefsAccess::SetString = nullptr;
    KestPrefsAccess::DeleteKey = nullptr;
    KestPrefsAccess::HasKey = nullptr;
    engine::PlayerPrefs::SetString(L::OLD_CACHE_LANGUAGE, "ja");
    EXPECT_EQ(L::GetLanguage(), "en");
    EXPECT_TRUE(engine::PlayerPrefs::HasKey(L::OLD_CACHE_LANGUAGE));
}

TEST_F(KestLocalizationTest, TheDemoTableHoldsEveryTextInEachLanguage) {
    const auto table = nlohmann::ordered_json::parse(kest_test::DemoLocalizationTable());
    constexpr auto all = KestTextCode::All();
    std::vector<std::string> keys(all.begin(), all.end());
    keys.push_back("NOT_SUPPORTED");  // the answer of calls a channel does not offer
    EXPECT_EQ(all.size(), 63u);
    EXPECT_EQ(std::string(KestTextCode::CONGIF_FILE_DOWNLOAD_ERROR), "CONGIF_FILE_DOWNLOAD_ERROR");
    for (const std::string& key : keys) {
        SCOPED_TRACE(key);
        // The table is const, and operator[] on a const JSON object needs the key to exist. Both
        // ASSERTs therefore stand before the indexing and end the test on a gap.
        ASSERT_TRUE(table.contains(key));
        for (const char* lang : {"en", "zh-CN", "default"}) {
            ASSERT_TRUE(table[key].contains(lang)) << lang;
            EXPECT_TRUE(table[key][lang].is_string() && !table[key][lang].get<std::string>().empty()) << lang;
        }
    }
    // Every key was found above, so equal sizes, 63 + 1 = 64, leave no room for a further entry.
    EXPECT_EQ(table.size(), keys.size()) << "no entry the SDK never shows";
}

// An interceptor that delivers every result unchanged.
struct PassOn {
    KestListenerHandler::Interception Run(const KestResult& r) { return {true, r}; }
};

// Keeps results in order of arrival. The overload with a code and a text has to exist but records
// nothing, so a result delivered in both forms counts once.
struct GameListener : KestSDKListener {
    std::vector<KestResult> got;
    void OnResult(int, const std::string&) override {}
    void OnResult(const KestResult& r) override { got.push_back(r); }
};

TEST_F(KestLocalizationTest, ResultsReachTheGameInTheChosenLanguage) {
    // The lists are static and shared by the whole test process, so they are filled only if no
    // earlier test has done it.
    if (KestSDKCode::Fail_Code_List.empty()) {
        KestSDKCode::CollectFailCode();
        KestSDKInnerCode::CollectFailCode();
    }
    res->Write({BuiltinResources::Table(kest_test::DemoLocalizationTable())});
    Stored()[L::CACHE_LANGUAGE] = "zh-CN";
    PassOn pass;
    GameListener game;
    auto& h = KestListenerHandler::Instance();
    h.SetInterceptor(KestListenerHandler::Interceptor::Bind(&pass, &PassOn::Run));
    // The handler is given the address of a local object, which is why RemoveListener() ends this
    // test before game goes out of scope.
    h.SetListener(&game);
    // Two keys travel in one result, the data "LOGIN_FAIL" and the error message "NEED_LOGIN", and
    // each must be translated on its own while the error code stays.
    KestSDKBridge::GetInstance()->OnFailPCResult(KestSDKCode::Login_Fail, Error(KestSDKCode::USABLE_MSG, std::string("NEED_LOGIN")),
                                                 std::string("LOGIN_FAIL"));
    KestSDKBridge::GetInstance()->OnPCResult(KestSDKCode::Logout_Suc, "LOGOUT_SUC");
    KestSDKBridge::GetInstance()->OnPCResult(KestSDKCode::Init_Suc, "{\"k\":1}");
    // Three frames of a thirtieth of a second run before the count, so that deliveries made from
    // the frame loop have had their turn.
    for (int i = 0; i < 3; ++i) engine::Engine::RunFrame(1.0f / 30);
    // Ends the test on any other count, since the lines below index got directly.
    ASSERT_EQ(game.got.size(), 3u);
    EXPECT_EQ(game.got[0].DataText(), "登录失败");
    EXPECT_EQ(game.got[0].errRes.errCode, KestSDKCode::USABLE_MSG);
    EXPECT_EQ(game.got[0].errRes.errMsg, core::NullableString("请先登录"));
    EXPECT_EQ(game.got[1].DataText(), "注销成功");
    EXPECT_EQ(game.got[2].DataText(), "{\"k\":1}") << "data that is no key passes unchanged";
    h.RemoveListener(&game);
}

// ---- the launch configuration's languages ----

TEST(LocalizationConfigrationTest, ListsAndLanguageChecks) {
    using XLocalization::LocalizationConfigration;
    LocalizationConfigration c;
    EXPECT_EQ(c.usedLang, "zh-CN");
    EXPECT_EQ(c.langs, std::vector<std::string>{"zh-CN"});
    EXPECT_EQ(c.appInternalLangs, std::vector<std::string>{"zh-CN"});
    EXPECT_EQ(LocalizationConfigration::DefaultLang(), "zh-CN");
    EXPECT_STREQ(LocalizationConfigration::KEY, "Localization");
    EXPECT_TRUE(c.IsUseDefaultLang());

    // Only the two spellings "zh-CN" and "zh-cn" count as the default. This is not a comparison
    // without case, as "ZH-CN" is refused.
    for (const auto& [lang, isDefault] : std::vector<std::pair<const char*, bool>>{
             {"zh-CN", true}, {"zh-cn", true}, {"ZH-CN", false}, {"zh-Cn", false}, {"zh_CN", false}, {"", false}})
        EXPECT_EQ(LocalizationConfigration::IsDefaultLang(lang), isDefault) << lang;

    // Splitting gives "zh-CN", an empty piece and "en". The empty one is dropped, so LangsStr()
    // need not return the text that was set.
    c.SetLangsStr("zh-CN,,en");
    EXPECT_EQ(c.langs, (std::vector<std::string>{"zh-CN", "en"}));
    EXPECT_EQ(c.LangsStr(), "zh-CN,en");
    c.SetLangsStr(",ja, ,");
    EXPECT_EQ(c.langs, (std::vector<std::string>{"ja", " "})) << "only empty pieces go";
    c.SetLangsStr("");
    EXPECT_TRUE(c.langs.empty());
    EXPECT_EQ(c.LangsStr(), "");

    // IsSupport() ignores case, so "en" matches "En". LangsNoDefault() compares exactly and
    // removes one entry: the second of the four goes, while "ZH-CN" and the last "zh-CN" stay.
    c.SetLangsStr("ZH-CN,zh-CN,En,zh-CN");
    EXPECT_TRUE(c.IsSupport("en"));
    EXPECT_TRUE(c.IsSupport("zh-cn"));
    EXPECT_FALSE(c.IsSupport("fr"));
    EXPECT_EQ(c.LangsNoDefault(), (std::vector<std::string>{"ZH-CN", "En", "zh-CN"})) << "the first exact zh-CN only";
    EXPECT_EQ(c.langs.size(), 4u) << "a copy";

    // Setting replaces the list and does not add to it, so the "zh-CN" it held by default is gone.
    c.SetAppInternalLangsStr("en,zh-TW");
    EXPECT_EQ(c.AppInternalLangsStr(), "en,zh-TW");
    EXPECT_TRUE(c.IsIncludedInApp("ZH-tw"));
    EXPECT_FALSE(c.IsIncludedInApp("zh-CN"));
    // The language in use is still "zh-CN", which the new list lacks; "EN" below matches its "en"
    // without regard to case.
    EXPECT_FALSE(c.IsUseIncludedInApp());
    c.usedLang = "EN";
    EXPECT_TRUE(c.IsUseIncludedInApp());
    EXPECT_FALSE(c.IsUseDefaultLang());
    EXPECT_EQ(c.AppInternalLangsNoDefault(), (std::vector<std::string>{"en", "zh-TW"}));
    // Gives the sizes of the lists, not their entries: 4 from the langs set above and 2 from
    // "en,zh-TW".
    EXPECT_EQ(c.ToString(), "LocalizationConfigration{usedLang='EN', langs size=4, appInternalLangs size=2}");
}

TEST(LocalizationConfigrationTest, ReadFromTheLaunchConfigurationPackage) {
    using XLocalization::LocalizationConfigration;
    LaunchConfigrationPakcage package;
    ASSERT_TRUE(package.FromJson(R"({"configrations": [{"type": "XLocalization.LocalizationConfigration", "name": "Localization",
        "value": {"usedLang": "en", "langs": ["zh-CN", "en", "ja"]}}]})"));
    auto* c = package.GetConfigration<LocalizationConfigration>();
    ASSERT_NE(c, nullptr);
    // Looking up by type alone and by type and name must give the same object, not a second one
    // read from the same JSON.
    EXPECT_EQ(c, package.GetConfigration<LocalizationConfigration>(LocalizationConfigration::KEY));
    EXPECT_EQ(c->usedLang, "en");
    EXPECT_EQ(c->LangsNoDefault(), (std::vector<std::string>{"en", "ja"}));
    EXPECT_EQ(c->appInternalLangs, std::vector<std::string>{"zh-CN"}) << "members not named keep their defaults";
}

}  // namespace
