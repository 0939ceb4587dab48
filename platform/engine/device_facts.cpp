/*
 * Answers questions about the device from one mutex-guarded set of facts, and asks the system
 * where no override is set. For the interface list a set failure message wins over a set list, and
 * that wins over getifaddrs. Overrides last until they are set to none or Reset clears them.
 */
#include "platform/engine/device_facts.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if_arp.h>
#include <netinet/in.h>
#include <netpacket/packet.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <mutex>
#include <stdexcept>

namespace engine {
namespace {

// The defaults here are written out again in Reset; the two must agree, or the state after a reset
// differs from the state at start.
struct Facts {
    std::mutex lock;
    std::string id = "qn-headless-device-id";
    NetworkReachability reach = NetworkReachability::ReachableViaLocalAreaNetwork;
    // None means that the system is asked, while a set but empty list stands for a device without
    // interfaces.
    std::optional<std::vector<NetworkInterface>> interfaces;
    std::optional<std::string> listingFailure;
    std::optional<bool> ipv6;
};

Facts& F() {
    static Facts f;
    return f;
}

// Finds the interface by name or appends an empty one, which keeps the order of first appearance.
// The reference points into the vector and may dangle after the next append, so ReadSystem fetches
// it again for each entry.
NetworkInterface& Named(std::vector<NetworkInterface>& list, const char* name) {
    for (NetworkInterface& i : list)
        if (i.name == name) return i;
    list.push_back(NetworkInterface{name, {}, {}});
    return list.back();
}

std::string Hex(const unsigned char* bytes, std::size_t n) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(n * 2);
    for (std::size_t i = 0; i < n; ++i) {
        // High half first: the byte 0x2F becomes "2F".
        out.push_back(kDigits[bytes[i] >> 4]);
        out.push_back(kDigits[bytes[i] & 0x0F]);
    }
    return out;
}

// getifaddrs lists the link-layer entries of every interface first, in interface order, then the
// addresses; an interface takes its place in the list where it first appears.
std::vector<NetworkInterface> ReadSystem() {
    ifaddrs* head = nullptr;
    if (::getifaddrs(&head) != 0) throw std::runtime_error(std::string("getifaddrs failed: ") + std::strerror(errno));
    std::vector<NetworkInterface> list;
    for (const ifaddrs* a = head; a; a = a->ifa_next) {
        if (!a->ifa_name) continue;
        // Done before the address check, so an interface that has no address at all is still
        // listed.
        NetworkInterface& i = Named(list, a->ifa_name);
        if (!a->ifa_addr) continue;
        char text[INET6_ADDRSTRLEN + 16] = {};
        switch (a->ifa_addr->sa_family) {
            case AF_PACKET: {
                const auto* ll = reinterpret_cast<const sockaddr_ll*>(a->ifa_addr);
                // The upper bound keeps Hex inside the sll_addr array. A loopback or zero-length
                // address leaves physicalAddress empty.
                if (ll->sll_hatype != ARPHRD_LOOPBACK && ll->sll_halen > 0 && ll->sll_halen <= sizeof ll->sll_addr)
                    i.physicalAddress = Hex(ll->sll_addr, ll->sll_halen);
                break;
            }
            case AF_INET: {
                const auto* in = reinterpret_cast<const sockaddr_in*>(a->ifa_addr);
                if (::inet_ntop(AF_INET, &in->sin_addr, text, sizeof text))
                    i.unicastAddresses.push_back({AddressFamily::InterNetwork, text});
                break;
            }
            case AF_INET6: {
                const auto* in6 = reinterpret_cast<const sockaddr_in6*>(a->ifa_addr);
                if (::inet_ntop(AF_INET6, &in6->sin6_addr, text, sizeof text)) {
                    std::string t = text;
                    // inet_ntop does not write the scope, so it is added here as a number.
                    if (in6->sin6_scope_id != 0) t += "%" + std::to_string(in6->sin6_scope_id);
                    i.unicastAddresses.push_back({AddressFamily::InterNetworkV6, std::move(t)});
                }
                break;
            }
            default: break;
        }
    }
    ::freeifaddrs(head);
    return list;
}

bool SystemHasIPv6() {
    // Creating a datagram socket sends nothing; only whether it succeeds matters, and the
    // descriptor is closed again at once.
    const int s = ::socket(AF_INET6, SOCK_DGRAM, 0);
    if (s < 0) return false;
    ::close(s);
    return true;
}

}  // namespace

std::string DeviceFacts::deviceUniqueIdentifier() {
    std::lock_guard<std::mutex> g(F().lock);
    // The copy is made before the guard lets go, so another thread's setter cannot change the
    // string halfway through.
    return F().id;
}
void DeviceFacts::SetDeviceUniqueIdentifier(std::string id) {
    std::lock_guard<std::mutex> g(F().lock);
    F().id = std::move(id);
}
NetworkReachability DeviceFacts::internetReachability() {
    std::lock_guard<std::mutex> g(F().lock);
    return F().reach;
}
void DeviceFacts::SetInternetReachability(NetworkReachability r) {
    std::lock_guard<std::mutex> g(F().lock);
    F().reach = r;
}

std::vector<NetworkInterface> DeviceFacts::GetAllNetworkInterfaces() {
    {
        // The inner block releases the lock before ReadSystem, so the system calls do not hold up
        // other threads that use these facts.
        std::lock_guard<std::mutex> g(F().lock);
        if (F().listingFailure) throw std::runtime_error(*F().listingFailure);
        if (F().interfaces) return *F().interfaces;
    }
    return ReadSystem();
}
void DeviceFacts::SetNetworkInterfaces(std::optional<std::vector<NetworkInterface>> interfaces) {
    std::lock_guard<std::mutex> g(F().lock);
    F().interfaces = std::move(interfaces);
}
void DeviceFacts::SetNetworkInterfacesFailure(std::optional<std::string> message) {
    std::lock_guard<std::mutex> g(F().lock);
    F().listingFailure = std::move(message);
}
bool DeviceFacts::OSSupportsIPv6() {
    {
        std::lock_guard<std::mutex> g(F().lock);
        // Tests whether an override is set, not its value, so a set false is returned without
        // asking the system.
        if (F().ipv6) return *F().ipv6;
    }
    return SystemHasIPv6();
}
void DeviceFacts::SetOSSupportsIPv6(std::optional<bool> supported) {
    std::lock_guard<std::mutex> g(F().lock);
    F().ipv6 = supported;
}

void DeviceFacts::Reset() {
    std::lock_guard<std::mutex> g(F().lock);
    F().id = "qn-headless-device-id";
    F().reach = NetworkReachability::ReachableViaLocalAreaNetwork;
    F().interfaces.reset();
    F().listingFailure.reset();
    F().ipv6.reset();
}

}  // namespace engine
