/*
 * Turns the unmuted tracks of a timeline asset into a flat list of nodes, one behaviour per clip,
 * and drives them from one clock, time_. Play, Evaluate and Update reach the clips through Run,
 * which lets Build create or replace the graph and then compares the clock with each clip's range
 * to send the play, frame and pause calls. Stop takes the graph down, and the next Run builds a
 * new one. Callbacks may re-enter the director, so Run marks a node before calling its behaviour,
 * and Stop empties the node list before OnGraphStop.
 */
#include "platform/engine/playable_director.h"

#include <cmath>

#include "platform/engine/console.h"
#include "platform/engine/time.h"

namespace engine {

namespace detail {
TrackClipFactory TrackKindFactory(std::string_view kind);  // timeline_track.cpp
}

double PlayableDirector::Duration() const { return playableAsset ? playableAsset->Duration() : duration_; }

void PlayableDirector::SetTime(double seconds) {
    // With a duration of 5, 7 becomes 5 and NaN or -1 becomes 0; a duration of 0 sets no upper
    // limit.
    if (!std::isfinite(seconds) || seconds < 0) seconds = 0;
    const double d = Duration();
    time_ = d > 0 && seconds > d ? d : seconds;
}

void PlayableDirector::Build() {
    // Only a different asset object causes a rebuild: tracks added to or muted in the same asset
    // count after the next Stop.
    if (built_ && graph_asset_ == playableAsset) return;
    if (built_) {  // the asset changed: the old graph ends first
        // Must come before graph_asset_ changes, as PauseActive looks the clips up by index in the
        // old asset.
        PauseActive();
        for (Node& n : nodes_) n.behaviour->OnGraphStop();
    }
    nodes_.clear();
    built_ = true;
    graph_asset_ = playableAsset;
    if (!graph_asset_) return;
    const auto& tracks = graph_asset_->tracks;
    for (std::size_t t = 0; t < tracks.size(); ++t) {
        if (tracks[t].muted) continue;
        TrackClipFactory make = detail::TrackKindFactory(tracks[t].kind);
        if (!make) {
            Console::LogWarning("The track \"" + tracks[t].name + "\" of the timeline \"" + graph_asset_->Name() +
                                "\" is of the unknown kind \"" + tracks[t].kind + "\"; it was left out");
            continue;
        }
        // Nodes keep the asset's own track and clip positions, so muted tracks or clips without a
        // behaviour don't shift the numbers.
        for (std::size_t c = 0; c < tracks[t].clips.size(); ++c)
            if (auto b = make(tracks[t], tracks[t].clips[c]))
                nodes_.push_back(Node{static_cast<int>(t), static_cast<int>(c), std::move(b), false});
    }
    // Started only once all nodes exist, so GetBehaviour already finds the others from within
    // OnGraphStart.
    for (Node& n : nodes_) n.behaviour->OnGraphStart();
}

void PlayableDirector::PauseActive() {
    if (!graph_asset_) return;
    for (Node& n : nodes_) {
        if (!n.active) continue;
        n.active = false;
        const TimelineClip& clip = graph_asset_->tracks[static_cast<std::size_t>(n.track)].clips[static_cast<std::size_t>(n.clip)];
        n.behaviour->OnBehaviourPause(TimelineFrame{time_, time_ - clip.start, 0});
    }
}

void PlayableDirector::Run(double delta) {
    Build();
    if (!graph_asset_) return;
    const auto asset = graph_asset_;  // a behaviour may change the director's asset
    // The size and the asset are checked again on each pass, because a callback may stop the
    // director or have its graph rebuilt.
    for (std::size_t i = 0; i < nodes_.size() && asset == graph_asset_; ++i) {
        Node& n = nodes_[i];
        const TrackAsset& track = asset->tracks[static_cast<std::size_t>(n.track)];
        const TimelineClip& clip = track.clips[static_cast<std::size_t>(n.clip)];
        // The end is exclusive: a clip from 1 to 3 runs at 1 but no longer at 3, so of two
        // adjoining clips only one is active.
        const bool inside = time_ >= clip.start && time_ < clip.End();
        const TimelineFrame frame{time_, time_ - clip.start, delta};
        // This copy keeps the behaviour alive if its own callback empties nodes_; n may dangle
        // after such a call and isn't used again.
        const auto behaviour = n.behaviour;
        if (!inside) {
            if (n.active) {
                n.active = false;
                behaviour->OnBehaviourPause(frame);
            }
            continue;
        }
        if (!n.active) {
            n.active = true;
            behaviour->OnBehaviourPlay(frame);
        }
        behaviour->ProcessFrame(frame, GetGenericBinding(track.name));
    }
}

void PlayableDirector::Play() {
    state_ = PlayState::Playing;
    // A built graph whose asset was set to null still needs Run, since Build then stops the old
    // behaviours.
    if (playableAsset || built_) Run(0);
}

void PlayableDirector::Pause() {
    state_ = PlayState::Paused;
    PauseActive();
}

void PlayableDirector::Stop() {
    // Read before the state changes: stopping a paused director raises no stopped event.
    const bool wasPlaying = state_ == PlayState::Playing;
    state_ = PlayState::Paused;
    if (built_) {
        PauseActive();
        const auto nodes = nodes_;  // a behaviour may play again while the graph stops
        nodes_.clear();
        built_ = false;
        graph_asset_.reset();
        for (const Node& n : nodes) n.behaviour->OnGraphStop();
    }
    // Reset after PauseActive, so that the pause frames still carry the time reached.
    time_ = 0;
    if (wasPlaying) stopped.Invoke(this, this);
}

void PlayableDirector::Evaluate() { Run(0); }

void PlayableDirector::SetGenericBinding(std::string_view track, Object* target) {
    for (Binding& b : bindings_)
        if (b.track == track) {
            b.target = target;
            return;
        }
    bindings_.push_back(Binding{std::string(track), target});
}

Object* PlayableDirector::GetGenericBinding(std::string_view track) const {
    for (const Binding& b : bindings_)
        if (b.track == track) return b.target.Get();
    return nullptr;
}

// Null too for a muted track. The graph owns the behaviour, so don't keep the pointer past a Stop
// or rebuild.
PlayableBehaviour* PlayableDirector::GetBehaviour(int track, int clip) const {
    for (const Node& n : nodes_)
        if (n.track == track && n.clip == clip) return n.behaviour.get();
    return nullptr;
}

void PlayableDirector::Awake() {
    if (play_on_awake_) Play();
}

void PlayableDirector::Update() {
    if (state_ != PlayState::Playing) return;
    const double delta = static_cast<double>(engine::Time::DeltaTime());
    const double d = Duration();
    double t = time_ + delta;
    if (d > 0 && t >= d) {
        // With d = 4, a time of 4.5 becomes 0.5. A clip that covers the time both before and after
        // the wrap gets no pause or new play call.
        if (extrapolationMode == DirectorWrapMode::Loop) t = std::fmod(t, d);
        else if (extrapolationMode == DirectorWrapMode::None) {
            // One last run at the exact end pauses the clips that finish there; then Stop rewinds.
            // The return matters because a stopped listener may have started playback again.
            time_ = d;
            if (playableAsset || built_) Run(delta);
            Stop();
            return;
        }
    }
    // When holding, SetTime cuts t back to the duration, and the clips there keep getting frames.
    SetTime(t);
    if (playableAsset || built_) Run(delta);
}

void PlayableDirector::OnDestroy() {
    // Without a graph nothing is stopped, so no stopped event is raised even if the director was
    // playing.
    if (built_) Stop();
}

}  // namespace engine
