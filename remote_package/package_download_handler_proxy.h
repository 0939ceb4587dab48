// PackageDownloadHandlerProxy: one request for a package. It names the package and keeps the
// receivers that the package's download reports reach through it (AddReceiver appends without a
// duplicate check, RemoveReceiver takes the first occurrence; both under a re-entrant lock, so a
// receiver may change the list from inside a report). The relaying of a download's reports and the
// request's control operations belong to the download queues built on it.
#pragma once

#include <algorithm>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "remote_package/package_download_receiver.h"
#include "remote_package/package_info.h"

class PackageDownloadHandlerProxy {
public:
    explicit PackageDownloadHandlerProxy(std::shared_ptr<PackageInfo> package = nullptr) : package(std::move(package)) {}
    virtual ~PackageDownloadHandlerProxy() = default;

    const std::shared_ptr<PackageInfo>& Package() const { return package; }
    void SetPackage(std::shared_ptr<PackageInfo> value) { package = std::move(value); }
    // The package's path, "" without a package.
    std::string PackagePath() const { return package ? package->Path : std::string(); }
    // The package's catalogue size, 0 without a package.
    int64_t PackageSize() const { return package ? package->Size : 0; }

    void AddReceiver(IPackageDownloadReceiver* receiver) {
        std::lock_guard<std::recursive_mutex> g(receiverLock);
        receivers.push_back(receiver);
    }
    void RemoveReceiver(IPackageDownloadReceiver* receiver) {
        std::lock_guard<std::recursive_mutex> g(receiverLock);
        if (auto it = std::find(receivers.begin(), receivers.end(), receiver); it != receivers.end()) receivers.erase(it);
    }
    bool ContainsReceiver(IPackageDownloadReceiver* receiver) const {
        std::lock_guard<std::recursive_mutex> g(receiverLock);
        return std::find(receivers.begin(), receivers.end(), receiver) != receivers.end();
    }
    // A copy of the receivers, in the order they were added.
    std::vector<IPackageDownloadReceiver*> Receivers() const {
        std::lock_guard<std::recursive_mutex> g(receiverLock);
        return receivers;
    }

private:
    std::shared_ptr<PackageInfo> package;
    mutable std::recursive_mutex receiverLock;
    std::vector<IPackageDownloadReceiver*> receivers;
};
