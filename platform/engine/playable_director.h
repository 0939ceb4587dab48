// The timeline player: plays a timeline of `Duration()` seconds from its time, advancing by the
// scaled frame time during its update while playing; it can be paused and set to any time. With a
// timeline asset it runs the asset's clips (timeline_track.h) against its time, each track's clips
// receiving the object bound to the track's name.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/listener_list.h"
#include "platform/engine/object.h"
#include "platform/engine/timeline_track.h"

namespace engine {

enum class PlayState { Paused, Playing };
// What happens at the end: hold there (still playing), go round again, or stop.
enum class DirectorWrapMode { Hold = 0, Loop = 1, None = 2 };

class PlayableDirector : public Behaviour {
public:
    PlayableDirector() = default;

    // Starts playing when the component first comes alive (true by default).
    bool PlayOnAwake() const { return play_on_awake_; }
    void SetPlayOnAwake(bool on) { play_on_awake_ = on; }
    // Length of the timeline in seconds: the asset's when there is one, else the one set (0: open-
    // ended). Playing holds at the end, loops or stops there by `extrapolationMode`.
    double Duration() const;
    void SetDuration(double seconds) { duration_ = seconds < 0 ? 0 : seconds; }

    double Time() const { return time_; }
    void SetTime(double seconds);
    PlayState State() const { return state_; }

    std::shared_ptr<TimelineAsset> playableAsset;
    // Told when a playing director stops (Stop, or its end reached without wrapping); a listener
    // may play it again.
    ListenerList<PlayableDirector*> stopped;
    DirectorWrapMode extrapolationMode = DirectorWrapMode::Hold;

    // Plays from the current time; with an asset the clips at that time start at once.
    void Play();
    // Pauses the clips that are under way (they play again with the next Play).
    void Pause();
    // Pauses, stops the graph (every behaviour's OnGraphStop) and goes back to the start.
    void Stop();
    // Applies the current time to the clips without moving it (builds the graph when needed).
    void Evaluate();

    // The object that clips of the track named `track` receive (none: null).
    void SetGenericBinding(std::string_view track, Object* target);
    Object* GetGenericBinding(std::string_view track) const;
    // The behaviour of clip `clip` of track `track` in the built graph; null when none.
    PlayableBehaviour* GetBehaviour(int track, int clip) const;
    bool IsGraphBuilt() const { return built_; }

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    struct Node {
        int track, clip;
        std::shared_ptr<PlayableBehaviour> behaviour;
        bool active = false;
    };
    struct Binding {
        std::string track;
        Ref<Object> target;
    };
    void Build();
    void Run(double delta);
    void PauseActive();

    bool play_on_awake_ = true;
    double duration_ = 0;
    double time_ = 0;
    PlayState state_ = PlayState::Paused;
    bool built_ = false;
    std::shared_ptr<TimelineAsset> graph_asset_;  // the asset the graph was built from
    std::vector<Node> nodes_;
    std::vector<Binding> bindings_;
};

}  // namespace engine
