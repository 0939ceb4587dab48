/*
 * Runs traced behaviours through whole frames and compares the order of their hooks with the order
 * written out in the test. A Tracer appends "tag.Hook" to the fixture's trace, so one list holds
 * the hooks of several objects in the order they ran. Many tests run a frame first to get the
 * waking and starting hooks out of the way, clear the trace, then change something and compare.
 * Refs taken beforehand tell whether an object is gone when its raw pointer may no longer be used.
 * The last tests check which objects a scene load drops, and when.
 */
#include <functional>
#include <limits>
#include <stdexcept>

#include "engine_fixture.h"
#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"

using namespace engine;

namespace {

class Tracer : public Behaviour {
public:
    Tracer(Trace* trace, std::string tag) : trace_(trace), tag_(std::move(tag)) {}
    // Runs inside Update when set; left empty, Update does nothing but its note.
    std::function<void()> on_update;

protected:
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void Update() override {
        // Noted before the callback, so the line is there even when the callback throws or
        // destroys this object.
        Note("Update");
        if (on_update) on_update();
    }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }

private:
    void Note(const char* hook) { trace_->push_back(tag_ + "." + hook); }
    // Borrowed: the list has to outlive the behaviour, which still writes to it from OnDestroy.
    Trace* trace_;
    std::string tag_;
};

// Makes two traced objects in its first Update.
class Spawner : public Behaviour {
public:
    explicit Spawner(Trace* t) : trace(t) {}
    Trace* trace;
    GameObject* a = nullptr;
    GameObject* b = nullptr;

protected:
    void Update() override {
        // Makes the pair once; later updates leave the trace alone.
        if (a) return;
        a = GameObject::Create("A");
        a->AddComponent<Tracer>(trace, "A");
        b = GameObject::Create("B");
        b->AddComponent<Tracer>(trace, "B");
    }
};

}  // namespace

TEST_F(EngineTest, TwoBehavioursMadeInOneFrameFollowTheLifeCycleInOrder) {
    auto* spawner = GameObject::Create("Spawner")->AddComponent<Spawner>(&trace);
    Frames(1);  // spawner starts and updates: makes A and B
    // Awake and OnEnable run while the component is being added, so A has both before B exists.
    // Start and Update don't follow in this frame, although both objects were made in the middle
    // of it.
    EXPECT_EQ(trace, (Trace{"A.Awake", "A.OnEnable", "B.Awake", "B.OnEnable"}));
    trace.clear();
    Frames(1);
    // The hooks go in rounds: both Starts come before the first Update, and both Updates before
    // the first LateUpdate.
    EXPECT_EQ(trace, (Trace{"A.Start", "B.Start", "A.Update", "B.Update", "A.LateUpdate", "B.LateUpdate"}));
    trace.clear();
    Frames(1);
    EXPECT_EQ(trace, (Trace{"A.Update", "B.Update", "A.LateUpdate", "B.LateUpdate"}));
    trace.clear();
    // Only marks the object. It still gets the whole next frame, and its OnDisable and OnDestroy
    // come after the last LateUpdate.
    Destroy(spawner->a);
    Frames(1);
    EXPECT_EQ(trace, (Trace{"A.Update", "B.Update", "A.LateUpdate", "B.LateUpdate", "A.OnDisable", "A.OnDestroy"}));
}

TEST_F(EngineTest, BehaviourDestroyedDuringUpdateFinishesTheFrameAndMissesTheNext) {
    GameObject* go = GameObject::Create("X");
    auto* x = go->AddComponent<Tracer>(&trace, "X");
    auto* y = GameObject::Create("Y")->AddComponent<Tracer>(&trace, "Y");
    // A Ref turns false once its target is destroyed, which a raw pointer can't show.
    Ref<Tracer> xref = x, yref = y;
    Frames(1);
    bool still_there_after_destroy = false;
    x->on_update = [&] {
        Destroy(x->GetGameObject());
        Destroy(y);  // a later behaviour, destroyed by an earlier one: still updates this frame
        // Saved in a flag and checked after the frame; the Ref must still hold right after
        // Destroy, because the removal waits for the end of the frame.
        still_there_after_destroy = static_cast<bool>(xref);
        trace.push_back("X.after-destroy");
    };
    trace.clear();
    Frames(1);
    EXPECT_TRUE(still_there_after_destroy);
    EXPECT_EQ(trace, (Trace{"X.Update", "X.after-destroy", "Y.Update", "X.LateUpdate", "Y.LateUpdate", "X.OnDisable",
                            "X.OnDestroy", "Y.OnDisable", "Y.OnDestroy"}));
    EXPECT_FALSE(xref);
    EXPECT_FALSE(yref);
    EXPECT_EQ(GameObject::Find("X"), nullptr);
    EXPECT_NE(GameObject::Find("Y"), nullptr);  // only the component went
    trace.clear();
    // Neither behaviour may run again, though Y's object is still in the scene.
    Frames(2);
    EXPECT_TRUE(trace.empty());
}

TEST_F(EngineTest, DestroyImmediateDuringUpdateStopsALaterBehaviourAtOnce) {
    auto* x = GameObject::Create("X")->AddComponent<Tracer>(&trace, "X");
    auto* y = GameObject::Create("Y")->AddComponent<Tracer>(&trace, "Y");
    Ref<Tracer> yref = y;
    Frames(1);
    x->on_update = [&] {
        // Y's OnDisable and OnDestroy run inside this call, so its Ref is already false on the
        // next line and Y misses the Update it was due in this frame.
        DestroyImmediate(y->GetGameObject());
        EXPECT_FALSE(yref);
        DestroyImmediate(x->GetGameObject());  // its own object, from inside its own hook
    };
    trace.clear();
    Frames(1);
    // No LateUpdate appears: both are gone before that round starts.
    EXPECT_EQ(trace, (Trace{"X.Update", "Y.OnDisable", "Y.OnDestroy", "X.OnDisable", "X.OnDestroy"}));
    trace.clear();
    Frames(1);
    EXPECT_TRUE(trace.empty());
}

TEST_F(EngineTest, DestroyingAnObjectDisablesEveryBehaviourBeforeAnyOnDestroy) {
    GameObject* parent = GameObject::Create("P");
    parent->AddComponent<Tracer>(&trace, "P");
    GameObject* child = GameObject::Create("C");
    child->GetTransform()->SetParent(parent->GetTransform());
    child->AddComponent<Tracer>(&trace, "C");
    Ref<GameObject> cref = child;
    // Drops the lines written when the two components were added.
    trace.clear();
    DestroyImmediate(parent);
    // The whole tree is disabled first, parent before child, and only then destroyed in the same
    // order. An OnDestroy can thus count on the other behaviours being disabled already.
    EXPECT_EQ(trace, (Trace{"P.OnDisable", "C.OnDisable", "P.OnDestroy", "C.OnDestroy"}));
    EXPECT_FALSE(cref);
}

TEST_F(EngineTest, InactiveObjectsDeferAwakeAndDisabledBehavioursDeferStart) {
    GameObject* parent = GameObject::Create("P");
    GameObject* child = GameObject::Create("C");
    child->GetTransform()->SetParent(parent->GetTransform());
    // Done before the component is added, so that C is attached to an object that is inactive
    // through its parent.
    parent->SetActive(false);
    EXPECT_TRUE(child->ActiveSelf());
    EXPECT_FALSE(child->ActiveInHierarchy());
    auto* c = child->AddComponent<Tracer>(&trace, "C");
    Frames(2);
    EXPECT_TRUE(trace.empty());

    parent->SetActive(true);
    // Both hooks run inside SetActive; no frame is needed.
    EXPECT_EQ(trace, (Trace{"C.Awake", "C.OnEnable"}));
    // Switched off before its first frame, so Start is still owed. The trace is cleared afterwards
    // to drop what the switch itself noted.
    c->SetEnabled(false);
    trace.clear();
    Frames(2);
    EXPECT_TRUE(trace.empty());  // disabled: no Start, no Update
    c->SetEnabled(true);
    Frames(1);
    // Awake isn't repeated, and the Start held back until now runs once, before the first Update.
    EXPECT_EQ(trace, (Trace{"C.OnEnable", "C.Start", "C.Update", "C.LateUpdate"}));
    trace.clear();
    parent->SetActive(false);
    EXPECT_EQ(trace, (Trace{"C.OnDisable"}));
    // Enabled is the component's own switch, which an inactive parent leaves alone.
    // IsActiveAndEnabled also asks whether the object is active.
    EXPECT_TRUE(c->Enabled());
    EXPECT_FALSE(c->IsActiveAndEnabled());
}

TEST_F(EngineTest, AHookThatThrowsIsLoggedAndTheFrameGoesOn) {
    auto* x = GameObject::Create("X")->AddComponent<Tracer>(&trace, "X");
    GameObject::Create("Y")->AddComponent<Tracer>(&trace, "Y");
    Frames(1);
    x->on_update = [] { throw std::runtime_error("boom"); };
    trace.clear();
    Frames(1);
    // The exception ends X's Update but neither Y's turn nor X's own LateUpdate.
    EXPECT_EQ(trace, (Trace{"X.Update", "Y.Update", "X.LateUpdate", "Y.LateUpdate"}));
    EXPECT_TRUE(Console::Contains(LogType::Error, "boom (in Update of \"X\")"));
}

TEST_F(EngineTest, RunFrameRefusesBadDeltasAndNesting) {
    EXPECT_THROW(Engine::RunFrame(-0.1f), std::invalid_argument);
    // NaN is neither below nor above 0, so a plain test for a negative delta would let it through.
    EXPECT_THROW(Engine::RunFrame(std::numeric_limits<float>::quiet_NaN()), std::invalid_argument);
    // A refused frame isn't counted.
    EXPECT_EQ(Time::FrameCount(), 0);
    auto* x = GameObject::Create("X")->AddComponent<Tracer>(&trace, "X");
    Frames(1);
    bool threw = false;
    x->on_update = [&] {
        // Caught here because the engine logs what a hook throws, so the exception would never get
        // as far as the test.
        try {
            Engine::RunFrame(0.1f);
        } catch (const std::logic_error&) {
            threw = true;
        }
    };
    Frames(1);
    EXPECT_TRUE(threw);
    // The two outer frames; the refused inner one adds nothing.
    EXPECT_EQ(Time::FrameCount(), 2);
}

TEST_F(EngineTest, LoadingASceneDropsTheObjectsNotKept) {
    GameObject* kept = GameObject::Create("Boot");
    GameObject* keptChild = GameObject::Create("Pool");
    // Only the child is passed to DontDestroyOnLoad below, so the parent survives just because the
    // mark goes to the root.
    keptChild->GetTransform()->SetParent(kept->GetTransform());
    DontDestroyOnLoad(keptChild);  // marks its root
    GameObject* dropped = GameObject::Create("Level");
    Ref<GameObject> k = kept, kc = keptChild, d = dropped;
    EXPECT_TRUE(keptChild->KeptAcrossLoads());
    EXPECT_FALSE(dropped->KeptAcrossLoads());
    // Outside a frame the load happens within the call, so the Refs can be checked without running
    // one.
    LoadScene("Next");
    EXPECT_EQ(ActiveSceneName(), "Next");
    EXPECT_TRUE(k);
    EXPECT_TRUE(kc);
    EXPECT_FALSE(d);
}

TEST_F(EngineTest, ASceneLoadAskedForInsideAFrameHappensAtItsEnd) {
    auto* x = GameObject::Create("X")->AddComponent<Tracer>(&trace, "X");
    Ref<Tracer> ref = x;
    Frames(1);
    x->on_update = [] { LoadScene("Other"); };
    trace.clear();
    Frames(1);
    // X finishes the frame with its LateUpdate and is torn down after it, so code that asks for a
    // load may go on using its objects until the frame ends.
    EXPECT_EQ(trace, (Trace{"X.Update", "X.LateUpdate", "X.OnDisable", "X.OnDestroy"}));
    EXPECT_FALSE(ref);
    EXPECT_EQ(ActiveSceneName(), "Other");
}
