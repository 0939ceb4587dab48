// The SDK settings asset: updates from a JSON text field by field with their console lines, the
// channel arguments, the JSON written out, and the asset loaded from the built-in resources.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/engine/application.h"
#include "platform/engine/console.h"
#include "platform/engine/engine.h"
#include "sdk/adapters/kest_config_manager.h"
#include "tests/sdk/kest_builtin_resources.h"

namespace {

using Env = KestConfigScriptable::WxEnvType;
using Json = nlohmann::ordered_json;

// Gives the texts of one log type in the order they were written. Tests compare the whole list, so
// an extra, missing or moved line fails as well as a wrong one.
std::vector<std::string> Lines(engine::LogType type) {
    std::vector<std::string> out;
    for (const auto& e : engine::Console::Entries())
        if (e.type == type) out.push_back(e.text);
    return out;
}

// The line for an absent key, written as information and not as a warning. It names the bare key
// even inside a section: "appId", not "taConfig.appId".
std::string NotFound(const std::string& key) { return "[Config] Field " + key + " not found in JS config, keeping default value"; }

// The manager keeps its loaded asset in static state, so it is unloaded after each test. A failed
// test prints the console first, because the reset that follows would wipe the lines that explain
// it.
class KestSettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Engine::Reset();
        engine::Console::Reset();
        engine::Console::SetEcho(false);
    }
    void TearDown() override {
        if (HasFailure())
            for (const auto& e : engine::Console::Entries()) std::printf("  | %s\n", e.text.c_str());
        KestConfigManager::Unload();
        engine::Engine::Reset();
        engine::Console::Reset();
    }
};

// Complete taConfig and miniGame sections, which rows add to their own members.
constexpr const char* kRest = R"("taConfig": {"appId": "a", "serverUrl": "s", "enableLog": true,
                                                "autoTrack": {"appShow": true, "appHide": true}},
                                  "miniGame": {"wxPay": {"env": 0, "ios_pay_app_id": "i", "ios_pay_url": "u",
                                                         "wx_pay_zone_id": "z", "wx_pay_offer_id": "o"}})";

// Each row feeds one text to a fresh asset and checks three things: the fields, the warnings and
// the information lines. The rule behind the rows is that a bad or missing value costs one line
// and leaves its field at the default, while the remaining fields are still read.
TEST_F(KestSettingsTest, UpdatesFieldByFieldWithTheirLines) {
    struct Row {
        const char* what;
        std::string json;
        std::function<void(const KestConfigScriptable&)> check;
        std::vector<std::string> warnings;  // every warning line, in order
        std::vector<std::string> infos;     // every information line, in order
    };
    // The top-level keys that are still missing when just the domain is given, in the order in
    // which the update looks for them.
    const std::vector<std::string> allButDomain = {NotFound("roleDomain"), NotFound("channelId"), NotFound("isLandscape"),
                                                   NotFound("enableSuggestionDialogs"), NotFound("inHouse"),
                                                   NotFound("autoGenerateConfigJs")};
    // The row's members beside complete taConfig and miniGame sections, which then add no lines.
    auto only = [](const std::string& members) { return "{" + members + ", " + kRest + "}"; };
    // The lines for a text that names no top-level field. The two sections are not in the list,
    // because a missing section gives a warning instead.
    const std::vector<std::string> noneButRest = {NotFound("domain"), NotFound("roleDomain"), NotFound("channelId"),
                                                  NotFound("isLandscape"), NotFound("enableSuggestionDialogs"),
                                                  NotFound("inHouse"), NotFound("autoGenerateConfigJs")};
    // The full list without one key: infosBut("isLandscape") leaves six of the seven lines. Such a
    // key gives no not-found line even when its value is refused, since it was present.
    auto infosBut = [&](const std::string& key) {
        std::vector<std::string> v;
        for (const std::string& l : noneButRest)
            if (l != NotFound(key)) v.push_back(l);
        return v;
    };
    const Row rows[] = {
        {"only a domain: six not-found lines and the two section warnings",
         R"({"domain": "https://sdk.example"})",
         [](const KestConfigScriptable& c) {
             EXPECT_EQ(c.domain, "https://sdk.example");
             // A field the text does not name keeps its default; isLandscape starts as true, which
             // makes a wrongly cleared flag visible.
             EXPECT_EQ(c.roleDomain, KestConfigScriptable::DevelopmentServer());
             EXPECT_TRUE(c.isLandscape);
         },
         {"[Config] taConfig not found in JS config", "[Config] miniGame not found in JS config"},
         allButDomain},
        {"isLandscape as the text False", only(R"("isLandscape": "False")"),
         [](const KestConfigScriptable& c) { EXPECT_FALSE(c.isLandscape); }, {}, infosBut("isLandscape")},
        {"isLandscape as the number 0 is a mismatch", only(R"("isLandscape": 0)"),
         [](const KestConfigScriptable& c) { EXPECT_TRUE(c.isLandscape); },
         {"[Config] Type mismatch for isLandscape. Expected Boolean, got Int64"}, infosBut("isLandscape")},
        {"inHouse as TRUE; a text that is no boolean is a mismatch", only(R"("inHouse": "TRUE", "enableSuggestionDialogs": "yes")"),
         [](const KestConfigScriptable& c) {
             // Texts are accepted for a boolean when they spell true or false in whatever case:
             // "False" above, "TRUE" here. "yes" is neither, so the field keeps its false and a
             // mismatch is reported.
             EXPECT_TRUE(c.inHouse);
             EXPECT_FALSE(c.enableSuggestionDialogs);
         },
         {"[Config] Type mismatch for enableSuggestionDialogs. Expected Boolean, got String"},
         {NotFound("domain"), NotFound("roleDomain"), NotFound("channelId"), NotFound("isLandscape"),
          NotFound("autoGenerateConfigJs")}},
        {"numbers and booleans become text; a list does not",
         only(R"("channelId": 7, "domain": true, "roleDomain": 1.5, "isLandscape": [1])"),
         [](const KestConfigScriptable& c) {
             // Text fields accept simple values: 7 becomes "7", 1.5 becomes "1.5" and true becomes
             // "True" with a capital. The list given for isLandscape is reported by its type and
             // ignored.
             EXPECT_EQ(c.channelId, "7");
             EXPECT_EQ(c.domain, "True");
             EXPECT_EQ(c.roleDomain, "1.5");
         },
         {"[Config] Type mismatch for isLandscape. Expected Boolean, got List"},
         {NotFound("enableSuggestionDialogs"), NotFound("inHouse"), NotFound("autoGenerateConfigJs")}},
        {"a text field given an object", only(R"("channelId": {"a": 1}, "domain": -9007199254740993)"),
         [](const KestConfigScriptable& c) {
             // The default channel: an object cannot become text, so the field is untouched.
             EXPECT_EQ(c.channelId, "1");
             // The number is -(2^53 + 1), which a double cannot hold; a detour through one would
             // end in 992 instead of 993.
             EXPECT_EQ(c.domain, "-9007199254740993") << "64-bit integers keep every digit";
         },
         {"[Config] Type mismatch for channelId. Expected String, got Dictionary"},
         {NotFound("roleDomain"), NotFound("isLandscape"), NotFound("enableSuggestionDialogs"), NotFound("inHouse"),
          NotFound("autoGenerateConfigJs")}},
        {"a null keeps the field", only(R"("domain": null, "autoGenerateConfigJs": null)"),
         [](const KestConfigScriptable& c) {
             // A null counts as present but unusable: it gets a warning of its own and no
             // not-found line, and the field is kept.
             EXPECT_EQ(c.domain, KestConfigScriptable::DevelopmentServer());
             EXPECT_TRUE(c.autoGenerateConfigJs);
         },
         {"[Config] Failed to update domain: the value is null", "[Config] Failed to update autoGenerateConfigJs: the value is null"},
         {NotFound("roleDomain"), NotFound("channelId"), NotFound("isLandscape"), NotFound("enableSuggestionDialogs"),
          NotFound("inHouse")}},
        {"the analytics settings, without autoTrack",
         R"({"taConfig": {"appId": "ta1", "serverUrl": "https://ta", "enableLog": "true"}, "miniGame": {}})",
         [](const KestConfigScriptable& c) {
             EXPECT_EQ(c.taConfig.APP_ID, "ta1");
             EXPECT_EQ(c.taConfig.SERVER_URL, "https://ta");
             // The text "true" is taken for a boolean inside a section too. Without autoTrack both
             // tracking flags stay false, and the missing group is reported by one warning with
             // its dotted name, not by a line for each flag.
             EXPECT_TRUE(c.taConfig.ENABLE_LOG);
             EXPECT_FALSE(c.taConfig.AUTO_TRACK_APP_SHOW);
         },
         {"[Config] taConfig.autoTrack not found in JS config", "[Config] wxPay not found in miniGame config"},
         noneButRest},
        {"a taConfig and a miniGame that are no objects count as missing", R"({"taConfig": "x", "miniGame": 3})",
         [](const KestConfigScriptable& c) { EXPECT_EQ(c.taConfig.APP_ID, ""); },
         {"[Config] taConfig not found in JS config", "[Config] miniGame not found in JS config"}, noneButRest},
        {"autoTrack's two flags and a missing appId",
         R"({"taConfig": {"serverUrl": "s", "enableLog": false, "autoTrack": {"appShow": true, "appHide": "TRUE"}}, "miniGame": {"wxPay": {"env": "release"}}})",
         [](const KestConfigScriptable& c) {
             EXPECT_TRUE(c.taConfig.AUTO_TRACK_APP_SHOW);
             EXPECT_TRUE(c.taConfig.AUTO_TRACK_APP_HIDE);
             // Names of the environment are matched without regard to case: "release" here,
             // "RELEASE" in the next row.
             EXPECT_EQ(c.miniGame.wxPay.ENV, Env::RELEASE);
             // The payment texts are optional and start without a value, so an absent key is not
             // the same as an empty text.
             EXPECT_EQ(c.miniGame.wxPay.IOS_PAY_APP_ID, std::nullopt);
         },
         {},
         [&] {
             // The lines follow the path of the update: the top-level keys, then taConfig's, then
             // wxPay's.
             std::vector<std::string> v = noneButRest;
             v.push_back(NotFound("appId"));
             for (const char* k : {"ios_pay_app_id", "ios_pay_url", "wx_pay_zone_id", "wx_pay_offer_id"}) v.push_back(NotFound(k));
             return v;
         }()},
        {"env RELEASE by name", R"({"miniGame": {"wxPay": {"env": "RELEASE", "ios_pay_app_id": 12, "ios_pay_url": "u", "wx_pay_zone_id": "z", "wx_pay_offer_id": "o"}}})",
         [](const KestConfigScriptable& c) {
             EXPECT_EQ(c.miniGame.wxPay.ENV, Env::RELEASE);
             // A number becomes text for the optional fields as well, 12 giving "12".
             EXPECT_EQ(c.miniGame.wxPay.IOS_PAY_APP_ID, std::optional<std::string>("12"));
             EXPECT_EQ(c.miniGame.wxPay.WX_PAY_OFFER_ID, std::optional<std::string>("o"));
         },
         {"[Config] taConfig not found in JS config"}, noneButRest},
        {"env by number", R"({"miniGame": {"wxPay": {"env": 1}}})",
         [](const KestConfigScriptable& c) { EXPECT_EQ(c.miniGame.wxPay.ENV, Env::RELEASE); },
         {"[Config] taConfig not found in JS config"},
         [&] {
             // Only env is given in wxPay, so its four text fields are each reported. taConfig is
             // missing as a whole and costs one warning, with no lines for its members.
             std::vector<std::string> v = noneButRest;
             for (const char* k : {"ios_pay_app_id", "ios_pay_url", "wx_pay_zone_id", "wx_pay_offer_id"}) v.push_back(NotFound(k));
             return v;
         }()},
        {"env names no member, or numbers none, or is of another type",
         R"({"miniGame": {"wxPay": {"env": "prod", "ios_pay_app_id": "a", "ios_pay_url": "b", "wx_pay_zone_id": "c", "wx_pay_offer_id": "d"}}})",
         [](const KestConfigScriptable& c) {
             // "prod" matches no member, so the environment stays at its default, DEBUG, instead
             // of taking a nearest match.
             EXPECT_EQ(c.miniGame.wxPay.ENV, Env::DEBUG);
             EXPECT_EQ(c.miniGame.wxPay.IOS_PAY_URL, std::optional<std::string>("b")) << "the other fields are still read";
         },
         {"[Config] taConfig not found in JS config", "[Config] Failed to update env: \"prod\" names no member of WxEnvType"},
         noneButRest},
        {"env 2", R"({"taConfig": {}, "miniGame": {"wxPay": {"env": 2}}})",
         [](const KestConfigScriptable& c) { EXPECT_EQ(c.miniGame.wxPay.ENV, Env::DEBUG); },
         {"[Config] taConfig.autoTrack not found in JS config",
          "[Config] Failed to update env: 2 is the number of no member of WxEnvType"},
         [&] {
             // An empty taConfig is present, so its three plain fields get information lines while
             // the absent autoTrack gets a warning. The 2 is refused because the members have the
             // numbers 0 and 1.
             std::vector<std::string> v = noneButRest;
             for (const char* k : {"appId", "serverUrl", "enableLog", "ios_pay_app_id", "ios_pay_url", "wx_pay_zone_id", "wx_pay_offer_id"})
                 v.push_back(NotFound(k));
             return v;
         }()},
        {"env 1.0; autoTrack given a number and a null", R"({"miniGame": {"wxPay": {"env": 1.0}}, "taConfig": {"autoTrack": {"appShow": 1, "appHide": null}}})",
         [](const KestConfigScriptable& c) { EXPECT_EQ(c.miniGame.wxPay.ENV, Env::DEBUG); },
         {"[Config] Type mismatch for appShow. Expected Boolean, got Int64", "[Config] Failed to update appHide: the value is null",
          "[Config] Type mismatch for env. Expected WxEnvType, got Double"},
         [&] {
             // 1.0 is refused although it equals 1, because the type of the JSON value decides and
             // not its amount. The text puts miniGame first, yet taConfig's warnings come first:
             // the order is that of the update, not of the text.
             std::vector<std::string> v = noneButRest;
             for (const char* k : {"appId", "serverUrl", "enableLog", "ios_pay_app_id", "ios_pay_url", "wx_pay_zone_id", "wx_pay_offer_id"})
                 v.push_back(NotFound(k));
             return v;
         }()},
        {"a text that is no JSON object writes nothing", "[1, 2]",
         [](const KestConfigScriptable& c) { EXPECT_EQ(c.channelId, "1"); },
         {"[Config] Failed to update the config: the JS config is not a JSON object"}, {}},
        {"a text that is no JSON at all", "{\"domain\": ",
         [](const KestConfigScriptable& c) { EXPECT_EQ(c.domain, KestConfigScriptable::DevelopmentServer()); },
         {"[Config] Failed to update the config: the JS config is not a JSON object"}, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Starts the row with an empty console, as the lists below are compared in full and lines
        // of the previous row would count.
        engine::Console::Clear();
        KestConfigScriptable c;
        c.UpdateFromJSON(row.json);
        row.check(c);
        EXPECT_EQ(Lines(engine::LogType::Warning), row.warnings);
        EXPECT_EQ(Lines(engine::LogType::Log), row.infos);
        // Bad input gives warnings at most, even when the text is no JSON; in that case one
        // warning is the whole output and no not-found lines follow.
        EXPECT_TRUE(Lines(engine::LogType::Error).empty());
        EXPECT_TRUE(c.channelArgs.empty()) << "channelArgs is not read by UpdateFromJSON";
    }
}

TEST_F(KestSettingsTest, ToJsonKeepsTheMemberOrderAndReadsBack) {
    // ToJson writes the application's version as mini_game_version, so a known value is set before
    // the first call.
    engine::Application::SetVersion("2.4.6");
    KestConfigScriptable fresh;
    // Filled in so that the search below proves the member is left out; with an empty key it would
    // prove nothing.
    fresh.realNameSignKey = "R3alNameKey19Chars0";
    const std::string text = fresh.ToJson();
    EXPECT_EQ(text.find("R3alNameKey19Chars0"), std::string::npos) << "the signing key never leaves the asset";
    // The ordered JSON type keeps members as they were written. The plain one would sort them by
    // name, and the comparison of the key list would say nothing about ToJson.
    const Json j = Json::parse(text);
    std::vector<std::string> keys;
    for (const auto& [k, v] : j.items()) keys.push_back(k);
    EXPECT_EQ(keys, (std::vector<std::string>{"domain", "roleDomain", "channelId", "isLandscape", "enableSuggestionDialogs",
                                              "inHouse", "taConfig", "autoGenerateConfigJs", "channelArgs", "miniGame",
                                              "mini_game_version", "KestSDK_version"}));
    // No arguments are written as an empty list, not as null and not by leaving the member out.
    EXPECT_EQ(j["channelArgs"], Json::array());
    // The environment goes out as its number, 0 for DEBUG and 1 for RELEASE.
    EXPECT_EQ(j["miniGame"]["wxPay"]["ENV"], 0);
    EXPECT_TRUE(j["miniGame"]["wxPay"]["IOS_PAY_APP_ID"].is_null()) << "the mini-game texts are none by default";
    // Comparing the dumped text pins the names, the nesting and the order at once: the flat fields
    // of the asset are written in the form UpdateFromJSON reads, with the two flags under
    // autoTrack.
    EXPECT_EQ(j["taConfig"].dump(),
              R"({"appId":"","serverUrl":"","enableLog":false,"autoTrack":{"appShow":false,"appHide":false}})");
    EXPECT_EQ(j["mini_game_version"], "2.4.6");
    EXPECT_EQ(j["KestSDK_version"], "1.0.5");
    EXPECT_EQ(j["domain"], KestConfigScriptable::DevelopmentServer());
    EXPECT_EQ(j["channelId"], "1");
    EXPECT_EQ(j["isLandscape"], true);
    EXPECT_EQ(j["autoGenerateConfigJs"], true);

    // Every field set away from its default, read back into a fresh asset.
    KestConfigScriptable set;
    // The Chinese characters show that text beyond ASCII survives being written and read back.
    set.domain = "https://d.example/中文";
    set.roleDomain = "https://r.example";
    set.channelId = "107";
    set.isLandscape = false;
    set.enableSuggestionDialogs = true;
    set.inHouse = true;
    // Filled by position, in the order of the struct's members: app id, server address, log flag,
    // then the two tracking flags.
    set.taConfig = {"app", "https://ta.example", true, true, true};
    set.autoGenerateConfigJs = false;
    set.miniGame.wxPay = {Env::RELEASE, "ios-app", "https://pay.example", "zone", "offer"};
    // Both ends are tried: an asset made of defaults and one with changed values. With the
    // defaults alone, a field that is never read back would go unnoticed.
    for (KestConfigScriptable* source : {&fresh, &set}) {
        const std::string written = source->ToJson();
        // Read into a fresh asset: every field the update reads comes back. The mini-game's are
        // written upper-case and read lower-case, so they keep the fresh asset's values.
        KestConfigScriptable back;
        back.UpdateFromJSON(written);
        Json a = Json::parse(back.ToJson()), b = Json::parse(written);
        // Compared with a default asset and not with the source: for `set`, whose environment is
        // RELEASE, the two differ. The section is then taken out of both sides so that the rest
        // can be compared as a whole.
        EXPECT_EQ(a["miniGame"], Json::parse(KestConfigScriptable().ToJson())["miniGame"]);
        a.erase("miniGame");
        b.erase("miniGame");
        EXPECT_EQ(a, b);
        // Read into the asset itself: nothing changes.
        source->UpdateFromJSON(written);
        // The texts are compared exactly, so reading an asset's own output must leave even the
        // mini-game's values alone. The check on ENV after the loop shows this for RELEASE, which
        // would be 0 had it been reset.
        EXPECT_EQ(source->ToJson(), written);
    }
    EXPECT_EQ(Json::parse(set.ToJson())["miniGame"]["wxPay"]["ENV"], 1);
    EXPECT_EQ(set.miniGame.wxPay.IOS_PAY_APP_ID, std::optional<std::string>("ios-app"));
}

// The calls go from refused to accepted input on one asset, so the argument set at the start shows
// which calls leave the list alone and which replace it.
TEST_F(KestSettingsTest, ChannelArgumentsFromAParsedObject) {
    KestConfigScriptable c;
    c.channelArgs = {{"kept", "1"}};
    // Without a channelArgs member the list is kept and an information line is written.
    c.UpdateChannelArgs(Json::parse(R"({"other": 1})"));
    // A single object in place of the list is a wrong format: this gives a warning, and the list
    // is kept again.
    c.UpdateChannelArgs(Json::parse(R"({"channelArgs": {"key": "a", "value": "b"}})"));
    ASSERT_EQ(c.channelArgs.size(), 1u);
    EXPECT_EQ(c.channelArgs[0].key, "kept");
    // Of five entries two survive. The one without a value, the bare 5 and the one with a null
    // value are dropped without a line; 7 and true become "7" and "True". The accepted entries
    // replace the old list, so "kept" is gone.
    c.UpdateChannelArgs(Json::parse(
        R"({"channelArgs": [{"key": "appkey", "value": "k1"}, {"key": "only"}, 5, {"key": 7, "value": true}, {"key": "n", "value": null}]})"));
    ASSERT_EQ(c.channelArgs.size(), 2u);
    EXPECT_EQ(c.channelArgs[0].key, "appkey");
    EXPECT_EQ(c.channelArgs[0].value, "k1");
    EXPECT_EQ(c.channelArgs[1].key, "7");
    EXPECT_EQ(c.channelArgs[1].value, "True");
    // The count in the line is that of the accepted entries, 2, not of the five given.
    EXPECT_EQ(Lines(engine::LogType::Log),
              (std::vector<std::string>{"[Config] ChannelArgs not found, keeping default", "[Config] Updated 2 channel arguments"}));
    EXPECT_EQ(Lines(engine::LogType::Warning), std::vector<std::string>{"[Config] ChannelArgs has invalid format"});
    const Json out = Json::parse(c.ToJson());
    EXPECT_EQ(out["channelArgs"].dump(), R"([{"key":"appkey","value":"k1"},{"key":"7","value":"True"}])");
    // An empty list is valid input and clears the arguments, unlike a missing member, which keeps
    // them.
    c.UpdateChannelArgs(Json::parse(R"({"channelArgs": []})"));
    EXPECT_TRUE(c.channelArgs.empty());
}

// Covers the loading path: the resources are written, the manager is unloaded, and the next
// Instance reads the asset.
TEST_F(KestSettingsTest, TheManagerLoadsTheBuiltInAssetOnce) {
    kest_test::BuiltinResources res;
    // The stored asset uses the fields' own names, flat and upper-case, such as APP_ID and
    // AUTO_TRACK_APP_SHOW. The config text for UpdateFromJSON has appId and a nested autoTrack
    // instead, so the two forms cannot be swapped.
    res.Write({kest_test::BuiltinResources::Settings(R"({
        "domain": "https://sdk.built", "channelId": "42", "isLandscape": false, "enableSuggestionDialogs": true,
        "taConfig": {"APP_ID": "ta-app", "SERVER_URL": "https://ta.built", "ENABLE_LOG": true, "AUTO_TRACK_APP_SHOW": true},
        "channelArgs": [{"key": "appkey", "value": "v"}],
        "miniGame": {"wxPay": {"ENV": 1, "WX_PAY_ZONE_ID": "zone"}},
        "realNameSignKey": "R3alNameKey19Chars0"})")});
    // Comes after the asset is written and before Instance: an asset loaded earlier would
    // otherwise still be in use.
    KestConfigManager::Unload();
    KestConfigManager& m = KestConfigManager::Instance();
    const KestConfigScriptable& c = *m.GetConfig();
    EXPECT_EQ(c.domain, "https://sdk.built");
    EXPECT_EQ(c.roleDomain, KestConfigScriptable::DevelopmentServer()) << "fields the asset does not name keep their defaults";
    EXPECT_EQ(c.channelId, "42");
    EXPECT_FALSE(c.isLandscape);
    EXPECT_TRUE(c.enableSuggestionDialogs);
    EXPECT_TRUE(c.autoGenerateConfigJs);
    EXPECT_EQ(c.taConfig.APP_ID, "ta-app");
    EXPECT_TRUE(c.taConfig.AUTO_TRACK_APP_SHOW);
    // Its neighbour is named in the asset and this one is not, so defaults are kept field by field
    // inside a section as well.
    EXPECT_FALSE(c.taConfig.AUTO_TRACK_APP_HIDE);
    ASSERT_EQ(c.channelArgs.size(), 1u);
    EXPECT_EQ(c.channelArgs[0].value, "v");
    EXPECT_EQ(c.miniGame.wxPay.ENV, Env::RELEASE);
    EXPECT_EQ(c.miniGame.wxPay.WX_PAY_ZONE_ID, std::optional<std::string>("zone"));
    // The key is read from the asset and is there for the code that needs it, but the two JSON
    // texts checked below must not contain it.
    EXPECT_EQ(c.realNameSignKey, "R3alNameKey19Chars0");
    EXPECT_TRUE(engine::Console::Contains(engine::LogType::Log,
                                          "KestConfigManager: the SDK settings come from the built-in asset \"KestConfigScriptable\""));
    EXPECT_EQ(c.JsonText().find("R3alNameKey19Chars0"), std::string::npos);
    EXPECT_EQ(m.GetConfigJson().find("R3alNameKey19Chars0"), std::string::npos);

    // Once loaded, the asset stays: updates change it in memory, another asset on disk is not read.
    m.UpdateConfig(R"({"channelId": 9})");
    // Written without an Unload, so the manager must not look at it: channelId stays "9", the text
    // made from the number in the update, and does not become "other".
    res.Write({kest_test::BuiltinResources::Settings(R"({"channelId": "other"})")});
    // The manager's address is the same too, so references taken earlier, such as `m`, stay usable
    // across updates.
    EXPECT_EQ(&KestConfigManager::Instance(), &m);
    EXPECT_EQ(KestConfigManager::Instance().GetConfig()->channelId, "9");
    EXPECT_EQ(Json::parse(KestConfigManager::Instance().GetConfigJson())["channelId"], "9");
    // Goes through the lines of all types written since SetUp, those of the load and the update
    // included.
    for (const auto& e : engine::Console::Entries()) EXPECT_EQ(e.text.find("R3alNameKey19Chars0"), std::string::npos) << e.text;
}

TEST_F(KestSettingsTest, WithoutTheAssetTheDefaultsServeAfterOneWarning) {
    kest_test::BuiltinResources res;
    // The resources do exist and hold a text table, so what is missing is the settings asset
    // alone.
    res.Write({kest_test::BuiltinResources::Table("{}")});
    KestConfigManager::Unload();
    const KestConfigScriptable& c = *KestConfigManager::Instance().GetConfig();
    // Asked for a second time on purpose: the warning list at the end must still hold a single
    // line, so the failed search is neither repeated nor reported again.
    KestConfigManager::Instance();
    EXPECT_EQ(c.domain, KestConfigScriptable::DevelopmentServer());
    // Both addresses start from the same development server.
    EXPECT_EQ(c.roleDomain, c.domain);
    EXPECT_EQ(c.channelId, "1");
    EXPECT_TRUE(c.isLandscape);
    EXPECT_FALSE(c.enableSuggestionDialogs);
    EXPECT_FALSE(c.inHouse);
    EXPECT_TRUE(c.autoGenerateConfigJs);
    EXPECT_EQ(c.miniGame.wxPay.ENV, Env::DEBUG);
    // Compares the full list, which proves both the wording and that one warning is all there is.
    EXPECT_EQ(Lines(engine::LogType::Warning),
              std::vector<std::string>{"KestConfigManager: the built-in resources hold no settings asset \"KestConfigScriptable\"; "
                                       "the SDK settings keep their defaults"});
}

// Ties the demo's file to the loader: a member renamed in one of them shows up here.
TEST_F(KestSettingsTest, TheDemoGameShipsAnAssetThatLoads) {
    // The path is built from the source folder given at compile time, so the test does not depend
    // on the directory it is started in.
    std::ifstream in(std::string(QN_SOURCE_DIR) + "/demo/Resources/KestConfigScriptable.asset", std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    // If the file cannot be opened the text is empty and the parse throws, which fails the test
    // here and not in the later checks.
    const Json stored = Json::parse(ss.str());
    kest_test::BuiltinResources res;
    // Only the "data" member is passed on; Settings wraps it again as an asset for the built-in
    // resources, as in the tests above.
    res.Write({kest_test::BuiltinResources::Settings(stored["data"].dump())});
    KestConfigManager::Unload();
    const KestConfigScriptable& c = *KestConfigManager::Instance().GetConfig();
    // Compared with the file and not with a fixed text, so the demo's id may change without
    // touching this test.
    EXPECT_EQ(c.taConfig.APP_ID, stored["data"]["taConfig"]["APP_ID"]);
    EXPECT_TRUE(c.realNameSignKey.empty()) << "the demo's sources hold no signing key";
    // A settings asset that was not found would leave a warning, so an empty list also shows that
    // the values did not come from the defaults.
    EXPECT_TRUE(Lines(engine::LogType::Warning).empty());
    EXPECT_TRUE(Lines(engine::LogType::Error).empty());
}

}  // namespace
