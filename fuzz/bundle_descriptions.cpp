// The bundle manifest and the template descriptions that bundles carry.
//  - A manifest description is packed into a bundle and loaded as the engine loads it; its
//    dependency walks end (cycles are cut), and the manifest written back loads the same entries.
//  - A template description builds a scene-object template or is refused; a built one clones and
//    is destroyed cleanly (the media components' readers among the others; the scene environment's
//    records, lights, fog and presets); a built virtual camera's pipeline (the follow, orbital and
//    composer stages) runs a few frames; a read cut-scene clip plays a few frames. The
//    level-of-detail groups and manager, the grass renderer (a clone files its tufts into its grid)
//    and its collision agents are read there too.
//  - A template's own camera path carries its dolly stage (run with the rig) or its dolly cart
//    (set along it); a target group places itself and gives its boxes.
//  - The weathers, weather marks, time of day and light-map components read from templates clone
//    and are destroyed cleanly as well.
//  - The effect components (effect scripts, clouds, tint and glow, the small behaviours, the vertex
//    morpher) read from templates; a clone holding one runs a few frames.
//  - A clip, controller or timeline description is read or refused; a read controller is bound to
//    an animator and played, a read timeline run by a director, a read clip played in a controller.
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

#include "fuzz/fuzz_support.h"
#include "graphics/camera/graphics_manager.h"
#include "graphics/scene/dissolve_cloud.h"
#include "graphics/scene/effect_scripts.h"
#include "graphics/scene/scene_readers.h"
#include "graphics/scene/vertex_morpher.h"
#include "graphics/scene/weather_readers.h"
#include "graphics/camera/visual_camera.h"
#include "graphics/camera/framing_transposer.h"
#include "graphics/camera/tracked_dolly.h"
#include "platform/engine/asset.h"
#include "platform/engine/asset_bundle.h"
#include "platform/engine/bundle_packer.h"
#include "platform/engine/game_object.h"
#include "platform/engine/animator.h"
#include "platform/engine/engine.h"
#include "platform/engine/instantiate.h"
#include "platform/engine/media_motion.h"
#include "platform/engine/playable_director.h"
#include "story/cinema_clip.h"
#include "story/cinema_templates.h"
#include "story/story_role_templates.h"

namespace {

using json = nlohmann::json;

std::shared_ptr<engine::AssetBundleManifest> Load(const std::string& description) {
    engine::PackBundle pack;
    pack.name = "manifest";
    pack.assets.push_back(engine::PackAsset::Json("AssetBundleManifest", "AssetBundleManifest", description));
    std::string error;
    const std::string dir = fuzzing::Scratch().string();
    if (!engine::BundlePacker::WriteBundle(pack, dir, error)) return nullptr;
    engine::AssetBundle* bundle = engine::AssetBundle::LoadFromFile(dir + "/" + pack.FullName());
    if (!bundle) return nullptr;
    auto manifest = bundle->LoadAsset<engine::AssetBundleManifest>("AssetBundleManifest");
    bundle->Unload(false);
    return manifest;
}

std::string Written(const engine::AssetBundleManifest& m) {
    json bundles = json::array();
    for (const auto& e : m.entries) bundles.push_back({{"name", e.name}, {"dependencies", e.dependencies}});
    return json{{"bundles", bundles}, {"variants", m.variants}}.dump(-1, ' ', false, json::error_handler_t::replace);
}

void Manifest(const std::string& text) {
    auto first = Load(text);
    if (!first) return;
    first->GetAllAssetBundlesWithVariant();
    size_t walked = 0;
    for (const std::string& name : first->GetAllAssetBundles()) {
        walked += first->GetAllDependencies(name).size();
        first->GetDirectDependencies(name);
    }
    (void)walked;
    const std::string once = Written(*first);
    auto second = Load(once);
    if (!second) fuzzing::Mismatch("the bundle manifest (written text refused)", once, "");
    if (Written(*second) != once) fuzzing::Mismatch("the bundle manifest", once, Written(*second));
    engine::Resources::UnloadUnusedAssets();
}

void Template(const std::string& text) {
    static const bool readers = [] {
        FrameWork::Graphic::GraphicsManagerLuncher::RegisterTemplateComponents();
        FrameWork::Environment::RegisterSceneTemplateComponents();
        RegisterCinemaTemplateComponents();
        CinemaClip::RegisterAnimatedFields();
        FrameWork::Graphic::RegisterWeatherTemplateComponents();
        RegisterStoryRoleTemplateComponents();
        return true;
    }();
    (void)readers;
    // A target the camera stages' descriptions may name ("m_Follow": "FuzzTarget"), moving.
    static engine::GameObject* const target = [] {
        engine::GameObject* go = engine::GameObject::Create("FuzzTarget");
        engine::DontDestroyOnLoad(go);
        return go;
    }();
    std::shared_ptr<engine::GameObject> t = engine::BuildTemplate(text, "fuzz");
    if (!t) return;
    engine::GameObject* clone = engine::Instantiate(t.get());
    if (clone) {
        // A template's own path carries its dolly or cart; a cart is set along it, a group boxed.
        if (auto* path = clone->GetComponent<FrameWork::Graphic::GEVPathBase>()) {
            if (auto* dolly = clone->GetComponent<FrameWork::Graphic::TrackedDolly>()) dolly->m_Path.Set(path);
            if (auto* cart = clone->GetComponent<FrameWork::Graphic::DollyCart>()) {
                cart->m_Path.Set(path);
                for (float d : {-3.0f, 0.0f, 0.5f, 1e6f}) cart->SetCartPosition(d);
            }
            path->FindClosestPoint({1, 2, 3}, 0, 1, 3);
            path->GetPathPositionFromDistance(2.5f);
        }
        if (auto* group = clone->GetComponent<FrameWork::Graphic::VCETargetGroup>()) {
            group->UpdateTransform();
            group->GetViewSpaceBoundingBox(engine::Matrix4x4::Identity());
        }
        // A read rig runs: a reset, a frame of no time, ordinary and long frames.
        if (auto* rig = clone->GetComponent<FrameWork::Graphic::VisualCameraExtension>()) {
            float x = 0;
            for (float dt : {-1.0f, 0.0f, 0.016f, 0.5f, 0.016f}) {
                x += 1.5f;
                target->GetTransform()->SetPosition({x, 0, x * 0.5f});
                rig->UpdateExtension(dt);
            }
        }
        // A read cut-scene plays a few frames: its nodes load, its animation raises events.
        if (clone->GetComponent<CinemaClip>())
            for (int i = 0; i < 3; ++i) engine::Engine::RunFrame(0.1f);
        // A read effect runs a few frames.
        if (clone->GetComponentInChildren<VertexMorpher::CVertexMorpher>() || clone->GetComponentInChildren<DissolveCloud>() ||
            clone->GetComponentInChildren<EffectScript_TextureLoop>() || clone->GetComponentInChildren<EffectScript_EffectDelayRun>())
            for (float dt : {0.0f, 0.05f, 0.5f}) engine::Engine::RunFrame(dt);
        if (engine::Ref<engine::GameObject>(clone)) engine::DestroyImmediate(clone);
    }
    engine::DestroyImmediate(t.get());
}

struct Nothing final : engine::PlayableBehaviour {};

// `kind` 0: a clip, 1: a controller, 2: a timeline.
void Media(int kind, const std::string& text) {
    static const bool registered = [] {
        engine::RegisterTrackKind("Activation", [](const engine::TrackAsset&, const engine::TimelineClip&) {
            return std::make_shared<Nothing>();
        });
        return true;
    }();
    (void)registered;
    const json j = json::parse(text, nullptr, false);
    if (!j.is_object()) return;
    auto clip = std::make_shared<engine::AnimationClip>();
    auto controller = std::make_shared<engine::RuntimeAnimatorController>();
    auto timeline = std::make_shared<engine::TimelineAsset>();
    try {
        if (kind == 0) engine::detail::ReadAnimationClip(j, *clip);
        else if (kind == 1) engine::detail::ReadAnimatorController(j, *controller);
        else engine::detail::ReadTimelineAsset(j, *timeline);
    } catch (const std::exception&) {
        return;
    }
    engine::GameObject* go = engine::GameObject::Create("fuzz");
    if (kind == 2) {
        auto* d = go->AddComponent<engine::PlayableDirector>();
        d->playableAsset = timeline;
        d->Play();
        for (double t : {0.0, 0.5, 1.0, 10.0}) {
            d->SetTime(t);
            d->Evaluate();
        }
        d->Stop();
    } else {
        if (kind == 0) {
            clip->SetName("clip");
            controller->stateNames = {"clip"};
            controller->animationClips = {clip};
        } else {
            clip->SetName("c");
            clip->length = 1;
            clip->loop = true;
            for (const std::string& n : controller->clipNames) {
                auto c = std::make_shared<engine::AnimationClip>(*clip);
                c->SetName(n);
                controller->animationClips.push_back(c);
            }
        }
        auto* a = go->AddComponent<engine::Animator>();
        a->runtimeAnimatorController = controller;
        if (kind == 0) a->Play("clip");
        for (const auto& p : controller->parameters) a->SetFloat(p.name, 1);
        for (float dt : {0.0f, 0.1f, 0.5f, 3.0f, 1000.0f}) a->Update(dt);
        for (const auto& name : controller->stateNames) a->CrossFade(name, 0.2f);
        a->Update(0.1f);
    }
    engine::DestroyImmediate(go);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::Quiet();
    const std::string input(reinterpret_cast<const char*>(data), size);
    if (size > 0 && (data[0] & 1)) Manifest(input.substr(1));
    else if (size > 1 && (data[0] & 2)) Media(data[1] % 3, input.substr(2));
    else Template(size > 0 ? input.substr(1) : input);
    return 0;
}
