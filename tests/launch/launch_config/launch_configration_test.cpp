/*
 * Exercises the settings package: look-up by key and by class, loading from JSON, and the
 * attribute on the settings classes. Entries sit in a list of shared pointers that may hold nulls,
 * and the first look-up builds the maps that later look-ups use. The list therefore has to be
 * filled, by hand or by FromJson, before anything is looked up. Look-ups return plain pointers
 * into the list's entries, so the package has to outlive them.
 */
#include "launch/launch_configration.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/engine/console.h"

namespace {

std::shared_ptr<NetConfigration> Net(const char* name) {
    auto n = std::make_shared<NetConfigration>();
    n->SetName(name);
    return n;
}

class LaunchConfigTest : public ::testing::Test {
protected:
    // The console is static and the duplicate-key test counts its entries exactly, so lines from
    // earlier tests must be gone.
    void SetUp() override {
        engine::Console::Reset();
        engine::Console::SetEcho(false);
    }
};

TEST_F(LaunchConfigTest, LooksUpByKeyAndByClass) {
    LaunchConfigrationPakcage p;
    auto sdk = std::make_shared<SDKConfigration>();
    sdk->SetName("kest_sdk");
    auto first = Net("net");
    auto second = Net("net_backup");
    // Nulls at both ends show that building the maps skips empty entries instead of reading a key
    // from them.
    p.configrations = {nullptr, sdk, first, second, nullptr};

    EXPECT_EQ(p.GetConfigration("kest_sdk"), sdk.get());
    EXPECT_EQ(p.GetConfigration<SDKConfigration>("kest_sdk"), sdk.get());
    // The key exists but belongs to an SDKConfigration, so the typed look-up gives null rather
    // than a pointer of the wrong class.
    EXPECT_EQ(p.GetConfigration<NetConfigration>("kest_sdk"), nullptr);  // another class
    EXPECT_EQ(p.GetConfigration<NetConfigration>(), first.get());        // the first of its class
    EXPECT_EQ(p.GetConfigration<NetConfigration>("net_backup"), second.get());
    EXPECT_EQ(p.GetConfigration<ResConfigration>(), nullptr);
    EXPECT_EQ(p.GetConfigration("none"), nullptr);
    EXPECT_FALSE(p.ContainsConfigration("none"));
    EXPECT_TRUE(p.ContainsConfigration("net"));
    EXPECT_EQ(p.GetConfigration("kest_sdk")->Key(), "kest_sdk");

    // The maps are built once: later additions are not found.
    p.configrations.push_back(Net("late"));
    EXPECT_FALSE(p.ContainsConfigration("late"));
}

// The second "net" stays in the list but cannot be reached by key; the one console entry, a
// warning, is the only sign of it.
TEST_F(LaunchConfigTest, DuplicateKeysKeepTheFirstAndWarn) {
    LaunchConfigrationPakcage p;
    auto a = Net("net");
    auto b = Net("net");
    p.configrations = {a, b};
    EXPECT_EQ(p.GetConfigration("net"), a.get());
    ASSERT_EQ(engine::Console::Entries().size(), 1u);
    EXPECT_EQ(engine::Console::Entries()[0].type, engine::LogType::Warning);
}

TEST_F(LaunchConfigTest, PackageReadsItsStoredForm) {
    LaunchConfigrationPakcage p;
    ASSERT_TRUE(p.FromJson(R"({"configrations":[
        {"type":"SDKConfigration","name":"kest_sdk","value":{"domain":"https://sdk.example","inHouse":"True",
         "taConfig":{"appId":"ta1","url":"u","enableLog":true,"appShow":false,"appHide":true}}},
        null,
        {"type":"ResConfigration","name":"res","value":{"loadType":"AssetBundle","abLoadType":2,"assetBundleOffset":18446744073709551615}},
        {"type":"RemotePackageConfigration","name":"remote_package","value":{"RemoteUrl":"http://cdn","RemoteVersion":"1.2"}}]})"));
    ASSERT_EQ(p.configrations.size(), 4u);
    // A JSON null keeps its place in the list as a null pointer, so four stored entries give a
    // size of 4.
    EXPECT_EQ(p.configrations[1], nullptr);
    auto* sdk = p.GetConfigration<SDKConfigration>("kest_sdk");
    ASSERT_NE(sdk, nullptr);
    EXPECT_EQ(sdk->domain, "https://sdk.example");
    // The stored value is the string "True", so booleans are read from text as well as from JSON
    // booleans.
    EXPECT_TRUE(sdk->inHouse);
    EXPECT_FALSE(sdk->isLandscape);
    EXPECT_EQ(sdk->taConfig.appId, "ta1");
    EXPECT_FALSE(sdk->taConfig.appShow);
    EXPECT_TRUE(sdk->wxPayConfig.sandbox);  // not stored: the default
    auto* res = p.GetConfigration<ResConfigration>();
    ASSERT_NE(res, nullptr);
    EXPECT_EQ(res->loadType, ResLoadEnum::AssetBundle);
    // Enums are read in two forms: loadType above by its name, abLoadType by its number, where 2
    // is Sdk.
    EXPECT_EQ(res->abLoadType, AbLoadEnum::Sdk);
    // 18446744073709551615 is 2^64 - 1. It survives only if it is read as an unsigned 64-bit
    // number; a double or a signed type would lose it.
    EXPECT_EQ(res->assetBundleOffset, UINT64_MAX);
    EXPECT_EQ(p.GetConfigration<RemotePackageConfigration>()->ToString(),
              "[RemotePackageConfigration] 远程资源地址cdn:http://cdn,远程资源版本号:1.2");
    EXPECT_TRUE(p.GetConfigration<RemotePackageConfigration>()->CacheVersionFiles);

    // A type that is no settings class, or a bad entry, changes nothing.
    for (const char* bad : {R"({"configrations":[{"type":"LaunchConfigrationPakcage","name":"x"}]})",
                            R"({"configrations":[{"type":"engine.Texture2D"}]})",
                            R"({"configrations":[{"type":"NoSuchClass"}]})",
                            R"({"configrations":[{"name":"x"}]})", R"({"configrations":{}})", "[]"}) {
        // The package already holds four entries from the good read, so an unchanged size shows
        // that a failed read does not clear or extend the list.
        EXPECT_FALSE(p.FromJson(bad)) << bad;
        EXPECT_EQ(p.configrations.size(), 4u) << bad;
    }
}

TEST_F(LaunchConfigTest, SettingsClassesCarryTheirAttribute) {
    const auto* a = core::TypeOf<RemotePackageConfigration>().GetMarker<LaunchConfigrationAttribute>();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->DisplayName, "远程资源加载");
    EXPECT_EQ(a->Key, "remote_package");
    // With the display name alone, Key is empty rather than a copy of the name.
    EXPECT_EQ(LaunchConfigrationAttribute("名").Key, "");
    NetConfigration n;
    EXPECT_TRUE(n.isNormalHttp);
    EXPECT_FALSE(n.isNormalTcp);
}

}  // namespace
