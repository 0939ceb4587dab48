// KestSDKImpl: the one implementation behind the KestSDK facade. It checks arguments
// (KestUtils::IsInvalid: an invalid one ends the call with its result before anything is queued),
// paces calls through per-method executors on the SDK timer service, records the analytics step of
// each call (ToolSDK::GameStepInfo, only once the analytics service is configured) and hands the
// work to its handlers. Pacing (method / failure code / seconds):
//   serial    GetInitExtraData/2202/1, GetHotUpdateInfo(2)/1002/1, GetGameResUpdataInfo/1802/1,
//             LoginChannel/112/1, UnbindCharacter/2402/1, GetRecentServerAndRole/2302/1,
//             GetServerList/1202/3, GetServer/2002/1, LoginServer/1402/1, GetGameNotices/1302/3,
//             Pay/122/1, GetProductList/1502/3
//   debounce  ReportRecentLoginServer 1 s / 4 calls, ReportRoleInfo 2 s / 4 calls (trailing edge)
// A failure inside a serial action is the engine warning "An exception occurred in <method>: <what>"
// and the method's failure code with data "Internal Exception". Main thread only.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "sdk/adapters/kest_executors.h"
#include "sdk/core/kest_core.h"
#include "sdk/core/kest_handlers.h"
#include "sdk/core/kest_sdk_base_impl.h"

namespace KestSpace {

class KestSDKImpl : public KestSdkBaseImpl<KestSDKImpl> {
public:

    struct Handlers {
        std::shared_ptr<IUserAuth> userAuth;
        std::shared_ptr<IAssetsUpdate> assetsUpdate;
        std::shared_ptr<IServerInfo> serverInfo;
        std::shared_ptr<IGameService> gameService;
        std::shared_ptr<IPayment> payment;
        IKestConfiguration* configuration = nullptr;  // KestConfigHandler by default
    };
    // The handlers the flows of later builds (and tests) supply; a missing one makes its calls a
    // warning "<method>: no handler".
    void SetHandlers(Handlers h) { handlers_ = std::move(h); }
    Handlers& GetHandlers() { return handlers_; }
    KestCore& Core() { return core_; }
    // The channel's id as an integer is below 100 (an unreadable id is no test channel).
    bool IsTestChannel() { return core_.IsTestChannel(); }
    // The current channel's SDK parameter; "" before the channel is chosen.
    std::string GetKestSDKParam(const std::string& key);

    void PreInit();  // the core, then the interceptors of the handlers in their order
    void SerialExecutor(const std::string& methodName, int errCode, std::function<void()> action, double interval);
    void DebounceExecutor(const std::string& methodName, std::function<void()> action, bool executeFirst, double t,
                          int maxCount);
    void ThrottleExecutor(const std::string& methodName, std::function<void()> action, double t);
    static void AutoLogGameStepInfo(const std::string& step);
    // Drops every executor (their timers stop; a fresh start-up begins with none).
    void ResetExecutors();
    // ResetExecutors, and the handlers dropped (tests).
    void Reset();

private:
    friend class KestSdkBaseImpl<KestSDKImpl>;
    KestSDKImpl() = default;
    KestCore core_;
    Handlers handlers_;
    std::map<std::string, std::unique_ptr<SerialExecute>> methodExecutors_;
    std::map<std::string, std::unique_ptr<Debounce>> methodDebounceExecutors_;
    std::map<std::string, std::unique_ptr<Throttle>> methodThrottleExecutors_;
};

}  // namespace KestSpace
