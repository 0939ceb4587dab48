#include "sdk/core/kest_core.h"

#include <algorithm>
#include <cctype>

#include "core/failures.h"
#include "platform/engine/console.h"
#include "platform/engine/transform.h"
#include "sdk/adapters/kest_localization_manager.h"
#include "sdk/adapters/kest_log.h"
#include "sdk/adapters/kest_loom.h"
#include "sdk/adapters/kest_timmer.h"
#include "sdk/adapters/kest_utils.h"
#include "sdk/adapters/kest_ui.h"
#include "sdk/adapters/kest_views.h"
#include "sdk/adapters/shu_shu_sdk.h"
#include "sdk/core/kest_core_interceptors.h"
#include "sdk/core/kest_network.h"
#include "sdk/core/kest_network_bean.h"
#include "sdk/core/kest_sdk_bridge.h"
#include "sdk/core/kest_sdk_cache.h"
#include "sdk/core/kest_sdk_code.h"
#include "sdk/core/kest_sdk_urls.h"

namespace KestSpace {
namespace {

// One line naming the components the SDK keeps under its canvas.
void LogServices() {
    engine::Transform* canvas = KestUI::GetInstance().GetRootCanvas()->GetTransform();
    std::string names;
    for (int i = 0; i < canvas->ChildCount(); ++i) names += (i ? ", " : "") + canvas->GetChild(i)->GetGameObject()->Name();
    Log::i(std::string(KestUI::ROOT_CANVAS_NAME) + " holds " + names);
}

void InitFail(const std::string& data) {
    KestListenerHandler::Fail(KestSDKCode::Init_Fail, "INIT_FAIL", data);
}

}  // namespace

namespace {

// The channel id as an integer: a null id is an argument failure, any other text that is not a
// 32-bit decimal integer the format failure.
int ParseChannelId(const core::NullableString& id) {
    if (!id) throw core::ArgumentNullException("Value cannot be null. (Parameter 's')");
    int value = 0;
    if (!TryParseInt32(*id, value)) throw core::FormatException("The input string '" + *id + "' was not in a correct format.");
    return value;
}

}  // namespace

void KestCore::PreInit() {
    KestSDKBridge::GetInstance();
    KestGlobal::Init();
    KestLocalizationManager::GetInstance();
    KestTimmer::StartTimmer();
    KestLoom::Initialize();
    LogServices();
    ShuShuSDK::GetInstance().RegisterInterceptor();
    Log::i("Init");
    auto& h = KestListenerHandler::Instance();
    h.SetInterceptor(KestListenerHandler::Interceptor::Bind(this, &KestCore::Intercept), KestCoreInterceptors::CoreCodes());
    h.SetInterceptor(KestListenerHandler::Interceptor::Bind(this, &KestCore::NotifyNative));
    channel_.reset();
    auto android = std::make_shared<KestSDKAndroid>();
    if (android->CheckChannelNative() && ParseChannelId(android->GetChannelId()) >= 100) {
        channel_ = std::move(android);
        return;
    }
    engine::Console::LogWarning(kNoNativeWarning);
    KestTips::ShowTips("The native code of KestSDK was not found.");
    channel_ = std::make_shared<KestSDKDefault>();
}

IChannel* KestCore::GetChannelSDK() {
    if (!channel_) Log::e("KestSDK is not ready, Please init first");
    return channel_.get();
}

bool KestCore::IsTestChannel() {
    int id = 0;
    return channel_ && TryParseInt32(channel_->GetChannelId().value_or(""), id) && id < 100;
}

void KestCore::Init(bool isDebug, const std::string& initUrl) {
    IChannel* ch = GetChannelSDK();
    std::string logEnable = ch ? ch->GetDebugConfig("logEnable") : "";
    std::transform(logEnable.begin(), logEnable.end(), logEnable.begin(), [](unsigned char c) { return std::tolower(c); });
    Log::enable = isDebug || logEnable == "true";
    if (!ch) return;
    if (initUrl.empty()) {
        if (IsTestChannel()) {
            KestSDKUrls::Init_Url = ch->GetInitUrl().value_or("");
            Log::i("Init_Url = " + KestSDKUrls::Init_Url);
        } else {
            KestSDKUrls::Center_Domain = ch->GetKestCenterDomain().value_or("");
            KestSDKUrls::Role_Domain = ch->GetKestRoleDomain().value_or("");
            KestSDKCache::channel_id = ch->GetChannelId().value_or("");
            Log::i("Center_Domain = " + KestSDKUrls::Center_Domain);
            Log::i("Role_Domain = " + KestSDKUrls::Role_Domain);
        }
        return;
    }
    engine::Console::Log("initUrl is not null.");
    KestSDKUrls::Init_Url = initUrl;
}

KestListenerHandler::Interception KestCore::Intercept(const KestResult& r) {
    switch (r.code) {
        case KestSDKCode::Init_Suc: {
            if (IsTestChannel() || !KestSDKUrls::Init_Url.empty()) {
                FetchUrlTable();
            } else {
                KestSDKUrls::GenerateUrls(KestSDKCache::channel_id, KestGlobal::GetSysTemTag());
                KestResult next = r;
                next.code = KestSDKCode::Init_Suc_To_Game;
                KestListenerHandler::Instance().OnResult(next);
            }
            return {false, r};
        }
        case KestSDKCode::Init_Suc_To_Game: {
            KestUtils::StartNetMonitor();
            KestResult out = r;
            out.code = KestSDKCode::Init_Suc;
            return {true, out};
        }
        case KestSDKCode::Exit_Suc: KestUtils::Exit(); return {true, r};
        default: return {true, r};
    }
}

KestListenerHandler::Interception KestCore::NotifyNative(const KestResult& r) {
    try {
        if (channel_) channel_->NotifyNative(r.code, r.DataText());
    } catch (const std::exception& e) {
        Log::e(e.what());
    }
    return {false, r};
}

void KestCore::FetchUrlTable() {
    KestNetwork::Instance()->DoGet(
        KestSDKUrls::Init_Url, [this](const std::string& text) { OnInitReply(text); },
        [](const std::string& msg) {
            Log::e("init kest sdk error:get kest sdk url error " + msg);
            InitFail(msg);
        },
        true, true);
}

void KestCore::OnInitReply(const std::string& text) {
    const KestNetworkBean bean = KestNetworkBean::Parse(text);
    if (!bean.IsSuccess()) {
        InitFail(bean.GetMsg());
        return;
    }
    try {
        if (!bean.GetData()) throw core::InvalidCastException("the init reply's data is not an object");
        KestUtils::Dict data = *bean.GetData();
        const KestUtils::Dict urls = KestUtils::ParseUrls(data);
        if (!urls.contains("channel_id")) throw core::ArgumentException("The given key 'channel_id' was not present in the dictionary.");
        KestSDKUrls::Store(urls);
        KestSDKCache::channel_id = KestUtils::TextOf(urls["channel_id"]);
        // Without "extra" the table is stored but the game would never hear of it: a failure.
        if (!urls.contains("extra")) throw core::ArgumentException("The given key 'extra' was not present in the dictionary.");
        KestSDKCache::GameExtraData = urls["extra"].dump();
    } catch (const std::exception& e) {
        Log::e(e.what());
        InitFail(e.what());
        return;
    }
    KestListenerHandler::Instance().OnResult(KestSDKCode::Init_Suc_To_Game, KestSDKCache::GameExtraData);
}

void KestCore::GetInitExtraData() {
    if (KestSDKUrls::Channel_Extra_Url.empty() && channel_ && channel_->RequestInitExtraData()) return;
    auto fail = [] {
        KestListenerHandler::Fail(KestSDKCode::Get_Init_Extra_Data_Fail, "GET_DATA_ERROR", "");
    };
    KestNetwork::Instance()->DoGet(
        KestSDKUrls::Channel_Extra_Url,
        [fail](const std::string& text) {
            const KestNetworkBean bean = KestNetworkBean::Parse(text);
            if (!bean.IsSuccess() || !bean.GetData()) {
                if (!bean.IsSuccess() && bean.GetMsg() == "数据解析错误") Log::e("init extra data: " + bean.GetMsg());
                fail();
                return;
            }
            KestListenerHandler::Instance().OnResult(KestSDKCode::Get_Init_Extra_Data_Suc, bean.GetData()->dump());
        },
        [fail](const std::string&) { fail(); }, false, true);
}

bool KestCore::Exit() {
    IChannel* ch = GetChannelSDK();
    return ch && ch->Exit();
}

std::string KestCore::ExtendFuc(const std::string& funcName, const std::map<std::string, std::string>* map) {
    IChannel* ch = GetChannelSDK();
    if (!ch) return "";
    return ch->ExtendFunc(funcName, map ? *map : std::map<std::string, std::string>{}).value_or("");
}

void KestCore::ShowExitDialog() {
    KestDialog& d = KestDialog::Instance();
    d.SetAll("EXIT_GAME", "EXIT_GAME_MSG", "CANCEL", "CONFIRM");
    d.SetCallback(
        [] {
            KestListenerHandler::Fail(KestSDKCode::Exit_Fail, "EXIT_CANCEL", "");
        },
        [] {
            KestListenerHandler::Instance().OnResult(KestSDKCode::Exit_Suc, std::string("EXIT_GAME"));
            KestUtils::Exit();
        });
    d.Show();
}

}  // namespace KestSpace
