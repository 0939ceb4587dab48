// DownloadCompleteListener: a pooled receiver that turns the success and the failure of one package
// download into two plain callbacks; every other report is ignored. Recycling clears both. One
// thread at a time; no lock.
#pragma once

#include <functional>
#include <string>

#include "remote_package/package_download_receiver.h"
#include "remote_package/simple_object_pool.h"

class DownloadCompleteListener : public IPackageDownloadReceiver, public ISimpleObjectPoolItem {
public:
    std::function<void()> OnSuccessAction;
    std::function<void(int32_t, const std::string&)> OnFailedAction;

    void OnStart(PackageDownloadHandler*) override {}
    void OnStop(PackageDownloadHandler*) override {}
    void OnPause(PackageDownloadHandler*) override {}
    void OnResume(PackageDownloadHandler*) override {}
    void OnFailed(PackageDownloadHandler*, int32_t errorCode, const std::string& message) override {
        if (OnFailedAction) OnFailedAction(errorCode, message);
    }
    void OnSuccess(PackageDownloadHandler*) override {
        if (OnSuccessAction) OnSuccessAction();
    }
    void OnProgressChanged(PackageDownloadHandler*) override {}
    void OnReceiveData(PackageDownloadHandler*, uint64_t) override {}

    void OnSpwaned() override {}
    void OnRecycled() override {
        OnSuccessAction = nullptr;
        OnFailedAction = nullptr;
    }

    // The shared pool of listeners.
    static SimpleObjectPool<DownloadCompleteListener>& Pool() { return SimpleObjectPool<DownloadCompleteListener>::Global(); }
};
