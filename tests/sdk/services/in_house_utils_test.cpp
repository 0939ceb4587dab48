// InHouseUtils: renumbering and the local server list on disk.
#include "sdk/core/in_house_utils.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "platform/engine/application.h"
#include "platform/engine/console.h"

namespace {

using KestSpace::InHouseUtils;
using Json = nlohmann::ordered_json;

// Tests share one directory path and the static members of InHouseUtils, so each starts and ends
// with both cleared.
class InHouseUtilsTest : public ::testing::Test {
protected:
    // The process id keeps test processes that run at the same time out of each other's files.
    std::filesystem::path dir = std::filesystem::temp_directory_path() / ("qn_inhouse_" + std::to_string(::getpid()));
    void SetUp() override {
        engine::Console::Reset();
        engine::Console::SetEcho(false);
        std::filesystem::create_directories(dir);
        engine::Application::SetPersistentDataPath(dir.string());
    }
    // ipsDic and serverId are static and would otherwise carry addresses and the chosen server
    // into the next test.
    void TearDown() override {
        std::filesystem::remove_all(dir);
        InHouseUtils::ipsDic.clear();
        InHouseUtils::serverId.clear();
    }
    // Has to run before InHouseServerList, which looks for this file. The stream is a temporary,
    // so the text is flushed and closed by the end of the statement.
    void Local(const std::string& text) {
        std::filesystem::create_directories(InHouseUtils::GetCacheDir());
        std::ofstream(InHouseUtils::GetCacheDir() + "local_server_list.json") << text;
    }
};

// One id is a number and the other a string, because the renumbering has to accept both and write
// strings.
const char* kServers = R"([{"server_id": 5, "game_server_id": "g5"}, {"server_id": "6", "game_server_id": "g6"}])";

TEST_F(InHouseUtilsTest, WithoutALocalFileTheServersAreRenumbered) {
    EXPECT_EQ(InHouseUtils::InHouseServerList(kServers),
              R"([{"server_id":"re-1-5","game_server_id":"g5"},{"server_id":"re-2-6","game_server_id":"g6"}])");
    EXPECT_EQ(InHouseUtils::CACHE_SERVER_LIST, InHouseUtils::InHouseServerList(kServers));
    EXPECT_EQ(InHouseUtils::GetRealServerId("re-2-6"), "6");
    // Only the "re-" mark and the position are cut off, so an id that itself contains a dash
    // survives whole.
    EXPECT_EQ(InHouseUtils::GetRealServerId("re-2-a-b"), "a-b");
    EXPECT_EQ(InHouseUtils::GetRealServerId("7"), "7");
}

TEST_F(InHouseUtilsTest, TheLocalListOrdersTheServersAndGivesTheirAddresses) {
    Local(R"([{"game_server_id": "g6", "ip": "tcp://10.0.0.6"}, {"game_server_id": "none"}, {"game_server_id": "g5", "ip": "tcp://10.0.0.5"}])");
    const Json out = Json::parse(InHouseUtils::InHouseServerList(kServers));
    EXPECT_EQ(out[0]["server_id"], "re-1-6");
    // An entry without a matching server stays in the list and uses up position 2, which is why g5
    // becomes "re-3-5".
    EXPECT_FALSE(out[1].contains("server_id"));
    EXPECT_EQ(out[2]["server_id"], "re-3-5");
    InHouseUtils::serverId = "re-3-5";
    Json data{{"game_login_url", "tcp://public"}};
    EXPECT_EQ(InHouseUtils::DealLoginUrl(data)["game_login_url"], "tcp://10.0.0.5");
    InHouseUtils::serverId = "re-9-9";
    // DealLoginUrl writes into data itself, so the address seen here is the one left by the call
    // before.
    EXPECT_EQ(InHouseUtils::DealLoginUrl(data)["game_login_url"], "tcp://10.0.0.5");  // unknown: unchanged
}

TEST_F(InHouseUtilsTest, ABlankLocalFileCountsAsNone) {
    Local("  \n");
    EXPECT_EQ(Json::parse(InHouseUtils::InHouseServerList(kServers))[0]["server_id"], "re-1-5");
    bool logged = false;
    for (const auto& e : engine::Console::Entries()) logged |= e.text == "This file 'local_server_list.json' content are Null";
    EXPECT_TRUE(logged);
}

}  // namespace
