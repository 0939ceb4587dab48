// GameZipListener: the reports of the resource-zip flow (GameZipSDK), and the fan-out that the flow
// object is (SetListener by identity; each report goes on, unchanged, to every registered listener
// in the order of registration; the flow reports to `innerListener` only). Sizes are bytes, counts
// files. Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class GameZipListener {
public:
    virtual ~GameZipListener() = default;
    virtual void OnGameZipGetInfoSuc(const std::string& path, int64_t totalSize, int64_t totalCount) = 0;
    virtual void OnGameZipGetInfoFail(const std::string& msg) = 0;
    virtual void OnGameZipDownloadListFail(const std::string& msg) = 0;
    virtual void OnGameZipDownloadSuc(const std::string& path) = 0;
    virtual void OnGameZipDownloading(int64_t downloadSize, int64_t totalSize, int64_t downloadCount,
                                      int64_t totalCount, int64_t speed) = 0;
    virtual void OnGameZipDownloadFail(const std::string& msg) = 0;
    virtual void OnResStartDecompress() = 0;
    virtual void OnResDecompressIng(int64_t decomSize, int64_t totalSize) = 0;
    virtual void OnResDecompressSuc(const std::string& path) = 0;
    virtual void OnResDecompressFail(const std::string& msg) = 0;
};

class GameZipListenerFanout : public GameZipListener {
public:
    // innerListener := this; `listener` appended unless already registered (a null one is kept out).
    void SetListener(GameZipListener* listener);

    void OnGameZipGetInfoSuc(const std::string& path, int64_t totalSize, int64_t totalCount) override;
    void OnGameZipGetInfoFail(const std::string& msg) override;
    void OnGameZipDownloadListFail(const std::string& msg) override;
    void OnGameZipDownloadSuc(const std::string& path) override;
    void OnGameZipDownloading(int64_t downloadSize, int64_t totalSize, int64_t downloadCount, int64_t totalCount,
                              int64_t speed) override;
    void OnGameZipDownloadFail(const std::string& msg) override;
    void OnResStartDecompress() override;
    void OnResDecompressIng(int64_t decomSize, int64_t totalSize) override;
    void OnResDecompressSuc(const std::string& path) override;
    void OnResDecompressFail(const std::string& msg) override;

    GameZipListener* innerListener = nullptr;
    std::vector<GameZipListener*> externalListeners;
};
