// DeviceFacts: what the device tells about itself beyond SystemInfo: its unique identifier and the
// network reachability. Tests and the client set them; Engine::Reset brings the defaults back.
// Safe from any thread.
#pragma once

#include <string>

namespace engine {

// The engine's reachability values.
enum class NetworkReachability { NotReachable = 0, ReachableViaCarrierDataNetwork = 1, ReachableViaLocalAreaNetwork = 2 };

class DeviceFacts {
public:
    static std::string deviceUniqueIdentifier();  // default "qn-headless-device-id"
    static void SetDeviceUniqueIdentifier(std::string id);
    static NetworkReachability internetReachability();  // default ReachableViaLocalAreaNetwork
    static void SetInternetReachability(NetworkReachability r);
    static void Reset();
};

}  // namespace engine
