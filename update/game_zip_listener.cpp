/*
 * Passes each report of the resource-zip flow to the registered listeners. SetListener points
 * innerListener at the object itself, so a report made through it arrives at the object's own
 * virtual method, which hands it to ToEachZipListener. A derived class can therefore override a
 * report, do its own work and then call the version here.
 */
#include "update/game_zip_listener.h"

#include <algorithm>

namespace {

template <class F>
void ToEachZipListener(const std::vector<GameZipListener*>& list, F&& call) {
    // The loop runs over a copy because a listener may register another one during its call, which
    // could reallocate the original vector. The newcomer first hears the next report.
    const std::vector<GameZipListener*> now = list;
    for (GameZipListener* l : now)
        if (l) call(*l);
}

}  // namespace

void GameZipListenerFanout::SetListener(GameZipListener* listener) {
    // Set before the null test, so even a null listener switches the flow's reports on; until then
    // innerListener is null and the flow skips its reports.
    innerListener = this;
    if (!listener) return;
    // Only the pointer is stored, with no ownership, so a listener has to outlive its place in the
    // list.
    if (std::find(externalListeners.begin(), externalListeners.end(), listener) == externalListeners.end())
        externalListeners.push_back(listener);
}

void GameZipListenerFanout::OnGameZipGetInfoSuc(const std::string& path, int64_t totalSize, int64_t totalCount) {
    ToEachZipListener(externalListeners, [&](GameZipListener& l) { l.OnGameZipGetInfoSuc(path, totalSize, totalCount); });
}
void GameZipListenerFanout::OnGameZipGetInfoFail(const std::string& msg) {
    ToEachZipListener(externalListeners, [&](GameZipListener& l) { l.OnGameZipGetInfoFail(msg); });
}
void GameZipListenerFanout::OnGameZipDownloadListFail(const std::string& msg) {
    ToEachZipListener(externalListeners, [&](GameZipListener& l) { l.OnGameZipDownloadListFail(msg); });
}
void GameZipListenerFanout::OnGameZipDownloadSuc(const std::string& path) {
    ToEachZipListener(externalListeners, [&](GameZipListener& l) { l.OnGameZipDownloadSuc(path); });
}
void GameZipListenerFanout::OnGameZipDownloading(int64_t downloadSize, int64_t totalSize, int64_t downloadCount,
                                                 int64_t totalCount, int64_t speed) {
    ToEachZipListener(externalListeners, [&](GameZipListener& l) {
        l.OnGameZipDownloading(downloadSize, totalSize, downloadCount, totalCount, speed);
    });
}
void GameZipListenerFanout::OnGameZipDownloadFail(const std::string& msg) {
    ToEachZipListener(externalListeners, [&](GameZipListener& l) { l.OnGameZipDownloadFail(msg); });
}
void GameZipListenerFanout::OnResStartDecompress() {
    ToEachZipListener(externalListeners, [&](GameZipListener& l) { l.OnResStartDecompress(); });
}
void GameZipListenerFanout::OnResDecompressIng(int64_t decomSize, int64_t totalSize) {
    ToEachZipListener(externalListeners, [&](GameZipListener& l) { l.OnResDecompressIng(decomSize, totalSize); });
}
void GameZipListenerFanout::OnResDecompressSuc(const std::string& path) {
    ToEachZipListener(externalListeners, [&](GameZipListener& l) { l.OnResDecompressSuc(path); });
}
void GameZipListenerFanout::OnResDecompressFail(const std::string& msg) {
    ToEachZipListener(externalListeners, [&](GameZipListener& l) { l.OnResDecompressFail(msg); });
}
