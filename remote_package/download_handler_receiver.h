// IDownloadHandlerReceiver: what a download job (DownloadHandler) reports to, each call naming the
// job; DownloadHandlerReceiverListener forwards each report to an optional callback (received data
// has none). A callback's failure reaches the job, which catches and logs it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

// A forward declaration is enough because the receivers only pass the job on as a pointer.
// download_handler.h includes this header, so including it back would make a cycle.
class DownloadHandler;

// The job keeps receivers as plain pointers and does not own them, so a receiver has to be removed
// from the job before it is destroyed.
class IDownloadHandlerReceiver {
public:
    virtual ~IDownloadHandlerReceiver() = default;
    virtual void OnStart(DownloadHandler* handler) = 0;
    virtual void OnStop(DownloadHandler* handler) = 0;
    virtual void OnPause(DownloadHandler* handler) = 0;
    virtual void OnResume(DownloadHandler* handler) = 0;
    virtual void OnFailed(DownloadHandler* handler, int errorCode, const std::string& message) = 0;
    virtual void OnSuccess(DownloadHandler* handler) = 0;
    virtual void OnProgressChanged(DownloadHandler* handler) = 0;
    virtual void OnReceiveData(DownloadHandler* handler, uint64_t length) = 0;
};

// The callbacks are looked up at the moment of each report, so one that is assigned or cleared
// later takes effect from the next report on.
class DownloadHandlerReceiverListener : public IDownloadHandlerReceiver {
public:
    using Action = std::function<void(DownloadHandler*)>;
    using FailedAction = std::function<void(DownloadHandler*, int, const std::string&)>;

    Action onStart, onStop, onPause, onResume;
    FailedAction onFailed;
    Action onSuccess, onProgressChanged;

    void OnStart(DownloadHandler* handler) override { Call(onStart, handler); }
    void OnStop(DownloadHandler* handler) override { Call(onStop, handler); }
    void OnPause(DownloadHandler* handler) override { Call(onPause, handler); }
    void OnResume(DownloadHandler* handler) override { Call(onResume, handler); }
    void OnFailed(DownloadHandler* handler, int errorCode, const std::string& message) override {
        // Tested here rather than through Call, which takes only callbacks with the job as their
        // single argument.
        if (onFailed) onFailed(handler, errorCode, message);
    }
    void OnSuccess(DownloadHandler* handler) override { Call(onSuccess, handler); }
    void OnProgressChanged(DownloadHandler* handler) override { Call(onProgressChanged, handler); }
    void OnReceiveData(DownloadHandler*, uint64_t) override {}

private:
    static void Call(const Action& a, DownloadHandler* handler) {
        // Calling an empty std::function throws std::bad_function_call, so an unset callback is
        // skipped.
        if (a) a(handler);
    }
};
