// Fixture of the pool and facade tests: the resource fixture's device layout with templates packed
// into bundles, the core log on the engine console, and fresh singletons.
#pragma once

#include <cctype>
#include <memory>
#include <string>
#include <string_view>

#include "../resource_fixture.h"
#include "core/engine_logger_utility.h"
#include "core/log.h"
#include "resource/asset_type.h"
#include "resource/facade/asset_bundle_manager.h"
#include "resource/pool/f_pool_manager.h"

class PoolFixture : public ResourceTest {
protected:
    void SetUp() override {
        ResourceTest::SetUp();
        // Every test starts a fresh run: the singletons of the last one went with its engine.
        FrameWork::FPoolManager::mApplicationIsQuitting = false;
        FrameWork::FPoolManager::mInstance.Reset();
        FrameWork::AssetBundleManager::mApplicationIsQuitting = false;
        FrameWork::AssetBundleManager::mInstance.Reset();
        QuarnCore::Log::Init(std::make_shared<FrameWork::EngineLoggerUtility>(""));
        QuarnCore::Log::Level = QuarnCore::Log::LogLevel::All;
        PackAll({Bundle("role/hero", {}, {Template("Hero")}), Bundle("role/boss", {}, {Template("Boss")}),
                 Bundle("ui/bg/main.png", {}, {Tex("main")}),
                 Bundle("config/a.txt", {}, {engine::PackAsset::Text("a", "A")})});
    }
    void TearDown() override {
        ResourceTest::TearDown();
        QuarnCore::Log::Init(nullptr);
        QuarnCore::Log::Level = QuarnCore::Log::LogLevel::Off;
    }

    // A template of a role with one child.
    static engine::PackAsset Template(const std::string& name) {
        return engine::PackAsset::Json("GameObject", name,
                                       R"({"name":")" + name + R"(","children":[{"name":"Body"}]})");
    }
    // References held on the template of `path`: one per live instance loaded or copied.
    static int Refs(const std::string& path) {
        std::string low;
        for (char c : path) low += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        std::string name = low.substr(low.find_last_of('/') + 1);
        return Count(ResourceLoad::ResourceManager::GetResName(low, name, ResourceLoad::AssetType::ePrefab, false));
    }
    // Lets the loads complete and deferred destruction happen.
    static void Settle(int frames = 6) {
        for (int i = 0; i < frames; ++i) Frame();
    }
    static bool ConsoleHas(std::string_view text) {
        for (const auto& e : engine::Console::Entries())
            if (e.text.find(text) != std::string::npos) return true;
        return false;
    }
};
