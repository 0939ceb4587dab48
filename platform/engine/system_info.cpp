#include "platform/engine/system_info.h"

#include <utility>

namespace engine {
namespace {

SystemInfoValues& V() {
    static SystemInfoValues v;
    return v;
}

}  // namespace

const std::string& SystemInfo::deviceModel() { return V().deviceModel; }
const std::string& SystemInfo::deviceName() { return V().deviceName; }
DeviceType SystemInfo::deviceType() { return V().deviceType; }
const std::string& SystemInfo::graphicsDeviceName() { return V().graphicsDeviceName; }
const std::string& SystemInfo::graphicsDeviceVendor() { return V().graphicsDeviceVendor; }
const std::string& SystemInfo::graphicsDeviceVersion() { return V().graphicsDeviceVersion; }
int SystemInfo::graphicsMemorySize() { return V().graphicsMemorySize; }
int SystemInfo::graphicsShaderLevel() { return V().graphicsShaderLevel; }
int SystemInfo::maxTextureSize() { return V().maxTextureSize; }
bool SystemInfo::graphicsMultiThreaded() { return V().graphicsMultiThreaded; }
const std::string& SystemInfo::operatingSystem() { return V().operatingSystem; }
int SystemInfo::processorCount() { return V().processorCount; }
const std::string& SystemInfo::processorType() { return V().processorType; }
int SystemInfo::systemMemorySize() { return V().systemMemorySize; }

std::string_view SystemInfo::DeviceTypeName(DeviceType t) {
    switch (t) {
        case DeviceType::Handheld: return "Handheld";
        case DeviceType::Console: return "Console";
        case DeviceType::Desktop: return "Desktop";
        default: return "Unknown";
    }
}

void SystemInfo::Set(SystemInfoValues values) { V() = std::move(values); }
const SystemInfoValues& SystemInfo::Values() { return V(); }
void SystemInfo::Reset() { V() = SystemInfoValues{}; }

}  // namespace engine
