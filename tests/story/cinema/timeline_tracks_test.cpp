// The cut-scene timeline's track kinds, played by the engine's director: the animator-control
// track (bound, dynamic and template animators, speed-only clips) and the particle-control track's
// guard against a template that instantiates itself.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "platform/engine/animator.h"
#include "platform/engine/console.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/hide_flags.h"
#include "platform/engine/playable_director.h"
#include "platform/engine/world.h"
#include "story/timeline_extend.h"

namespace {

using engine::GameObject;

// Each test starts with a reset engine, the track kinds registered and a template source that
// reads the map below. A test adds its templates to the map before it plays a director.
class TimelineTracksTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Engine::Reset();
        engine::Console::Reset();
        engine::Console::SetEcho(false);
        TimelineExtend::RegisterTrackKinds();
        // The request is counted before the lookup, so a path without a template counts too and
        // gives null.
        TimelineExtend::TemplateSource = [this](const std::string& path) -> std::shared_ptr<GameObject> {
            ++templateLoads[path];
            auto it = templates.find(path);
            return it == templates.end() ? nullptr : it->second;
        };
    }
    void TearDown() override {
        // These hooks hold addresses of the fixture and of test locals, so both are dropped before
        // the engine is reset.
        TimelineExtend::TemplateSource = nullptr;
        TimelineExtend::LoadDynamicCharacterHook = nullptr;
        engine::Engine::Reset();
        engine::Console::Reset();
    }
    static std::shared_ptr<engine::RuntimeAnimatorController> Controller() {
        auto c = std::make_shared<engine::RuntimeAnimatorController>();
        c->stateNames = {"Idle", "run", "jump"};
        return c;
    }
    // The engine holds the object, so the returned pointer is good until the object is destroyed
    // or the engine is reset.
    static engine::Animator* Role(const std::string& name) {
        GameObject* go = GameObject::Create(name);
        auto* a = go->AddComponent<engine::Animator>();
        a->runtimeAnimatorController = Controller();
        return a;
    }
    // A timeline of one track with clips of the given data, 1 s each, one after another.
    static std::shared_ptr<engine::TimelineAsset> Timeline(const std::string& kind, std::vector<std::string> data) {
        // Clip i starts at second i, so two clips cover 0 to 2 s without a gap. The track name
        // "role" is the key under which Director binds an animator.
        auto t = std::make_shared<engine::TimelineAsset>();
        engine::TrackAsset track;
        track.kind = kind;
        track.name = "role";
        for (std::size_t i = 0; i < data.size(); ++i)
            track.clips.push_back({"clip" + std::to_string(i), static_cast<double>(i), 1.0, data[i]});
        t->tracks.push_back(track);
        return t;
    }
    // A null binding leaves the track unbound, so its animator has to come from the clip data.
    // Play on awake is off, so nothing runs until the test calls Play.
    static engine::PlayableDirector* Director(std::shared_ptr<engine::TimelineAsset> asset, engine::Object* binding) {
        GameObject* go = GameObject::Create("director");
        auto* d = go->AddComponent<engine::PlayableDirector>();
        d->SetPlayOnAwake(false);
        d->playableAsset = std::move(asset);
        if (binding) d->SetGenericBinding("role", binding);
        return d;
    }
    // At the default step ten frames make one second, the length of one clip.
    static void Frames(int n, float dt = 0.1f) {
        for (int i = 0; i < n; ++i) engine::Engine::RunFrame(dt);
    }

    // Keeps the templates alive for the whole test, since the source hands out shared pointers
    // from here.
    std::map<std::string, std::shared_ptr<GameObject>> templates;
    std::map<std::string, int> templateLoads;
};

TEST_F(TimelineTracksTest, ABoundAnimatorIsDrivenButNeverReplacedOrDestroyed) {
    // The path does resolve, so a load would succeed and be counted. The count of 0 at the end
    // therefore shows that the bound animator wins over the clip's "AssetPrefab".
    templates["Roles/hero"] = engine::World::NewDetached("hero", true, nullptr);
    engine::Animator* a = Role("bound");
    GameObject* parent = GameObject::Create("stage");
    parent->GetTransform()->SetPosition({4, 0, 2});
    auto* d = Director(Timeline("MecanimControl", {R"({"stateName": "run", "speed": 1.5, "AssetPrefab": "Roles/hero",
        "parentLoc": "stage"})", R"({"stateName": "jump"})"}), a);
    d->Play();
    Frames(1);
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("run"));
    EXPECT_EQ(a->speed, 1.5f);
    EXPECT_EQ(a->GetGameObject()->GetTransform()->Position(), engine::Vector3(4, 0, 2));  // kept on its parent
    // With the first frame this makes about 1.1 s, past the second clip's start at 1 s. The check
    // accepts "jump" as current or next state because a blend may still be under way.
    Frames(10);
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("jump") || a->GetNextAnimatorStateInfo(0).IsName("jump"));
    engine::Destroy(d->GetGameObject());
    // The frames after Destroy let the removal and the graph's teardown take effect before the
    // animator is checked.
    Frames(2);
    EXPECT_FALSE(a->IsDestroyed());
    EXPECT_EQ(templateLoads["Roles/hero"], 0);
}

TEST_F(TimelineTracksTest, ATemplateTrackMakesItsAnimatorAndTakesItAwayWithTheGraph) {
    auto tpl = engine::World::NewDetached("hero", true, nullptr);
    // The template carries its own animator and controller, so the instance has the "jump" state
    // to play.
    tpl->AddComponent<engine::Animator>()->runtimeAnimatorController = Controller();
    templates["Roles/hero"] = tpl;
    auto* d = Director(Timeline("MecanimControl", {R"({"stateName": "jump", "AssetPrefab": "Roles/hero"})"}), nullptr);
    d->Play();
    Frames(1);
    auto* behaviour = dynamic_cast<MecanimPlayableBehaviour*>(d->GetBehaviour(0, 0));
    ASSERT_NE(behaviour, nullptr);
    // A Ref turns false once its object is destroyed, so it can still be asked after the teardown.
    // A raw pointer would dangle there.
    engine::Ref<engine::Animator> made = behaviour->mixer->animator;
    ASSERT_TRUE(made);
    EXPECT_FALSE(behaviour->mixer->isTimelineBind);
    EXPECT_TRUE(made->GetCurrentAnimatorStateInfo(0).IsName("jump"));
    EXPECT_EQ(templateLoads["Roles/hero"], 1);
    engine::Destroy(d->GetGameObject());
    Frames(2);
    EXPECT_FALSE(made);
}

TEST_F(TimelineTracksTest, ADynamicTrackWhoseHookGivesNothingDrivesAndDestroysNothing) {
    int asked = 0;
    // With "bindingType" 1 the character comes from this hook, which receives the clip's
    // "LoadCommand".
    TimelineExtend::LoadDynamicCharacterHook = [&](const std::string& command) -> GameObject* {
        EXPECT_EQ(command, "boss");
        ++asked;
        return nullptr;
    };
    // This animator knows the "run" state as well, so it would show if the track fell back to some
    // other animator in the world.
    engine::Animator* bystander = Role("bystander");
    auto* d = Director(Timeline("MecanimControl", {R"({"bindingType": 1, "LoadCommand": "boss", "stateName": "run"})"}),
                       nullptr);
    d->Play();
    Frames(3);
    // Three frames and one question: a null answer is not asked for again.
    EXPECT_EQ(asked, 1);
    auto* behaviour = dynamic_cast<MecanimPlayableBehaviour*>(d->GetBehaviour(0, 0));
    ASSERT_NE(behaviour, nullptr);
    EXPECT_FALSE(behaviour->mixer->animator);
    engine::Destroy(d->GetGameObject());
    Frames(2);
    EXPECT_FALSE(bystander->IsDestroyed());
    EXPECT_FALSE(bystander->GetCurrentAnimatorStateInfo(0).IsName("run"));
}

TEST_F(TimelineTracksTest, ASpeedOnlyClipChangesTheSpeedAndNotTheState) {
    engine::Animator* a = Role("hero");
    // Starting in "jump" makes the difference visible, because the clip names "run" and would
    // change the state if it were more than a speed change.
    a->Play("jump", 0);
    GameObject* hero = a->GetGameObject();
    TimelineExtend::LoadDynamicCharacterHook = [hero](const std::string&) { return hero; };
    auto* d = Director(Timeline("MecanimControl", {R"({"bindingType": 1, "stateName": "run", "isOnlySpeed": true,
        "speed": 3})"}), nullptr);
    d->Play();
    Frames(1);
    EXPECT_EQ(a->speed, 3);
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("jump"));
    engine::Destroy(d->GetGameObject());
    Frames(2);
    EXPECT_FALSE(a->IsDestroyed());  // a character the game gave is left to the game
}

TEST_F(TimelineTracksTest, AParticleTemplateThatInstantiatesItselfStopsAtTheSecondLevel) {
    // The template's own director plays a timeline whose clip instantiates the same template.
    auto loop = Timeline("ParticleControl", {R"({"prefab": "Fx/loop"})"});
    auto tpl = engine::World::NewDetached("loop", true, nullptr);
    // Unlike the directors made by the helper, this one keeps its play-on-awake setting, so an
    // instance of the template starts the timeline by itself.
    auto* inner = tpl->AddComponent<engine::PlayableDirector>();
    inner->playableAsset = loop;
    templates["Fx/loop"] = tpl;
    GameObject* source = GameObject::Create("FxRoot");
    auto outer = Timeline("ParticleControl", {R"({"prefab": "Fx/loop", "source": "FxRoot"})"});
    // The inner clip keeps the name "clip0" and the outer one becomes "burst", so the warning's
    // text shows which of the two levels was refused.
    outer->tracks[0].clips[0].displayName = "burst";
    auto* d = Director(outer, nullptr);
    d->Play();
    Frames(1);
    EXPECT_EQ(templateLoads["Fx/loop"], 1);  // the second level is refused before it loads
    // The first level does go through: its instance hangs under the object named by the clip's
    // "source".
    ASSERT_EQ(source->GetTransform()->ChildCount(), 1);
    GameObject* instance = source->GetTransform()->GetChild(0)->GetGameObject();
    EXPECT_EQ(instance->GetTransform()->ChildCount(), 0);
    EXPECT_EQ(engine::GetHideFlags(instance), engine::HideFlags::DontSave);
    int warnings = 0;
    for (const auto& e : engine::Console::Entries())
        warnings += e.text == "Control Track Clip (clip0) is causing a prefab to instantiate itself recursively. Aborting "
                              "further instances.";
    EXPECT_EQ(warnings, 1);
    // The record of templates in progress must be empty again after the frame, so that nothing
    // carries over to a later instantiation.
    EXPECT_TRUE(ParticleControlPlayableAsset::TemplatesBeingInstantiated().empty());
}

}  // namespace
