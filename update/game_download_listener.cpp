/*
 * Hands each download report to the registered listeners, one after another. SetListener fills the
 * list and makes the object its own interceptor, and the report methods all go through one helper
 * that calls the matching method on each listener. The list holds plain pointers that are not
 * deleted here, so a listener has to stay alive while it is registered.
 */
#include "update/game_download_listener.h"

#include <algorithm>

namespace {

template <class F>
void ToEachDownloadListener(const std::vector<GameDownloadListener*>& list, F&& call) {
    // The copy lets a listener call SetListener during a report: push_back may reallocate the
    // member vector, which would invalidate a loop running over it. A listener added that way
    // hears the next report first.
    const std::vector<GameDownloadListener*> now = list;
    for (GameDownloadListener* l : now)
        if (l) call(*l);
}

}  // namespace

void GameDownloadListenerFanout::SetListener(GameDownloadListener* listener) {
    // Runs before the null check, so SetListener(nullptr) still turns reporting on.
    interceptor = this;
    if (!listener) return;
    if (std::find(externalListenerList.begin(), externalListenerList.end(), listener) == externalListenerList.end())
        externalListenerList.push_back(listener);
}

void GameDownloadListenerFanout::OnGetDownloadInfoSuc(const std::string& path, int64_t totalSize, int64_t totalCount) {
    ToEachDownloadListener(externalListenerList,
                           [&](GameDownloadListener& l) { l.OnGetDownloadInfoSuc(path, totalSize, totalCount); });
}

void GameDownloadListenerFanout::OnGetDownloadListFail(const std::string& msg) {
    ToEachDownloadListener(externalListenerList, [&](GameDownloadListener& l) { l.OnGetDownloadListFail(msg); });
}

void GameDownloadListenerFanout::OnGetDownloadInfoFail(const std::string& msg) {
    ToEachDownloadListener(externalListenerList, [&](GameDownloadListener& l) { l.OnGetDownloadInfoFail(msg); });
}

void GameDownloadListenerFanout::OnDownloadSuc(const std::string& path) {
    ToEachDownloadListener(externalListenerList, [&](GameDownloadListener& l) { l.OnDownloadSuc(path); });
}

void GameDownloadListenerFanout::OnDownloading(int64_t downloadSize, int64_t totalSize, int64_t downloadCount,
                                               int64_t totalCount, int64_t speed) {
    ToEachDownloadListener(externalListenerList, [&](GameDownloadListener& l) {
        l.OnDownloading(downloadSize, totalSize, downloadCount, totalCount, speed);
    });
}

void GameDownloadListenerFanout::OnDownloadFail(const std::string& msg) {
    ToEachDownloadListener(externalListenerList, [&](GameDownloadListener& l) { l.OnDownloadFail(msg); });
}
