// KestListenerHandler: the one road by which SDK results reach the game. A result passes the
// interceptors in registration order; each may rewrite it and decide whether it is delivered. After
// every interceptor the data and the error message are localised. A delivered result is posted to
// every game listener through the bridge's queue (run on the main thread, once per frame) and then
// handed at once to the event listeners of its code. A result no interceptor delivers is dropped.
//
// Tables: registering an interceptor or event listener that is already there replaces its codes and
// keeps its place; an empty code list stands for every code. Main thread only.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "core/delegate.h"
#include "sdk/core/kest_result.h"

namespace KestSpace {

// A game listener. The dispatcher calls OnResult(KestResult), whose default passes code and data on.
class KestSDKListener {
public:
    virtual ~KestSDKListener() = default;
    virtual void OnResult(int code, const std::string& jsonData) = 0;
    virtual void OnResult(const KestResult& result) { OnResult(result.code, result.DataText()); }
};

class KestListenerHandler {
public:
    // An internal observer of chosen codes, called inside the dispatch.
    class IEvent {
    public:
        virtual ~IEvent() = default;
        virtual void OnEvent(const KestResult& result) = 0;
    };
    using Interception = std::pair<bool, KestResult>;  // (deliver, the result as rewritten)
    using Interceptor = core::Delegate<Interception(const KestResult&)>;

    static KestListenerHandler& Instance();

    // Once per listener: at the front when toTop, else at the end.
    void SetListener(KestSDKListener* listener, bool toTop = false);
    // Whether it was removed; trace line "Remove Listener :" + "True"/"False".
    bool RemoveListener(KestSDKListener* listener);
    bool HasListener(const KestSDKListener* listener) const;

    void SetInterceptor(const Interceptor& interceptor, std::vector<int> codes = {});
    bool RemoveInterceptor(const Interceptor& interceptor);  // "Remove Interceptor :" + outcome
    void SetEventListener(IEvent* listener, std::vector<int> codes = {});
    bool RemoveEventListener(IEvent* listener);  // "Remove EventListener :" + outcome

    void OnResult(int code, core::NullableString data, bool dontIntercept = false);
    // Warns "Note! There is no fail code: {0} in List, Please check" for a code outside the failure
    // list, then dispatches {failCode, data, error}.
    void OnFailResult(int failCode, Error error, core::NullableString data, bool dontIntercept = false);
    // A handler's failure as the game sees it: OnFailResult with the error (USABLE_MSG, msg).
    static void Fail(int failCode, const std::string& msg, core::NullableString data);
    void OnResult(KestResult result, bool dontIntercept = false);

    // Forgets every listener, interceptor and event listener (tests).
    void Clear();
    int Generation() const { return generation_; }  // counts the Clear calls


private:
    KestListenerHandler() = default;
    void Deliver(const KestResult& result);

    struct InterceptorEntry {
        Interceptor interceptor;
        std::vector<int> codes;
    };
    struct EventEntry {
        IEvent* listener;
        std::vector<int> codes;
    };
    std::vector<KestSDKListener*> callbackList_;
    std::vector<InterceptorEntry> interceptors_;
    std::vector<EventEntry> eventListeners_;
    int generation_ = 0;
};

}  // namespace KestSpace
