// Controllers, clips, timelines and media components read from a bundle: the full descriptions,
// and damaged ones refused with the reader's error and a null asset while the rest loads.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>

#include "platform/engine/asset_bundle.h"
#include "platform/engine/bundle_packer.h"
#include "platform/engine/console.h"
#include "platform/engine/game_object.h"
#include "platform/engine/particle_system.h"
#include "platform/engine/timeline_track.h"
#include "platform/engine/video_player.h"
#include "tests/platform/engine/engine_fixture.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// The test packs JSON descriptions into one bundle on disk, loads them back through AssetBundle
// and compares the objects with the text they came from. Sound and damaged descriptions share the
// bundle, so a refusal has neighbours it could spoil; a game object and a text are loaded after
// the refusals to show that it does not. A refusal means a null result plus an Error entry in the
// console. Console entries pile up over the test, so this helper wants the asset's name and the
// reason in the same entry.
bool ErrorNames(const std::string& a, const std::string& b) {
    for (const auto& e : Console::Entries())
        if (e.type == LogType::Error && e.text.find(a) != std::string::npos && e.text.find(b) != std::string::npos) return true;
    return false;
}

TEST_F(EngineTest, MediaDescriptionsLoadAndDamagedOnesAreRefusedAlone) {
    // The process id keeps test runs going on at the same time out of each other's directory.
    const fs::path dir = fs::temp_directory_path() / ("qn_media_bundle_" + std::to_string(::getpid()));
    // Clears anything left under the same name; a path that does not exist is no error for
    // remove_all.
    fs::remove_all(dir);
    fs::create_directories(dir);
    PackBundle pack;
    pack.name = "media";
    // Six entries are damaged, each in its own way: a number where a list belongs, a default state
    // that is not among the states, a negative length, a text as a key's value, a number as a
    // track kind, and a text as a component's duration.
    pack.assets = {
        PackAsset::Json("AnimationClip", "idle", R"({"length":1,"loop":true,
            "events":[{"time":0.5,"function":"Step","string":"left","int":2}],
            "curves":[{"component":"Light","field":"intensity","keys":[[0,0],[1,2,0,0]]}]})"),
        PackAsset::Json("AnimatorController", "hero", R"({"clips":["idle"],
            "parameters":[{"name":"Mode","type":"Int","default":0}],
            "layers":[{"name":"Base","default":"Idle","states":[
                {"name":"Idle","clip":"idle","transitions":[{"to":"Run","conditions":[{"parameter":"Mode","mode":"Equals","threshold":1}]}]},
                {"name":"Run","speed":2}]}]})"),
        PackAsset::Json("AnimatorController", "broken", R"({"layers":5})"),
        PackAsset::Json("AnimatorController", "lost", R"({"layers":[{"default":"Nowhere","states":[{"name":"Idle"}]}]})"),
        PackAsset::Json("AnimationClip", "backwards", R"({"length":-1})"),
        PackAsset::Json("AnimationClip", "nan", R"({"length":1,"curves":[{"component":"A","field":"b","keys":[[0,"x"]]}]})"),
        PackAsset::Json("TimelineAsset", "intro", R"({"tracks":[{"kind":"Activation","name":"Hero","clips":[{"name":"on","start":0.5,"duration":1,"data":{"active":true}}]}]})"),
        PackAsset::Json("TimelineAsset", "badtl", R"({"tracks":[{"kind":3}]})"),
        PackAsset::Json("GameObject", "fx", R"({"name":"fx","components":[{"type":"ParticleSystem","duration":"long"}]})"),
        PackAsset::Json("GameObject", "screen", R"({"name":"screen","components":[{"type":"VideoPlayer","isLooping":true,"playbackSpeed":1.5},
            {"type":"ParticleSystem","rateOverTime":4,"loop":false,"simulationSpace":1}]})"),
        PackAsset::Text("note", "still here"),
    };
    std::string error;
    ASSERT_TRUE(BundlePacker::WriteBundle(pack, dir.string(), error)) << error;
    AssetBundle* b = AssetBundle::LoadFromFile((dir / pack.FullName()).string());
    ASSERT_NE(b, nullptr);

    auto hero = b->LoadAsset<RuntimeAnimatorController>("hero");
    ASSERT_NE(hero, nullptr);
    ASSERT_EQ(hero->layers.size(), 1u);
    // The description has no list of state names; they are gathered from the layer's states, in
    // their order.
    EXPECT_EQ(hero->stateNames, (std::vector<std::string>{"Idle", "Run"}));
    ASSERT_EQ(hero->animationClips.size(), 1u);  // taken from the bundle by name
    const AnimationClip& idle = *hero->animationClips[0];
    ASSERT_EQ(idle.events.size(), 1u);
    EXPECT_EQ(idle.events[0].stringParameter, "left");
    EXPECT_EQ(idle.events[0].intParameter, 2);
    ASSERT_EQ(idle.curves.size(), 1u);
    EXPECT_FLOAT_EQ(idle.curves[0].curve.Evaluate(0.5f), 1);  // (0,0)…(1,2), flat ends: the middle is 1
    const auto& t = hero->layers[0].states[0].transitions[0];
    EXPECT_EQ(t.conditions[0].mode, AnimatorConditionMode::Equals);
    EXPECT_FLOAT_EQ(hero->layers[0].states[1].speed, 2);

    auto intro = b->LoadAsset<TimelineAsset>("intro");
    ASSERT_NE(intro, nullptr);
    // The only clip starts at 0.5 and lasts 1, so the timeline ends at 1.5: the gap before the
    // clip counts.
    EXPECT_DOUBLE_EQ(intro->Duration(), 1.5);
    // The clip's data stays JSON text instead of being parsed, and the comparison is exact,
    // spacing included.
    EXPECT_EQ(intro->tracks[0].clips[0].data, R"({"active":true})");

    // Each row holds the asset, the class to ask for and a fragment of the expected message. For
    // "fx" the fragment is the component's type: one bad component refuses the whole object.
    const struct { const char* name; const AssetClass& cls; const char* why; } refused[] = {
        {"broken", ClassOf<RuntimeAnimatorController>(), "\"layers\" is not a list"},
        {"lost", ClassOf<RuntimeAnimatorController>(), "\"Nowhere\""},
        {"backwards", ClassOf<AnimationClip>(), "\"length\" is negative"},
        {"nan", ClassOf<AnimationClip>(), "numbers"},
        {"badtl", ClassOf<TimelineAsset>(), "\"kind\" is not a text"},
        {"fx", ClassOf<GameObject>(), "ParticleSystem"},
    };
    for (const auto& r : refused) {
        // The class is passed as a value because it changes from row to row, which a template
        // argument could not do.
        EXPECT_EQ(b->LoadAsset(r.name, r.cls), nullptr) << r.name;
        // The name is searched with its quotes, so a short one such as "nan" cannot match inside
        // another word.
        EXPECT_TRUE(ErrorNames(std::string("\"") + r.name + "\"", r.why)) << r.name;
    }
    // This object also carries a ParticleSystem, the component type that was refused in "fx", so
    // that failure must not affect later loads of the type.
    auto screen = b->LoadAsset<GameObject>("screen");
    ASSERT_NE(screen, nullptr);
    auto* v = screen->GetComponent<VideoPlayer>();
    ASSERT_NE(v, nullptr);
    EXPECT_TRUE(v->isLooping);
    EXPECT_FLOAT_EQ(v->playbackSpeed, 1.5f);
    auto* ps = screen->GetComponent<ParticleSystem>();
    ASSERT_NE(ps, nullptr);
    EXPECT_FLOAT_EQ(ps->rateOverTime, 4);
    // The description gives the space as the number 1, which must arrive as World.
    EXPECT_EQ(ps->simulationSpace, ParticleSystemSimulationSpace::World);
    ASSERT_NE(b->LoadAsset<TextAsset>("note"), nullptr);
    // Comes after the last use of the loaded objects, v and ps being raw pointers into one of
    // them, and before the directory with the bundle file is deleted.
    b->Unload(true);
    fs::remove_all(dir);
}

}  // namespace
