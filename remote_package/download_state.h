// DownloadState: what a requester wants of a package download, shared by the requesters
// (PackageDownloadHandlerProxy, the groups), the package download handler and the queues. The numbers
// are ordered on purpose: a shared download does what the largest wish among its requesters asks
// (Downloading over Paused over Completed over Stoped over None).
//
// IDownloader: the control operations of a requester.
#pragma once

#include <cstdint>

enum class DownloadState : int32_t { None = 0, Stoped = 1, Completed = 2, Paused = 5, Downloading = 10 };

inline const char* DownloadStateText(DownloadState s) {
    switch (s) {
        case DownloadState::None: return "None";
        case DownloadState::Stoped: return "Stoped";
        case DownloadState::Completed: return "Completed";
        case DownloadState::Paused: return "Paused";
        case DownloadState::Downloading: return "Downloading";
    }
    return "?";
}

class IDownloader {
public:
    virtual ~IDownloader() = default;
    virtual void Start() = 0;
    virtual void Stop() = 0;
    virtual void Pause() = 0;
    virtual void Resume() = 0;
};
