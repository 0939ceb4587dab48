// Timeline assets: tracks of registered kinds holding clips placed by start and duration. The
// director (playable_director.h) builds one behaviour per clip from its track kind's factory when it
// first plays or evaluates an asset, and calls the behaviours as its time moves:
//   OnGraphStart       once per behaviour when the graph is built;
//   OnBehaviourPlay    when the time enters the clip (start <= time < start + duration);
//   ProcessFrame       at every evaluation inside the clip (right after OnBehaviourPlay too);
//   OnBehaviourPause   when the time leaves the clip, the director pauses, or it stops;
//   OnGraphStop        once per behaviour when the director stops (after the pauses).
// Clips are visited in track order, then clip order.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/asset.h"
#include "platform/engine/object.h"

namespace engine {

struct TimelineFrame {
    double time = 0;        // the director's time
    double clipTime = 0;    // time since the clip's start
    double deltaTime = 0;   // the director's advance since its last evaluation
};

class PlayableBehaviour {
public:
    virtual ~PlayableBehaviour() = default;
    virtual void OnGraphStart() {}
    virtual void OnBehaviourPlay(const TimelineFrame&) {}
    virtual void ProcessFrame(const TimelineFrame&, Object* /*binding*/) {}
    virtual void OnBehaviourPause(const TimelineFrame&) {}
    virtual void OnGraphStop() {}
};

struct TimelineClip {
    std::string displayName;
    double start = 0;
    double duration = 0;
    std::string data = "{}";  // the clip's own settings, a JSON object text its kind reads
    double End() const { return start + duration; }
};

struct TrackAsset {
    std::string kind;  // a registered track kind, e.g. "Activation"
    std::string name;  // what bindings name
    bool muted = false;
    std::vector<TimelineClip> clips;
};

class TimelineAsset final : public Object {
public:
    std::vector<TrackAsset> tracks;
    double fixedDuration = 0;  // 0: the end of the last clip
    double Duration() const;
};

template <>
struct AssetKindName<TimelineAsset> {
    static constexpr const char* value = "TimelineAsset";
};

// Makes the behaviour of one clip; null leaves the clip out.
using TrackClipFactory = std::function<std::shared_ptr<PlayableBehaviour>(const TrackAsset&, const TimelineClip&)>;
// Registers a track kind (a later registration replaces one).
void RegisterTrackKind(const std::string& kind, TrackClipFactory factory);
bool IsTrackKind(std::string_view kind);

}  // namespace engine
