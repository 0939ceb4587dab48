/*
 * Carries the game's calls into KestSDKImpl and its handlers. A paced call hands SerialExecutor or
 * DebounceExecutor a lambda that finds its handler when it runs; other calls reach the handler,
 * the core or the channel directly. What a lambda needs is captured by copy, so it does not lean
 * on the caller's storage. Impl() and H() put start-up before whatever they return, while methods
 * that only call NativeSdk, KestNetwork or KestLocalizationManager do not trigger it themselves.
 * JSON and enum overloads convert their input first and then call the typed overload.
 */
#include "sdk/core/kest_sdk.h"

#include <nlohmann/json.hpp>

#include "platform/engine/console.h"
#include "platform/native_sdk/native_sdk.h"
#include "sdk/adapters/i_channel.h"
#include "sdk/adapters/kest_lang_code.h"
#include "sdk/adapters/kest_localization_manager.h"
#include "sdk/adapters/kest_utils.h"
#include "platform/engine/application.h"
#include "platform/engine/json_read.h"
#include "sdk/core/kest_network.h"
#include "sdk/core/kest_pay_info.h"
#include "sdk/core/kest_sdk_cache.h"
#include "sdk/core/kest_sdk_impl.h"
#include "sdk/core/kest_sdk_urls.h"

namespace KestSpace {

using native_sdk::NativeSdk;

namespace {

// Code here should reach the implementation through this function, since GetInstance alone would
// hand it out without start-up having run. The repeated PreInit costs one comparison once start-up
// is done.
KestSDKImpl& Impl() {
    KestSDK::PreInit();
    return KestSDKImpl::GetInstance();
}

// The handler fields may be empty, so callers test the one they want. Actions call H() again when
// they run instead of capturing a handler, and so use the one registered at that moment.
KestSDKImpl::Handlers& H() { return Impl().GetHandlers(); }

// Only a warning is written: no result code is sent from here, so a missing handler does not look
// like a failed request.
void NoHandler(const char* method) { Log::w(std::string(method) + ": no handler"); }

// The language check inside a paced action: a none code fails the action; an unknown one warns.
void CheckLanguage(const std::string& method, const core::NullableString& langCode) {
    Log::i(method);
    // The throw also protects the callers, which dereference langCode right after this check.
    if (!langCode) throw core::ArgumentNullException("langCode");
    if (!KestLangCode::IsValid(langCode, true))
        Log::w("传入了未预定义的语言类型(" + *langCode + ")，请确认接入是否正确！");
}

// Turns the game's enum number into a language code. A number outside the map gives an empty
// string rather than a none value, so it passes the none test in CheckLanguage and goes on to
// IsValid.
std::string LangOf(int langEnum) {
    // The map is kept in a local because the iterator below points into it.
    const auto map = KestLangCode::GetLangCodeMap();
    auto it = map.find(static_cast<KestLangEnum>(langEnum));
    return it == map.end() ? std::string() : it->second;
}

// Unlike LangOf, an unknown number gives none here. GetProductList accepts a none currency and
// skips its validity warning for it.
core::NullableString CurrencyOf(int currencyEnum) {
    const auto map = KestCurrencyCode::GetCurrencyCodeMap();
    auto it = map.find(currencyEnum);
    return it == map.end() ? core::NullableString() : core::NullableString(it->second);
}

// Builds a role record from JSON text. Parse and number errors are thrown to the caller, and as
// the JSON overloads convert before any pacing, such an error does not travel through an
// executor's failure code.
KestRoleInfo EncodeRoleInfo(const std::string& jsonData, bool isReport) {
    const KestUtils::Dict j = engine::ParseJson<KestUtils::Dict>(jsonData);
    KestRoleInfo r;
    auto text = [&](const char* key) { return KestUtils::GetValueFromDic(j, key); };
    auto integer = [&](const char* key) {
        const std::string t = text(key);
        std::size_t used = 0;
        const long long v = std::stoll(t, &used);
        // stoll stops at the first character it can't use, so the whole text has to be consumed:
        // "12" gives 12 with used 2, while "12x" also stops at 2 but has size 3 and is refused.
        // Text without a leading number makes stoll itself throw.
        if (used != t.size()) throw core::FormatException("Input string was not in a correct format.");
        return v;
    };
    // Read for reports only; a role nested in a payment is converted with isReport false and may
    // lack this number.
    if (isReport) r.ReportType = static_cast<int>(integer("ReportType"));
    r.RoleId = text("RoleId");
    r.RoleName = text("RoleName");
    r.RoleLevel = text("RoleLevel");
    r.ServerId = text("ServerId");
    r.ServerName = text("ServerName");
    r.VipLevel = text("VipLevel");
    r.Power = text("Power");
    r.CreateRoleTime = text("CreateRoleTime");
    r.Extra = text("Extra");
    r.MoneyNum = integer("MoneyNum");
    return r;
}

// Builds a payment record from JSON text. Each field is read with at(), which throws when the key
// is absent, so Id, CoinNum, CpExtra, CpOrderId and RoleInfo must all be there even if their text
// is empty.
KestPayInfo EncodePayInfo(const std::string& jsonData) {
    const KestUtils::Dict j = engine::ParseJson<KestUtils::Dict>(jsonData);
    KestPayInfo p;
    p.Id = KestUtils::TextOf(j.at("Id"));
    // The quantity is fixed: a BuyNum in the JSON is not looked at.
    p.BuyNum = 1;
    // Accepts a JSON number or its text form, so 30 and "30" both give 30. Text that does not
    // start with a number makes stoi throw.
    p.CoinNum = j.at("CoinNum").is_number() ? j.at("CoinNum").get<int>() : std::stoi(KestUtils::TextOf(j.at("CoinNum")));
    p.CpExtra = KestUtils::TextOf(j.at("CpExtra"));
    p.CpOrderId = KestUtils::TextOf(j.at("CpOrderId"));
    // The role arrives as JSON text inside the payment's JSON and is parsed in a second pass.
    p.RoleInfo = std::make_shared<KestRoleInfo>(EncodeRoleInfo(KestUtils::TextOf(j.at("RoleInfo")), false));
    return p;
}

}  // namespace

// Compares the dispatcher's generation with the one start-up last ran for, and returns at once
// when they match.
void KestSDK::PreInit() {
    static int generation = -1;
    const int now = KestListenerHandler::Instance().Generation();
    if (generation == now) return;
    // Recorded before start-up runs, so that a facade call made from within it finds the numbers
    // equal and returns, instead of starting up again without end.
    generation = now;
    engine::Console::Log("KestSDK is in the process of being prepared");
    KestSDKImpl::GetInstance().PreInit();
}

// Asking for the channel goes through Impl() and therefore runs start-up, including the channel
// choice, when that has not happened yet.
IChannel* KestSDK::Channel() { return Impl().Core().GetChannelSDK(); }
// Start-up comes first here too, so its own channel choice can't replace the channel set by this
// call.
void KestSDK::SetKestSDK(std::shared_ptr<IChannel> channel) { Impl().Core().SetChannelSDK(std::move(channel)); }

void KestSDK::SetListener(KestSDKListener* listener) {
    // Called for start-up alone: the implementation is not used here, but handlers and
    // interceptors are in place before a listener is attached.
    Impl();
    if (!listener) {
        KestUtils::IsInvalid("SetListener", 0, "listener", core::NullableString());
        return;
    }
    KestListenerHandler::Instance().SetListener(listener, false);
}

// The order matters: the debug flag is set before the core starts, and the core has its URLs
// before the channel's own init begins. Without a channel the last step is skipped.
void KestSDK::Init(bool isDebug, const std::string& initUrl) {
    KestSDKImpl& impl = Impl();
    IsDebug = isDebug;
    Log::i("KestSDK Initialization...");
    impl.Core().Init(isDebug, initUrl);
    if (IChannel* ch = impl.Core().GetChannelSDK()) ch->InitSDK();
}

// This call and SendEvent go straight to the native SDK, with no start-up, pacing or handler in
// between.
void KestSDK::InitAnalytics() { NativeSdk::Invoke("initAnalytics"); }
void KestSDK::SendEvent(const std::string& eventName) { NativeSdk::Invoke(NativeSdk::kSendBiStep, {eventName}); }

void KestSDK::GetInitExtraData() {
    Impl().SerialExecutor("GetInitExtraData", KestSDKCode::Get_Init_Extra_Data_Fail, [] {
        Log::i("GetInitExtraData");
        KestSDKImpl::AutoLogGameStepInfo("-20210");
        KestSDKImpl::GetInstance().Core().GetInitExtraData();
    }, 1);
}

// Makes two separate requests, one to the native side and one to the configuration handler. The
// second is skipped silently when there is no such handler.
void KestSDK::GetAppInfo() {
    Log::i("GetAppInfo");
    NativeSdk::Invoke(NativeSdk::kGetAppInfo);  // the native side's own application facts
    KestSDKImpl::AutoLogGameStepInfo("-60500");
    if (IKestConfiguration* c = H().configuration) c->GetAppInfo();
}

bool KestSDK::Exit() {
    Log::i("Exit");
    return Impl().Core().Exit();
}

void KestSDK::ShowExitDialog() { Impl().Core().ShowExitDialog(); }

// ---- hot update and downloads ----

void KestSDK::GetHotUpdateInfo() {
    Impl().SerialExecutor("GetHotUpdateInfo", KestSDKCode::Get_Hot_Update_Info_Fail, [] {
        Log::i("GetHotUpdateInfo");
        KestSDKImpl::AutoLogGameStepInfo("-40100");
        // The URL is read when the action runs, not when the game calls, so the value current at
        // that moment is used.
        if (auto& a = H().assetsUpdate) a->GetHotUpdateInfo(KestSDKUrls::Get_Hotupdate_Info_Url);
        else NoHandler("GetHotUpdateInfo");
    }, 1);
}

void KestSDK::StartHotUpdate() {
    Log::i("StartHotUpdate");
    KestSDKImpl::AutoLogGameStepInfo("-40200");
    if (auto& a = H().assetsUpdate) a->StartHotUpdate();
    else NoHandler("StartHotUpdate");
}

// Uses the same failure code and URL as GetHotUpdateInfo, but is submitted under its own name and
// calls the handler's second flow.
void KestSDK::GetHotUpdateInfo2() {
    Impl().SerialExecutor("GetHotUpdateInfo2", KestSDKCode::Get_Hot_Update_Info_Fail, [] {
        Log::i("GetHotUpdateInfo2");
        KestSDKImpl::AutoLogGameStepInfo("-40100");
        if (auto& a = H().assetsUpdate) a->GetHotUpdateInfo2(KestSDKUrls::Get_Hotupdate_Info_Url);
        else NoHandler("GetHotUpdateInfo2");
    }, 1);
}

void KestSDK::StartHotUpdate2() {
    // Runs start-up before the step is logged; H() further down would run it only afterwards.
    Impl();
    KestSDKImpl::AutoLogGameStepInfo("-40200");
    if (auto& a = H().assetsUpdate) a->StartHotUpdate2();
    else NoHandler("StartHotUpdate2");
}

void KestSDK::ForceUpdate() {
    Log::i("ForceUpdate");
    KestSDKImpl::AutoLogGameStepInfo("-40104");
    if (auto& a = H().assetsUpdate) a->ForceUpdate();
    else NoHandler("ForceUpdate");
}

void KestSDK::ClearCache() {
    if (auto& a = H().assetsUpdate) a->ClearCache();
    else NoHandler("ClearCache");
}

void KestSDK::ClearCache2() {
    if (auto& a = H().assetsUpdate) a->ClearCache2();
    else NoHandler("ClearCache2");
}

void KestSDK::GetGameResUpdataInfo(const core::NullableString& version) {
    // Checked before pacing, so an invalid version is turned away without queuing anything, and
    // the action can dereference its copy.
    if (KestUtils::IsInvalid("GetGameResUpdataInfo", KestSDKCode::Get_Game_Res_Info_Fail, "version", version)) return;
    Impl().SerialExecutor("GetGameResUpdataInfo", KestSDKCode::Get_Game_Res_Info_Fail, [version] {
        KestSDKImpl::AutoLogGameStepInfo("-30100");
        if (auto& a = H().assetsUpdate) a->GetGameResUpdataInfo(KestSDKUrls::Get_Hotupdate_Info_Url, *version);
        else NoHandler("GetGameResUpdataInfo");
    }, 1);
}

void KestSDK::StartDownloadGameRes() {
    KestSDKImpl::AutoLogGameStepInfo("-30111");
    if (auto& a = H().assetsUpdate) a->StartDownloadGameRes();
    else NoHandler("StartDownloadGameRes");
}

void KestSDK::GetDownloadInfo(const std::string& cdn, const std::string& dir) {
    KestSDKImpl::AutoLogGameStepInfo("-70100");
    if (auto& a = H().assetsUpdate) a->GetDownloadInfo(cdn, dir);
    else NoHandler("GetDownloadInfo");
}

void KestSDK::StartDownload(int threads) {
    KestSDKImpl::AutoLogGameStepInfo("-70200");
    if (auto& a = H().assetsUpdate) a->StartDownload(threads);
    else NoHandler("StartDownload");
}

void KestSDK::ClearDownloadCache(const std::string& dir) {
    if (auto& a = H().assetsUpdate) a->ClearDownloadCache(dir);
    else NoHandler("ClearDownloadCache");
}

// ---- account ----

void KestSDK::LoginChannel() {
    Impl().SerialExecutor("LoginChannel", KestSDKCode::Login_Fail, [] {
        Log::i("Login");
        KestSDKImpl::AutoLogGameStepInfo("-50100");
        if (auto& u = H().userAuth) u->LoginChannel();
        else NoHandler("LoginChannel");
    }, 1);
}

// The game is told of a logout even when no channel takes part: a missing handler and a handler
// answering false both lead to the success result sent here. When the handler answers true,
// nothing is sent from this method.
void KestSDK::Logout() {
    Log::i("Logout");
    auto& u = H().userAuth;
    if (!u || !u->Logout()) KestListenerHandler::Instance().OnResult(KestSDKCode::Logout_Suc, std::string("LOGOUT_SUC"));
}

// False means either that there is no account handler or that it declined; the caller can't tell
// the two apart.
bool KestSDK::SwitchLogin() {
    Log::i("SwitchLogin");
    auto& u = H().userAuth;
    return u && u->SwitchLogin();
}

void KestSDK::UnbindCharacter(const core::NullableString& serverId, const core::NullableString& roleId,
                              const core::NullableString& serverPath) {
    const int code = KestSDKCode::Unbind_Char_Fail;
    // The checks stop at the first invalid argument, so one bad call raises one complaint even if
    // several arguments are wrong. The dereferences in the action rely on all three having passed.
    if (KestUtils::IsInvalid("UnbindCharacter", code, "serverId", serverId) ||
        KestUtils::IsInvalid("UnbindCharacter", code, "roleId", roleId) ||
        KestUtils::IsInvalid("UnbindCharacter", code, "serverPath", serverPath))
        return;
    Impl().SerialExecutor("UnbindCharacter", code, [serverId, roleId, serverPath] {
        if (auto& u = H().userAuth) u->UnbindCharacter(*serverId, *roleId, *serverPath);
        else NoHandler("UnbindCharacter");
    }, 1);
}

// Without a configuration handler this does nothing and logs nothing, unlike the calls that end in
// NoHandler.
void KestSDK::DeleteAccount() {
    if (IKestConfiguration* c = H().configuration) c->DeleteAccount();
}

// ---- servers, game services, payment ----

void KestSDK::GetRecentServerAndRole() {
    Impl().SerialExecutor("GetRecentServerAndRole", KestSDKCode::Get_Recent_Server_And_Role_Fail, [] {
        KestSDKImpl::AutoLogGameStepInfo("-50302");
        if (auto& s = H().serverInfo) s->GetRecentServerAndRole();
        else NoHandler("GetRecentServerAndRole");
    }, 1);
}

void KestSDK::GetServerList(bool getRoleInfo) {
    Impl().SerialExecutor("GetServerList", KestSDKCode::Get_Server_List_Fail, [getRoleInfo] {
        KestSDKImpl::AutoLogGameStepInfo("-60100");
        if (auto& s = H().serverInfo) s->GetServerList(getRoleInfo);
        else NoHandler("GetServerList");
    }, 3);
}

void KestSDK::GetServer(const core::NullableString& serverId, const std::vector<core::NullableString>* otherIds) {
    const int code = KestSDKCode::Refresh_Server_Info_Fail;
    if (KestUtils::IsInvalid("GetServer", code, "serverId", serverId) ||
        KestUtils::IsInvalid("GetServer", code, "otherIds", otherIds))
        return;
    // The caller's list comes in by pointer, so it is copied for the action; capturing the pointer
    // would tie the action to the lifetime of the caller's vector.
    std::vector<core::NullableString> ids = *otherIds;
    Impl().SerialExecutor("GetServer", code, [serverId, ids] {
        KestSDKImpl::AutoLogGameStepInfo("-60110");
        if (auto& s = H().serverInfo) s->GetServer(*serverId, ids);
        else NoHandler("GetServer");
    }, 1);
}

void KestSDK::GetServerCharNum(const std::vector<core::NullableString>* serverIds) {
    Log::i("getCharNumOfServer");
    if (KestUtils::IsInvalid("GetServerCharNum", KestSDKCode::Get_CharNum_Of_Server_Fail, "serverIds", serverIds)) return;
    // The handler is called directly within this call, so the list can be passed on by reference
    // without a copy.
    if (auto& s = H().serverInfo) s->GetServerCharNum(*serverIds);
    else NoHandler("GetServerCharNum");
}

void KestSDK::DeleteRoleInfoCache() {
    if (auto& s = H().serverInfo) s->DeleteRoleInfoCache();
    else NoHandler("DeleteRoleInfoCache");
}

void KestSDK::LoginServer(const core::NullableString& serverId) {
    const int code = KestSDKCode::Login_Game_Server_Fail;
    if (KestUtils::IsInvalid("LoginServer", code, "serverId", serverId)) return;
    Impl().SerialExecutor("LoginServer", code, [serverId] {
        KestSDKImpl::AutoLogGameStepInfo("-60200");
        if (auto& g = H().gameService) g->LoginServer(*serverId);
        else NoHandler("LoginServer");
    }, 1);
}

void KestSDK::ReportRecentLoginServer(const core::NullableString& serverId) {
    if (KestUtils::IsInvalid("ReportRecentLoginServer", KestSDKCode::Report_Recent_Server_Fail, "serverId", serverId)) return;
    // DebounceExecutor is given no failure code, so the only code this method names belongs to the
    // argument check above.
    Impl().DebounceExecutor("ReportRecentLoginServer", [serverId] {
        if (auto& g = H().gameService) g->ReportRecentLoginServer(*serverId);
        else NoHandler("ReportRecentLoginServer");
    }, false, 1, 4);
}

// A report takes two routes: a debounced one to the game service and a direct one to the channel.
void KestSDK::ReportRoleInfo(const KestRoleInfo& roleInfo) {
    Log::i("ReportRoleInfo");
    KestRoleInfo copy = roleInfo;
    Impl().DebounceExecutor("ReportRoleInfo", [copy] {
        if (auto& g = H().gameService) g->ReportRoleInfo(copy);
        else NoHandler("ReportRoleInfo");
    }, false, 2, 4);
    // Outside the debounce on purpose of order: the channel is called for each report, whatever
    // the executor does with the action above.
    if (IChannel* ch = Channel()) ch->ReportRoleInfoToChannel(roleInfo);
}

// The conversion runs with isReport true, so "ReportType" must hold a whole number or the call
// throws.
void KestSDK::ReportRoleInfo(const std::string& jsonData) { ReportRoleInfo(EncodeRoleInfo(jsonData, true)); }

void KestSDK::GetGameNotices(const core::NullableString& langCode) {
    Impl().SerialExecutor("GetGameNotices", KestSDKCode::Get_Game_Notices_Fail, [langCode] {
        // The check sits inside the action so that a none code fails under this request's own
        // failure code, before the step is logged and before langCode is dereferenced.
        CheckLanguage("GetGameNotices", langCode);
        KestSDKImpl::AutoLogGameStepInfo("-50200");
        if (auto& g = H().gameService) g->GetGameNotices(*langCode);
        else NoHandler("GetGameNotices");
    }, 3);
}

void KestSDK::GetGameNotices(int langEnum) { GetGameNotices(core::NullableString(LangOf(langEnum))); }

void KestSDK::Pay(const KestPayInfo& payInfo) {
    // RoleInfo is held by shared pointer, so this copy and the caller's record refer to the same
    // role. Changing that role after the call also changes what the action sees.
    KestPayInfo copy = payInfo;
    Impl().SerialExecutor("Pay", KestSDKCode::Pay_Fail, [copy] {
        Log::i("Pay " + copy.Id.value_or(""));
        if (auto& p = H().payment) p->Pay(copy);
        else NoHandler("Pay");
    }, 1);
}

void KestSDK::Pay(const std::string& jsonData) { Pay(EncodePayInfo(jsonData)); }

void KestSDK::GetProductList(const core::NullableString& langCode, const core::NullableString& currencyCode) {
    Impl().SerialExecutor("GetProductList", KestSDKCode::Get_Product_List_Fail, [langCode, currencyCode] {
        CheckLanguage("GetProductList", langCode);
        // A none currency is allowed and handed on as none. An unknown one is only warned about
        // and still reaches the handler, whereas a none language has already ended the action.
        if (currencyCode && !KestCurrencyCode::IsValid(currencyCode, true))
            Log::w("传入了未预定义的币种类型(" + *currencyCode + ")，请确认接入是否正确！");
        KestSDKImpl::AutoLogGameStepInfo("-60600");
        if (auto& p = H().payment) p->GetProductList(*langCode, currencyCode);
        else NoHandler("GetProductList");
    }, 3);
}

void KestSDK::GetProductList(int langEnum) { GetProductList(core::NullableString(LangOf(langEnum))); }
void KestSDK::GetProductList(int langEnum, int currencyEnum) {
    GetProductList(core::NullableString(LangOf(langEnum)), CurrencyOf(currencyEnum));
}

// ---- configuration ----

void KestSDK::SetLanguage(const std::string& language) {
    if (IKestConfiguration* c = H().configuration) c->SetLanguage(language);
}
// A number outside the language map reaches the text overload as an empty string.
void KestSDK::SetLanguage(int langEnum) { SetLanguage(LangOf(langEnum)); }
std::string KestSDK::GetLanguage() { return KestLocalizationManager::GetLanguage(); }

// Without a configuration handler the answer is an empty map, just as the two channel id queries
// below answer with empty text.
std::map<std::string, std::string> KestSDK::GetUserInfo() {
    IKestConfiguration* c = H().configuration;
    return c ? c->GetUserInfo() : std::map<std::string, std::string>{};
}

std::string KestSDK::GetChannelId() {
    IKestConfiguration* c = H().configuration;
    return c ? c->GetChannelId("") : "";
}

std::string KestSDK::GetSubChannelId() {
    IKestConfiguration* c = H().configuration;
    return c ? c->GetSubChannelId("") : "";
}

std::string KestSDK::GetKestSDKParam(const std::string& key) { return Impl().GetKestSDKParam(key); }

bool KestSDK::IsTestChannel() { return Impl().IsTestChannel(); }

void KestSDK::InitOperation() {
    const std::string path = engine::Application::StreamingAssetsPath() + KestUtils::GetPathChar() + "kest-operation-config.txt";
    // The cache is filled from the callback, so its value should not be counted on straight after
    // this call returns.
    KestNetwork::Instance()->DoGetLocalFileContent(path, [](const std::string& text) { KestSDKCache::cps = text; });
}

std::string KestSDK::ExtendFunc(const core::NullableString& funcName, const std::map<std::string, std::string>* dictionary) {
    Log::i("ExtendFuc:" + funcName.value_or(""));
    if (KestUtils::IsInvalid("ExtendFunc", KestSDKCode::Extend_Fuc_Fail, "funcName", funcName)) return "{}";
    // The dictionary pointer is passed on untouched and may be null: ExtendFuncWithJson sends null
    // when its JSON has no "data".
    return Impl().Core().ExtendFuc(*funcName, dictionary);
}

// Unpacks a call from JSON: "funcName" names the function and "data" holds its arguments as JSON
// text of its own. For data {"a":"1"} the function gets a map with a set to "1".
core::NullableString KestSDK::ExtendFuncWithJson(const std::string& extendData) {
    Log::i("ExtendFuc:" + extendData);
    try {
        const KestUtils::Dict j = engine::ParseJson<KestUtils::Dict>(extendData);
        // Needed because contains() answers false for anything but an object: [1] would otherwise
        // pass as a call with an empty name and no data.
        if (!j.is_object()) throw core::InvalidCastException("not an object");
        const std::string funcName = j.contains("funcName") ? KestUtils::TextOf(j["funcName"]) : "";
        if (!j.contains("data")) return ExtendFunc(core::NullableString(funcName), nullptr);
        const KestUtils::Dict data = engine::ParseJson<KestUtils::Dict>(KestUtils::TextOf(j["data"]));
        // items() also walks arrays, using the index as key, so without this check [5] would turn
        // into an argument named "0".
        if (!data.is_object()) throw core::InvalidCastException("\"data\" is not an object");
        std::map<std::string, std::string> map;
        for (const auto& [k, v] : data.items()) map[k] = KestUtils::TextOf(v);
        return ExtendFunc(core::NullableString(funcName), &map);
    } catch (const std::exception& e) {
        engine::Console::LogError(std::string("调用 ExtendFuc 解析参数出错！请检查传入参数是否正确！") + e.what());
        return core::NullableString();
    }
}

}  // namespace KestSpace
