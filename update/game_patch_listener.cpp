/*
 * Spreads the reports of the patch flow over the registered listeners. SetListener enters a
 * listener and points interceptor at this object; after that, a report method called on it runs
 * through the list in order of registration, on the caller's thread, and returns when the last
 * listener has. Listeners are kept as plain pointers and are not owned.
 */
#include "update/game_patch_listener.h"

#include <algorithm>

namespace {

// A report goes to the listeners registered when it starts.
template <class F>
void ToEachPatchListener(const std::vector<GamePatchListener*>& list, F&& call) {
    // Looping over the member itself would break when a listener registers another one during the
    // report, since push_back can move the elements.
    const std::vector<GamePatchListener*> now = list;
    for (GamePatchListener* l : now)
        if (l) call(*l);
}

}  // namespace

void GamePatchListenerFanout::SetListener(GamePatchListener* listener) {
    // Also set for a null listener, which makes the object receive reports with no one added.
    interceptor = this;
    if (!listener) return;
    // Compares pointers, so registering the same object twice doesn't deliver its reports twice.
    if (std::find(externalListenerList.begin(), externalListenerList.end(), listener) == externalListenerList.end())
        externalListenerList.push_back(listener);
}

// hotVer goes on as received, a null one included, so listeners must expect it. The texts are
// passed by reference; a listener that needs one after the call has to keep a copy.
void GamePatchListenerFanout::OnGetGamePatchInfoSuc(const core::NullableString& hotVer, const std::string& path,
                                                    int64_t totalSize, int64_t totalCount, int64_t cdnlength,
                                                    int64_t currCDN) {
    ToEachPatchListener(externalListenerList, [&](GamePatchListener& l) {
        l.OnGetGamePatchInfoSuc(hotVer, path, totalSize, totalCount, cdnlength, currCDN);
    });
}

void GamePatchListenerFanout::OnGetGamePatchDownloadListFail(const std::string& msg) {
    ToEachPatchListener(externalListenerList, [&](GamePatchListener& l) { l.OnGetGamePatchDownloadListFail(msg); });
}

void GamePatchListenerFanout::OnGetGamePatchInfoFail(const std::string& msg) {
    ToEachPatchListener(externalListenerList, [&](GamePatchListener& l) { l.OnGetGamePatchInfoFail(msg); });
}

void GamePatchListenerFanout::OnDownloadGamePatchSuc(const core::NullableString& hotVer, const std::string& path) {
    ToEachPatchListener(externalListenerList, [&](GamePatchListener& l) { l.OnDownloadGamePatchSuc(hotVer, path); });
}

void GamePatchListenerFanout::OnDownloadGamePatching(const core::NullableString& hotVer, int64_t downloadSize,
                                                     int64_t totalSize, int64_t downloadCount, int64_t totalCount,
                                                     int64_t speed) {
    // The lambda captures by reference, which holds because the helper makes its calls before it
    // returns.
    ToEachPatchListener(externalListenerList, [&](GamePatchListener& l) {
        l.OnDownloadGamePatching(hotVer, downloadSize, totalSize, downloadCount, totalCount, speed);
    });
}

void GamePatchListenerFanout::OnDownloadGamePatchFail(const std::string& msg) {
    ToEachPatchListener(externalListenerList, [&](GamePatchListener& l) { l.OnDownloadGamePatchFail(msg); });
}
