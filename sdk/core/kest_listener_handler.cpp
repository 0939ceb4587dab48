/*
 * Keeps the tables of game listeners, interceptors and event listeners, and moves a result through
 * them. The OnResult overloads, OnFailResult and Fail build a KestResult and meet in one dispatch,
 * which runs the matching interceptors and calls Deliver for those that ask for it. Deliver queues
 * the call for game listeners but calls event listeners directly, so an event listener is called
 * before the dispatch returns. The tables hold listeners as raw pointers that are not owned here.
 */
#include "sdk/core/kest_listener_handler.h"

#include <algorithm>
#include <exception>

#include "platform/engine/console.h"
#include "sdk/adapters/kest_localization_manager.h"
#include "sdk/adapters/kest_log.h"
#include "sdk/core/kest_sdk_bridge.h"
#include "sdk/core/kest_sdk_code.h"

namespace KestSpace {
namespace {

// An empty list takes any code: {} accepts 7, {7, 9} accepts 7, and {9} refuses it.
bool Takes(const std::vector<int>& codes, int code) {
    return codes.empty() || std::find(codes.begin(), codes.end(), code) != codes.end();
}

const char* TrueFalse(bool b) { return b ? "True" : "False"; }

}  // namespace

// The handler is built on the first call, and later calls return the same object with its tables.
KestListenerHandler& KestListenerHandler::Instance() {
    static KestListenerHandler handler;
    return handler;
}

void KestListenerHandler::SetListener(KestSDKListener* listener, bool toTop) {
    // A listener already in the list keeps its place, even when this call asks for the front.
    if (!listener || HasListener(listener)) return;
    // Deliver posts in list order, so a listener put at the front is posted before those already
    // there.
    if (toTop) callbackList_.insert(callbackList_.begin(), listener);
    else callbackList_.push_back(listener);
}

bool KestListenerHandler::RemoveListener(KestSDKListener* listener) {
    auto it = std::find(callbackList_.begin(), callbackList_.end(), listener);
    const bool found = it != callbackList_.end();
    // Erasing one entry is enough, because SetListener refuses a second entry for the same
    // pointer.
    if (found) callbackList_.erase(it);
    Log::t(std::string("Remove Listener :") + TrueFalse(found));
    return found;
}

bool KestListenerHandler::HasListener(const KestSDKListener* listener) const {
    return std::find(callbackList_.begin(), callbackList_.end(), listener) != callbackList_.end();
}

void KestListenerHandler::SetInterceptor(const Interceptor& interceptor, std::vector<int> codes) {
    for (InterceptorEntry& e : interceptors_)
        if (e.interceptor == interceptor) {
            // Only the code list changes, so the interceptor keeps its turn in the chain.
            e.codes = std::move(codes);
            return;
        }
    interceptors_.push_back(InterceptorEntry{interceptor, std::move(codes)});
}

bool KestListenerHandler::RemoveInterceptor(const Interceptor& interceptor) {
    auto it = std::find_if(interceptors_.begin(), interceptors_.end(),
                           [&](const InterceptorEntry& e) { return e.interceptor == interceptor; });
    const bool found = it != interceptors_.end();
    if (found) interceptors_.erase(it);
    Log::t(std::string("Remove Interceptor :") + TrueFalse(found));
    return found;
}

void KestListenerHandler::SetEventListener(IEvent* listener, std::vector<int> codes) {
    // Null is refused here because Deliver calls through the stored pointer without testing it.
    if (!listener) return;
    for (EventEntry& e : eventListeners_)
        if (e.listener == listener) {
            e.codes = std::move(codes);
            return;
        }
    eventListeners_.push_back(EventEntry{listener, std::move(codes)});
}

bool KestListenerHandler::RemoveEventListener(IEvent* listener) {
    auto it = std::find_if(eventListeners_.begin(), eventListeners_.end(),
                           [&](const EventEntry& e) { return e.listener == listener; });
    const bool found = it != eventListeners_.end();
    if (found) eventListeners_.erase(it);
    Log::t(std::string("Remove EventListener :") + TrueFalse(found));
    return found;
}

void KestListenerHandler::OnResult(int code, core::NullableString data, bool dontIntercept) {
    OnResult(KestResult(code, std::move(data)), dontIntercept);
}

void KestListenerHandler::OnFailResult(int failCode, Error error, core::NullableString data, bool dontIntercept) {
    // An unlisted code only causes a warning; the result is dispatched all the same.
    if (!KestSDKCode::IsFailCode(failCode))
        engine::Console::LogWarning("Note! There is no fail code: " + std::to_string(failCode) + " in List, Please check");
    OnResult(KestResult(failCode, std::move(data), std::move(error)), dontIntercept);
}

void KestListenerHandler::Fail(int failCode, const std::string& msg, core::NullableString data) {
    Instance().OnFailResult(failCode, Error(KestSDKCode::USABLE_MSG, msg), std::move(data));
}

void KestListenerHandler::OnResult(KestResult result, bool dontIntercept) {
    // The direct path skips localisation along with the interceptors, so data and error message go
    // out as the caller gave them.
    if (dontIntercept) {
        Deliver(result);
        return;
    }
    // A snapshot: an interceptor that registers or removes another changes later results only, and
    // each entry of this pass answers once.
    const std::vector<InterceptorEntry> chain = interceptors_;
    // The result as rewritten so far; each interceptor receives what the one before it left.
    KestResult c = std::move(result);
    for (const InterceptorEntry& e : chain) {
        // The filter looks at the current code, not the first one. If an interceptor turns 10 into
        // 20, a later entry for {20} runs and one for {10} is skipped.
        if (!Takes(e.codes, c.code)) continue;
        auto [deliver, rewritten] = e.interceptor(c);
        c = std::move(rewritten);
        KestLocalizationManager* loc = KestLocalizationManager::GetInstance();
        // Runs even when this interceptor chose not to deliver, so the next one already sees
        // localised text.
        c.data = loc->GetLocalText(c.data);
        c.errRes.errMsg = loc->GetLocalText(c.errRes.errMsg);
        // Delivery does not end the chain: two interceptors that both return true deliver twice,
        // each time with the result as it stands at that point.
        if (deliver) Deliver(c);
    }
}

void KestListenerHandler::Deliver(const KestResult& result) {
    KestSDKBridge::GetInstance();  // the pump of the queue exists from now on
    for (KestSDKListener* l : callbackList_) {
        // The result is captured by value because the queued call runs after the dispatch has
        // changed or destroyed its own copy.
        KestSDKBridge::PostCallback([l, result] {
            // A listener removed meanwhile is gone: it is not called.
            if (!Instance().HasListener(l)) return;
            // An exception from game code is logged and stops here, so it does not reach the code
            // that runs the queue.
            try {
                l->OnResult(result);
            } catch (const std::exception& ex) {
                engine::Console::LogError(Log::Redact("游戏处理回调异常，请检查回调处理代码 result=" + result.ToString()));
                engine::Console::LogError(ex.what());
            } catch (...) {
                engine::Console::LogError(Log::Redact("游戏处理回调异常，请检查回调处理代码 result=" + result.ToString()));
                engine::Console::LogError("unknown failure");
            }
        });
    }
    // Iterates over a copy, since OnEvent may register or remove entries and so change the table
    // during the loop.
    const std::vector<EventEntry> events = eventListeners_;
    for (const EventEntry& e : events)
        if (Takes(e.codes, result.code)) e.listener->OnEvent(result);
}

void KestListenerHandler::Clear() {
    // A caller that kept an earlier number can tell that its registrations are gone. Game
    // callbacks still queued find their listener missing and return.
    ++generation_;
    callbackList_.clear();
    interceptors_.clear();
    eventListeners_.clear();
}

}  // namespace KestSpace
