// The loading window's OnComplete through the installed code-module loading, on the launch scene.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "core/qn_application.h"
#include "core/runtime.h"
#include "core/type_info.h"
#include "launch/launcher_loading.h"
#include "tests/launch/launcher/launcher_fixture.h"

namespace {

using launcher_test::LauncherFixture;

template <class Registry>
int InList(const core::CodeModule* m) {
    const auto list = Registry::AssemblyList();
    return static_cast<int>(std::count(list.begin(), list.end(), m));
}

class WindowLaunchTest : public LauncherFixture {
protected:
    void SetUp() override {
        LauncherFixture::SetUp();
        runtimeBefore = FrameWork::Runtime::AssemblyList();
        qnBefore = QuarnCore::QNRuntime::AssemblyList();
        LauncherLoading::AddMainComponent = [this](engine::GameObject* go) -> FrameWork::QNApplication* {
            ++mains;
            return go->AddComponent<FrameWork::QNApplication>();
        };
    }
    void TearDown() override {
        LauncherLoading::AddMainComponent = nullptr;
        for (auto* m : FrameWork::Runtime::AssemblyList())
            if (std::find(runtimeBefore.begin(), runtimeBefore.end(), m) == runtimeBefore.end()) FrameWork::Runtime::Remove(*m);
        for (auto* m : QuarnCore::QNRuntime::AssemblyList())
            if (std::find(qnBefore.begin(), qnBefore.end(), m) == qnBefore.end()) QuarnCore::QNRuntime::Remove(*m);
        LauncherFixture::TearDown();
    }
    static LauncherLoading* Win() {
        engine::GameObject* w = Window();
        return w ? w->GetComponent<LauncherLoading>() : nullptr;
    }
    std::vector<core::CodeModule*> runtimeBefore, qnBefore;
    int mains = 0;
};

TEST_F(WindowLaunchTest, HotUpdateOffRegistersTheLinkedModuleInRuntimeOnlyThenMainComesAFrameLater) {
    ASSERT_TRUE(LauncherLoading::LoadCodeModules) << "launch/code_modules_hooks.cpp installs it";
    core::CodeModule* linked = &core::CodeModule::Named("BattleSystem");
    Load({});
    RunUntil([] { return Win() != nullptr && Win()->isDynamicUpdateOver; });
    ASSERT_NE(Win(), nullptr);
    ASSERT_TRUE(Win()->isDynamicUpdateOver);
    // The launch has begun: the modules are in, "Main" follows one frame later.
    EXPECT_EQ(InList<FrameWork::Runtime>(linked), 1);
    EXPECT_EQ(InList<QuarnCore::QNRuntime>(linked), 0);
    EXPECT_EQ(mains, 0);
    Frames(1);
    EXPECT_EQ(mains, 1);
    EXPECT_NE(engine::GameObject::Find("Main"), nullptr);
}

}  // namespace
