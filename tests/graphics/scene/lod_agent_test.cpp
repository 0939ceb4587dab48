// Level-of-detail groups over a real "resources" bundle on disk: level selection by distance, the
// refresh quota taken in turn, the off-screen countdown and its cancel, the deferred release of an
// agent whose load is still held, reuse of a level's agent, the primitive form, the failure texts,
// the agent count, and the template readers of the groups, the grass renderer and its agents.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "graphics/scene/grass_renderer.h"
#include "graphics/scene/lod_agent.h"
#include "graphics/scene/lod_grass_readers.h"
#include "platform/engine/application.h"
#include "platform/engine/asset.h"
#include "platform/engine/bundle_packer.h"
#include "platform/engine/console.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/held_loads.h"
#include "platform/engine/instantiate.h"
#include "platform/engine/renderers.h"
#include "platform/engine/transform.h"

namespace fs = std::filesystem;

namespace {

using engine::GameObject;
using engine::Vector3;
using LodAgent::CAgentLod;
using LodAgent::CAgentManager;
using LodAgent::CFullViewSwitchLevelAction;
using LodAgent::CLodGroup;
using LodAgent::CLodLevel;
using LodAgent::CLodManager;
using LodAgent::CLodVisibler;
using LodAgent::CPrefabLoader;

// Names the groups a rule was asked about, in order.
class RecordingRule final : public LodAgent::ISwitchLevelAction {
public:
    std::vector<std::string> seen;
    // Only notes the name and switches nothing, so a refreshed group keeps showing what it showed
    // before.
    void Update(CLodGroup* group, engine::Transform*) override { seen.push_back(group->GetGameObject()->Name()); }
    void Switching(CLodGroup*) override {}
};

class LodAgentTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Engine::Reset();
        engine::Console::Reset();
        engine::Console::SetEcho(false);
        // A static local runs its initialiser once per process, so the readers are registered for
        // the first test only and later SetUps skip this.
        static const bool registered = [] {
            // The description's text is ignored: a MeshRenderer has no settings here, and success
            // means only that the component was added.
            engine::RegisterTemplateComponent("MeshRenderer", [](GameObject* go, const std::string&) {
                return go->AddComponent<engine::MeshRenderer>() != nullptr;
            });
            // Supplies the readers for the group, manager and grass components that
            // TemplateReaders builds from text.
            LodAgent::RegisterLodGrassTemplateComponents();
            return true;
        }();
        (void)registered;
        // The process id and test name keep runs that go on at the same time out of each other's
        // directory.
        dir = fs::temp_directory_path() / ("qn_lod_" + std::to_string(::getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        // Pack writes its bundle into this same directory, which is how the engine finds the
        // resources.
        engine::Application::SetDataPath(dir.string());
    }
    void TearDown() override {
        // Drops any hold a failed test left behind, so that the next test's loads are not kept
        // waiting by it.
        engine::HeldLoads::Reset();
        engine::Engine::Reset();
        engine::Console::Reset();
        // Deleted last, after the engine has been reset and no longer needs the bundle.
        fs::remove_all(dir);
    }

    // The built-in resources: the default agent object and levels with a renderer, one without.
    void Pack(bool withDefault = true) {
        engine::PackBundle b;
        b.name = "resources";
        // The renderer matters: visibility is reported through it, and the tests move agents on
        // and off screen by way of RendererOf.
        const std::string shown = R"({"name":"Shown","components":[{"type":"MeshRenderer"}]})";
        if (withDefault) b.assets.push_back(engine::PackAsset::Json("GameObject", "DefaultAgentObject", shown));
        for (const char* level : {"Lod/L0", "Lod/L1", "Lod/L2"}) b.assets.push_back(engine::PackAsset::Json("GameObject", level, shown));
        // Has a child but no renderer anywhere, which is what the visibler's failure text needs.
        b.assets.push_back(engine::PackAsset::Json("GameObject", "Lod/Bare", R"({"name":"Bare","children":[{"name":"Inner"}]})"));
        std::string error;
        // ASSERT_TRUE needs a function returning void, and on failure it leaves only Pack, not the
        // test that called it.
        ASSERT_TRUE(engine::BundlePacker::WriteBundle(b, dir.string(), error)) << error;
    }
    // The scene's manager aimed at a player at `player`.
    CLodManager* Manager(Vector3 player = {0, 0, 0}) {
        GameObject* p = GameObject::Create("Player");
        p->GetTransform()->SetPosition(player);
        CLodManager* m = GameObject::Create("LodManager")->AddComponent<CLodManager>();
        // The target is the point distances are measured from; without one the manager refreshes
        // no group.
        m->set_target(p->GetTransform());
        return m;
    }
    // Builds a group from pairs of ratio and resource path. The levels are added before the next
    // frame, so they are in place when the group starts.
    static CLodGroup* Group(const std::string& name, Vector3 at, std::vector<std::pair<float, std::string>> levels) {
        GameObject* go = GameObject::Create(name);
        go->GetTransform()->SetPosition(at);
        auto* g = go->AddComponent<CLodGroup>();
        for (auto& [ratio, id] : levels) {
            CLodLevel l;
            l.m_fRatio = ratio;
            l.m_sGraphicID = id;
            g->m_listLevels.push_back(l);
        }
        return g;
    }
    // Null when there is no agent, when its object is not loaded yet, or when that object carries
    // no renderer itself, so callers assert before using the result.
    static engine::Renderer* RendererOf(LodAgent::CAgent* agent) {
        GameObject* d = agent ? agent->display_object() : nullptr;
        return d ? d->GetComponent<engine::Renderer>() : nullptr;
    }
    static void Frame(float dt = 0.1f) { engine::Engine::RunFrame(dt); }
    static int Logged(const std::string& text) {
        int n = 0;
        for (const auto& e : engine::Console::Entries()) n += e.text == text;
        return n;
    }

    fs::path dir;
};

TEST_F(LodAgentTest, LevelSelectionByDistance) {
    // Ratios add up along the list and scale the distance of 30: 0.2 gives 6, 0.2 + 0.3 gives 15,
    // and all three give 30.
    std::vector<CLodLevel> levels(3);
    levels[0].m_fRatio = 0.2f;
    levels[1].m_fRatio = 0.3f;
    levels[2].m_fRatio = 0.5f;
    // Bounds 6, 15, 30; a distance equal to a bound takes the next level; past 30 the default.
    struct Row {
        float d;
        int level;
    } rows[] = {{0, 0}, {5.99f, 0}, {6, 1}, {10, 1}, {14.99f, 1}, {15, 2}, {29.9f, 2}, {30, 2}, {30.01f, -1}};
    // At exactly 30 there is no next level to take, but the distance is still within the visible
    // range, so the last level stays; 30.01 is outside and gives -1.
    for (const Row& r : rows) EXPECT_EQ(CFullViewSwitchLevelAction::SelectLevel(levels, r.d, 30, 30), r.level) << r.d;
    EXPECT_EQ(CFullViewSwitchLevelAction::SelectLevel({}, 3, 30, 30), -1) << "an empty list: the default";
    // Ratios short of 1: past the last bound but within the visible distance, the last level.
    levels.pop_back();
    // The two ratios left sum to 0.5, so the last bound is 15; 20 lies between it and 30 and takes
    // index 1.
    EXPECT_EQ(CFullViewSwitchLevelAction::SelectLevel(levels, 20, 30, 30), 1);
}

TEST_F(LodAgentTest, TheQuotaIsTakenInTurn) {
    Pack();
    CLodManager* m = Manager();
    auto rule = std::make_shared<RecordingRule>();
    m->RegisterSwitchLevelAction(rule);
    std::vector<CLodGroup*> groups;
    // The groups have no levels, since only the order in which they are refreshed matters. Their
    // numbers follow creation order, which is the order expected below.
    for (int i = 0; i < 250; ++i) groups.push_back(Group("g" + std::to_string(i), {0, 0, 0}, {}));
    Frame();  // the groups start: each shows its default object
    for (CLodGroup* g : groups) {
        engine::Renderer* r = RendererOf(g->default_agent());
        ASSERT_TRUE(r);
        // Visibility is set by hand; it enters the group's agent in the manager's map of visible
        // agents, and only groups in that map are refreshed.
        r->SetVisible(true);
    }
    EXPECT_EQ(m->visible_agents_count(), 250);
    // A frame takes up to 100 groups from the stored start. The third has only 200 to 249 left: it
    // takes those 50, does not fill up from the front, and sets the start back to 0.
    const struct {
        int first, count, next;
    } frames[] = {{0, 100, 100}, {100, 100, 200}, {200, 50, 0}, {0, 100, 100}};
    for (const auto& f : frames) {
        rule->seen.clear();
        Frame();
        // Asserted, because front() and back() below must not be called on an empty list.
        ASSERT_EQ(static_cast<int>(rule->seen.size()), f.count);
        EXPECT_EQ(rule->seen.front(), "g" + std::to_string(f.first));
        EXPECT_EQ(rule->seen.back(), "g" + std::to_string(f.first + f.count - 1));
        EXPECT_EQ(m->refresh_group_index(), f.next);
    }
    // Five on screen: the start (100) is past the list, so one frame refreshes nothing and starts
    // again at 0; from then on all five every frame, and the start stays at 0.
    for (int i = 5; i < 250; ++i) RendererOf(groups[static_cast<std::size_t>(i)]->default_agent())->SetVisible(false);
    // Hiding takes an agent out of the map at once, with no frame in between.
    EXPECT_EQ(m->visible_agents_count(), 5);
    rule->seen.clear();
    Frame();
    EXPECT_TRUE(rule->seen.empty());
    EXPECT_EQ(m->refresh_group_index(), 0);
    // Five is below the quota of 100, so every frame reaches the end of the list and the start
    // returns to 0.
    for (int k = 0; k < 3; ++k) {
        rule->seen.clear();
        Frame();
        EXPECT_EQ(rule->seen, (std::vector<std::string>{"g0", "g1", "g2", "g3", "g4"}));
        EXPECT_EQ(m->refresh_group_index(), 0);
    }
    // Without a target nothing is refreshed.
    m->set_target(nullptr);
    rule->seen.clear();
    // The five groups are still visible, so the missing target alone accounts for the empty list.
    Frame();
    EXPECT_TRUE(rule->seen.empty());
}

TEST_F(LodAgentTest, SwitchesOnScreenAndFallsBackAfterThreeSecondsOff) {
    Pack();
    CLodManager* m = Manager({0, 0, 0});
    // The group stands 5 away from the player, inside the first bound.
    CLodGroup* g = Group("tree", {0, 0, 5}, {{0.2f, "Lod/L0"}, {0.8f, "Lod/L1"}});  // bounds 6, 30
    Frame();
    CAgentLod* def = g->default_agent();
    ASSERT_TRUE(def);
    EXPECT_EQ(def->GetGameObject()->Name(), "Lod level:default");
    // A group is refreshed only while its agent is visible, so the default object has to come on
    // screen before any level can be chosen.
    RendererOf(def)->SetVisible(true);
    Frame();  // refreshed: distance 5 shows level 0
    EXPECT_EQ(g->current_active_level_index(), 0);
    CAgentLod* l0 = g->m_listLevels[0].agent();
    ASSERT_TRUE(l0);
    EXPECT_EQ(l0->GetGameObject()->Name(), "Lod level:0");
    // The default object is hidden, not destroyed, so it can be shown again without another load.
    EXPECT_FALSE(def->GetGameObject()->ActiveSelf());
    // The hidden default leaves the map (as a camera's culling would report; its visibler sits on
    // an inactive object, which hears nothing here).
    m->RemoveVisibleAgent(def);
    // Empty, because level 0 has no object yet that could be reported visible.
    EXPECT_EQ(m->visible_agents_count(), 0);
    EXPECT_FALSE(l0->is_loaded());
    Frame();  // the load completes
    ASSERT_TRUE(l0->is_loaded());
    ASSERT_TRUE(l0->display_object());
    EXPECT_EQ(l0->display_object()->Name(), "DisplayObject");
    EXPECT_TRUE(l0->display_object()->GetComponent<CLodVisibler>());
    engine::Renderer* r0 = RendererOf(l0);
    r0->SetVisible(true);
    // -1 means that no countdown is running; going off screen sets it to 0, from where it counts
    // up in seconds.
    EXPECT_FLOAT_EQ(l0->time_count(), -1);

    // Off screen for 2 s, back on: the countdown is cancelled.
    r0->SetVisible(false);
    EXPECT_FLOAT_EQ(l0->time_count(), 0);
    // 4 * 0.5 = 2 s, short of the 3 s limit.
    for (int i = 0; i < 4; ++i) Frame(0.5f);
    r0->SetVisible(true);
    EXPECT_FLOAT_EQ(l0->time_count(), -1);
    // 4 s on screen, longer than the limit, so a countdown that had kept running would have
    // changed the level by now.
    for (int i = 0; i < 8; ++i) Frame(0.5f);
    EXPECT_EQ(g->current_active_level_index(), 0);

    // Off screen for 3 s: the default object again, every level agent released and destroyed.
    r0->SetVisible(false);
    // Taken before the fallback, which should remove exactly one agent: level 1 was never shown
    // and has none.
    const int alive = CAgentManager::instance()->alive_agents_count();
    // Five steps make 2.5 s; the sixth, below, reaches 3 s and triggers the fallback.
    for (int i = 0; i < 5; ++i) Frame(0.5f);
    EXPECT_EQ(g->current_active_level_index(), 0) << "2.5 s";
    Frame(0.5f);
    EXPECT_EQ(g->current_active_level_index(), -1);
    EXPECT_TRUE(def->GetGameObject()->ActiveSelf());
    EXPECT_EQ(g->m_listLevels[0].agent(), nullptr);
    // The release is deferred, so it needs frames to finish. The object is then looked up by name,
    // because l0 is a raw pointer that must not be used once its agent is gone.
    Frame();
    Frame();
    EXPECT_EQ(GameObject::Find("Lod level:0"), nullptr);
    EXPECT_EQ(CAgentManager::instance()->waiting_count(), 0);
    EXPECT_EQ(CAgentManager::instance()->alive_agents_count(), alive - 1);
}

TEST_F(LodAgentTest, ALevelReleasedDuringItsLoadGoesWhenTheLoadEnds) {
    Pack();
    Manager();
    CLodGroup* g = Group("rock", {0, 0, 0}, {{0.5f, "Lod/L0"}, {0.5f, "Lod/L1"}});
    Frame();
    // The hold has to be in place before the switch, since the switch is what starts the load.
    engine::HeldLoads::Hold("Lod/L0");
    g->OnSwitchTo(0);
    // A Ref turns false when its object is destroyed, which a raw pointer could not show.
    engine::Ref<CAgentLod> l0 = g->m_listLevels[0].agent();
    ASSERT_TRUE(l0);
    // Going back to the default releases the level agents at once, without the off-screen
    // countdown. This one is marked deleted but joins the waiting list, because its load has not
    // ended.
    g->OnSwitchTo(-1);
    EXPECT_TRUE(l0->is_deleted());
    EXPECT_EQ(CAgentManager::instance()->waiting_count(), 1);
    // Several frames pass to show that the agent waits for its load and not just for the next
    // frame.
    for (int i = 0; i < 3; ++i) Frame();
    ASSERT_TRUE(l0) << "not destroyed while its load runs";
    EXPECT_FALSE(l0->is_loaded());
    // The result is the number of loads let go, here the single one for level 0.
    EXPECT_EQ(engine::HeldLoads::Release("Lod/L0"), 1);
    Frame();
    Frame();
    EXPECT_FALSE(l0);
    EXPECT_EQ(CAgentManager::instance()->waiting_count(), 0);
    // Only the default agent is left under the agent manager, and nothing was shown for level 0.
    EXPECT_EQ(CAgentManager::instance()->GetTransform()->ChildCount(), 1);
    // The one child is the default agent's own display object.
    EXPECT_EQ(g->default_agent()->GetTransform()->ChildCount(), 1);
}

TEST_F(LodAgentTest, MovingBetweenLevelsReusesTheirAgents) {
    Pack();
    Manager();
    // No renderer is made visible in this test, so the manager does not refresh the group and the
    // switches made by hand stand.
    CLodGroup* g = Group("hill", {0, 0, 0}, {{0.2f, "Lod/L0"}, {0.3f, "Lod/L1"}, {0.5f, "Lod/L2"}});
    Frame();
    g->OnSwitchTo(2);
    Frame();
    CAgentLod* two = g->m_listLevels[2].agent();
    ASSERT_TRUE(two && two->display_object());
    GameObject* shown = two->display_object();
    g->OnSwitchTo(0);
    Frame();
    // Moving from one level to another only hides the old agent, whereas a switch to -1 releases
    // the level agents.
    EXPECT_FALSE(two->GetGameObject()->ActiveSelf());
    EXPECT_TRUE(g->m_listLevels[0].agent()->GetGameObject()->ActiveSelf());
    g->OnSwitchTo(2);
    EXPECT_EQ(g->m_listLevels[2].agent(), two);
    // The same object as before, and no frame has run since the switch, so it was ready without
    // waiting for a load.
    EXPECT_EQ(two->display_object(), shown) << "no second load";
    EXPECT_TRUE(two->GetGameObject()->ActiveSelf());
    EXPECT_FALSE(g->m_listLevels[0].agent()->GetGameObject()->ActiveSelf());
    EXPECT_EQ(g->m_listLevels[1].agent(), nullptr) << "never shown";
    // The valid indices are 0 to 2. Both this call and the repeated one leave the level and the
    // number of agents unchanged.
    g->OnSwitchTo(3);  // no such level
    g->OnSwitchTo(2);  // already shown
    EXPECT_EQ(g->current_active_level_index(), 2);
    EXPECT_EQ(CAgentManager::instance()->alive_agents_count(), 3);  // default, 0 and 2
}

TEST_F(LodAgentTest, ThePrimitiveFormShowsACopyOfTheDefaultObject) {
    Pack();
    CAgentLod* a = CAgentManager::instance()->CreateAgent<CAgentLod>("prim", LodAgent::PrimitiveType::Sphere);
    // Loaded without running a frame, unlike an agent made from a resource path.
    EXPECT_TRUE(a->is_loaded());
    ASSERT_TRUE(a->display_object());
    EXPECT_EQ(a->display_object()->Name(), "DisplayObject");
    EXPECT_EQ(a->display_object()->GetTransform()->Parent(), a->GetTransform());
    EXPECT_TRUE(a->display_object()->GetComponent<CLodVisibler>());
    EXPECT_EQ(a->GetTransform()->Parent(), CAgentManager::instance()->GetTransform());
    EXPECT_EQ(CAgentManager::instance()->GetGameObject()->Name(), "CAgentManager");
}

TEST_F(LodAgentTest, BadLevelsAndPathsAreReported) {
    Pack(/*withDefault=*/false);
    Manager();
    CAgentManager* am = CAgentManager::instance();
    EXPECT_EQ(am->default_object(), nullptr);
    CAgentLod* missing = am->CreateAgent<CAgentLod>("m", "Lod/Missing");
    CAgentLod* bare = am->CreateAgent<CAgentLod>("b", "Lod/Bare");
    CAgentLod* empty = am->CreateAgent<CAgentLod>("e", "");
    // The empty path is reported by the call itself; the other two agents report only once their
    // loads have run.
    EXPECT_EQ(Logged("CResourceLoadAction.LoadObject() failed."), 1);
    Frame();
    Frame();
    EXPECT_EQ(Logged("OnObjectLoadAccomplish() failed. resource \"Lod/Missing\" is not found."), 1);
    // A load that found nothing still counts as finished. That is what lets the agent be destroyed
    // later, as a released agent waits for its load to end.
    EXPECT_TRUE(missing->is_loaded());
    EXPECT_EQ(missing->display_object(), nullptr);
    EXPECT_EQ(Logged("CLodVisibler component add failed. not found any Renderer component in this GameObject : Lod/Bare"), 1);
    // The object is shown even without a visibler, so a missing renderer is reported but does not
    // stop the load.
    ASSERT_TRUE(bare->display_object());
    // No load was ever started for the empty path, so none can complete.
    EXPECT_FALSE(empty->is_loaded());
    // Released, the never-loaded agent stays waiting; the loaded ones go.
    am->DeleteAgent(missing);
    am->DeleteAgent(empty);
    Frame();
    Frame();
    EXPECT_EQ(am->waiting_count(), 1);
    EXPECT_TRUE(engine::Ref<CAgentLod>(empty));
    // The resource manager's load action refuses an empty path with the same text.
    LodAgent::CResourceManagerLoadAction rm;
    // The path is refused before anything is loaded, so the null callback is not needed; the count
    // of the text goes from 1 to 2.
    rm.LoadObject("", nullptr);
    EXPECT_EQ(Logged("CResourceLoadAction.LoadObject() failed."), 2);
}

TEST_F(LodAgentTest, DestroyingAGroupReleasesItsAgents) {
    Pack();
    Manager();
    CLodGroup* g = Group("g", {0, 0, 0}, {{1, "Lod/L0"}});
    Frame();
    g->OnSwitchTo(0);
    Frame();
    // The default agent and the one for level 0.
    EXPECT_EQ(CAgentManager::instance()->alive_agents_count(), 2);
    // Agents sit under the agent manager and not under the group, so destroying the group's object
    // does not take them along by hierarchy; the group has to release them itself.
    engine::Destroy(g->GetGameObject());
    Frame();
    Frame();
    EXPECT_EQ(CAgentManager::instance()->alive_agents_count(), 0);
    EXPECT_EQ(CAgentManager::instance()->waiting_count(), 0);
}

TEST_F(LodAgentTest, TemplateReaders) {
    // One template carries all four components, so a single build runs every reader with valid
    // values.
    auto t = engine::BuildTemplate(R"({"name":"T","components":[
        {"type":"CLodManager","lod_max_dis":40,"refresh_per_frame":7},
        {"type":"CLodGroup","levels":[{"ratio":0.25,"graphic_id":"Lod/L0"},{"ratio":0.75,"graphic_id":"Lod/L1"}]},
        {"type":"CGrassRenderer","m_fClipDistance":50,"m_vTerrainSize":[40,30],"m_ColorTop":[1,0,0],
         "m_listObjctInfos":[{"pos":[1,0,2],"rot_y":45,"scale_y":2,"col":[0,1,0]},{"pos":[3,0,4]}]},
        {"type":"CGrassCollisionAgent","m_Range":3}]})",
                                   "T");
    ASSERT_TRUE(t);
    auto* group = t->GetComponent<CLodGroup>();
    ASSERT_TRUE(group);
    ASSERT_EQ(group->m_listLevels.size(), 2u);
    EXPECT_FLOAT_EQ(group->m_listLevels[1].ratio(), 0.75f);
    EXPECT_EQ(group->m_listLevels[1].graphic_id(), "Lod/L1");
    EXPECT_FLOAT_EQ(t->GetComponent<CLodManager>()->lod_max_dis(), 40);
    EXPECT_EQ(t->GetComponent<CLodManager>()->refresh_per_frame(), 7);
    auto* grass = t->GetComponent<GrassRendering::CGrassRenderer>();
    ASSERT_TRUE(grass);
    ASSERT_EQ(grass->m_listObjctInfos.size(), 2u);
    EXPECT_FLOAT_EQ(grass->m_listObjctInfos[0].rot_y, 45);
    EXPECT_FLOAT_EQ(grass->m_listObjctInfos[0].col.y, 1);
    // The second tuft gives no scale_y, so it keeps the default of 1.
    EXPECT_FLOAT_EQ(grass->m_listObjctInfos[1].scale_y, 1);
    // Two-number arrays are read as x then y, so 30 is the second entry of [40,30].
    EXPECT_FLOAT_EQ(grass->m_vTerrainSize.y, 30);
    EXPECT_FLOAT_EQ(t->GetComponent<GrassRendering::CGrassCollisionAgent>()->m_Range, 3);
    // A live copy files its tufts when it wakes.
    GameObject* live = engine::Instantiate(t.get());
    // The space manager exists only after waking, so it is looked up on the live copy and not on
    // the template.
    auto* g2 = live->GetComponent<GrassRendering::CGrassRenderer>();
    ASSERT_TRUE(g2 && g2->space_manager());
    EXPECT_EQ(g2->space_manager()->FiledCount(), 2);
    // Eight columns across the terrain's width of 40.
    EXPECT_EQ(g2->space_manager()->num_grid_x(), 8);

    // Refused descriptions: the template loads as none, the error names it and the component.
    const char* refused[] = {
        R"({"name":"Bad","components":[{"type":"CLodGroup","levels":[{"ratio":"near"}]}]})",
        R"({"name":"Bad","components":[{"type":"CLodGroup","levels":{"ratio":1}}]})",
        R"({"name":"Bad","components":[{"type":"CGrassRenderer","m_listObjctInfos":[{"pos":[1,2]}]}]})",
        R"({"name":"Bad","components":[{"type":"CGrassRenderer","m_vTerrainSize":[1e9,1e9]}]})",
        R"({"name":"Bad","components":[{"type":"CLodManager","refresh_per_frame":1.5}]})",
        R"({"name":"Bad","components":[{"type":"CGrassCollisionAgent","m_Range":-1}]})",
    };
    // The cases are a ratio given as text, levels given as an object instead of an array, a
    // position with two numbers, a terrain far too large, a fractional count and a negative range.
    for (const char* text : refused) {
        // Cleared for every case, so that an error from an earlier description cannot satisfy the
        // check.
        engine::Console::Reset();
        EXPECT_FALSE(engine::BuildTemplate(text, "Bad")) << text;
        bool named = false;
        // Looks for the name with its quotation marks, as the error text prints it, so a bare
        // "Bad" elsewhere does not count.
        for (const auto& e : engine::Console::Entries()) named |= e.text.find("\"Bad\"") != std::string::npos;
        EXPECT_TRUE(named) << text;
    }
}

}  // namespace
