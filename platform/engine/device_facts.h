// DeviceFacts: what the device tells about itself beyond SystemInfo: its unique identifier, the
// network reachability and the network interfaces with their addresses. Tests and the client set
// them; Engine::Reset brings the defaults back. Safe from any thread.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace engine {

// The engine's reachability values.
enum class NetworkReachability { NotReachable = 0, ReachableViaCarrierDataNetwork = 1, ReachableViaLocalAreaNetwork = 2 };

enum class AddressFamily { InterNetwork, InterNetworkV6 };

// One unicast address of an interface, in the system's text form ("192.0.2.2", "::1",
// "fe80::1%2": an IPv6 address with a scope carries it after "%").
struct InterfaceAddress {
    AddressFamily family = AddressFamily::InterNetwork;
    std::string text;
    bool operator==(const InterfaceAddress&) const = default;
};

struct NetworkInterface {
    std::string name;
    // The hardware address as upper-case hex digits, two per byte, nothing between them ("02FC00000001");
    // empty when the interface has none (the loopback).
    std::string physicalAddress;
    std::vector<InterfaceAddress> unicastAddresses;  // in the system's order
    bool operator==(const NetworkInterface&) const = default;
};

class DeviceFacts {
public:
    static std::string deviceUniqueIdentifier();  // default "qn-headless-device-id"
    static void SetDeviceUniqueIdentifier(std::string id);
    static NetworkReachability internetReachability();  // default ReachableViaLocalAreaNetwork
    static void SetInternetReachability(NetworkReachability r);

    // The interfaces in the system's order (by default read afresh from the system each call: on
    // Linux getifaddrs, in interface order). A listing that fails throws std::runtime_error with
    // the reason.
    static std::vector<NetworkInterface> GetAllNetworkInterfaces();
    // Replaces what the system says (none: the system again).
    static void SetNetworkInterfaces(std::optional<std::vector<NetworkInterface>> interfaces);
    // From now on listing fails with this message (none: it no longer fails).
    static void SetNetworkInterfacesFailure(std::optional<std::string> message);
    // Whether the system has IPv6 sockets (by default: an IPv6 datagram socket can be opened).
    static bool OSSupportsIPv6();
    static void SetOSSupportsIPv6(std::optional<bool> supported);  // none: ask the system again

    static void Reset();
};

}  // namespace engine
