// Playable graphs of animation: a graph holds clip playables and animation outputs; while it plays,
// each frame moves every clip playable by the frame's scaled time and applies its clip's field
// curves (registered fields only, animator.h) to the object of the output's animator, clip time
// held at the clip's end unless it loops. Graphs are handles: copies name the same graph, and
// Destroy ends it for all of them. A hidden object "[PlayableGraphs]" moves them; destroying it (as
// Engine::Reset does) destroys every graph.
#pragma once

#include <memory>
#include <string>

#include "platform/engine/animator.h"

namespace engine {

namespace detail {
struct PlayableGraphState;
struct ClipNode;
}  // namespace detail

class PlayableGraph {
public:
    static PlayableGraph Create(const std::string& name);
    bool IsValid() const;  // made and not destroyed
    void Play();
    void Stop();
    bool IsPlaying() const;
    void Destroy();
    const std::string& GetName() const;

private:
    friend class AnimationClipPlayable;
    friend class AnimationPlayableOutput;
    std::shared_ptr<detail::PlayableGraphState> state_;
};

class AnimationClipPlayable {
public:
    static AnimationClipPlayable Create(PlayableGraph& graph, std::shared_ptr<AnimationClip> clip);
    bool IsValid() const;
    float GetTime() const;  // clip seconds played
    void SetTime(float seconds);

private:
    friend class AnimationPlayableOutput;
    std::shared_ptr<detail::ClipNode> node_;
};

class AnimationPlayableOutput {
public:
    static AnimationPlayableOutput Create(PlayableGraph& graph, const std::string& name, Animator* target);
    void SetSourcePlayable(const AnimationClipPlayable& source);
    bool IsValid() const { return graph_ != nullptr && index_ >= 0; }

private:
    std::shared_ptr<detail::PlayableGraphState> graph_;
    int index_ = -1;
};

// Graphs alive now (made and not destroyed).
int LivePlayableGraphs();

}  // namespace engine
