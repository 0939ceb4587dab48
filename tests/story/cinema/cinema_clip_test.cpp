// Cut-scene clips and their nodes: collection, start, loading through the resource bridge, the
// per-frame fields, disable and destroy, mount points, the toolset components, and clips read from
// templates whose animation raises the events.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/engine/animator.h"
#include "platform/engine/asset.h"
#include "platform/engine/console.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/instantiate.h"
#include "platform/engine/particle_system.h"
#include "platform/engine/renderer.h"
#include "resource/bridge/resources_load_bridge.h"
#include "story/cinema_clip.h"
#include "story/cinema_object.h"
#include "story/cinema_role.h"
#include "story/cinema_system.h"

namespace {

using engine::GameObject;
using FrameWork::ResourcesLoadBridge;

// Fixture in which assets come from memory: Template() files a description under a path, the
// bridge's hook copies it on request, and the maps and lists below record what was loaded and
// which events arrived.
class CinemaClipTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Engine::Reset();
        engine::Console::Reset();
        engine::Console::SetEcho(false);
        CinemaSystem::Reset();
        // The bridge's template loader over templates built from their descriptions.
        ResourcesLoadBridge::LoadPrefabHook = [this](const std::string& path, FrameWork::PrefabFinishCallBack done,
                                                     core::Args param) {
            // Counted before the look-up, so a request for a path without a template is counted
            // too.
            ++loads[path];
            auto it = templates.find(path);
            // A missing template is reported by calling back with null, not by leaving the
            // callback out; the nodes' handling of failed loads depends on that call.
            GameObject* instance = it == templates.end() ? nullptr : engine::Instantiate(it->second.get());
            if (instance) instance->SetName(it->second->Name());
            // The callback runs before LoadPrefab returns, so a load is complete as soon as it has
            // been asked for, and callers may capture locals by reference.
            done(instance, std::move(param));
        };
    }
    void TearDown() override {
        // The hook captures this fixture, so it is taken away first, before anything below could
        // load through it and before the fixture is gone.
        ResourcesLoadBridge::LoadPrefabHook = nullptr;
        CinemaSystem::Reset();
        engine::Engine::Reset();
        engine::Console::Reset();
    }
    void Template(const std::string& path, const std::string& json) {
        auto t = engine::BuildTemplate(json, path);
        // A failed ASSERT leaves only this helper, not the calling test. The path then has no
        // template, and later loads of it come back null.
        ASSERT_NE(t, nullptr) << json;
        templates[path] = t;
    }
    static GameObject* Child(GameObject* parent, const std::string& name) {
        GameObject* go = GameObject::Create(name);
        // Passing false keeps the local transform, so the child sits at its parent's origin rather
        // than holding its world place.
        go->GetTransform()->SetParent(parent->GetTransform(), false);
        return go;
    }
    static void Frames(int n) {
        for (int i = 0; i < n; ++i) engine::Engine::RunFrame(0.02f);
    }
    // Records the events of `types` as "type:message".
    void Listen(std::initializer_list<const char*> types) {
        for (const char* t : types) {
            // Each listener owns a copy of its type, since the message alone does not say which
            // event it came from.
            std::string type = t;
            CinemaSystem::AddEventListener(t, [this, type](CinemaClip*, const std::string& m) { events.push_back(type + ":" + m); });
        }
    }
    // Looks for a line of exactly this text, whatever its log type.
    static bool Logged(const std::string& text) {
        for (const auto& e : engine::Console::Entries())
            if (e.text == text) return true;
        return false;
    }
    // Three layers, matching a character's BehaviourID, BehaviourID1 and BehaviourID2, each with
    // the states a to d. Every call builds a new controller, so a test may change its own.
    static std::shared_ptr<engine::RuntimeAnimatorController> LayeredController() {
        auto c = std::make_shared<engine::RuntimeAnimatorController>();
        for (int l = 0; l < 3; ++l) {
            engine::AnimatorLayerDesc layer;
            layer.name = "L" + std::to_string(l);
            for (const char* s : {"a", "b", "c", "d"}) layer.states.push_back(engine::AnimatorStateDesc{s, "", 1, {}, {}});
            c->layers.push_back(layer);
        }
        return c;
    }

    // The map shares ownership of the templates and keeps them alive; what the nodes receive are
    // separate instances, which they can destroy freely.
    std::map<std::string, std::shared_ptr<GameObject>> templates;
    std::map<std::string, int> loads;
    std::vector<std::string> events;
};

TEST_F(CinemaClipTest, AClipWithoutNodesPlaysAtOnceAndStillDispatchesOnPlayAndOnDestroy) {
    Listen({"OnPlay", "OnDestroy"});
    GameObject* root = GameObject::Create("clip");
    CinemaClip* clip = root->AddComponent<CinemaClip>();
    int played = 0, destroyed = 0;
    // Subscribing after AddComponent is early enough, because the clip plays in its first frame
    // and not while it is being added.
    clip->OnClipPlay += [&] { ++played; };
    clip->OnClipDestroy += [&] { ++destroyed; };
    EXPECT_TRUE(events.empty());
    Frames(1);
    EXPECT_EQ(events, std::vector<std::string>{"OnPlay:"});
    EXPECT_EQ(played, 1);
    root->GetTransform()->SetLocalScale({2, 2, 2});
    Frames(1);
    EXPECT_EQ(root->GetTransform()->LocalScale(), engine::Vector3(1, 1, 1));  // the clip keeps scale one
    // Destruction takes effect during the next frame, so OnDestroy is looked for only after one
    // has run.
    engine::Destroy(root);
    Frames(1);
    EXPECT_EQ(events, (std::vector<std::string>{"OnPlay:", "OnDestroy:"}));
    EXPECT_EQ(destroyed, 1);
}

TEST_F(CinemaClipTest, OnlyTheOutermostNodeOfEachBranchIsCollected) {
    GameObject* root = GameObject::Create("clip");
    GameObject* a = Child(root, "A");
    a->AddComponent<CinemaObject>();
    // B lies below A, which is a node already, so the collection stops at A and B is missing from
    // the list and from the name look-up.
    Child(a, "B")->AddComponent<CinemaObject>();
    GameObject* plain = Child(root, "plain");
    // The search passes through an object that carries no node, so C counts as the outermost node
    // of its branch.
    Child(plain, "C")->AddComponent<CinemaEffect>()->m_sid = 7;
    // The clip is added last, because its nodes are read without a frame in between and the
    // children have to exist by then.
    CinemaClip* clip = root->AddComponent<CinemaClip>();
    ASSERT_EQ(clip->Nodes().size(), 2u);
    EXPECT_EQ(clip->Nodes()[0]->GetGameObject()->Name(), "A");
    EXPECT_EQ(clip->Nodes()[1]->GetGameObject()->Name(), "C");
    EXPECT_EQ(clip->GetSubNodeBySid(7)->GetGameObject()->Name(), "C");
    EXPECT_EQ(clip->GetSubNodeBySid<CinemaCharacter>(7), nullptr);  // typed look-ups skip other kinds
    EXPECT_NE(clip->GetSubNodeByName<CinemaEffect>("C"), nullptr);
    EXPECT_EQ(clip->GetSubNodeByName("B"), nullptr);
    // The walk starts at B and goes up past A until it meets the clip on the root.
    EXPECT_EQ(CinemaSystem::FindCinemaClipInParentLoop(a->GetTransform()->GetChild(0)), clip);
    // The 10 passed in is the starting count: the root and its four descendants A, B, plain and C
    // bring it to 15.
    EXPECT_EQ(CinemaSystem::GetAllSubNodeCount(root->GetTransform(), 10), 15);
}

TEST_F(CinemaClipTest, DispatchEventSplitsTheTextAtTheFirstTwoAts) {
    Listen({"Shake", "Solo", ""});
    CinemaClip* clip = GameObject::Create("clip")->AddComponent<CinemaClip>();
    // The text before the first @ is the type and the text up to the second is the message, so
    // this gives "Shake" with "0.3|2" and the rest is dropped.
    clip->DispatchEvent("Shake@0.3|2@ignored@too");
    clip->DispatchEvent("Solo");
    // Nothing stands before the @, so the type is empty; it is dispatched like any other type and
    // finds its listener.
    clip->DispatchEvent("@orphan");
    clip->DispatchEvent("Unknown@x");
    EXPECT_EQ(events, (std::vector<std::string>{"Shake:0.3|2", "Solo:", ":orphan"}));
}

TEST_F(CinemaClipTest, ALayersBehaviourIdSwitchesOnceAndMinusOneOrAnIdPastTheListNever) {
    GameObject* hero = GameObject::Create("hero");
    engine::Animator* anim = hero->AddComponent<engine::Animator>();
    anim->runtimeAnimatorController = LayeredController();
    // A prebound character gets its object by command from this hook, as an existing object and
    // not as a copy, which is why LoadedObject() is hero itself below.
    CinemaSystem::LoadDynamicCharacterHook = [hero](const std::string& command) {
        return command == "hero" ? hero : nullptr;
    };
    GameObject* root = GameObject::Create("clip");
    auto* node = Child(root, "Hero")->AddComponent<CinemaCharacter>();
    node->Type = CinemaCharacterType::Prebinding;
    node->Command = "hero";
    node->Speed = 0.5f;
    // This list belongs to layer 2, and a behaviour id is an index into it: 3 stands for "d".
    node->stateSets2 = {"a", "b", "c", "d"};
    root->AddComponent<CinemaClip>();
    Frames(1);
    ASSERT_TRUE(node->IsLoaded());
    EXPECT_EQ(node->LoadedObject(), hero);
    EXPECT_EQ(anim->speed, 0.5f);
    // Puts layer 2 in a known state other than "d", so that the switch to id 3 can be seen.
    anim->Play("b", 2);
    node->BehaviourID2 = 3;
    Frames(1);
    EXPECT_TRUE(anim->GetCurrentAnimatorStateInfo(2).IsName("d"));
    // The state is moved by hand while the id stays 3. The node compares the id with the last one
    // it applied, not with the state that is playing, so it does not force "d" back.
    anim->Play("a", 2);
    Frames(1);  // the same id again: no switch
    EXPECT_TRUE(anim->GetCurrentAnimatorStateInfo(2).IsName("a"));
    node->BehaviourID2 = -1;
    Frames(1);
    EXPECT_TRUE(anim->GetCurrentAnimatorStateInfo(2).IsName("a"));
    // The list has four names, so index 9 finds none and the layer keeps its state.
    node->BehaviourID2 = 9;  // past the list: no state name
    Frames(1);
    EXPECT_TRUE(anim->GetCurrentAnimatorStateInfo(2).IsName("a"));
    // Layer 0 has no state list: its id does nothing; the speed follows a change.
    node->BehaviourID = 1;
    node->Speed = 2;
    Frames(1);
    EXPECT_EQ(anim->speed, 2);
    // With true the id is looked up in the global behaviour table, where 4 is "idle_1"; with false
    // it is an index into the given list, and one entry has no index 4.
    EXPECT_EQ(CinemaCharacter::BehaviourIDToStateName(4, {}, true), "idle_1");
    EXPECT_EQ(CinemaCharacter::BehaviourIDToStateName(4, {"x"}, false), std::nullopt);
}

TEST_F(CinemaClipTest, ACrossFadingLayerFadesOverItsShareOfTheStateAndAnEffectTakesItsSpeed) {
    GameObject* hero = GameObject::Create("hero");
    engine::Animator* anim = hero->AddComponent<engine::Animator>();
    auto controller = LayeredController();
    auto clip = std::make_shared<engine::AnimationClip>();
    clip->SetName("walk");
    clip->length = 2;
    clip->loop = true;
    // The state refers to its animation clip by name, so the clip must be in the controller's list
    // under "walk" for the state to last 2 s.
    controller->animationClips = {clip};
    controller->layers[1].states[0].clip = "walk";  // "a" on layer 1 lasts 2 s
    anim->runtimeAnimatorController = controller;
    CinemaSystem::LoadDynamicCharacterHook = [hero](const std::string&) { return hero; };
    // The particle system sits on an inactive child, so it gets the speed only if the effect's
    // search includes inactive objects.
    Template("Fx/sparks", R"({"name": "sparks", "children": [{"name": "p", "active": false,
        "components": [{"type": "ParticleSystem"}]}]})");
    GameObject* root = GameObject::Create("clip");
    auto* node = Child(root, "Hero")->AddComponent<CinemaCharacter>();
    node->Type = CinemaCharacterType::Prebinding;
    node->stateSets1 = {"a", "b"};
    node->UseCrossFade1 = true;
    // The duration is a share of the state being left, not seconds: 0.25 of the 2 s state "a" is a
    // fade of 0.5 s.
    node->CrossFadeDuration1 = 0.25f;
    auto* fx = Child(root, "Fx")->AddComponent<CinemaEffect>();
    fx->m_loadAssetPath = "Fx/sparks";
    fx->Speed = 0.5f;
    root->AddComponent<CinemaClip>();
    Frames(1);
    // Played only after the first frame has loaded the character, so that the fade starts from
    // "a", whose length sets its duration.
    anim->Play("a", 1);
    node->BehaviourID1 = 1;
    Frames(1);
    EXPECT_TRUE(anim->IsInTransition(1));
    EXPECT_TRUE(anim->GetNextAnimatorStateInfo(1).IsName("b"));
    Frames(15);  // 0.32 s: a quarter of the 2 s state is 0.5 s, so still fading
    EXPECT_TRUE(anim->IsInTransition(1));
    // With this, 31 frames have run since the id changed, that is 0.62 s, and the 0.5 s fade is
    // over.
    Frames(15);
    EXPECT_FALSE(anim->IsInTransition(1));
    EXPECT_TRUE(anim->GetCurrentAnimatorStateInfo(1).IsName("b"));
    // The effect's particle systems, inactive ones included, take its speed, and a change of it.
    std::vector<engine::ParticleSystem*> ps;
    ASSERT_NE(fx->LoadedObject(), nullptr);
    fx->LoadedObject()->GetComponentsInChildren(ps, true);
    ASSERT_EQ(ps.size(), 1u);
    EXPECT_EQ(ps[0]->simulationSpeed, 0.5f);
    fx->Speed = 2;
    Frames(1);
    EXPECT_EQ(ps[0]->simulationSpeed, 2);
}

TEST_F(CinemaClipTest, ADynamicCharacterWhoseHookGivesNothingStaysUnloadedAndTheClipPlaysOn) {
    Listen({"OnPlay"});
    GameObject* root = GameObject::Create("clip");
    auto* node = Child(root, "Hero")->AddComponent<CinemaCharacter>();
    node->Type = CinemaCharacterType::Dynamic;
    node->Command = "nobody";
    CinemaSystem::LoadDynamicCharacterHook = [](const std::string&) -> GameObject* { return nullptr; };
    root->AddComponent<CinemaClip>();
    Frames(2);
    // A hook that returns null leaves the node unloaded, in contrast to a missing template, which
    // counts as loaded. Neither holds the clip back, and OnPlay still comes exactly once.
    EXPECT_FALSE(node->IsLoaded());
    EXPECT_EQ(events, std::vector<std::string>{"OnPlay:"});
}

TEST_F(CinemaClipTest, DisablingUnloadsTheNodesThatAskAndReenablingReloadsOnlyThose) {
    Template("Props/box", R"({"name": "box"})");
    Template("Props/lamp", R"({"name": "lamp"})");
    GameObject* root = GameObject::Create("clip");
    auto* box = Child(root, "Box")->AddComponent<CinemaObject>();
    box->m_loadAssetPath = "Props/box";
    box->Scale = 2;
    auto* lamp = Child(root, "Lamp")->AddComponent<CinemaObject>();
    lamp->m_loadAssetPath = "Props/lamp";
    // The box keeps the default and is unloaded on disable; the lamp opts out and must keep the
    // same object throughout.
    lamp->m_UnloadAssetOnClipDisable = false;
    // Created before the clip is added, so that its active flag is among those the clip records.
    GameObject* extra = Child(root, "Extra");
    CinemaClip* clip = root->AddComponent<CinemaClip>();
    Frames(1);
    ASSERT_TRUE(box->IsLoaded());
    ASSERT_TRUE(lamp->IsLoaded());
    GameObject* firstBox = box->LoadedObject();
    // The id is saved now because firstBox points to a destroyed object after the unload, and a
    // new object might even get the same address.
    const int firstBoxId = firstBox->GetInstanceID();
    GameObject* firstLamp = lamp->LoadedObject();
    EXPECT_EQ(firstBox->GetTransform()->Parent(), box->GetGameObject()->GetTransform());
    // The node's Scale is applied to the loaded object as its local scale.
    EXPECT_EQ(firstBox->GetTransform()->LocalScale(), engine::Vector3(2, 2, 2));
    // The node's place is given to its object each frame.
    box->GetGameObject()->GetTransform()->SetPosition({3, 0, 0});
    Frames(1);
    EXPECT_EQ(firstBox->GetTransform()->Position(), engine::Vector3(3, 0, 0));

    extra->SetActive(false);  // changed while playing; disabling gives the recorded flag back
    // Disabling works at once: the restored flag and the unloaded box are checked before another
    // frame runs.
    clip->SetEnabled(false);
    EXPECT_TRUE(extra->ActiveSelf());
    EXPECT_FALSE(box->IsLoaded());
    EXPECT_TRUE(lamp->IsLoaded());
    Frames(1);
    clip->SetEnabled(true);
    // Enabling needs a frame before the clip plays and loads again. The box is then fetched a
    // second time, while the lamp is still loaded and is not asked for.
    Frames(1);
    EXPECT_TRUE(box->IsLoaded());
    EXPECT_NE(box->LoadedObject(), nullptr);
    EXPECT_NE(box->LoadedObject()->GetInstanceID(), firstBoxId);
    EXPECT_EQ(lamp->LoadedObject(), firstLamp);
    EXPECT_EQ(loads["Props/box"], 2);
    EXPECT_EQ(loads["Props/lamp"], 1);
    EXPECT_EQ(clip->PlayCount(), 2);
    // Destroying the clip unloads what is loaded.
    engine::Ref<GameObject> lampRef(firstLamp);
    engine::Destroy(root);
    Frames(1);
    EXPECT_FALSE(lampRef);
}

TEST_F(CinemaClipTest, AMissingTemplateLogsItsLineAndCountsAsLoaded) {
    Listen({"OnPlay"});
    GameObject* root = GameObject::Create("clip");
    auto* node = Child(root, "Ghost")->AddComponent<CinemaObject>();
    // No template has this path, so the load comes back null and gives the error line. The node
    // below has no path at all and gets the warning line instead.
    node->m_loadAssetPath = "Props/missing";
    auto* empty = Child(root, "Empty")->AddComponent<CinemaObject>();
    root->AddComponent<CinemaClip>();
    Frames(2);
    // A failed load still counts as finished, with a null object, so users of a loaded node have
    // to check LoadedObject().
    EXPECT_TRUE(node->IsLoaded());
    EXPECT_EQ(node->LoadedObject(), nullptr);
    EXPECT_TRUE(empty->IsLoaded());
    EXPECT_TRUE(Logged("* CinemaObject.load Asset Error :: m_loadAssetPath = Props/missing"));
    EXPECT_TRUE(Logged("* CinemaObject.load Asset Warning :: m_loadAssetPath = null."));
    EXPECT_EQ(events, std::vector<std::string>{"OnPlay:"});
}

TEST_F(CinemaClipTest, AMountPointFoundOnTheThirdTryEndsWithoutAnErrorAndOneNeverFoundLogsOnce) {
    GameObject* scene = GameObject::Create("SceneRoot");
    GameObject* root = GameObject::Create("clip");
    auto* mp = Child(root, "Mount")->AddComponent<CinemaDynamicMountPoint>();
    // The path is followed by child names from m_mpRoot downwards: Body under SceneRoot, then Hand
    // under Body.
    mp->m_loadAssetPath = "Body/Hand";
    mp->m_mpRoot = engine::Ref<engine::Transform>(scene->GetTransform());
    mp->m_syncPosition = true;
    auto* lost = Child(root, "Lost")->AddComponent<CinemaDynamicMountPoint>();
    lost->m_loadAssetPath = "Nowhere";
    lost->m_mpRoot = engine::Ref<engine::Transform>(scene->GetTransform());
    // Limits the number of searches; the other mount point keeps the default limit.
    lost->FindingMTargetTimes = 4;
    root->AddComponent<CinemaClip>();
    Frames(1);  // searches 1 and 2 (at the end of the frame)
    EXPECT_FALSE(mp->IsLoaded());
    // Created only after two searches have failed, so that the third, in the next frame, is the
    // first that can succeed.
    GameObject* hand = Child(Child(scene, "Body"), "Hand");
    hand->GetTransform()->SetPosition({0, 5, 0});
    Frames(1);
    ASSERT_TRUE(mp->IsLoaded());
    EXPECT_EQ(mp->SearchCount(), 3);
    EXPECT_EQ(mp->MountPointTarget(), hand->GetTransform());
    // The target is found at the end of one frame, and the node takes over its position in the
    // following one.
    Frames(1);
    EXPECT_EQ(mp->GetGameObject()->GetTransform()->Position(), engine::Vector3(0, 5, 0));  // the node follows
    // Two searches in the first frame and one in each later frame use up the four tries well
    // within these frames; the rest show that the error is not repeated.
    Frames(3);
    // Giving up counts as loaded as well, with a null target, so the clip is not left waiting.
    EXPECT_TRUE(lost->IsLoaded());
    EXPECT_EQ(lost->MountPointTarget(), nullptr);
    int errors = 0;
    // The comparison adds 1 for each entry of type Error. The single one belongs to the lost mount
    // point; the failed early searches of the other left none.
    for (const auto& e : engine::Console::Entries()) errors += e.type == engine::LogType::Error;
    EXPECT_EQ(errors, 1);
    EXPECT_TRUE(Logged("** CinemaDynamicMountPoint.findSubMountPointLoop Error :: Out of finding times. [ root = SceneRoot,path = Nowhere ]"));
    // An empty path gives null rather than the root itself, and a null root is accepted and gives
    // null.
    EXPECT_EQ(CinemaDynamicMountPoint::GetSubMountPoint(scene->GetTransform(), {}), nullptr);
    EXPECT_EQ(CinemaDynamicMountPoint::GetSubMountPoint(nullptr, {"Body"}), nullptr);
}

TEST_F(CinemaClipTest, TheRenderQueueLiftTwiceAppendsTwoExtrasAndDroppingRemovesOne) {
    GameObject* hero = GameObject::Create("hero");
    auto* skin = Child(hero, "body")->AddComponent<engine::SkinnedMeshRenderer>();
    auto m1 = std::make_shared<engine::Material>();
    auto m2 = std::make_shared<engine::Material>();
    m1->SetRenderQueue(2000);
    m2->SetRenderQueue(2450);
    skin->SetMaterials({m1, m2});
    auto* trans = Child(hero, "glass")->AddComponent<engine::SkinnedMeshRenderer>();
    auto glass = std::make_shared<engine::Material>();
    glass->SetRenderQueue(3000);
    trans->SetMaterials({glass});
    auto* lift = hero->AddComponent<CinemaRoleRenderqueue>();  // enabling lifts once
    // The first lift came with AddComponent. This one appends another extra material, so the skin
    // has its own two plus two.
    lift->Lift();
    EXPECT_EQ(lift->RecordedCount(), 2);
    ASSERT_EQ(skin->Materials().size(), 4u);
    // Extras go behind the renderer's own materials, so indices 0 and 1 still mean m1 and m2.
    EXPECT_EQ(skin->Materials()[2]->shaderName, "Unlit/Unlit - Discard");
    // 2999 is the last queue before 3000, where transparent materials begin, so the lifted body
    // draws after other solid things but before the glass.
    EXPECT_EQ(skin->Materials()[0]->RenderQueue(), 2999);
    EXPECT_EQ(skin->Materials()[1]->RenderQueue(), 2999);
    // A renderer is skipped as a whole when its first material's queue is above 2500; the glass,
    // at 3000, gets no extra.
    EXPECT_EQ(trans->Materials().size(), 1u);  // its first material draws above 2500
    lift->SetEnabled(false);
    EXPECT_EQ(skin->Materials().size(), 3u);
    // Each material gets back its own queue from before the first lift. The second lift already
    // found 2999 there, and that value must not replace the remembered 2000 and 2450.
    EXPECT_EQ(skin->Materials()[0]->RenderQueue(), 2000);
    EXPECT_EQ(skin->Materials()[1]->RenderQueue(), 2450);
}

TEST_F(CinemaClipTest, ChangeRoleRenderqueueSwitchesTheLiftOnANamedCharacter) {
    CinemaSystem::RegisterEventResponserAndStart(CinemaSystem::DefaultResponser());
    GameObject* hero = GameObject::Create("heroModel");
    auto* skin = hero->AddComponent<engine::SkinnedMeshRenderer>();
    skin->SetMaterials({std::make_shared<engine::Material>()});
    CinemaSystem::LoadDynamicCharacterHook = [hero](const std::string&) { return hero; };
    GameObject* root = GameObject::Create("clip");
    // The event names the node's object, "hero", and not the model it loads, which is called
    // "heroModel".
    auto* node = Child(root, "hero")->AddComponent<CinemaCharacter>();
    node->Type = CinemaCharacterType::Dynamic;
    CinemaClip* clip = root->AddComponent<CinemaClip>();
    Frames(1);
    // The message is a row of name and flag pairs, with flags read in any case. "nobody" matches
    // no node and is passed over without stopping the pair before it. The lift component is added
    // to the loaded model on first use.
    clip->DispatchEvent("ChangeRoleRenderqueue@hero|TRUE|nobody|true");
    ASSERT_NE(hero->GetComponent<CinemaRoleRenderqueue>(), nullptr);
    EXPECT_EQ(skin->Materials().size(), 2u);
    clip->DispatchEvent("ChangeRoleRenderqueue@hero|false");
    // Switching off disables the component and leaves it in place, so the later "True" enables the
    // same one, and enabling lifts again.
    EXPECT_FALSE(hero->GetComponent<CinemaRoleRenderqueue>()->Enabled());
    EXPECT_EQ(skin->Materials().size(), 1u);
    clip->DispatchEvent("ChangeRoleRenderqueue@hero|True");
    EXPECT_TRUE(hero->GetComponent<CinemaRoleRenderqueue>()->Enabled());
    EXPECT_EQ(skin->Materials().size(), 2u);
}

TEST_F(CinemaClipTest, ThePlaceholderFigureStaysOnlyUnderAPathlessNonPrebindingCharacter) {
    GameObject* a = GameObject::Create("a");
    a->AddComponent<CinemaCharacter>();
    // The figure decides while it is being added, so its parent and the character's type and path
    // have to be set before this call.
    auto* stays = Child(a, "figure")->AddComponent<CinemaLongtao>();
    GameObject* b = GameObject::Create("b");
    b->AddComponent<CinemaCharacter>()->Type = CinemaCharacterType::Prebinding;
    auto* goesPre = Child(b, "figure")->AddComponent<CinemaLongtao>();
    GameObject* c = GameObject::Create("c");
    c->AddComponent<CinemaCharacter>()->m_loadAssetPath = "Roles/hero";
    auto* goesPath = Child(c, "figure")->AddComponent<CinemaLongtao>();
    auto* goesAlone = GameObject::Create("alone")->AddComponent<CinemaLongtao>();
    // No frame has run yet: the figures that go are marked destroyed straight from AddComponent.
    // The last one goes because it has no character above it.
    EXPECT_FALSE(stays->IsDestroyed);
    EXPECT_TRUE(goesPre->IsDestroyed);
    EXPECT_TRUE(goesPath->IsDestroyed);
    EXPECT_TRUE(goesAlone->IsDestroyed);
}

TEST_F(CinemaClipTest, TheRockLookSetsItsShaderAndValueAndGivesTheShaderBack) {
    GameObject* hero = GameObject::Create("hero");
    auto* skin = hero->AddComponent<engine::SkinnedMeshRenderer>();
    auto mat = std::make_shared<engine::Material>();
    mat->shaderName = "Toon";
    skin->SetMaterials({mat});
    auto* rock = hero->AddComponent<CinemaRoleRock>();
    // Set before the first frame, which puts the rock shader on and writes this value to
    // "_VEValue"; later changes are carried over frame by frame.
    rock->Value = 0.25f;
    Frames(1);
    EXPECT_EQ(skin->Materials()[0]->shaderName, "VFW/Toon/Toon - Standard - Rock");
    EXPECT_EQ(skin->Materials()[0]->GetFloat("_VEValue"), 0.25f);
    rock->Value = 0.75f;
    Frames(1);
    EXPECT_EQ(skin->Materials()[0]->GetFloat("_VEValue"), 0.75f);
    // Only the component is destroyed, not the hero, so the renderer survives to show that the
    // shader came back.
    engine::Destroy(rock);
    Frames(1);
    EXPECT_EQ(skin->Materials()[0]->shaderName, "Toon");
}

// A clip read from a template: its animation's events reach the bus in order, its curves move a
// node's scale, and the standard responder's "DestoryClip" gives the clip back.
TEST_F(CinemaClipTest, ATemplateClipsAnimationDrivesEventsAndNodeFields) {
    Template("Props/box", R"({"name": "box"})");
    // Each event calls the clip's DispatchEvent with its string. The curve's field "0/Scale"
    // addresses the node with sid 0; its keys start with time and value, so Scale goes from 1 at 0
    // s to 3 at 0.4 s and holds there.
    Template("Cinema/scene", R"({"name": "scene", "components": [{"type": "CinemaClip", "animation": {
        "length": 1, "events": [
          {"time": 0.1, "function": "DispatchEvent", "string": "Mark@one"},
          {"time": 0.2, "function": "DispatchEvent", "string": "Mark@two"},
          {"time": 0.5, "function": "DispatchEvent", "string": "DestoryClip"}],
        "curves": [{"component": "CinemaNode", "field": "0/Scale", "keys": [[0, 1, 0, 0], [0.4, 3, 0, 0]]}]}}],
      "children": [{"name": "Box", "components": [{"type": "CinemaObject", "sid": 0, "path": "Props/box"}]}]})");
    CinemaSystem::RegisterEventResponserAndStart(CinemaSystem::DefaultResponser());
    Listen({"Mark", "OnPlay", "OnDestroy"});
    CinemaClip* clip = nullptr;
    // The hook calls back before LoadPrefab returns, so clip is set by the next line.
    ResourcesLoadBridge::LoadPrefab("Cinema/scene", [&](GameObject* go, core::Args) { clip = go->GetComponent<CinemaClip>(); });
    ASSERT_NE(clip, nullptr);
    // Lets the test ask later whether the clip still exists without touching a destroyed object.
    engine::Ref<CinemaClip> ref(clip);
    Frames(1);
    auto* box = clip->GetSubNodeBySid(0);
    ASSERT_NE(box, nullptr);
    ASSERT_NE(box->LoadedObject(), nullptr);
    engine::Ref<GameObject> boxObject(box->LoadedObject());
    // 22 frames in all: past both marks and the last key at 0.4 s, but short of the 0.5 s event
    // that ends the clip.
    Frames(21);  // 0.44 s
    EXPECT_EQ(events, (std::vector<std::string>{"OnPlay:", "Mark:one", "Mark:two"}));
    EXPECT_NEAR(box->Scale, 3, 0.01f);
    EXPECT_NEAR(boxObject->GetTransform()->LocalScale().x, 3, 0.01f);
    // 27 frames make 0.54 s, so "DestoryClip" has been raised. From here on only the Refs may be
    // used, since clip and box point to destroyed objects.
    Frames(5);
    EXPECT_FALSE(ref);
    EXPECT_FALSE(boxObject);
    EXPECT_EQ(events.back(), "OnDestroy:");
}

TEST_F(CinemaClipTest, DamagedNodeFieldsRefuseTheTemplate) {
    // Each text has one bad field: a wrong kind of value, a kind past the highest, too many ids, a
    // fractional sid or a negative length.
    const char* damaged[] = {
        R"({"components": [{"type": "CinemaCharacter", "speed": "fast"}]})",
        R"({"components": [{"type": "CinemaCharacter", "kind": 3}]})",
        R"({"components": [{"type": "CinemaCharacter", "behaviourIDs": [1, 2, 3, 4, 5, 6]}]})",
        R"({"components": [{"type": "CinemaCharacter", "stateSets": [["a", 2]]}]})",
        R"({"components": [{"type": "CinemaObject", "sid": 1.5}]})",
        R"({"components": [{"type": "CinemaClip", "animation": {"length": -1}}]})",
        R"({"components": [{"type": "CinemaDynamicMountPoint", "findingTimes": "ten"}]})",
    };
    // One damaged field refuses the whole template; there is no fallback to a default value for
    // it.
    for (const char* text : damaged) EXPECT_EQ(engine::BuildTemplate(text, "damaged"), nullptr) << text;
    // The lists are filled by layer, so the third behaviour id and the third state set belong to
    // layer 2. A list may be shorter than the number of layers: useCrossFade names layer 0 only.
    // Kind 2 is the dynamic character.
    auto ok = engine::BuildTemplate(R"({"components": [{"type": "CinemaCharacter", "sid": 4, "kind": 2,
        "command": "hero", "behaviourIDs": [1, -1, 3], "useCrossFade": [true], "stateSets": [[], [], ["a", "b"]]}]})", "ok");
    ASSERT_NE(ok, nullptr);
    // The fields are read from the template itself, since parsing already fills its components and
    // no instance is needed.
    auto* c = ok->GetComponent<CinemaCharacter>();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->SID(), 4);
    EXPECT_TRUE(c->isDynamicCharacter());
    EXPECT_EQ(c->Command, "hero");
    EXPECT_EQ(c->BehaviourID2, 3);
    EXPECT_TRUE(c->UseCrossFade);
    EXPECT_EQ(c->stateSets2, (std::vector<std::string>{"a", "b"}));
}

}  // namespace
