/*
 * Serves the getters from one process-wide set of values, which Set replaces whole and Reset
 * returns to the struct's defaults. The functions that turn enums into text do not touch that
 * store and fall back to "Unknown" for values outside their enums.
 */
#include "platform/engine/system_info.h"

#include <iterator>
#include <utility>

namespace engine {
namespace {

// A function-local static is built on first use, so the getters also work while other globals are
// being initialised.
SystemInfoValues& V() {
    static SystemInfoValues v;
    return v;
}

}  // namespace

// The string getters return references into the store: after Set or Reset the same reference reads
// the new text, so copy the string to keep the old one.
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
SystemLanguage SystemInfo::systemLanguage() { return V().systemLanguage; }

std::string_view SystemInfo::DeviceTypeName(DeviceType t) {
    switch (t) {
        case DeviceType::Handheld: return "Handheld";
        case DeviceType::Console: return "Console";
        case DeviceType::Desktop: return "Desktop";
        default: return "Unknown";
    }
}

std::string_view SystemInfo::SystemLanguageName(SystemLanguage l) {
    // In the order of the enumeration.
    static constexpr std::string_view kNames[] = {
        "Afrikaans", "Arabic", "Basque", "Belarusian", "Bulgarian", "Catalan", "Chinese", "Czech", "Danish",
        "Dutch", "English", "Estonian", "Faroese", "Finnish", "French", "German", "Greek", "Hebrew", "Hungarian",
        "Icelandic", "Indonesian", "Italian", "Japanese", "Korean", "Latvian", "Lithuanian", "Norwegian", "Polish",
        "Portuguese", "Romanian", "Russian", "SerboCroatian", "Slovak", "Slovenian", "Spanish", "Swedish", "Thai",
        "Turkish", "Ukrainian", "Vietnamese", "ChineseSimplified", "ChineseTraditional", "Hindi", "Unknown"};
    // Catches a member added or removed without its name, but not two names swapped, so the order
    // has to be kept by hand.
    static_assert(std::size(kNames) == static_cast<std::size_t>(SystemLanguage::Unknown) + 1);
    // Unsigned, so a negative value becomes a huge index and fails the single range test below.
    // English is 10 and reads kNames[10].
    const auto i = static_cast<std::size_t>(l);
    return i < std::size(kNames) ? kNames[i] : "Unknown";
}

// Replaces all the values at once; to change one, copy Values(), edit the copy and pass it here.
void SystemInfo::Set(SystemInfoValues values) { V() = std::move(values); }
const SystemInfoValues& SystemInfo::Values() { return V(); }
void SystemInfo::Reset() { V() = SystemInfoValues{}; }
bool SystemInfo::supportsInstancing() { return V().supportsInstancing; }
bool SystemInfo::SupportsRenderTextureFormat(int format) {
    // The list holds exceptions, so a format number nobody listed counts as supported.
    for (int f : V().unsupportedRenderTextureFormats)
        if (f == format) return false;
    return true;
}

}  // namespace engine
