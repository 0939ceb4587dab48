// VideoManager: the video singleton. CreatePrefab makes its preload table, finds the layer
// "UIRoot/VideoLayer" and takes its player template "UI/Common/Video/VideoCtrl" from the pool
// "Default" below that layer, hidden until a video plays. Dispose closes the current video and
// destroys the player template.
//
// Main thread only.
#pragma once

#include <map>
#include <optional>
#include <string>

#include "core/scene_singleton.h"
#include "platform/engine/object.h"

class VideoManager : public SceneSingleton<VideoManager> {
public:
    static constexpr const char* kVideoLayer = "UIRoot/VideoLayer";
    static constexpr const char* kPlayerTemplate = "UI/Common/Video/VideoCtrl";

    void CreatePrefab();
    void Dispose() override;

    // Video paths preloaded, by name; none until CreatePrefab.
    std::optional<std::map<std::string, std::string>> preloadTable;
    engine::Ref<engine::Transform> videoLayer;
    engine::Ref<engine::GameObject> videoCtrl;  // the player template's instance
    std::string currentVideo;                   // "" when none plays
    int createCount = 0;                         // CreatePrefab calls (tests)
};
