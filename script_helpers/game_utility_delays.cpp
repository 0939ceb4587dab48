// GameUtility's delays and its HTTP routine.
#include <memory>

#include "core/log.h"
#include "platform/engine/console.h"
#include "platform/engine/game_object.h"
#include "platform/engine/time.h"
#include "platform/engine/web_request.h"
#include "script_helpers/game_utility.h"
#include "script_helpers/scene_object_extends.h"

using engine::Routine;
using engine::RoutineHandle;

// One shared instance, built on first use, so code may fill it in at start-up in any order. Until
// launcherHost is set, the launcher-based calls below log an error and start nothing.
GameUtility::Services& GameUtility::Hooks() {
    static Services services;
    return services;
}

// Shared like Hooks. COHttpRequest reads httpTimeLimit once, when it begins, so a change reaches
// later requests and leaves running ones alone.
GameUtilitySettings& GameUtility::Settings() {
    static GameUtilitySettings settings;
    return settings;
}

namespace {

// Finds the behaviour that hosts routines for callers without one of their own. An unset hook and
// a hook that returns null end the same way: an error naming the calling function, then null,
// which callers must test.
engine::Behaviour* LauncherHost(const char* what) {
    engine::Behaviour* host = GameUtility::Hooks().launcherHost ? GameUtility::Hooks().launcherHost() : nullptr;
    if (host == nullptr) engine::Console::LogError(std::string("GameUtility.") + what + ": there is no launcher to run it on");
    return host;
}

// Destroyed, or taken apart with its object. One that is only marked for destruction at the end
// of the frame still exists and hosts the delay until then.
bool Gone(const engine::Behaviour* b) {
    // The order matters: each test makes the next call valid, so a null or destroyed behaviour is
    // not asked for its object.
    return b == nullptr || b->IsDestroyed() || b->GetGameObject() == nullptr || b->GetGameObject()->IsDestroyed();
}

// A missing callback is allowed; the delay then runs its time and ends quietly.
void Call(const GameUtility::CallBack& cb) {
    if (!cb.IsNone()) cb();
}

}  // namespace

// ---- the routines ----

Routine GameUtility::DelayFrame(int frame, CallBack callBack) {
    // Waits one frame per count, then calls. With frame = 2 it sees n = 2 and n = 1, waiting each
    // time, and calls at n = 0. Zero or a negative count calls without any wait.
    for (;;) {
        const int n = frame--;
        if (n > 0) {
            co_await engine::NextFrame{};
            continue;
        }
        Call(callBack);
        co_return;
    }
}

// Hands even a zero or negative time to WaitForSeconds, where DelayRun swaps in a one-frame wait.
Routine GameUtility::DelayTime(float time, CallBack callBack) {
    co_await engine::WaitForSeconds{time};
    Call(callBack);
}

Routine GameUtility::DelayRun(float time, CallBack call) {
    // A time of zero or less still waits for the next frame, so the callback does not run inside
    // the call that started the delay.
    if (time <= 0) co_await engine::NextFrame{};
    else co_await engine::WaitForSeconds{time};
    Call(call);
}

Routine GameUtility::DelayRealTimeRun(float time, CallBack call) {
    if (time <= 0) co_await engine::NextFrame{};
    else co_await engine::WaitForSecondsRealtime{time};
    Call(call);
}

// Sends a GET, polls it once per frame and reports through callback. The url is taken by value
// because the coroutine outlives the caller's string.
Routine GameUtility::COHttpRequest(std::string url, HttpRequestCallBack callback) {
    std::shared_ptr<engine::WebRequest> req = engine::WebRequest::Get(url);
    req->SendWebRequest();
    const float limit = Settings().httpTimeLimit;
    // Fixed once at the start: begun at 100.0 with a limit of 30, it times out on the first poll
    // at or after 130.0. A limit of zero or less switches the timeout off.
    const double deadline = engine::Time::RealtimeSinceStartup() + static_cast<double>(limit);
    std::string reason;
    // Completion is tested before the deadline, so a request found done on a late frame still
    // counts as finished.
    while (!req->IsDone()) {
        if (limit > 0 && engine::Time::RealtimeSinceStartup() >= deadline) {
            req->Abort();
            reason = kHttpTimeout;
            break;
        }
        co_await engine::NextFrame{};
    }
    // A reason already set means a timeout, which must not be replaced by whatever error the
    // aborted request reports.
    if (reason.empty() && (!req->Error().empty() || req->IsHttpError() || req->IsNetworkError())) reason = req->Error();
    if (!reason.empty()) {
        if (callback.IsNone()) co_return;
        const std::string where = engine::WebRequest::WithoutQuery(url);
        // Lets go of the request before outside code runs, since the callback may take long or
        // start another request.
        req.reset();
        callback(false, reason);
        QuarnCore::Log::Error("COHttpRequest error | rul : ", where, " error : ", reason);
        co_return;
    }
    // The text is taken out first because the request is released on the next line.
    std::string body = req->Text();
    req.reset();
    if (!callback.IsNone()) callback(true, std::move(body));
}

// ---- starting them ----

RoutineHandle GameUtility::DelayFrameExcute(int frame, CallBack callBack) {
    // Without a host the callback is dropped unrun and the caller gets an empty handle.
    engine::Behaviour* host = LauncherHost("DelayFrameExcute");
    return host ? host->StartRoutine(DelayFrame(frame, std::move(callBack))) : RoutineHandle{};
}

RoutineHandle GameUtility::DelayTimeExcute(float time, CallBack callBack) {
    engine::Behaviour* host = LauncherHost("DelayTimeExcute");
    return host ? host->StartRoutine(DelayTime(time, std::move(callBack))) : RoutineHandle{};
}

RoutineHandle GameUtility::DelayRun(engine::Behaviour* env, float time, CallBack call) {
    // Returns an empty handle without logging, unlike the launcher-based calls.
    if (Gone(env)) return {};
    return env->StartRoutine(DelayRun(time, std::move(call)));
}

RoutineHandle GameUtility::DelayRealTimeRun(engine::Behaviour* env, float time, CallBack call) {
    if (Gone(env)) return {};
    return env->StartRoutine(DelayRealTimeRun(time, std::move(call)));
}

// Runs the delay on a host component of the object itself, adding one on first use and reusing it
// later. The host is returned even when the object is inactive, in which case no routine starts
// and the callback is dropped.
RoutineHostBase* GameUtility::DelayDo(engine::GameObject* go, float time, CallBack call) {
    if (go == nullptr || go->IsDestroyed()) return nullptr;
    RoutineHostBase* host = SceneObjectExtends::GetOrAddComponent<RoutineHostBase>(go);
    if (host != nullptr && go->ActiveSelf()) host->StartRoutine(DelayRun(time, std::move(call)));
    return host;
}

void GameUtility::HttpRequest(const std::string& url, HttpRequestCallBack callback) {
    QuarnCore::Log::Info("HttpRequest : ", engine::WebRequest::WithoutQuery(url));
    // The routine gets its own copy of url, as its parameter is a value; the reference here may
    // end with this call.
    if (engine::Behaviour* host = LauncherHost("HttpRequest")) host->StartRoutine(COHttpRequest(url, std::move(callback)));
}
