/*
 * Advances animation graphs once per frame and writes their sampled curves to game objects.
 * Handles share a state record, while a global list holds only weak references through which the
 * hidden runner finds the graphs. Its Update evaluates the playing ones, then drops entries that
 * expired or were destroyed. Graph and output handles keep the state alive, clip handles only
 * their own node, so a graph also ends when its last graph or output handle goes.
 */
#include "platform/engine/playables.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/engine/game_object.h"
#include "platform/engine/object.h"
#include "platform/engine/time.h"

namespace engine {

namespace detail {

// Shared by the graph, its outputs and the clip handles; alive tells a remaining handle that the
// graph was destroyed.
struct ClipNode {
    std::shared_ptr<AnimationClip> clip;
    float time = 0;
    bool alive = true;
};

// Destruction clears valid but leaves the record to its handles, so the name stays readable.
// Outputs are only appended until then, which keeps the indexes held by output handles right.
struct PlayableGraphState {
    std::string name;
    bool valid = true, playing = false;
    std::vector<std::shared_ptr<ClipNode>> clips;
    struct Output {
        std::string name;
        Ref<Animator> target;
        std::shared_ptr<ClipNode> source;
    };
    std::vector<Output> outputs;
};

}  // namespace detail

namespace {

std::vector<std::weak_ptr<detail::PlayableGraphState>>& Graphs() {
    static std::vector<std::weak_ptr<detail::PlayableGraphState>> graphs;
    return graphs;
}

// Marks the state instead of freeing it, since handles may still point to it. Each node is marked
// before the list lets go of it.
void DestroyState(detail::PlayableGraphState& g) {
    g.valid = false;
    g.playing = false;
    for (auto& c : g.clips) c->alive = false;
    g.clips.clear();
    g.outputs.clear();
}

void Evaluate(detail::PlayableGraphState& g, float delta) {
    // Every clip moves, even one that no output uses, and its time runs on past the clip's end.
    for (auto& c : g.clips) c->time += delta;
    for (auto& out : g.outputs) {
        Animator* a = out.target.Get();
        // An output lacking its animator, source or clip is passed over.
        if (!a || !out.source || !out.source->clip) continue;
        GameObject* go = a->GetGameObject();
        if (!go) continue;
        const AnimationClip& clip = *out.source->clip;
        float t = out.source->time;
        // With a length of 2 and a time of 5, a looping clip is sampled at 1 and any other at 2; a
        // clip without length is sampled at 0.
        if (clip.length > 0) t = clip.loop ? std::fmod(t, clip.length) : std::min(t, clip.length.get());
        else t = 0;
        // Values are written directly, without blending, in the order the outputs were created; a
        // curve with no registered setter is skipped.
        for (const AnimationFieldCurve& fc : clip.curves)
            if (const AnimatedFieldSetter* set = FindAnimatedFieldSetter(fc.component, fc.field)) (*set)(*go, fc.curve.Evaluate(t));
    }
}

class GraphRunner final : public Behaviour {
protected:
    void Update() override {
        const float delta = Time::DeltaTime();
        auto& graphs = Graphs();
        // By index: a field setter may make or destroy graphs.
        for (std::size_t i = 0; i < graphs.size(); ++i)
            if (auto g = graphs[i].lock(); g && g->valid && g->playing) Evaluate(*g, delta);
        // Cleaned up after the loop, so that no index shifts while graphs are being evaluated.
        graphs.erase(std::remove_if(graphs.begin(), graphs.end(),
                                    [](const auto& w) {
                                        auto g = w.lock();
                                        return !g || !g->valid;
                                    }),
                     graphs.end());
    }
    void OnDestroy() override {
        for (auto& w : Graphs())
            if (auto g = w.lock()) DestroyState(*g);
        Graphs().clear();
    }
};

Ref<GraphRunner>& Runner() {
    static Ref<GraphRunner> runner;
    return runner;
}

}  // namespace

PlayableGraph PlayableGraph::Create(const std::string& name) {
    if (!Runner()) {
        GameObject* go = GameObject::Create("[PlayableGraphs]");
        // Otherwise a scene load would destroy the runner, and its OnDestroy would end every
        // graph.
        DontDestroyOnLoad(go);
        Runner() = go->AddComponent<GraphRunner>();
    }
    PlayableGraph g;
    g.state_ = std::make_shared<detail::PlayableGraphState>();
    g.state_->name = name;
    // The new graph is listed but not playing; its clips stand still until Play.
    Graphs().push_back(g.state_);
    return g;
}

bool PlayableGraph::IsValid() const { return state_ && state_->valid; }
void PlayableGraph::Play() {
    if (IsValid()) state_->playing = true;
}
// Clip times are kept, so a later Play goes on from where the graph stopped.
void PlayableGraph::Stop() {
    if (IsValid()) state_->playing = false;
}
bool PlayableGraph::IsPlaying() const { return IsValid() && state_->playing; }
void PlayableGraph::Destroy() {
    if (IsValid()) DestroyState(*state_);
}
const std::string& PlayableGraph::GetName() const {
    static const std::string none;
    return state_ ? state_->name : none;
}

// On an invalid graph the handle comes back empty and its calls do nothing. Otherwise the graph
// holds the node as well, so the clip plays on if the handle is dropped.
AnimationClipPlayable AnimationClipPlayable::Create(PlayableGraph& graph, std::shared_ptr<AnimationClip> clip) {
    AnimationClipPlayable p;
    if (!graph.IsValid()) return p;
    p.node_ = std::make_shared<detail::ClipNode>();
    p.node_->clip = std::move(clip);
    graph.state_->clips.push_back(p.node_);
    return p;
}
bool AnimationClipPlayable::IsValid() const { return node_ && node_->alive; }
float AnimationClipPlayable::GetTime() const { return node_ ? node_->time : 0.0f; }
// Nothing is applied yet: after SetTime(1), a playing graph with a frame of 0.02 s samples at
// 1.02.
void AnimationClipPlayable::SetTime(float seconds) {
    if (node_) node_->time = seconds;
}

AnimationPlayableOutput AnimationPlayableOutput::Create(PlayableGraph& graph, const std::string& name, Animator* target) {
    AnimationPlayableOutput o;
    if (!graph.IsValid()) return o;
    o.graph_ = graph.state_;
    o.index_ = static_cast<int>(graph.state_->outputs.size());
    graph.state_->outputs.push_back({name, Ref<Animator>(target), nullptr});
    return o;
}
void AnimationPlayableOutput::SetSourcePlayable(const AnimationClipPlayable& source) {
    if (!graph_ || !graph_->valid || index_ < 0 || static_cast<std::size_t>(index_) >= graph_->outputs.size()) return;
    // An invalid source disconnects the output. The source's time is moved by the graph it was
    // created in.
    graph_->outputs[static_cast<std::size_t>(index_)].source = source.IsValid() ? source.node_ : nullptr;
}

// Expired and destroyed graphs stay listed until the runner's next Update, so the size of the list
// can't serve as the count.
int LivePlayableGraphs() {
    int n = 0;
    for (const auto& w : Graphs())
        if (auto g = w.lock(); g && g->valid) ++n;
    return n;
}

}  // namespace engine
