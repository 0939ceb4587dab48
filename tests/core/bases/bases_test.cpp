/*
 * Checks the base classes for managers and singletons, plus a few small behaviours, by running
 * them in a test engine. Small subclasses append a word to a shared log from their hooks, so most
 * manager tests compare one ordered list with the expected sequence. A manager claims its static
 * slot in Awake, is initialised in or after its start step, then runs the requests queued for it
 * and finally OnAfterInit. The singleton tests count Init and Dispose calls instead, and look at
 * what Instance returns after a release or destruction.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/custom_time_scale.h"
#include "core/list_data.h"
#include "core/manager_base.h"
#include "core/prefab_linker.h"
#include "core/routine_host_base.h"
#include "core/scene_singleton.h"
#include "core/singleton.h"
#include "platform/engine/console.h"
#include "platform/engine/engine.h"
#include "platform/engine/time.h"

namespace {

// Shared by all the manager classes below and emptied in SetUp, so the order of entries is the
// order of calls within one test.
std::vector<std::string> g_log;

class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Engine::Reset();
    engine::Console::Reset();
    engine::Console::SetEcho(false);
    g_log.clear();
  }
  void TearDown() override {
    engine::Engine::Reset();
    engine::Console::Reset();
  }
  static void Frame() { engine::Engine::RunFrame(0.02f); }
};

// ---- ManagerBase ----

// Initialises itself in OnUnSetupedStart.
class SelfInitManager : public FrameWork::ManagerBase {
 public:
  // Each manager class owns its slot and hands it to the base helpers, which fill it in Awake and
  // release it in OnDestroy.
  static inline engine::Ref<SelfInitManager> sInstance;
  static void Ask(std::string what) {
    // The text is captured by value because the action may run frames later, long after Ask has
    // returned.
    Request(sInstance, core::Delegate<void()>([what] { g_log.push_back(what); }));
  }
  static SelfInitManager* Make(const std::string& name) { return CreateInstance(sInstance, name, nullptr); }

 protected:
  void Awake() override { VerifyUniqueOnInit(sInstance, this); }
  void OnDestroy() override { VerifyUniqueOnDispose(sInstance, this); }
  void init() override { g_log.push_back("init"); }
  // Called at the start step when nobody has set the manager up; without this override the manager
  // stays uninitialised, as LateManager does.
  void OnUnSetupedStart() override { __init(); }
  void OnAfterInit() override { g_log.push_back("after"); }
};

// Not initialised at start: someone else initialises it later.
class LateManager : public FrameWork::ManagerBase {
 public:
  static inline engine::Ref<LateManager> sInstance;
  static void Ask(std::string what) {
    Request(sInstance, core::Delegate<void()>([what] { g_log.push_back(what); }));
  }

 protected:
  void Awake() override { VerifyUniqueOnInit(sInstance, this); }
  void OnDestroy() override { VerifyUniqueOnDispose(sInstance, this); }
  void init() override { g_log.push_back("init"); }
  void OnAfterInit() override { g_log.push_back("after"); }
};

// Set up by code before its start.
class SetupManager : public FrameWork::ManagerBase {
 public:
  static inline engine::Ref<SetupManager> sInstance;
  static SetupManager* Setup(engine::GameObject* target) {
    SetupManager* m = CreateInstanceOnSceneObject(sInstance, target);
    // Has to be set before the start step, which then initialises the manager by itself. A null
    // target yields no manager, hence the check.
    if (m) m->isSetuped = true;
    return m;
  }

 protected:
  void Awake() override {
    // The callback runs only for the instance that wins the slot, so a duplicate adds no second
    // "first".
    VerifyUniqueOnInit(sInstance, this, core::Delegate<void()>([] { g_log.push_back("first"); }));
  }
  void init() override { g_log.push_back("init"); }
  void OnAfterInit() override { g_log.push_back("after"); }
};

TEST_F(EngineTest, QueuedRequestsRunInOrderBeforeOnAfterInitThenAtOnce) {
  // No manager exists yet, so both requests wait in a queue kept per manager type.
  SelfInitManager::Ask("r1");
  SelfInitManager::Ask("r2");
  EXPECT_TRUE(g_log.empty());
  SelfInitManager* m = SelfInitManager::Make("SelfInit");
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->GetGameObject()->Name(), "SelfInit");
  Frame();  // start step: OnUnSetupedStart initialises, queued actions, OnAfterInit
  EXPECT_EQ(g_log, (std::vector<std::string>{"init", "r1", "r2", "after"}));
  // The queue's entry is removed once it has run, so nothing can be replayed; later requests run
  // at once.
  EXPECT_EQ(FrameWork::ManagerBase::AfterInitDo.count(typeid(SelfInitManager)), 0u);
  SelfInitManager::Ask("r3");
  EXPECT_EQ(g_log.back(), "r3");
  // CreateInstance with a live manager returns it.
  EXPECT_EQ(SelfInitManager::Make("Other"), m);
}

TEST_F(EngineTest, ManagerNotInitialisedAtStartRunsQueueAtEndOfTheFrameItIsFoundInit) {
  engine::GameObject* go = engine::GameObject::Create("Late");
  LateManager* m = go->AddComponent<LateManager>();
  LateManager::Ask("a");
  // The start step has passed and the request still waits, since nothing has initialised this
  // manager.
  Frame();
  Frame();
  EXPECT_TRUE(g_log.empty());
  // A direct call runs init alone. The queued request and OnAfterInit wait for the next frame,
  // which finds the manager initialised.
  m->__init();
  EXPECT_EQ(g_log, std::vector<std::string>{"init"});
  m->__init();  // once only
  Frame();
  EXPECT_EQ(g_log, (std::vector<std::string>{"init", "a", "after"}));
  // One more frame adds nothing: the queue and OnAfterInit run once.
  Frame();
  EXPECT_EQ(g_log.size(), 3u);
}

TEST_F(EngineTest, SetUpManagerInitialisesInStartAndDuplicatesAreDestroyed) {
  engine::GameObject* go = engine::GameObject::Create("Setup");
  SetupManager* m = SetupManager::Setup(go);
  ASSERT_NE(m, nullptr);
  // The entry is there before any frame, because Awake runs while the component is being added.
  EXPECT_EQ(g_log, std::vector<std::string>{"first"});
  EXPECT_EQ(SetupManager::Setup(nullptr), nullptr);
  engine::GameObject* other = engine::GameObject::Create("Dup");
  // Added directly, not through Setup, so that it meets a slot already taken. It is gone after the
  // frame and has logged nothing.
  SetupManager* dup = other->AddComponent<SetupManager>();
  engine::Ref<SetupManager> dupRef(dup);
  Frame();
  EXPECT_TRUE(dupRef.IsMissing());  // destroyed by VerifyUniqueOnInit
  EXPECT_EQ(g_log, (std::vector<std::string>{"first", "init", "after"}));
  EXPECT_EQ(SetupManager::sInstance.Get(), m);
}

TEST_F(EngineTest, FindOrCreateReusesANamedObjectUnderTheParent) {
  engine::GameObject* parent = engine::GameObject::Create("Root");
  engine::GameObject* child = engine::GameObject::Create("Mgr");
  child->GetTransform()->SetParent(parent->GetTransform());
  // Empties the slot so that CreateInstance has to look for an object, instead of returning a
  // manager it already knows.
  LateManager::sInstance.Reset();
  // A local subclass, used to call CreateInstance with LateManager's own slot.
  struct Helper : LateManager {
    static LateManager* Make(engine::Transform* p) { return CreateInstance(sInstance, "Mgr", p); }
  };
  LateManager* m = Helper::Make(parent->GetTransform());
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->GetGameObject(), child);
}

// ---- SceneSingleton ----

class AudioSingleton : public SceneSingleton<AudioSingleton> {
 public:
  int inits = 0;

 protected:
  void Init() override { ++inits; }
};
// Each scene singleton test has a class of its own, which keeps the static state of one test out
// of the next.
class PlacedSingleton : public SceneSingleton<PlacedSingleton> {};
class DisposingSingleton : public SceneSingleton<DisposingSingleton> {
 public:
  // Static because the count is read after the object has been destroyed.
  static inline int disposed = 0;

 protected:
  void Dispose() override { ++disposed; }
};
class CoSingleton : public SceneSingleton<CoSingleton> {};

TEST_F(EngineTest, SceneSingletonCreatesItselfUnderBootAndStopsAfterDestruction) {
  AudioSingleton* a = AudioSingleton::Instance();
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->inits, 1);
  EXPECT_EQ(AudioSingleton::Instance(), a);
  engine::GameObject* boot = engine::GameObject::Find("Boot");
  ASSERT_NE(boot, nullptr);
  EXPECT_TRUE(boot->KeptAcrossLoads());
  EXPECT_EQ(a->GetTransform()->Parent(), boot->GetTransform());
  EXPECT_EQ(a->GetGameObject()->Name(), "AudioSingleton");
  // A second instance keeps running, and Instance keeps the first.
  engine::GameObject* other = engine::GameObject::Create("Second");
  // Unlike a duplicate manager, a second scene singleton is not destroyed: its Init runs and its
  // object is kept across loads too.
  AudioSingleton* second = other->AddComponent<AudioSingleton>();
  EXPECT_EQ(second->inits, 1);
  EXPECT_TRUE(other->KeptAcrossLoads());
  EXPECT_EQ(AudioSingleton::Instance(), a);
  // It is the second object that goes, yet Instance returns null afterwards although the first was
  // not destroyed.
  engine::Destroy(other);
  Frame();
  EXPECT_EQ(AudioSingleton::Instance(), nullptr);  // any destruction sets the quitting flag
}

TEST_F(EngineTest, SceneSingletonPlacedInTheSceneIsFoundWithoutBoot) {
  engine::GameObject* go = engine::GameObject::Create("Placed");
  PlacedSingleton* p = go->AddComponent<PlacedSingleton>();
  // Adding the component has filled the slot already; emptying it makes Instance search the scene.
  // It finds the placed object, so no Boot object is made.
  PlacedSingleton::mInstance.Reset();  // as if loaded before any registration
  EXPECT_EQ(PlacedSingleton::Instance(), p);
  EXPECT_EQ(engine::GameObject::Find("Boot"), nullptr);
}

TEST_F(EngineTest, DestroySelfDisposesAndLeavesNoInstance) {
  DisposingSingleton* d = DisposingSingleton::Instance();
  ASSERT_NE(d, nullptr);
  // Dispose runs within this call, with no frame in between, and Instance afterwards gives null
  // instead of building a new object.
  d->DestroySelf();
  EXPECT_EQ(DisposingSingleton::disposed, 1);
  EXPECT_EQ(DisposingSingleton::Instance(), nullptr);
}

TEST_F(EngineTest, CoDestroySelfWaitsForCoDisposeThenDestroys) {
  CoSingleton* c = CoSingleton::Instance();
  engine::Ref<CoSingleton> ref(c);
  engine::GameObject* go = c->GetGameObject();
  // Starting the routine destroys nothing yet. The Ref is needed because c itself must not be used
  // once the object is gone.
  c->StartRoutine(c->CoDestroySelf());
  EXPECT_FALSE(ref.IsMissing());
  Frame();  // CoDispose's wait of one frame
  Frame();
  EXPECT_TRUE(ref.IsMissing());
  EXPECT_EQ(engine::GameObject::Find("CoSingleton"), nullptr);
  (void)go;
  EXPECT_EQ(CoSingleton::Instance(), nullptr);
}

// ---- Singleton ----

class Settings : public Singleton<Settings> {
 public:
  static inline int inits = 0, disposes = 0;

 protected:
  void Init() override { ++inits; }
  void Dispose() override { ++disposes; }
};

TEST(SingletonTest, CreatedOnFirstUseReleasedAndDestroyed) {
  Settings* s = Settings::Instance();
  EXPECT_EQ(Settings::Instance(), s);
  EXPECT_EQ(Settings::inits, 1);
  // Release lets go of the instance without calling Dispose, so the next Instance builds another
  // and Init counts 2. DestroySelf is the path that disposes, and it clears the slot as well.
  Settings::Release();
  EXPECT_EQ(Settings::disposes, 0);
  Settings* t = Settings::Instance();
  EXPECT_EQ(Settings::inits, 2);
  t->DestroySelf();
  EXPECT_EQ(Settings::disposes, 1);
  EXPECT_EQ(Settings::m_instance, nullptr);
}

// ---- small behaviours and records ----

TEST_F(EngineTest, CustomTimeScaleHoldsTheScaleWhileEnabled) {
  engine::GameObject* go = engine::GameObject::Create("Slow");
  CustomTimeScale* c = go->AddComponent<CustomTimeScale>();
  // Adding the component enables it, and that applies its default scale of 0.5 without waiting for
  // a frame.
  EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 0.5f);
  // A change from outside lasts only until the next frame, when the component writes its own value
  // again: 2.0 becomes 0.25.
  engine::Time::SetTimeScale(2.0f);
  c->TimeScale = 0.25f;
  Frame();
  EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 0.25f);
  c->SetEnabled(false);
  // Disabling sets the scale to 1, not back to the 2.0 that was set before; destroying the object
  // does the same.
  EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 1.0f);
  c->SetEnabled(true);
  EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 0.25f);
  engine::Destroy(go);
  Frame();
  EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 1.0f);
}

// The coroutine keeps a pointer, so the caller's counter must outlive it. The first step runs
// inside StartRoutine and the second in the following frame.
engine::Routine TwoSteps(int* steps) {
  ++*steps;
  co_await engine::NextFrame{};
  ++*steps;
}

TEST_F(EngineTest, RoutineHostRunsRoutinesAndRecordsDescribeThemselves) {
  engine::GameObject* go = engine::GameObject::Create("Host");
  RoutineHostBase* host = go->AddComponent<RoutineHostBase>();
  int steps = 0;
  host->StartRoutine(TwoSteps(&steps));
  EXPECT_EQ(steps, 1);
  Frame();
  EXPECT_EQ(steps, 2);
  // The records are inspected through their type descriptions, where fields are looked up by name
  // and an unknown name would give null.
  EXPECT_NE(core::TypeOf<ListData>().FindField("Data"), nullptr);
  EXPECT_EQ(core::TypeOf<ListData>().FindField("Data")->FieldType().Kind(), core::TypeKind::List);
  EXPECT_NE(core::TypeOf<PrefabLinker>().FindField("SourceGUID"), nullptr);
}

}  // namespace
