// IPackageDownloadReceiver: what a package download job (PackageDownloadHandler) reports to its
// requesters and listeners, each call naming the job. The slot order is fixed: start, stop, pause,
// resume, failed, success, progress changed, received data.
#pragma once

#include <cstdint>
#include <string>

class PackageDownloadHandler;

class IPackageDownloadReceiver {
public:
    virtual ~IPackageDownloadReceiver() = default;
    virtual void OnStart(PackageDownloadHandler* handler) = 0;
    virtual void OnStop(PackageDownloadHandler* handler) = 0;
    virtual void OnPause(PackageDownloadHandler* handler) = 0;
    virtual void OnResume(PackageDownloadHandler* handler) = 0;
    virtual void OnFailed(PackageDownloadHandler* handler, int32_t errorCode, const std::string& message) = 0;
    virtual void OnSuccess(PackageDownloadHandler* handler) = 0;
    virtual void OnProgressChanged(PackageDownloadHandler* handler) = 0;
    virtual void OnReceiveData(PackageDownloadHandler* handler, uint64_t length) = 0;
};
