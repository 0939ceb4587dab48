/*
 * Hands each report of the zipped-list patch flow to the registered listeners. SetListener points
 * the flow's interceptor at the object itself, so a step's report enters one of the On methods
 * here and ToEach passes it on with the same arguments. The list holds plain pointers that nothing
 * here frees or unregisters, so a listener must stay alive as long as reports can come.
 */
#include "update/game_patch_listener2.h"

#include <algorithm>

namespace {

// A report goes to the listeners registered when it starts; one registered meanwhile waits for the
// next report.
template <class F>
void ToEach(const std::vector<GamePatchListener2*>& list, F&& call) {
    // The copy keeps the loop valid when a listener calls SetListener from inside its report,
    // since push_back may move the list's storage. With A and B registered and A adding C, this
    // report reaches A and B, the next one all three.
    const std::vector<GamePatchListener2*> now = list;
    for (GamePatchListener2* l : now)
        if (l) call(*l);
}

}  // namespace

void GamePatchListener2Fanout::SetListener(GamePatchListener2* listener) {
    // Set ahead of the null test, so SetListener(nullptr) still turns reporting on.
    interceptor = this;
    if (!listener) return;
    if (std::find(externalListenerList.begin(), externalListenerList.end(), listener) == externalListenerList.end())
        externalListenerList.push_back(listener);
}

void GamePatchListener2Fanout::OnGetGamePatchInfoSuc(const core::NullableString& hotVer, const std::string& path,
                                                     int64_t totalSize, int64_t totalCount, int64_t cdnlength,
                                                     int64_t currCDN) {
    ToEach(externalListenerList, [&](GamePatchListener2& l) {
        l.OnGetGamePatchInfoSuc(hotVer, path, totalSize, totalCount, cdnlength, currCDN);
    });
}

void GamePatchListener2Fanout::OnGetGamePatchDownloadListFail(const std::string& msg) {
    ToEach(externalListenerList, [&](GamePatchListener2& l) { l.OnGetGamePatchDownloadListFail(msg); });
}

void GamePatchListener2Fanout::OnGetGamePatchInfoFail(const std::string& msg) {
    ToEach(externalListenerList, [&](GamePatchListener2& l) { l.OnGetGamePatchInfoFail(msg); });
}

void GamePatchListener2Fanout::OnDownloadGamePatchSuc(const core::NullableString& hotVer, const std::string& path) {
    ToEach(externalListenerList, [&](GamePatchListener2& l) { l.OnDownloadGamePatchSuc(hotVer, path); });
}

void GamePatchListener2Fanout::OnDownloadgamePatching(const core::NullableString& hotVer, int64_t downloadSize,
                                                      int64_t totalSize, int64_t downloadCount, int64_t totalCount,
                                                      int64_t speed) {
    ToEach(externalListenerList, [&](GamePatchListener2& l) {
        l.OnDownloadgamePatching(hotVer, downloadSize, totalSize, downloadCount, totalCount, speed);
    });
}

void GamePatchListener2Fanout::OnDownloadGamePatchFail(const std::string& msg) {
    ToEach(externalListenerList, [&](GamePatchListener2& l) { l.OnDownloadGamePatchFail(msg); });
}
