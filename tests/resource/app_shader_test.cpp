// The application root's shader look-ups over the resource manager's table.
#include "core/qn_application.h"
#include "resource_fixture.h"

using namespace ResourceLoad;

namespace {

class AppShaderTest : public ResourceTest {};

TEST_F(AppShaderTest, LookUpsForwardToTheShaderTable) {
    // The asset is packed as "toon", but the look-ups below use "Custom/Toon", the name inside its
    // JSON.
    PackAll({Bundle("allshader", {}, {engine::PackAsset::Json("Shader", "toon", R"({"name":"Custom/Toon"})")})});
    auto* app = engine::GameObject::Create("Main")->AddComponent<FrameWork::QNApplication>();
    M().Init(nullptr);
    Settle();
    Settle();
    ASSERT_TRUE(app->GetConstShader("Custom/Toon"));
    EXPECT_TRUE(app->IsContainsShader("Custom/Toon"));

    // Drops what loading logged, so the two lines counted below come from the failed look-up
    // alone.
    engine::Console::Clear();
    EXPECT_FALSE(app->GetConstShader("Custom/Gone"));
    auto lines = engine::Console::Entries();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].text, "allshader 中不存在 Custom/Gone ");
    EXPECT_EQ(lines[1].text, "Can not find the shader: Custom/Gone");
    EXPECT_EQ(lines[1].type, engine::LogType::Error);
    // Cleared again to show that IsContainsShader, unlike GetConstShader, logs nothing for an
    // unknown name.
    engine::Console::Clear();
    EXPECT_FALSE(app->IsContainsShader("Custom/Gone"));
    EXPECT_TRUE(engine::Console::Entries().empty());
}

}  // namespace
