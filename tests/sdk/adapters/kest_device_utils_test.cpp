// The device utilities of KestUtils: the network monitor on the engine's manual clock, the role
// caches in the SDK database on disk, addresses from the device's interface list, and the native
// and web-build switches.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <tuple>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/application.h"
#include "platform/engine/console.h"
#include "platform/engine/device_facts.h"
#include "platform/engine/engine.h"
#include "platform/engine/time.h"
#include "platform/native_sdk/native_sdk.h"
#include "sdk/adapters/kest_log.h"
#include "sdk/adapters/kest_timmer.h"
#include "sdk/adapters/kest_utils.h"
#include "sdk/core/kest_listener_handler.h"
#include "sdk/core/kest_sdk_bridge.h"
#include "sdk/core/kest_sdk_cache.h"
#include "update/kest_db_base.h"
#include "update/kest_prefs.h"

namespace {

using namespace KestSpace;
using engine::AddressFamily;
using engine::DeviceFacts;
using engine::NetworkInterface;
using Reach = engine::NetworkReachability;
namespace fs = std::filesystem;

constexpr float kMonitorStep = 0.25f;  // one frame, one fixed step

double MonitorNow() { return engine::Engine::GetClock().Now(); }

// The results the game hears, with the clock when each arrived.
struct HeardResults : KestSDKListener {
    std::vector<std::pair<std::string, double>> got;  // ("5001 {...}", time)
    void OnResult(int, const std::string&) override {}
    void OnResult(const KestResult& r) override { got.push_back({std::to_string(r.code) + " " + r.DataText(), MonitorNow()}); }
};

class KestDeviceUtilsTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Engine::Reset();
        engine::Console::Reset();
        engine::Console::SetEcho(false);
        Log::enable = true;
        native_sdk::NativeSdk::Reset();
        KestSDKCache::Reset();
        engine::Time::SetFixedDeltaTime(kMonitorStep);
        auto& h = KestListenerHandler::Instance();
        h.Clear();
        h.SetInterceptor(KestListenerHandler::Interceptor(&Pass));
        KestSDKBridge::GetInstance();
        heard.got.clear();
        h.SetListener(&heard);
    }
    void TearDown() override {
        if (HasFailure())
            for (const auto& e : engine::Console::Entries()) std::printf("  | %s\n", e.text.c_str());
        KestListenerHandler::Instance().Clear();
        KestSDKCache::Reset();
        native_sdk::NativeSdk::Reset();
        engine::Engine::Reset();  // the timer service and its entries go with it
        engine::Console::Reset();
    }
    static KestListenerHandler::Interception Pass(const KestResult& r) { return {true, r}; }
    // Frames until the clock reads `until`, running each call once the clock has reached its time.
    void RunUntil(double until, std::vector<std::pair<double, std::function<void()>>> calls = {}) {
        std::size_t next = 0;
        while (MonitorNow() < until - 1e-9) {
            while (next < calls.size() && calls[next].first <= MonitorNow() + 1e-9) calls[next++].second();
            engine::Engine::RunFrame(kMonitorStep);
        }
    }
    static bool Logged(engine::LogType type, const std::string& part) {
        for (const auto& e : engine::Console::Entries())
            if (e.type == type && e.text.find(part) != std::string::npos) return true;
        return false;
    }
    HeardResults heard;
};

std::function<void()> SetReach(Reach r) {
    return [r] { DeviceFacts::SetInternetReachability(r); };
}

TEST_F(KestDeviceUtilsTest, TheMonitorReportsEachChangeWithinThreeSecondsOfGameTime) {
    struct Row {
        const char* name;
        int monitors;  // StartNetMonitor calls at time 0
        float timeScale;
        std::vector<std::pair<double, std::function<void()>>> calls;
        std::vector<std::pair<std::string, double>> expected;
    };
    const std::string data = "5001 {\"netType\":1}", wifi = "5001 {\"netType\":2}";
    const std::vector<Row> rows{
        {"Wi-Fi to data and back: one report each", 1, 1.0f,
         {{1.0, SetReach(Reach::ReachableViaCarrierDataNetwork)}, {5.0, SetReach(Reach::ReachableViaLocalAreaNetwork)}},
         {{data, 3.25}, {wifi, 6.5}}},
        {"a change undone before the monitor looks is no change", 1, 1.0f,
         {{1.0, SetReach(Reach::NotReachable)}, {2.0, SetReach(Reach::ReachableViaLocalAreaNetwork)}},
         {}},
        {"no network at all", 1, 1.0f, {{0.5, SetReach(Reach::NotReachable)}}, {{"5001 {\"netType\":0}", 3.25}}},
        {"a second StartNetMonitor reports every change twice", 2, 1.0f,
         {{1.0, SetReach(Reach::ReachableViaCarrierDataNetwork)}, {5.0, SetReach(Reach::ReachableViaLocalAreaNetwork)}},
         {{data, 3.25}, {data, 3.25}, {wifi, 6.5}, {wifi, 6.5}}},
        {"time scale 0: the monitor never looks", 1, 0.0f, {{1.0, SetReach(Reach::ReachableViaCarrierDataNetwork)}}, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TearDown();
        SetUp();
        engine::Time::SetTimeScale(row.timeScale);
        for (int i = 0; i < row.monitors; ++i) KestUtils::StartNetMonitor();
        EXPECT_EQ(KestUtils::lastNetType, 2);
        RunUntil(10.0, row.calls);
        EXPECT_EQ(heard.got, row.expected);
        EXPECT_EQ(KestTimmer::Count(), static_cast<std::size_t>(row.monitors)) << "one entry per call, never leaving";
        EXPECT_TRUE(Logged(engine::LogType::Log, "Set NetworkReachability Monitor"));
        if (!row.expected.empty()) {
            EXPECT_EQ(KestUtils::lastNetType, KestUtils::GetNetType());
        }
    }
}

TEST_F(KestDeviceUtilsTest, ADetectionStartsFromTheReachabilityItFinds) {
    DeviceFacts::SetInternetReachability(Reach::ReachableViaCarrierDataNetwork);
    std::vector<std::string> texts;
    KestUtils::StartNetDetect([&](const std::string& json) { texts.push_back(json); });
    EXPECT_EQ(KestUtils::lastNetType, 1);
    RunUntil(4.0);
    EXPECT_TRUE(texts.empty()) << "the first look reports only a change since the start";
    RunUntil(5.0, {{4.0, SetReach(Reach::NotReachable)}});
    RunUntil(7.0);
    EXPECT_EQ(texts, std::vector<std::string>{"{\"netType\":0}"});
    EXPECT_EQ(KestUtils::lastNetType, 0);
    EXPECT_TRUE(heard.got.empty()) << "StartNetDetect reports to its own callback only";
}

TEST_F(KestDeviceUtilsTest, ReachabilityReadsAsTypeAndValidity) {
    const std::vector<std::tuple<Reach, int, bool>> rows{
        {Reach::NotReachable, 0, false},
        {Reach::ReachableViaCarrierDataNetwork, 1, true},
        {Reach::ReachableViaLocalAreaNetwork, 2, true},
    };
    for (const auto& [reach, type, valid] : rows) {
        DeviceFacts::SetInternetReachability(reach);
        EXPECT_EQ(KestUtils::GetNetType(), type);
        EXPECT_EQ(KestUtils::IsNetValide(), valid) << type;
    }
    DeviceFacts::SetDeviceUniqueIdentifier("device-7");
    EXPECT_EQ(KestUtils::GetDeviceId(), "device-7");
}

// The role caches in the SDK database file of a folder of the test's own.
class RoleCacheTest : public KestDeviceUtilsTest {
protected:
    fs::path dir = fs::temp_directory_path() / ("qn_role_cache_" + std::to_string(::getpid()));
    void SetUp() override {
        KestDBBase::Close();
        KestDeviceUtilsTest::SetUp();
        fs::remove_all(dir);
        fs::create_directories(dir);
        engine::Application::SetPersistentDataPath(dir.string());
    }
    void TearDown() override {
        KestDBBase::Close();
        KestDeviceUtilsTest::TearDown();
        fs::remove_all(dir);
    }
};

TEST_F(RoleCacheTest, EachUserHasTwoCachesOfHisOwn) {
    KestSDKCache::kest_uid = "u1";
    EXPECT_EQ(KestUtils::GetRoleInfoCacheA(), "") << "never stored";
    const std::string reply = R"({"role_list":[{"role_id":"r1"}],"kest_token":"secret-77"})";
    KestUtils::SetRoleInfoCacheA(reply);
    KestUtils::SetRoleInfoCacheB("user info of u1");
    KestSDKCache::kest_uid = "u2";
    EXPECT_EQ(KestUtils::GetRoleInfoCacheA(), "");
    EXPECT_EQ(KestUtils::GetRoleInfoCacheB(), "");
    KestUtils::SetRoleInfoCacheA("servers of u2");
    KestSDKCache::kest_uid = "u1";
    EXPECT_EQ(KestUtils::GetRoleInfoCacheA(), reply) << "kept as the text it was";
    EXPECT_EQ(KestUtils::GetRoleInfoCacheB(), "user info of u1");
    // In the file under the key and the user id, written directly after each other.
    EXPECT_EQ(KestPrefs::Instance().GetString("roleInfoCacheAu1", "-"), reply);
    EXPECT_EQ(KestPrefs::Instance().GetString("roleInfoCacheAu2", "-"), "servers of u2");
    KestUtils::DeleteRoleInfoCache();
    EXPECT_EQ(KestUtils::GetRoleInfoCacheA(), "");
    EXPECT_EQ(KestUtils::GetRoleInfoCacheB(), "");
    EXPECT_FALSE(KestPrefs::Instance().HasKey("roleInfoCacheBu1"));
    KestSDKCache::kest_uid = "u2";
    EXPECT_EQ(KestUtils::GetRoleInfoCacheA(), "servers of u2") << "another user's caches stay";

    for (const char* line : {"setRoleInfoCacheA-->{", "setRoleInfoCacheB-->user info of u1", "getRoleInfoCacheA-->",
                             "getRoleInfoCacheB-->", "deleteRoleInfoCache-->"})
        EXPECT_TRUE(Logged(engine::LogType::Log, line)) << line;
    for (const auto& e : engine::Console::Entries())
        EXPECT_EQ(e.text.find("secret-77"), std::string::npos) << "a cached reply is logged redacted: " << e.text;
}

NetworkInterface LoopbackInterface() { return {"lo", "", {{AddressFamily::InterNetwork, "127.0.0.1"}, {AddressFamily::InterNetworkV6, "::1"}}}; }
NetworkInterface EthernetInterface(std::string mac) {
    return {"eth0",
            std::move(mac),
            {{AddressFamily::InterNetwork, "192.0.2.2"},
             {AddressFamily::InterNetworkV6, "fd00::2"},
             {AddressFamily::InterNetworkV6, "fe80::fc:ff:fe00:1%4"},
             {AddressFamily::InterNetwork, "198.51.100.7"}}};
}

TEST_F(KestDeviceUtilsTest, AddressesComeFromTheInterfacesInTheSystemsOrder) {
    struct Row {
        const char* name;
        std::vector<NetworkInterface> interfaces;
        bool ipv6;
        std::string mac;
        std::string ipv4;
        std::optional<std::string> ipv6Address;
    };
    const std::vector<Row> rows{
        {"loopback only", {LoopbackInterface()}, true, "", "127.0.0.1", "::1"},
        {"the last address of the family wins", {LoopbackInterface(), EthernetInterface("02FC00000001")}, true, "02:FC:00:00:00:01", "198.51.100.7",
         "fe80::fc:ff:fe00:1%4"},
        {"the first interface with a hardware address", {EthernetInterface("0A0B0C0D0E0F"), {"wlan0", "112233445566", {}}, LoopbackInterface()},
         true, "0A:0B:0C:0D:0E:0F", "127.0.0.1", "::1"},
        {"no IPv6 on the system", {LoopbackInterface()}, false, "", "127.0.0.1", std::nullopt},
        {"no interfaces", {}, true, "", "", ""},
        {"an address too short for the separators", {{"tun0", "ABCD", {}}}, true, "", "", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        DeviceFacts::SetNetworkInterfaces(row.interfaces);
        DeviceFacts::SetOSSupportsIPv6(row.ipv6);
        EXPECT_EQ(KestUtils::GetMacAddress(), row.mac);
        EXPECT_EQ(KestUtils::GetIP(KestUtils::ADDRESSFAM::IPv4), row.ipv4);
        EXPECT_EQ(KestUtils::GetIP(KestUtils::ADDRESSFAM::IPv6), row.ipv6Address);
    }
    EXPECT_TRUE(Logged(engine::LogType::Log, "the hardware address \"ABCD\" is too short"));
}

TEST_F(KestDeviceUtilsTest, AFailedListingGivesEmptyTextsAndAConsoleLine) {
    DeviceFacts::SetNetworkInterfacesFailure("netlink socket refused");
    DeviceFacts::SetOSSupportsIPv6(true);
    EXPECT_EQ(KestUtils::GetMacAddress(), "");
    EXPECT_EQ(KestUtils::GetIP(KestUtils::ADDRESSFAM::IPv4), "");
    EXPECT_EQ(KestUtils::GetIP(KestUtils::ADDRESSFAM::IPv6), "");
    EXPECT_TRUE(engine::Console::Contains(engine::LogType::Log, "netlink socket refused"));
}

TEST_F(KestDeviceUtilsTest, TheSystemsOwnListHoldsItsLoopback) {
    const std::vector<NetworkInterface> list = DeviceFacts::GetAllNetworkInterfaces();
    auto lo = std::find_if(list.begin(), list.end(), [](const NetworkInterface& i) { return i.name == "lo"; });
    ASSERT_NE(lo, list.end());
    EXPECT_EQ(lo->physicalAddress, "") << "the loopback has no hardware address";
    EXPECT_NE(std::find(lo->unicastAddresses.begin(), lo->unicastAddresses.end(),
                        engine::InterfaceAddress{AddressFamily::InterNetwork, "127.0.0.1"}),
              lo->unicastAddresses.end());
    for (const NetworkInterface& i : list)
        if (!i.physicalAddress.empty()) {
            EXPECT_EQ(i.physicalAddress.size() % 2, 0u) << i.name;
        }
    EXPECT_EQ(KestUtils::GetIP(KestUtils::ADDRESSFAM::IPv4).value_or("").empty(), false);
}

TEST_F(KestDeviceUtilsTest, NativeAndWebBuildSwitches) {
    EXPECT_TRUE(KestUtils::HasNative());
    std::string error;
    ASSERT_TRUE(native_sdk::NativeSdk::LoadScript(R"({"native": false})", error)) << error;
    EXPECT_FALSE(KestUtils::HasNative());

    EXPECT_FALSE(KestUtils::IsPureMiniGame());
    int yes = 0, no = 0;
    EXPECT_FALSE(KestUtils::IsPureMiniGame([&] { ++yes; }, [&] { ++no; }));
    EXPECT_EQ(yes, 0);
    EXPECT_EQ(no, 1);
    EXPECT_FALSE(KestUtils::IsPureMiniGame([&] { ++yes; }, nullptr));
    EXPECT_EQ(yes, 0);
}

}  // namespace
