#include "sdk/core/sdk_manager.h"

#include <nlohmann/json.hpp>

#include "core/log.h"
#include "launch/launcher.h"
#include "platform/engine/application.h"
#include "platform/engine/asset.h"
#include "platform/engine/game_object.h"
#include "platform/engine/instantiate.h"
#include "sdk/core/kest_listener_handler.h"

namespace {

using json = nlohmann::json;

engine::Ref<SDKManager>& Current() {
    static engine::Ref<SDKManager> r;
    return r;
}

bool Debug() { return Launcher::Inst && Launcher::Inst->AppSetting_DEBUG; }

core::Value ValueOf(const json& v) {
    if (v.is_string()) return core::Value(v.get<std::string>());
    if (v.is_boolean()) return core::Value(v.get<bool>());
    if (v.is_number_integer()) return core::Value(v.get<std::int64_t>());
    if (v.is_number()) return core::Value(v.get<double>());
    if (v.is_null()) return core::Value();
    return core::Value(v.dump());  // nested objects and lists keep their JSON text
}

bool Truthy(const core::Value& v) {
    if (v.GetKind() == core::Value::Kind::Bool) return v.AsBool();
    if (v.IsInteger()) return v.AsInt64() != 0;
    if (v.IsString()) {
        std::string s = v.AsString();
        for (char& c : s)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        return s == "true" || s == "1";
    }
    return false;
}

}  // namespace

SDKManager* SDKManager::Inst() { return Current().Get(); }

SDKManager::~SDKManager() = default;

void SDKManager::Awake() {
    Current() = engine::Ref<SDKManager>(this);
    engine::DontDestroyOnLoad(GetGameObject());
}

void SDKManager::OnDestroy() {
    Unlisten();
    if (Current().Raw() == this) Current().Reset();
}

void SDKManager::Unlisten() {
    if (!listener_) return;
    auto& h = KestSpace::KestListenerHandler::Instance();
    if (h.HasListener(listener_.get())) h.RemoveListener(listener_.get());
}

void SDKManager::Listener::OnResult(int code, const std::string& jsonData) {
    OnResult(KestSpace::KestResult(code, jsonData));
}

void SDKManager::Listener::OnResult(const KestSpace::KestResult& result) {
    if (owner) owner->OnSdkResult(result);
}

void SDKManager::Init(bool isDebug, std::function<void()> callback) {
    if (!listener_) {
        listener_ = std::make_unique<Listener>();
        listener_->owner = this;
    }
    KestSpace::KestSDK::SetListener(listener_.get());
    responses_ = {
        {KestSpace::KestSDKCode::Init_Suc, &SDKManager::OnInitSuccess},
        {KestSpace::KestSDKCode::Get_Init_Extra_Data_Suc, &SDKManager::OnInitExtraData},
        {KestSpace::KestSDKCode::Get_Init_Extra_Data_Fail, &SDKManager::OnInitExtraDataFail},
        {700, &SDKManager::OnNotch},  // ToolSDK::NOTCH_SUC
    };
    initCallback_ = std::move(callback);
    KestSpace::KestSDK::Init(isDebug);
}

void SDKManager::OnSdkResult(const KestSpace::KestResult& result) {
    if (Debug()) QuarnCore::Log::Debug("SDKManager result ", result.code, " ", KestSpace::Log::Redact(result.DataText()));
    if (auto it = responses_.find(result.code); it != responses_.end()) (this->*(it->second))(result);
    if (LuaOnGetMessage) LuaOnGetMessage(result.code, result.DataText());
}

void SDKManager::OnInitSuccess(const KestSpace::KestResult&) {
    KestSpace::KestSDK::InitAnalytics();
    KestSpace::KestSDK::GetInitExtraData();
    KestSpace::KestSDK::GetAppInfo();
    if (initCallback_) initCallback_();
}

void SDKManager::OnInitExtraData(const KestSpace::KestResult& r) {
    json j = json::parse(r.DataText(), nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        // Unusable extra data counts as a failed request: the launch goes on without it.
        QuarnCore::Log::Error("获取初始化扩展数据失败:", "the extra data is not a JSON object: ", KestSpace::Log::Redact(r.DataText()));
        DispatchEvent(eSDKMngEvent::InitExtraDataFinish, core::MakeArgs(false, false));
        return;
    }
    std::map<std::string, core::Value> data;
    for (const auto& [k, v] : j.items()) data[k] = ValueOf(v);
    extraData = std::move(data);
    bool debugConsole = false;
    if (!engine::Application::IsEditor() && Launcher::Inst) {
        auto it = extraData->find("debugLevel");
        if (it != extraData->end() && it->second.IsString() && Launcher::Inst->InitLogLevel(it->second.AsString())) {
            debugConsole = true;
            if (!engine::GameObject::Find("debugger_pro(Clone)")) {
                if (auto tpl = engine::Resources::Load<engine::GameObject>("debugger_pro")) engine::Instantiate(tpl.get());
                else QuarnCore::Log::Warning("SDKManager: the built-in template \"debugger_pro\" is missing");
            }
        }
    }
    bool isTiShen = false;
    if (auto it = extraData->find("isTiShen"); it != extraData->end()) isTiShen = Truthy(it->second);
    DispatchEvent(eSDKMngEvent::InitExtraDataFinish, core::MakeArgs(isTiShen, debugConsole));
}

void SDKManager::OnInitExtraDataFail(const KestSpace::KestResult& r) {
    DispatchEvent(eSDKMngEvent::InitExtraDataFinish, core::MakeArgs(false, false));
    QuarnCore::Log::Error("获取初始化扩展数据失败:", KestSpace::Log::Redact(r.DataText()));
}

void SDKManager::OnNotch(const KestSpace::KestResult& r) {
    DispatchEvent(eSDKMngEvent::GetNotchScreen, core::MakeArgs(r.DataText()));
}

void SDKManager::SendBiStepMsg(int step) { KestSpace::KestSDK::SendEvent(std::to_string(step)); }

void SDKManager::ExitGame() { KestSpace::KestSDK::Exit(); }
