// Shared fixture of the resource tests: a fresh engine on a manual clock, the settings holder in
// the scene, and bundles packed into the packaged folder of a temporary device layout.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "launch/launcher.h"
#include "platform/engine/application.h"
#include "platform/engine/asset_bundle.h"
#include "platform/engine/bundle_packer.h"
#include "platform/engine/console.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "resource/resource_manager.h"

namespace fs = std::filesystem;

class ResourceTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Engine::Reset();
        engine::Console::Reset();
        engine::Console::SetEcho(getenv("QN_ECHO") != nullptr);
        engine::Application::SetPlatform(engine::RuntimePlatform::Android);
        root = fs::temp_directory_path() / ("qn_res_" + std::to_string(::getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        fs::create_directories(root / "stream");
        engine::Application::SetStreamingAssetsPath((root / "stream").string());
        engine::Application::SetPersistentDataPath((root / "persist").string());
        engine::Application::SetDataPath((root / "data").string());
        config = std::make_shared<ResourceLoad::ResourceLoadConfig>();
        config->mResourceLoadMode = ResourceLoad::ResourceLoadMode::eAssetbundle;
        engine::GameObject::Create("Settings")->AddComponent<ResourceLoad::ResourceLoadConfigRef>()->mConfig = config;
        launcher.UsedAssetBundle = true;
        Launcher::Inst = &launcher;
    }
    void TearDown() override {
        ResourceLoad::ResourceManager::Shutdown();
        engine::Engine::Reset();
        engine::Console::Reset();
        Launcher::Inst = nullptr;
        fs::remove_all(root);
    }

    // The packaged folder (OrignURL's root) and the bundle folder of URL inside it.
    std::string Packaged() const { return (root / "stream/ClientRes/Android/").string(); }
    std::string PackagedAB() const { return Packaged() + "/Assetbundle"; }

    // Writes every bundle into the packaged folder and the manifest into its bundle folder.
    void PackAll(const std::vector<engine::PackBundle>& bundles) {
        std::string error;
        for (const auto& b : bundles) ASSERT_TRUE(engine::BundlePacker::WriteBundle(b, Packaged(), error)) << error;
        ASSERT_TRUE(engine::BundlePacker::WriteManifest(bundles, "Assetbundle", PackagedAB(), error)) << error;
    }
    static engine::PackBundle Bundle(std::string name, std::vector<std::string> deps, std::vector<engine::PackAsset> assets) {
        engine::PackBundle b;
        b.name = std::move(name);
        b.dependencies = std::move(deps);
        b.assets = std::move(assets);
        return b;
    }
    static engine::PackAsset Tex(std::string name) { return engine::PackAsset{std::move(name), "", "Texture2D", "img"}; }
    static engine::PackAsset Spr(std::string name) {
        return engine::PackAsset::Json("Sprite", std::move(name), R"({"texture":"atlas","rect":[0,0,4,4]})");
    }

    static ResourceLoad::ResourceManager& M() { return ResourceLoad::ResourceManager::Instance(); }
    static std::shared_ptr<ResourceLoad::HRes> Handle(const std::string& name) {
        auto& map = M().mResMap;
        auto it = map.find(name);
        return it == map.end() ? nullptr : it->second;
    }
    static int Count(const std::string& name) {
        auto h = Handle(name);
        return h ? h->RefCount : -1000;
    }
    static void Frame(float dt = 0.25f) { engine::Engine::RunFrame(dt); }
    // Enough frames for a load through every wait of its routines.
    static void Settle() {
        for (int i = 0; i < 6; ++i) Frame();
    }
    static bool Logged(const std::string& text) { return engine::Console::Contains(engine::LogType::Error, text); }

    fs::path root;
    std::shared_ptr<ResourceLoad::ResourceLoadConfig> config;
    Launcher launcher;
};
