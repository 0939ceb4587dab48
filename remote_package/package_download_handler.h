// PackageDownloadHandler: the download of one package of the catalogue, shared by everybody who asked
// for it. This holds what its receivers read of it: the package, the downloaded byte count and the
// progress (kept safe for reads from other threads). Starting the transfer, the check of the file
// and the reports to the requesters belong to the package download layer built on it.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "remote_package/package_info.h"

class PackageDownloadHandler {
public:
    virtual ~PackageDownloadHandler() = default;

    // The package, or none.
    std::shared_ptr<PackageInfo> Package() const {
        std::lock_guard<std::mutex> g(packageLock);
        return package;
    }
    void SetPackage(std::shared_ptr<PackageInfo> value) {
        std::lock_guard<std::mutex> g(packageLock);
        package = std::move(value);
    }
    // The package's path, "" without a package.
    std::string PackagePath() const {
        std::lock_guard<std::mutex> g(packageLock);
        return package ? package->Path : std::string();
    }
    int64_t DownloadedLength() const { return downloadedLength.load(); }
    void SetDownloadedLength(int64_t value) { downloadedLength.store(value); }
    float Progress() const { return progress.load(); }
    void SetProgress(float value) { progress.store(value); }

private:
    mutable std::mutex packageLock;
    std::shared_ptr<PackageInfo> package;
    std::atomic<int64_t> downloadedLength{0};
    std::atomic<float> progress{0};
};
