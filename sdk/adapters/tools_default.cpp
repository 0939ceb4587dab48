#include "sdk/adapters/tools_default.h"

#include "core/failures.h"
#include "platform/engine/application.h"
#include "platform/engine/console.h"
#include "platform/engine/system_info.h"
#include "sdk/adapters/kest_audio_player.h"
#include "sdk/adapters/kest_config_manager.h"
#include "sdk/adapters/kest_log.h"
#include "sdk/adapters/kest_timmer.h"
#include "sdk/adapters/kest_utils.h"
#include "sdk/adapters/tool_sdk.h"
#include "sdk/core/kest_network.h"
#include "sdk/core/kest_sdk_bridge.h"

using native_sdk::JavaArg;
using native_sdk::JavaKind;
using native_sdk::JavaResult;
using native_sdk::JavaType;
using native_sdk::NativeSdk;

namespace {
using OJson = nlohmann::ordered_json;

std::string JsonOf(const OJson& j) { return j.dump(-1, ' ', false, OJson::error_handler_t::replace); }

// The byte offset where the text's last character (code point) starts; a stray byte counts as one.
std::size_t LastCharacterStart(const std::string& s) {
    std::size_t i = s.size() - 1;
    for (int n = 0; n < 3 && i > 0 && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80; ++n) --i;
    const unsigned char lead = static_cast<unsigned char>(s[i]);
    const std::size_t len = lead < 0x80 ? 1 : (lead & 0xE0) == 0xC0 ? 2 : (lead & 0xF0) == 0xE0 ? 3 : (lead & 0xF8) == 0xF0 ? 4 : 1;
    return i + len == s.size() ? i : s.size() - 1;
}

void Throw(const JavaResult& r) {
    if (!r.ok) throw core::InvalidOperationException(r.error);
}
}  // namespace

std::string ToolsDefault::AudioFile() {
    const std::string sep = KestSpace::KestUtils::GetPathChar();
    return engine::Application::DataPath() + sep + "KestSDK" + sep + "Resources" + sep + "KestSDK" + sep + "test_Audio.wav";
}

std::pair<int, std::string> ToolsDefault::UploadResult(const std::string& reply, int interval) {
    if (reply.find("success") == std::string::npos) return {ToolSDK::AUDIO_RECORD_FAIL, reply};
    const std::size_t tilde = reply.find('~');
    const std::size_t start = tilde == std::string::npos ? 0 : tilde + 1;
    const std::size_t end = LastCharacterStart(reply);  // "success" makes the reply non-empty
    if (end < start) {
        KestSpace::Log::e("the recording's upload reply holds no address: " + reply);
        return {ToolSDK::AUDIO_RECORD_FAIL, reply};
    }
    OJson j = OJson::object();
    j["url"] = reply.substr(start, end - start);
    j["time"] = interval;
    return {ToolSDK::AUDIO_RECORD_SUC, JsonOf(j)};
}

void ToolsDefault::Post(int code, std::string data) { KestSpace::KestSDKBridge::GetInstance()->OnPCResult(code, std::move(data)); }

void ToolsDefault::Unsupported(const char* operation) {
    KestSpace::Log::i(std::string("ToolsDefault: ") + operation + " does nothing without the native SDK");
}

// ---- audio ----
void ToolsDefault::StartRecord(const std::string& serverHost, const std::string&, int duration) {
    _ServerHost = serverHost;
    _interval = duration;
    _IsCancelAutoUpload = false;
    KestSpace::KestTimmer::StartTimmer();
    std::weak_ptr<ToolsDefault> self = weak_from_this();
    KestSpace::KestTimmer::AddTimmer(std::make_shared<KestSpace::KestTimmer::TimmerEntity>(
        [self] {
            if (auto t = self.lock(); t && !t->_IsCancelAutoUpload) t->Upload();
        },
        false, 1, duration, 0, false));
    Post(ToolSDK::AUDIO_RECORD_START, "Recording....");
}

void ToolsDefault::StopRecord() {
    _IsCancelAutoUpload = true;
    Upload();
}

void ToolsDefault::CancelRecord() {
    _IsCancelAutoUpload = true;
    Post(ToolSDK::AUDIO_RECORD_CANCEL, "cancel record audio");
}

void ToolsDefault::Upload() {
    const std::string file = AudioFile();
    engine::Console::Log(file);
    std::weak_ptr<ToolsDefault> self = weak_from_this();
    KestSpace::KestNetwork::Instance()->UploadFile(
        _ServerHost, file,
        [self](const std::string& r) {
            // "time" is the recording duration when the reply arrives.
            auto t = self.lock();
            auto [code, data] = UploadResult(r, t ? t->_interval : 0);
            Post(code, std::move(data));
        },
        [](const std::string& e) { Post(ToolSDK::AUDIO_RECORD_FAIL, e); });
}

void ToolsDefault::PlayVideo(const std::string& voiceUrl) {
    KestSpace::Log::i("默认渠道，播放默认测试音频: " + voiceUrl);
    _StopPlayAudio = false;
    std::weak_ptr<ToolsDefault> self = weak_from_this();
    KestSpace::KestAudioPlayer::Instance().StartAudio(voiceUrl, [self] {
        Post(ToolSDK::AUDIO_PLAY_START, "Start Play");
        KestSpace::KestTimmer::StartTimmer();
        KestSpace::KestTimmer::AddTimmer(std::make_shared<KestSpace::KestTimmer::TimmerEntity>(
            [self] {
                if (auto t = self.lock(); t && !t->_StopPlayAudio) Post(ToolSDK::AUDIO_PLAY_COMPLETE, "Complete!");
            },
            false, 1, kPlayCompleteSeconds, 0, false));
    });
}

void ToolsDefault::StopPlayingVideo() {
    _StopPlayAudio = true;
    KestSpace::KestAudioPlayer::Instance().StopAudio([] { Post(ToolSDK::AUDIO_PLAY_STOP, "Stop Play"); });
}

// ---- push: nothing ----
void ToolsDefault::AddNotify(const std::string&, int, const std::string&) { Unsupported("AddNotify"); }
void ToolsDefault::CleanAllNotify() { Unsupported("CleanAllNotify"); }
void ToolsDefault::RemoveNotify(const std::string&) { Unsupported("RemoveNotify"); }
void ToolsDefault::UDPPush(const std::string&, const std::string&, const std::string&) { Unsupported("UDPPush"); }

// ---- screen: the default notch plug-in ----
native_sdk::JavaObject& ToolsDefault::Notch() {
    if (notchObject) return notchObject;
    std::string error;
    jo = NativeSdk::CurrentActivity(error);
    if (!jo) throw core::InvalidOperationException(error);
    JavaResult made = NativeSdk::CallStatic(kNotchPlugin, "getInstance", {}, JavaType{JavaKind::Object, kNotchPlugin});
    Throw(made);
    notchObject = made.object;
    Throw(NativeSdk::SetObjectField(notchObject, "activity", JavaType{JavaKind::Object, NativeSdk::kActivityType}, jo));
    Throw(NativeSdk::CallMethod(notchObject, "hasNotch", {}, JavaType{}));
    const std::string domain = KestConfigManager::Instance().GetConfig()->domain;
    Throw(NativeSdk::CallMethod(notchObject, "setCenterURl", {JavaArg::Text(domain + kPhoneModelPath)}, JavaType{}));
    return notchObject;
}

void ToolsDefault::CallNotch(const char* method, std::vector<JavaArg> args) {
    Throw(NativeSdk::CallMethod(Notch(), method, args, JavaType{}));
}

void ToolsDefault::SetCenterUrl(const std::string& centerUrl) { CallNotch("setCenterURl", {JavaArg::Text(centerUrl)}); }
void ToolsDefault::GetNotchScreen() { CallNotch("getNotchScreen"); }
void ToolsDefault::OpenNotchScreen() { CallNotch("openNotchScreen"); }
void ToolsDefault::GetDeviceInfo() { CallNotch("getDeviceInfo"); }

// ---- utilities ----
core::NullableString ToolsDefault::GetMemory() {
    const long long m = static_cast<long long>(engine::SystemInfo::systemMemorySize()) * 1048576LL;
    OJson j = OJson::object();
    j["freeMemory"] = m;
    j["maxMemory"] = m;
    return JsonOf(j);
}

void ToolsDefault::GetBatteryInfo() {
    Post(ToolSDK::BATTERY_INFO_SUC, JsonOf(OJson{{"level", 100}, {"scale", 100}, {"isCharging", 1}}));
}

void ToolsDefault::DownloadAndInstallApk(const std::string&, const std::string&) { Unsupported("DownloadAndInstallApk"); }
core::NullableString ToolsDefault::GetOSVersion() { return engine::SystemInfo::operatingSystem(); }

bool ToolsDefault::CheckPermission(const std::string& permission) {
    OJson j = OJson::object();
    j["granted"] = true;
    j["permission"] = permission;
    Post(ToolSDK::CHECK_PERMISSION_SUC, JsonOf(j));
    return true;
}

void ToolsDefault::RequestPermissions(const ToolTexts& other, const ToolTexts& must, const core::NullableString&,
                                      const core::NullableString&, const core::NullableString&, const core::NullableString&) {
    if (!other) throw core::ArgumentNullException("other");
    OJson granted = OJson::array();
    for (const std::string& p : *other) granted.push_back(p);
    if (must)
        for (const std::string& p : *must) granted.push_back(p);
    OJson j = OJson::object();
    j["allGranted"] = true;
    j["grantedList"] = std::move(granted);
    j["deniedList"] = OJson::array();
    Post(ToolSDK::REQUEST_PERMISSION_RESULT_SUC, JsonOf(j));
}

WebViewManager ToolsDefault::ShowWebview(const WebViewManager::Config& config) {
    std::weak_ptr<ToolsDefault> self = weak_from_this();
    WebViewManager view(
        [self](const std::string& json) {
            auto t = self.lock();
            if (!t) return;
            const OJson j = OJson::parse(json, nullptr, false);
            if (j.is_object() && j.contains("url") && !j["url"].is_null())
                t->url = j["url"].is_string() ? j["url"].get<std::string>() : JsonOf(j["url"]);
            else t->url.reset();
        },
        [self] {
            auto t = self.lock();
            if (!t) return;
            if (!t->url) {
                KestSpace::Log::w("ToolsDefault: the web view has no page to open");
                return;
            }
            engine::Application::OpenURL(*t->url);  // the address keeps its identity parameters
        });
    view.SetConfig(config);
    return view;
}

void ToolsDefault::LaunchSettings() { Unsupported("LaunchSettings"); }

// ---- crash reports, role reports, advertisements, native events: nothing ----
void ToolsDefault::Bugly_SetDeviceId(const std::string&) { Unsupported("Bugly_SetDeviceId"); }
void ToolsDefault::Bugly_SetDeviceModel(const std::string&) { Unsupported("Bugly_SetDeviceModel"); }
void ToolsDefault::Bugly_SetUserSceneTag(const std::string&) { Unsupported("Bugly_SetUserSceneTag"); }
void ToolsDefault::Bugly_SetUserData(const std::string&) { Unsupported("Bugly_SetUserData"); }
void ToolsDefault::Bugly_SetUid(const std::string&) { Unsupported("Bugly_SetUid"); }
void ToolsDefault::Bugly_ReportException(const std::string&, const std::string&) { Unsupported("Bugly_ReportException"); }
void ToolsDefault::Bugly_ReportLog(const std::string&, const std::string&, const std::string&) { Unsupported("Bugly_ReportLog"); }
void ToolsDefault::Crashlytics_SetUId(const std::string&) { Unsupported("Crashlytics_SetUId"); }
void ToolsDefault::Crashlytics_ReportLog(const std::string&) { Unsupported("Crashlytics_ReportLog"); }
void ToolsDefault::Crashlytics_ReportException(const std::string&, const std::string&) { Unsupported("Crashlytics_ReportException"); }
void ToolsDefault::HTP_Report(const KestSpace::KestRoleInfo&) { Unsupported("HTP_Report"); }
void ToolsDefault::HTP_Logout() { Unsupported("HTP_Logout"); }
void ToolsDefault::PreloadRewardedAD(const std::string&) { Unsupported("PreloadRewardedAD"); }
void ToolsDefault::ShowRewardedAD(const std::string&) { Unsupported("ShowRewardedAD"); }
void ToolsDefault::PreloadInterstitialAD(const std::string&) { Unsupported("PreloadInterstitialAD"); }
void ToolsDefault::ShowInterstitialAD(const std::string&) { Unsupported("ShowInterstitialAD"); }
void ToolsDefault::Event(const std::string&, const ToolProps&) { Unsupported("Event"); }
