/*
 * Starts the SDK layer and paces its calls. PreInit brings up the core first, then lets the
 * handlers register their interceptors in a fixed order and fills the failure list. After that
 * each paced call goes through an executor kept under its method name, created on first use and
 * reused until ResetExecutors drops it.
 */
#include "sdk/core/kest_sdk_impl.h"

#include "platform/engine/console.h"
#include "sdk/adapters/kest_config_handler.h"
#include "sdk/adapters/shu_shu_sdk.h"
#include "sdk/adapters/tool_sdk.h"
#include "sdk/core/kest_core_interceptors.h"
#include "sdk/core/kest_sdk.h"
#include "sdk/core/kest_sdk_cache.h"
#include "sdk/core/kest_sdk_code.h"
#include "sdk/core/kest_service_handlers.h"
#include "sdk/core/user_auth_handler.h"

namespace KestSpace {

std::string KestSDKImpl::GetKestSDKParam(const std::string& key) {
    // Both a channel not yet chosen and a parameter the channel lacks give "".
    IChannel* ch = core_.GetChannelSDK();
    return ch ? ch->GetKestSDKParam(key).value_or("") : "";
}

void KestSDKImpl::PreInit() {
    ResetExecutors();
    engine::Console::Log("C++20 runtime");
    engine::Console::Log("system language: " + KestConfigHandler::Instance().GetLanguage());
    engine::Console::Log("KestSDK版本:" + KestGlobal::GetKestSDKVersion());
    core_.PreInit();
    // The channel is looked up at each use, so the handler also sees one chosen after this point.
    handlers_.userAuth = std::make_shared<UserAuthHandler>([] { return KestSDKImpl::GetInstance().Core().GetChannelSDK(); });
    // The handlers' interceptors in their order: account, updates, servers, game, payment (their
    // builds register through HandlerMakers), configuration, tools.
    for (void (*make)() : KestSDK::HandlerMakers) make();
    KestServiceHandlers::Make(handlers_);  // servers, game services, payment
    KestConfigHandler::Instance().RegisterInterceptor();
    // A configuration supplied through SetHandlers is kept.
    if (!handlers_.configuration) handlers_.configuration = &KestConfigHandler::Instance();
    KestCoreInterceptors::Instance().RegisterTools();
    // Collecting appends, so a repeated PreInit would otherwise store each code again.
    if (KestSDKCode::Fail_Code_List.empty()) {
        KestSDKCode::CollectFailCode();
        KestSDKInnerCode::CollectFailCode();
    }
}

void KestSDKImpl::SerialExecutor(const std::string& methodName, int errCode, std::function<void()> action, double interval) {
    auto& slot = methodExecutors_[methodName];
    // The interval counts only when the slot is created; a later call with another value keeps the
    // first.
    if (!slot) slot = std::make_unique<SerialExecute>(interval);
    // Name and action are captured by value because they may run after this call has returned.
    slot->Execute([methodName, errCode, action = std::move(action)] {
        try {
            action();
        } catch (const std::exception& e) {
            engine::Console::LogWarning("An exception occurred in " + methodName + ": " + e.what());
            // A throwing GetServerList action, for example, reaches the listeners as 1202.
            KestListenerHandler::Instance().OnResult(errCode, std::string("Internal Exception"));
        }
    });
}

void KestSDKImpl::DebounceExecutor(const std::string& methodName, std::function<void()> action, bool executeFirst, double t,
                                   int maxCount) {
    auto& slot = methodDebounceExecutors_[methodName];
    // Only executeFirst is fixed here; t and maxCount are passed anew with each call.
    if (!slot) slot = std::make_unique<Debounce>(executeFirst);
    slot->Execute(std::move(action), t, maxCount);
}

void KestSDKImpl::ThrottleExecutor(const std::string& methodName, std::function<void()> action, double t) {
    auto& slot = methodThrottleExecutors_[methodName];
    if (!slot) slot = std::make_unique<Throttle>(t);
    slot->Execute(action);
}

void KestSDKImpl::AutoLogGameStepInfo(const std::string& step) {
    if (ShuShuSDK::mInited) ToolSDK::GetInstance().GameStepInfo(step);
}

void KestSDKImpl::ResetExecutors() {
    methodExecutors_.clear();
    methodDebounceExecutors_.clear();
    methodThrottleExecutors_.clear();
}

void KestSDKImpl::Reset() {
    ResetExecutors();
    // Also forgets the configuration pointer, which the next PreInit sets to its default again.
    handlers_ = Handlers{};
}

}  // namespace KestSpace
