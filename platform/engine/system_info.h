// SystemInfo: the device's facts as the engine reports them. The values are the stand-in's own
// defaults until the client or a test sets them; Reset brings the defaults back.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class DeviceType { Unknown = 0, Handheld = 1, Console = 2, Desktop = 3 };

// The language the device's user chose for the system. Chinese is the generic form a device reports
// when it tells neither script; Unknown is a language the engine has no member for.
enum class SystemLanguage {
    Afrikaans, Arabic, Basque, Belarusian, Bulgarian, Catalan, Chinese, Czech, Danish, Dutch, English,
    Estonian, Faroese, Finnish, French, German, Greek, Hebrew, Hungarian, Icelandic, Indonesian, Italian,
    Japanese, Korean, Latvian, Lithuanian, Norwegian, Polish, Portuguese, Romanian, Russian, SerboCroatian,
    Slovak, Slovenian, Spanish, Swedish, Thai, Turkish, Ukrainian, Vietnamese, ChineseSimplified,
    ChineseTraditional, Hindi, Unknown
};

struct SystemInfoValues {
    std::string deviceModel = "QN Headless Device";
    std::string deviceName = "qnclient";
    DeviceType deviceType = DeviceType::Handheld;
    std::string graphicsDeviceName = "QN Null Renderer";
    std::string graphicsDeviceVendor = "QN";
    std::string graphicsDeviceVersion = "Null 1.0";
    int graphicsMemorySize = 1024;  // MB
    int graphicsShaderLevel = 50;
    int maxTextureSize = 8192;
    bool graphicsMultiThreaded = false;
    std::string operatingSystem = "Linux (headless)";
    int processorCount = 4;
    std::string processorType = "generic";
    int systemMemorySize = 4096;  // MB
    SystemLanguage systemLanguage = SystemLanguage::English;
    bool supportsInstancing = true;
    // Render-texture formats (RenderTextureFormat's values) the device cannot render into.
    std::vector<int> unsupportedRenderTextureFormats;
};

class SystemInfo {
public:
    // The engine's marker text for a value the device does not report.
    static constexpr const char* unsupportedIdentifier = "n/a";

    static const std::string& deviceModel();
    static const std::string& deviceName();
    static DeviceType deviceType();
    static const std::string& graphicsDeviceName();
    static const std::string& graphicsDeviceVendor();
    static const std::string& graphicsDeviceVersion();
    static int graphicsMemorySize();
    static int graphicsShaderLevel();
    static int maxTextureSize();
    static bool graphicsMultiThreaded();
    static const std::string& operatingSystem();
    static int processorCount();
    static const std::string& processorType();
    static int systemMemorySize();
    static SystemLanguage systemLanguage();

    static std::string_view DeviceTypeName(DeviceType t);  // "Unknown", "Handheld", "Console", "Desktop"
    // The member's name ("English", "ChineseSimplified", ...); "Unknown" for a value of no member.
    static std::string_view SystemLanguageName(SystemLanguage l);

    static bool supportsInstancing();
    // Every format unless the values list it as unsupported.
    static bool SupportsRenderTextureFormat(int format);

    static void Set(SystemInfoValues values);
    static const SystemInfoValues& Values();
    static void Reset();
};

}  // namespace engine
