// Role attachment points by child name and their check, the material override on the skinned
// meshes, and the idle timelines on a real timeline player: idles, the special after the third
// stop with reproducible draws, specials off, and the show timeline put back on disable.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "platform/engine/console.h"
#include "platform/engine/curve.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/playable_director.h"
#include "platform/engine/renderer.h"
#include "platform/engine/timeline_track.h"
#include "platform/engine/transform.h"
#include "story/role_point.h"

using engine::GameObject;
using engine::Transform;

namespace {

// Checks RolePoint lookup and correction, the ModifyRoleMaterial override and the
// RoleTimelineManager playback on objects built in code. The base fixture resets the engine and
// console, builds children and counts error lines. RoleTimelinesTest adds a director, one-second
// timelines and a fake clock; the manager reacts to each stop of the director, and the fixture's
// own stop counter lets a test step from one timeline to the next.
class RolePointsTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Engine::Reset();
        engine::Console::Reset();
        engine::Console::SetEcho(false);
    }
    void TearDown() override {
        // The clock is a static hook, and the timeline fixture installs a lambda that captures
        // itself; left in place, it would refer to a destroyed fixture.
        RoleTimelineManager::NowTicks = nullptr;
        engine::Engine::Reset();
        engine::Console::Reset();
    }
    static Transform* Child(GameObject* parent, const std::string& name) {
        GameObject* go = GameObject::Create(name);
        go->GetTransform()->SetParent(parent->GetTransform());
        return go->GetTransform();
    }
    static Transform* Child(Transform* parent, const std::string& name) { return Child(parent->GetGameObject(), name); }
    // Counts since SetUp, which empties the console.
    static int Errors() {
        int n = 0;
        for (const auto& e : engine::Console::Entries())
            if (e.type == engine::LogType::Error) ++n;
        return n;
    }
    static void Frames(int n, float dt = 0.25f) {
        for (int i = 0; i < n; ++i) engine::Engine::RunFrame(dt);
    }
};

TEST_F(RolePointsTest, PointsAreFoundByNameAndAMissingOneKeepsItsValue) {
    GameObject* role = GameObject::Create("hero");
    Transform* body = Child(role, "Body");
    Transform* head = Child(body, "Point_Head");
    Transform* hand = Child(body, "Point_Hand_L");
    Child(role, "Point_Chest");
    Transform* laterChest = Child(Child(role, "Cape"), "Point_Chest");
    Transform* shadow = Child(role, "Point_Shadow");
    auto* p = role->AddComponent<RolePoint>();
    // Nothing has been looked up yet, so the check fails even though matching children exist.
    EXPECT_FALSE(p->CheckFindPoint());
    GameObject* elsewhere = GameObject::Create("elsewhere");
    // There is no child of this name, so the assigned transform shows whether the search
    // overwrites a point it can't find.
    p->Point_Hp = elsewhere->GetTransform();
    p->FindAll();
    EXPECT_TRUE(p->CheckFindPoint());
    EXPECT_EQ(p->Point_Head.Get(), head);
    EXPECT_EQ(p->Point_Hand_L.Get(), hand);
    EXPECT_EQ(p->Point_Chest.Get(), laterChest);  // the later match wins
    EXPECT_EQ(p->Point_Shadow.Get(), shadow);
    EXPECT_EQ(p->Point_Hp.Get(), elsewhere->GetTransform());  // no "Point_Hp" child: left as it was
    EXPECT_FALSE(p->Point_Hand_R || p->Point_Camera);

    // Present points: no line; the shadow and health bar get the world's rotation and scale 1.
    shadow->SetLocalScale({2, 2, 2});
    // Turning the parent gives the shadow a world rotation of 90 degrees, which the fix has to
    // undo.
    role->GetTransform()->SetEulerAngles({0, 90, 0});
    p->CheckAndFixPoint();
    EXPECT_EQ(Errors(), 0);
    const engine::Quaternion q = shadow->Rotation();
    // An unrotated quaternion has w = 1 or -1, both the same rotation. Uncorrected, the 90-degree
    // turn would leave |w| near 0.71.
    EXPECT_NEAR(std::abs(q.w), 1, 1e-5f);
    EXPECT_FLOAT_EQ(shadow->LocalScale().x, 1);
    EXPECT_FLOAT_EQ(shadow->LocalScale().y, 1);
}

TEST_F(RolePointsTest, FourMissingPointsGiveFourLines) {
    GameObject* role = GameObject::Create("bare");
    Child(role, "Point_Camera");
    auto* p = role->AddComponent<RolePoint>();
    p->FindAll();
    // One found point is enough for this check; it does not mean that the points required by
    // CheckAndFixPoint are there.
    EXPECT_TRUE(p->CheckFindPoint());
    p->CheckAndFixPoint();
    // Head, chest, health bar and shadow are required. The hands are missing here too but add no
    // line.
    EXPECT_EQ(Errors(), 4);
    // Each line is the role's name, a space, the point's name and the Chinese for "must not be
    // empty".
    for (const char* line : {"bare Point_Head不能为空", "bare Point_Chest不能为空", "bare Point_Hp不能为空", "bare Point_Shadow不能为空"})
        EXPECT_TRUE(engine::Console::Contains(engine::LogType::Error, line)) << line;
}

TEST_F(RolePointsTest, TheMaterialOverrideReachesInactiveSkinnedMeshesEachFrame) {
    GameObject* role = GameObject::Create("role");
    role->SetActive(false);
    Transform* cloak = Child(role, "cloak");
    // The mesh is inactive in its own right and stays so after the role is activated, so the
    // override has to search inactive children.
    cloak->GetGameObject()->SetActive(false);
    auto* skinned = cloak->GetGameObject()->AddComponent<engine::SkinnedMeshRenderer>();
    skinned->SetSharedMaterials({std::make_shared<engine::Material>()});
    auto* plain = Child(role, "plain")->GetGameObject()->AddComponent<engine::MeshRenderer>();
    plain->SetSharedMaterials({std::make_shared<engine::Material>()});
    auto* modify = role->AddComponent<ModifyRoleMaterial>();
    auto asset = std::make_shared<ModifyRoleMaterialSO>();
    ASSERT_TRUE(asset->FromJson(R"({"MixColor":[0.5,0.25,1,1],"MainLightIntensity":1.5})"));
    // A colour with two channels is refused and the earlier values survive: green is still 0.25
    // below, not 1.
    EXPECT_FALSE(asset->FromJson(R"({"MixColor":[1,1]})"));
    modify->Init(asset);
    role->SetActive(true);
    // The plain MeshRenderer is not collected, which is why its material has no "_Color" further
    // down.
    ASSERT_EQ(modify->skinnedMeshRenderers.size(), 1u);
    Frames(1);
    const auto& m = skinned->Materials().front();
    EXPECT_FLOAT_EQ(m->GetFloat("_MainLightIntensity"), 1.5f);
    EXPECT_FLOAT_EQ(m->GetColor("_Color").g, 0.25f);
    EXPECT_FALSE(plain->SharedMaterials().front()->HasProperty("_Color"));
    // The component shares the asset and applies it again each frame, so a change after Init shows
    // on the next frame without another Init.
    asset->MainLightIntensity = 2;
    Frames(1);
    EXPECT_FLOAT_EQ(skinned->Materials().front()->GetFloat("_MainLightIntensity"), 2);
}

// ---- idle timelines ----

class RoleTimelinesTest : public RolePointsTest {
protected:
    void SetUp() override {
        RolePointsTest::SetUp();
        ticks = 637000000000000000LL;
        // Each reading advances the clock by one, so a test can work out the seeds of the coming
        // draws from `ticks`.
        RoleTimelineManager::NowTicks = [this] { return ticks++; };
        role = GameObject::Create("role");
        role->SetActive(false);
        auto* lists = role->AddComponent<RoleTimeline>();
        lists->idelArr = {Timeline("idle")};
        lists->specialArr = {Timeline("special0"), Timeline("special1"), Timeline("special2")};
        lists->showArr = {Timeline("show")};
        director = role->AddComponent<engine::PlayableDirector>();
        director->SetPlayOnAwake(false);
        // With None a finished timeline stops the director instead of holding or looping, and that
        // stop is the event the manager works from.
        director->extrapolationMode = engine::DirectorWrapMode::None;
        manager = role->AddComponent<RoleTimelineManager>();
        role->SetActive(true);
        // Added after activation, so the manager's handler runs first. When `stops` rises, the
        // next timeline has already been started and NextPlayed can read it.
        director->stopped.Add([this](engine::PlayableDirector*) { ++stops; });  // after the manager's
    }
    static std::shared_ptr<engine::TimelineAsset> Timeline(const std::string& name) {
        auto t = std::make_shared<engine::TimelineAsset>();
        t->SetName(name);
        t->fixedDuration = 1;
        return t;
    }
    // Runs frames until the director's next stop; the timeline it plays then ("stopped": none).
    std::string NextPlayed() {
        const int target = stops + 1;
        // A one-second timeline needs about four frames of 0.25 s; the limit of 20 ends the loop
        // if no stop comes.
        for (int i = 0; i < 20 && stops < target; ++i) Frames(1);
        return director->State() == engine::PlayState::Playing && director->playableAsset ? director->playableAsset->Name()
                                                                                          : "stopped";
    }

    std::int64_t ticks = 0;
    int stops = 0;
    GameObject* role = nullptr;
    engine::PlayableDirector* director = nullptr;
    RoleTimelineManager* manager = nullptr;
};

TEST_F(RoleTimelinesTest, IdlesUntilTheThirdStopThenASpecialWithFreshDraws) {
    EXPECT_EQ(manager->sparr.size(), 3u);
    manager->Play();
    EXPECT_EQ(director->playableAsset->Name(), "show");
    EXPECT_EQ(NextPlayed(), "idle");
    EXPECT_EQ(NextPlayed(), "idle");
    // The draws reseed from the clock each time: the same ticks give the same numbers.
    const std::int64_t first = ticks;
    // The first tick picks the special, an index from 0 to 2 into the three; the second tick picks
    // how many stops pass before the next one.
    const int special = engine::SeededRandom(static_cast<std::uint64_t>(first)).Range(0, 3);
    const int every = engine::SeededRandom(static_cast<std::uint64_t>(first + 1)).Range(2, 5);
    EXPECT_EQ(NextPlayed(), "special" + std::to_string(special));
    // Playing a special starts the count again from 0.
    EXPECT_EQ(manager->index, 0);
    EXPECT_EQ(manager->RandomPlaySpecial, every);
    EXPECT_TRUE(engine::Console::Contains(engine::LogType::Log, "RandomPlaySpecial " + std::to_string(every)));
    // The special's own stop counts as the first. With `every` = 3, two stops lead to an idle and
    // the third to a special.
    for (int i = 1; i < every; ++i) EXPECT_EQ(NextPlayed(), "idle") << i;
    EXPECT_NE(NextPlayed().find("special"), std::string::npos);
}

TEST_F(RoleTimelinesTest, WithSpecialsOffAStoppedTimelineStaysStopped) {
    manager->SetIsRandomSpecial(false);
    manager->Play();
    EXPECT_EQ(NextPlayed(), "stopped");
    EXPECT_EQ(director->playableAsset->Name(), "show");
    // With specials off the stop is not counted either, and no idle follows.
    EXPECT_EQ(manager->index, 0);
}

TEST_F(RoleTimelinesTest, DisablingPutsTheShowTimelineBackAndStopsListening) {
    manager->Play();
    EXPECT_EQ(NextPlayed(), "idle");
    // Half a second into the idle, so the time of 0 expected after disabling shows a real rewind.
    Frames(2);
    manager->SetEnabled(false);
    EXPECT_EQ(director->playableAsset->Name(), "show");
    EXPECT_DOUBLE_EQ(director->Time(), 0);
    // Started by hand with the manager disabled: when the show ends nothing follows it, and
    // `index` keeps the 1 from the stop counted earlier.
    director->Play();
    EXPECT_EQ(NextPlayed(), "stopped");
    EXPECT_EQ(manager->index, 1);
}

}  // namespace
