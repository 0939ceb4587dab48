#include "platform/engine/device_facts.h"

#include <mutex>

namespace engine {
namespace {

struct Facts {
    std::mutex lock;
    std::string id = "qn-headless-device-id";
    NetworkReachability reach = NetworkReachability::ReachableViaLocalAreaNetwork;
};

Facts& F() {
    static Facts f;
    return f;
}

}  // namespace

std::string DeviceFacts::deviceUniqueIdentifier() {
    std::lock_guard<std::mutex> g(F().lock);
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
void DeviceFacts::Reset() {
    std::lock_guard<std::mutex> g(F().lock);
    F().id = "qn-headless-device-id";
    F().reach = NetworkReachability::ReachableViaLocalAreaNetwork;
}

}  // namespace engine
