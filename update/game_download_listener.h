// GameDownloadListener: the reports of the directory download flow (GameDownloadSDK), and the
// fan-out that the flow object is (SetListener by identity; each report goes on, unchanged, to
// every registered listener in the order of registration; the flow reports to `interceptor`
// only). Sizes are bytes, counts files. Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class GameDownloadListener {
public:
    virtual ~GameDownloadListener() = default;
    virtual void OnGetDownloadInfoSuc(const std::string& path, int64_t totalSize, int64_t totalCount) = 0;
    virtual void OnGetDownloadListFail(const std::string& msg) = 0;
    virtual void OnGetDownloadInfoFail(const std::string& msg) = 0;
    virtual void OnDownloadSuc(const std::string& path) = 0;
    virtual void OnDownloading(int64_t downloadSize, int64_t totalSize, int64_t downloadCount, int64_t totalCount,
                               int64_t speed) = 0;
    virtual void OnDownloadFail(const std::string& msg) = 0;
};

class GameDownloadListenerFanout : public GameDownloadListener {
public:
    // interceptor := this; `listener` appended unless already registered (a null one is kept out).
    void SetListener(GameDownloadListener* listener);

    void OnGetDownloadInfoSuc(const std::string& path, int64_t totalSize, int64_t totalCount) override;
    void OnGetDownloadListFail(const std::string& msg) override;
    void OnGetDownloadInfoFail(const std::string& msg) override;
    void OnDownloadSuc(const std::string& path) override;
    void OnDownloading(int64_t downloadSize, int64_t totalSize, int64_t downloadCount, int64_t totalCount,
                       int64_t speed) override;
    void OnDownloadFail(const std::string& msg) override;

    GameDownloadListener* interceptor = nullptr;
    std::vector<GameDownloadListener*> externalListenerList;
};
