/*
 * Start() launches Run(), a coroutine that awaits six step coroutines in a fixed order and then
 * quits the application. The order matters: the root ticks the timers and connections that later
 * steps use, and the resource manager must be up before the config and pool steps load from it. A
 * step reports trouble through Fail() and returns, and Run() stops at the next check of failed_.
 * step_ holds the label that Report() and Fail() put in front of their messages. Results of
 * callbacks come back through small shared objects that the waiting step polls.
 */
#include "apps/qnclient/client_boot.h"

#include <cstdio>
#include <exception>
#include <filesystem>
#include <memory>

#include "apps/qnclient/demo_rows.h"
#include "apps/qnclient/server_session.h"
#include "config/config_manager.h"
#include "core/qn_application.h"
#include "core/timer_manager.h"
#include "launch/deny_word_model.h"
#include "launch/global_config.h"
#include "launch/main.h"
#include "platform/engine/application.h"
#include "platform/engine/asset.h"
#include "platform/engine/console.h"
#include "platform/engine/game_object.h"
#include "platform/engine/time.h"
#include "resource/h_res.h"
#include "resource/path_manager.h"
#include "resource/pool/f_pool_manager.h"
#include "resource/resource_load_config.h"
#include "resource/resource_manager.h"

namespace {

// Main without its own first-frame bootstrap: this sequence runs the start-up steps itself.
class BootMain : public Main {
public:
    // Naming the QNApplication version bypasses Main::Init; StepConfig later calls the four
    // start-up loads on this object itself.
    void Init() override { FrameWork::QNApplication::Init(); }
};

// How long one step may take, in real seconds (the server exchange keeps its own limit).
constexpr float kStepSeconds = 5.0f;
// Must stay well below kStepSeconds, or StepTimer gives up before the timer is due.
constexpr float kTimerDelay = 0.25f;
constexpr int kTimerParam = 4711;  // marks the start-up timer in the timer list
constexpr const char* kConfigBundle = "config";
constexpr const char* kWorldPool = "World";
constexpr const char* kTreeTemplate = "World/Tree";
constexpr long long kLookedUpItem = 1001;
// The order here is the import order. The loop in StepConfig runs over exactly two entries and
// imports whatever is not "skill" as ItemCfg, so a further table needs changes there too.
constexpr const char* kTables[] = {"skill", "item"};

float Now() { return engine::Time::RealtimeSinceStartup(); }

// Two decimals, so 0.25f gives "0.25"; snprintf cuts a longer text to the buffer instead of
// running over it.
std::string Seconds(float s) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", static_cast<double>(s));
    return text;
}

// A missing value and an empty string both come out as a pair of quotes.
std::string Quoted(const std::optional<std::string>& s) { return "\"" + s.value_or("") + "\""; }

}  // namespace

void ClientBoot::Start() { StartRoutine(Run()); }

// Must be called before the step's first Report() or Fail(), or the message carries the previous
// step's label. Begin(5, "timer") gives "step 5 timer".
void ClientBoot::Begin(int number, const char* name) { step_ = "step " + std::to_string(number) + " " + name; }

void ClientBoot::Report(const std::string& what) { engine::Console::Log("qnclient: " + step_ + ": " + what); }

// Records the failure and asks the application to quit, but does not end the calling coroutine:
// each caller has to co_return right after it. done_ is set here as well as on success, so failed_
// is what tells the two endings apart.
void ClientBoot::Fail(const std::string& why) {
    failed_ = true;
    done_ = true;
    engine::Console::LogError("qnclient: " + step_ + " failed: " + why);
    engine::Application::Quit();
}

// The steps run one after the other, each a routine of its own on this behaviour. (Each is started
// by name and awaited through its handle: g++ 12 mishandles temporaries and member-pointer calls in
// the operand of a co_await, so none of the awaits here has one.)
engine::Routine ClientBoot::Run() {
    engine::RoutineHandle root = StartRoutine(StepRoot());
    co_await root;
    // The await ends the same way whether the step succeeded or failed, so failed_ has to be
    // checked before the next step builds on this one.
    if (failed_) co_return;
    engine::RoutineHandle resources = StartRoutine(StepResources());
    co_await resources;
    if (failed_) co_return;
    engine::RoutineHandle config = StartRoutine(StepConfig());
    co_await config;
    if (failed_) co_return;
    engine::RoutineHandle pool = StartRoutine(StepPool());
    co_await pool;
    if (failed_) co_return;
    engine::RoutineHandle timer = StartRoutine(StepTimer());
    co_await timer;
    if (failed_) co_return;
    engine::RoutineHandle server = StartRoutine(StepServer());
    co_await server;
    if (failed_) co_return;
    // No step is under way any more; done_ set with failed_ still false marks a complete start-up.
    step_.clear();
    done_ = true;
    engine::Console::Log("qnclient: start-up complete");
    engine::Application::Quit();
}

engine::Routine ClientBoot::StepRoot() {
    Begin(1, "root");
    engine::GameObject* main = engine::GameObject::Create("Main");
    engine::DontDestroyOnLoad(main);
    auto* app = main->AddComponent<BootMain>();
    // A second application root shows up only here, after the component has been added.
    if (!app->IsRegistered()) {
        Fail("another application root is already registered");
        co_return;
    }
    // The root's own start step runs at the start of the next frame.
    const float until = Now() + kStepSeconds;
    engine::WaitUntil wait{[until] { return FrameWork::QNApplication::IsInited || Now() > until; }};
    // The predicate also turns true when the time is up, so the condition itself is tested again
    // after the wait to tell success from a timeout. The other timed waits in these steps work the
    // same way.
    co_await std::move(wait);
    if (!FrameWork::QNApplication::IsInited) {
        Fail("the application root did not start");
        co_return;
    }
    Report("\"Main\" carries the application root (timers and connections ticked each frame)");
}

engine::Routine ClientBoot::StepResources() {
    using namespace ResourceLoad;
    Begin(2, "resources");
    // The settings object and the bundle flag are put in place before this sequence first asks for
    // the resource manager; the LoadMode() check below confirms that the manager sees them.
    auto settings = std::make_shared<ResourceLoadConfig>();
    settings->mResourceLoadMode = ResourceLoadMode::eAssetbundle;
    engine::GameObject* holder = engine::GameObject::Create("ResourceLoadConfig");
    engine::DontDestroyOnLoad(holder);
    holder->AddComponent<ResourceLoadConfigRef>()->mConfig = settings;
    FrameWork::QNApplication::Instance()->SetUsedAssetBundle(true);

    ResourceManager& resources = ResourceManager::Instance();
    if (resources.LoadMode() != ResourceLoadMode::eAssetbundle) {
        Fail("the loader settings are not in bundle mode");
        co_return;
    }
    const std::string manifestFile = PathManager::URL(settings->MANIFEST_NAME);
    std::error_code ec;
    // With the error_code overload a path that can't be examined counts as no regular file instead
    // of throwing out of the coroutine. Testing here gives a message with the path before any
    // loading begins.
    if (manifestFile.empty() || !std::filesystem::is_regular_file(manifestFile, ec)) {
        Fail("no bundle manifest at " + manifestFile + " (the game folder holds no packed bundles)");
        co_return;
    }
    // The flag is shared, not a local captured by reference: after a timeout this coroutine is
    // finished, and a late callback must still have something valid to write to.
    auto initialised = std::make_shared<bool>(false);
    resources.Init(QuarnCore::CallBack<>([initialised] { *initialised = true; }));
    const float until = Now() + kStepSeconds;
    engine::WaitUntil wait{[initialised, until] { return *initialised || Now() > until; }};
    co_await std::move(wait);
    if (!*initialised) {
        Fail("the resource manager did not finish its start-up");
        co_return;
    }
    // The completion callback says only that start-up ended, so the manifest and the shaders are
    // each checked for themselves.
    const auto& manifest = HAssetBundle::AssetBundleManifest();
    if (!manifest) {
        Fail("the bundle manifest " + manifestFile + " can't be read");
        co_return;
    }
    if (resources.mShaderMap.empty()) {
        Fail("the shader bundle \"" + settings->SHADER_AB_RELATIVE_PATH + "\" gave no shader");
        co_return;
    }
    std::string shaders;
    // The separator is left out while the text is still empty: names "A" and "B" give "A, B".
    for (const auto& [name, shader] : resources.mShaderMap) shaders += (shaders.empty() ? "" : ", ") + name;
    Report("bundle mode; manifest of " + std::to_string(manifest->GetAllAssetBundles().size()) + " bundles; shaders from \"" +
           settings->SHADER_AB_RELATIVE_PATH + "\": " + shaders);
}

engine::Routine ClientBoot::StepConfig() {
    using ResourceLoad::ResourceManager;
    Begin(3, "config");
    ResourceManager& resources = ResourceManager::Instance();
    QuarnCore::ConfigManager& store = QuarnCore::ConfigManager::Instance();
    // Skills first: item rows name a skill by its id.
    for (int i = 0; i < 2; ++i) {
        const char* table = kTables[i];
        std::shared_ptr<ResourceLoad::AsyncRequest> request = resources.LoadABTextCoRequest(kConfigBundle, table);
        co_await request;
        // The cast gives null both when nothing was loaded and when the asset is not a text asset,
        // so one test covers the two cases.
        auto text = std::dynamic_pointer_cast<engine::TextAsset>(request->Asset);
        if (!text) {
            Fail("the table \"" + std::string(table) + "\" could not be loaded from the bundle \"" + kConfigBundle + "\"");
            co_return;
        }
        // Import errors arrive as exceptions and are turned into a step failure here, so that
        // Run() sees failed_ and the message names the table.
        try {
            if (std::string_view(table) == "skill") {
                store.ImportStrInfo<demo::SkillCfg>(text->Text());
            } else {
                store.ImportStrInfo<demo::ItemCfg>(text->Text());
            }
        } catch (const std::exception& e) {
            Fail("the table \"" + std::string(table) + "\" can't be imported: " + e.what());
            co_return;
        }
    }
    std::shared_ptr<demo::ItemCfg> item;
    try {
        item = store.GetConfigFromDic<demo::ItemCfg>(kLookedUpItem);
    } catch (const std::exception& e) {
        Fail("item " + std::to_string(kLookedUpItem) + " can't be read: " + e.what());
        co_return;
    }
    // Looking up one known item checks both tables at once, since its skill must have been linked
    // to a row. For 1001 the message ends in "names no skill" if the item exists and "is not in
    // the item table" if it does not.
    if (!item || !item->skill) {
        Fail("item " + std::to_string(kLookedUpItem) + (item ? " names no skill" : " is not in the item table"));
        co_return;
    }
    const auto skills = store.GetConfigDic<demo::SkillCfg>();
    const auto items = store.GetConfigDic<demo::ItemCfg>();
    Report("tables skill (" + std::to_string(skills ? skills->size() : 0) + " rows), item (" +
           std::to_string(items ? items->size() : 0) + " rows) from bundle \"" + kConfigBundle + "\"; item " +
           std::to_string(item->id) + " " + Quoted(item->name) + ", price " + std::to_string(item->price) + ", skill " +
           Quoted(item->skill->name));

    // The game's four start-up loads over the start-up bundles, joined by one combiner.
    Main* game = Main::Inst.Get();
    if (!game) {
        Fail("the application root is not the game's Main");
        co_return;
    }
    auto loaded = std::make_shared<bool>(false);
    // All four loads are handed the same combiner, then the completion call is added, and
    // RefreshAsyncHandles() comes last, when everything to wait for is in place.
    auto combiner = std::make_shared<AsyncCombiner>();
    game->InitVersion(combiner);
    game->InitAllCfgs(combiner);
    game->LoadLuaAB(combiner);
    game->LoadProtoAB(combiner);
    combiner->AddCompletionCall(QuarnCore::CallBack<>([loaded] { *loaded = true; }));
    combiner->RefreshAsyncHandles();
    const float until = Now() + kStepSeconds;
    engine::WaitUntil wait{[loaded, until] { return *loaded || Now() > until; }};
    co_await std::move(wait);
    if (!*loaded) {
        Fail("the start-up loads did not finish");
        co_return;
    }
    const auto globals = store.GetConfigDic<GlobalConfig>();
    // A cache that was never created counts as zero entries, the same as an empty one.
    const std::size_t chunks = game->LuaBytesCache ? game->LuaBytesCache->size() : 0;
    const std::size_t descriptors = game->ProtoDataCache() ? game->ProtoDataCache()->size() : 0;
    // Finished loads may still have brought nothing, so global settings, scripts and descriptor
    // sets must each be non-empty. The forbidden words are only counted in the report; an empty
    // list does not fail the step.
    if (!globals || globals->empty() || chunks == 0 || descriptors == 0) {
        Fail("the start-up bundles gave " + std::to_string(globals ? globals->size() : 0) + " global settings, " +
             std::to_string(chunks) + " scripts and " + std::to_string(descriptors) + " descriptor sets");
        co_return;
    }
    Report("start-up loads: version " + game->GetVersion() + "; global settings (" + std::to_string(globals->size()) +
           " rows, binary), " + std::to_string(DenyWordModel::Instance().DenyWordList().size()) + " forbidden words, " +
           std::to_string(chunks) + " scripts, " + std::to_string(descriptors) + " descriptor sets");
}

engine::Routine ClientBoot::StepPool() {
    using FrameWork::FPoolManager;
    Begin(4, "pool");
    FPoolManager* pools = FPoolManager::Instance();
    if (!pools) {
        Fail("the pool manager is gone");
        co_return;
    }
    pools->CreatePool(kWorldPool);
    // The called flag separates a callback that brought null (the template could not be loaded)
    // from one that never came (timeout). The Ref lets the step notice an instance that no longer
    // exists.
    struct Spawned {
        bool called = false;
        engine::Ref<engine::Transform> instance;
    };
    auto first = std::make_shared<Spawned>();
    pools->LoadObjectFromPool(kTreeTemplate, static_cast<engine::Transform*>(nullptr),
                              FrameWork::SpawnPrefabPathCallBack([first](const std::string&, engine::Transform* t) {
                                  first->called = true;
                                  first->instance = engine::Ref<engine::Transform>(t);
                              }),
                              kWorldPool);
    const float until = Now() + kStepSeconds;
    engine::WaitUntil wait{[first, until] { return first->called || Now() > until; }};
    co_await std::move(wait);
    engine::Transform* tree = first->instance.Get();
    if (!tree) {
        Fail(first->called ? "the template \"" + std::string(kTreeTemplate) + "\" could not be loaded"
                           : "the template \"" + std::string(kTreeTemplate) + "\" did not arrive in time");
        co_return;
    }
    const std::string name = tree->GetGameObject()->Name();
    pools->PutInPool(tree, kWorldPool);
    // Counts the instances of the template lying in the pool at the moment of the call; a template
    // without an entry counts as zero.
    auto resting = [pools] {
        auto& entries = pools->Nodes[kWorldPool];
        auto it = entries.find(kTreeTemplate);
        return it == entries.end() ? std::size_t{0} : it->second.size();
    };
    // Exactly one may rest there, since one was taken and returned, and it must be inactive while
    // it rests.
    if (resting() != 1 || tree->GetGameObject()->ActiveSelf()) {
        Fail("the instance did not go back into the pool");
        co_return;
    }
    // Taken again, the pool hands out the instance that rests there, at once.
    auto again = std::make_shared<Spawned>();
    pools->LoadObjectFromPool(kTreeTemplate, static_cast<engine::Transform*>(nullptr),
                              FrameWork::SpawnPrefabPathCallBack([again](const std::string&, engine::Transform* t) {
                                  again->called = true;
                                  again->instance = engine::Ref<engine::Transform>(t);
                              }),
                              kWorldPool);
    // There is no wait before this test, so the callback has to run inside LoadObjectFromPool. A
    // later callback would leave the reference null, and a fresh copy would have another address;
    // both fail here.
    if (again->instance.Get() != tree) {
        Fail("the pool did not hand out the instance resting in it");
        co_return;
    }
    // Put back again so that the step leaves the pool as the report describes it, with the
    // instance resting.
    pools->PutInPool(tree, kWorldPool);
    Report("took \"" + name + "\" from pool \"" + kWorldPool + "\", put it back, got the same one again (" +
           std::to_string(resting()) + " resting)");
}

engine::Routine ClientBoot::StepTimer() {
    Begin(5, "timer");
    struct Firing {
        int count = 0;
        float at = 0;
    };
    // Shared with the timer callback, which may still run after this step has given up waiting.
    auto firing = std::make_shared<Firing>();
    // Taken before the timer is added, so the reported time covers the whole delay: set at 10.00
    // and fired at 10.27 reports 0.27 s.
    const float set = Now();
    try {
        QuarnCore::TimerManager::AddTimer(
            kTimerDelay,
            [firing] {
                ++firing->count;
                firing->at = Now();
            },
            true, true, kTimerParam);
    } catch (const std::exception& e) {
        Fail(std::string("the timer can't be set: ") + e.what());
        co_return;
    }
    const float until = Now() + kStepSeconds;
    engine::WaitUntil wait{[firing, until] { return firing->count > 0 || Now() > until; }};
    co_await std::move(wait);
    if (firing->count == 0) {
        Fail("the timer did not fire within " + Seconds(kStepSeconds) + " s");
        co_return;
    }
    // A one-shot timer leaves the list when it fires: a few more ticks must not fire it again.
    for (int i = 0; i < 3; ++i) co_await engine::NextFrame{};
    // Three frames may pass in less than the timer's delay, so the count alone could miss a timer
    // that is still waiting to fire again; the lookup by kTimerParam finds it in the list.
    if (firing->count != 1 || QuarnCore::TimerManager::ContainsTimer(kTimerParam)) {
        Fail("the one-shot timer fired " + std::to_string(firing->count) + " times");
        co_return;
    }
    Report("one-shot timer of " + Seconds(kTimerDelay) + " s fired once, after " + Seconds(firing->at - set) + " s");
}

engine::Routine ClientBoot::StepServer() {
    Begin(6, "server");
    // Without a host the step counts as passed, and Run() goes on to report a complete start-up.
    if (host_.empty()) {
        Report("skipped (no server given)");
        co_return;
    }
    Report("to " + host_ + ":" + std::to_string(port_) + ", through the connections the root ticks");
    engine::GameObject* go = engine::GameObject::Create("ServerSession");
    engine::DontDestroyOnLoad(go);
    auto* session = go->AddComponent<ServerSession>();
    // Host and port are set in the same frame the component is added, before the first wait lets
    // the engine go on.
    session->Configure(host_, port_);
    engine::Ref<ServerSession> ref(session);
    // No deadline is added here, as the session limits its own exchange. The test for an empty
    // reference comes first: it ends the wait if the session is destroyed and keeps Done() from
    // being called through it.
    engine::WaitUntil wait{[ref] { return !ref || ref->Done(); }};
    co_await std::move(wait);
    // Has to precede Failed() and Reason(), which need a living session.
    if (!ref) {
        Fail("the server session was destroyed");
        co_return;
    }
    if (ref->Failed()) {
        Fail(ref->Reason());
        co_return;
    }
    Report("certified, logged in, echoed");
}
