// GamePatchListener: the reports of the patch flow (GamePatchSDK), and the fan-out that the flow
// object is: SetListener makes the object its own interceptor and registers a listener once (by
// identity); each report it receives goes on, unchanged, to every registered listener in the order
// of registration. The flow reports to `interceptor` only, so nothing is reported before the first
// SetListener. Sizes are bytes, counts files; hotVer is none before the first accepted info reply.
// Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/nullable_string.h"

class GamePatchListener {
public:
    virtual ~GamePatchListener() = default;
    virtual void OnGetGamePatchInfoSuc(const core::NullableString& hotVer, const std::string& path, int64_t totalSize,
                                       int64_t totalCount, int64_t cdnlength, int64_t currCDN) = 0;
    virtual void OnGetGamePatchDownloadListFail(const std::string& msg) = 0;
    virtual void OnGetGamePatchInfoFail(const std::string& msg) = 0;
    virtual void OnDownloadGamePatchSuc(const core::NullableString& hotVer, const std::string& path) = 0;
    virtual void OnDownloadGamePatching(const core::NullableString& hotVer, int64_t downloadSize, int64_t totalSize,
                                        int64_t downloadCount, int64_t totalCount, int64_t speed) = 0;
    virtual void OnDownloadGamePatchFail(const std::string& msg) = 0;
};

class GamePatchListenerFanout : public GamePatchListener {
public:
    // interceptor := this; `listener` appended unless already registered (a null one is kept out).
    void SetListener(GamePatchListener* listener);

    void OnGetGamePatchInfoSuc(const core::NullableString& hotVer, const std::string& path, int64_t totalSize,
                               int64_t totalCount, int64_t cdnlength, int64_t currCDN) override;
    void OnGetGamePatchDownloadListFail(const std::string& msg) override;
    void OnGetGamePatchInfoFail(const std::string& msg) override;
    void OnDownloadGamePatchSuc(const core::NullableString& hotVer, const std::string& path) override;
    void OnDownloadGamePatching(const core::NullableString& hotVer, int64_t downloadSize, int64_t totalSize,
                                int64_t downloadCount, int64_t totalCount, int64_t speed) override;
    void OnDownloadGamePatchFail(const std::string& msg) override;

    GamePatchListener* interceptor = nullptr;              // where the flow's steps report
    std::vector<GamePatchListener*> externalListenerList;  // registered listeners, in order
};
