/*
 * Checks what happens when a component the caller already holds in a shared pointer, or a factory
 * that makes one, is added to a game object. Hooked writes the names of its hooks into the
 * fixture's trace, so a test can compare the order of calls with a literal list; Plain serves
 * where only identity and ownership matter. The tests add a component, run frames where the engine
 * has work to do, then read the trace, the object or the console.
 */
#include <functional>
#include <memory>
#include <string>

#include "engine_fixture.h"
#include "platform/engine/game_object.h"
#include "platform/engine/instantiate.h"
#include "platform/engine/object.h"
#include "platform/engine/transform.h"

using namespace engine;

namespace {

// Records its hooks into a trace shared by every instance.
class Hooked : public Behaviour {
public:
    explicit Hooked(Trace* t) : trace(t) {}
    Trace* trace;

protected:
    void Awake() override { trace->push_back("Awake"); }
    void OnEnable() override { trace->push_back("OnEnable"); }
    void Start() override { trace->push_back("Start"); }
    void Update() override { trace->push_back("Update"); }
    void OnDisable() override { trace->push_back("OnDisable"); }
    void OnDestroy() override { trace->push_back("OnDestroy"); }
};

class Plain : public Component {};

}  // namespace

TEST_F(EngineTest, SharedComponentFollowsTheLifeCycleOfATypedOne) {
    GameObject* go = GameObject::Create("Host");
    auto made = std::make_shared<Hooked>(&trace);
    Component* added = go->AddComponent(made);
    ASSERT_EQ(added, made.get());
    EXPECT_EQ(added->GetGameObject(), go);
    EXPECT_EQ(go->GetComponent<Hooked>(), made.get());
    EXPECT_EQ(trace, (Trace{"Awake", "OnEnable"}));  // before AddComponent returned
    // Start waits for the first frame and runs once, ahead of the first Update, so two frames add
    // one Start and two Updates.
    Frames(2);
    EXPECT_EQ(trace, (Trace{"Awake", "OnEnable", "Start", "Update", "Update"}));
    trace.clear();
    // Destroy only schedules: the next frame still gives the component its Update before taking it
    // down.
    Destroy(go);
    Frames(1);
    EXPECT_EQ(trace, (Trace{"Update", "OnDisable", "OnDestroy"}));  // destruction ends the frame
}

TEST_F(EngineTest, SharedComponentOnAnInactiveObjectWaitsForActivation) {
    GameObject* go = GameObject::Create("Off");
    go->SetActive(false);
    go->AddComponent(std::make_shared<Hooked>(&trace));
    EXPECT_TRUE(trace.empty());
    go->SetActive(true);
    EXPECT_EQ(trace, (Trace{"Awake", "OnEnable"}));
}

TEST_F(EngineTest, SharedComponentRefusals) {
    GameObject* a = GameObject::Create("A");
    GameObject* b = GameObject::Create("B");
    // The refusals are measured against this count, as a new object need not start with zero
    // components.
    const int before = a->ComponentCount();

    EXPECT_EQ(a->AddComponent(std::shared_ptr<Component>()), nullptr);

    auto placed = std::make_shared<Plain>();
    ASSERT_NE(b->AddComponent(placed), nullptr);
    EXPECT_EQ(a->AddComponent(placed), nullptr);  // already on B
    EXPECT_EQ(placed->GetGameObject(), b);

    EXPECT_EQ(a->AddComponent(std::function<std::shared_ptr<Component>()>()), nullptr);
    EXPECT_EQ(a->AddComponent([] { return std::shared_ptr<Component>(); }), nullptr);
    EXPECT_EQ(a->ComponentCount(), before);
    // One error for each refusal so far: the null pointer, the component already on B, the empty
    // function and the factory returning null. The successful add to B must log none.
    int errors = 0;
    for (const LogEntry& e : Console::Entries()) errors += e.type == LogType::Error;
    EXPECT_EQ(errors, 4);

    Destroy(b);
    Frames(1);
    EXPECT_EQ(a->AddComponent(placed), nullptr);  // destroyed with B
}

TEST_F(EngineTest, ClonesGetAFreshComponentFromTheFactoryOrLeaveItOut) {
    GameObject* go = GameObject::Create("Src");
    int made = 0;
    go->AddComponent([&made]() -> std::shared_ptr<Component> {
        ++made;
        return std::make_shared<Plain>();
    });
    go->AddComponent(std::make_shared<Hooked>(&trace));  // no way to copy it
    EXPECT_EQ(made, 1);

    // Cloning calls the stored factory again, so `made` goes from 1 to 2. Hooked came as a bare
    // pointer with no factory, so the copy goes without it instead of sharing the source's
    // instance.
    GameObject* copy = Instantiate(go);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(made, 2);
    ASSERT_NE(copy->GetComponent<Plain>(), nullptr);
    EXPECT_NE(copy->GetComponent<Plain>(), go->GetComponent<Plain>());
    EXPECT_EQ(copy->GetComponent<Hooked>(), nullptr);
}

TEST_F(EngineTest, AComponentHeldElsewhereForgetsItsObjectOnceThatIsFreed) {
    auto held = std::make_shared<Plain>();
    GameObject* go = GameObject::Create("Host");
    go->AddComponent(held);
    Destroy(go);
    Frames(1);  // the object is freed at the end of this frame; `held` keeps the component alive
    EXPECT_TRUE(held->IsDestroyed());
    EXPECT_EQ(held->GetGameObject(), nullptr);
}
