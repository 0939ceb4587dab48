#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "core/qn_application.h"
#include "core/timer_manager.h"
#include "core/type_info.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"

using FrameWork::QNApplication;

namespace {

std::ptrdiff_t Position(const core::CodeModule* m) {
    const auto list = core::CodeModule::Loaded();
    return std::find(list.begin(), list.end(), m) - list.begin();
}

TEST(CodeModuleLookup, LoadedListsModulesInTheOrderTheyWereMade) {
    core::CodeModule& root = core::CodeModule::Default();
    core::CodeModule& a = core::CodeModule::Named("Lookup.Alpha");
    core::CodeModule& b = core::CodeModule::Named("Lookup.Beta");
    // Asking again for a known module neither duplicates nor moves it.
    EXPECT_EQ(&core::CodeModule::Named("Lookup.Alpha"), &a);

    const auto list = core::CodeModule::Loaded();
    EXPECT_EQ(std::count(list.begin(), list.end(), &a), 1);
    EXPECT_LT(Position(&root), Position(&a));
    EXPECT_LT(Position(&a), Position(&b));
    EXPECT_LT(Position(&b), static_cast<std::ptrdiff_t>(list.size()));
}

TEST(CodeModuleLookup, GetAssemblyByNameMatchesTheWholeNameExactly) {
    core::CodeModule& game = core::CodeModule::Named("Lookup.Game");
    core::CodeModule& gameExt = core::CodeModule::Named("Lookup.GameExt");
    struct Case {
        std::string name;
        const core::CodeModule* expected;
    };
    const std::vector<Case> cases = {
        {"Lookup.Game", &game},
        {"Lookup.GameExt", &gameExt},
        {"Root", &core::CodeModule::Default()},
        {"lookup.game", nullptr},   // ordinal: case counts
        {"Lookup.Gam", nullptr},    // no prefix match
        {"Lookup.Game ", nullptr},  // no trimming
        {"", nullptr},
        {"Lookup.Missing", nullptr},
    };
    for (const Case& c : cases) EXPECT_EQ(QNApplication::GetAssemblyByName(c.name), c.expected) << c.name;
    // A failed look-up does not make the module.
    const auto before = core::CodeModule::Loaded().size();
    EXPECT_EQ(QNApplication::GetAssemblyByName("Lookup.Never"), nullptr);
    EXPECT_EQ(core::CodeModule::Loaded().size(), before);
}

TEST(CodeModuleLookup, EngineAssemblyStaysEmptyUntilTheEngineModuleIsLoadedThenCaches) {
    engine::Engine::Reset();
    QuarnCore::TimerManager::Dispose();
    QNApplication* app = engine::GameObject::Create("Main")->AddComponent<QNApplication>();
    ASSERT_NE(app, nullptr);

    ASSERT_EQ(QNApplication::GetAssemblyByName(QNApplication::kEngineModuleName), nullptr)
        << "this test must run before anything loads the engine module";
    EXPECT_EQ(app->EngineAssembly(), nullptr);
    EXPECT_EQ(app->EngineAssembly(), nullptr);

    // Once the module is loaded, the next read finds it.
    core::CodeModule& engineModule = core::CodeModule::Named(QNApplication::kEngineModuleName);
    EXPECT_EQ(app->EngineAssembly(), &engineModule);
    EXPECT_EQ(app->EngineAssembly()->Name(), "engine");
    EXPECT_EQ(app->EngineAssembly(), &engineModule);

    engine::Engine::Reset();
    QuarnCore::TimerManager::Dispose();
}

}  // namespace
