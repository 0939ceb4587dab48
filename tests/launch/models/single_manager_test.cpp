// The model registry: one instance a class name, made through the type registry; Clean, Dispose and
// the registry made again; the two small models and the hot-patch stubs.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/log.h"
#include "launch/common_model.h"
#include "launch/script_patch_manager.h"
#include "launch/single_manager.h"
#include "platform/engine/asset.h"
#include "platform/engine/console.h"
#include "platform/engine/engine.h"
#include "resource/bridge/shader_bridge.h"

class SmFirstModel : public ModelBase {
public:
    void Dispose() override { ++disposed; }
    static inline int disposed = 0;
};
class SmSecondModel : public ModelBase {
public:
    void Dispose() override { order += "second "; }
    static inline std::string order;
};
QN_TYPE(SmFirstModel, ModelBase)
QN_TYPE(SmSecondModel, ModelBase)

namespace {

class ModelsTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Engine::Reset();
        engine::Console::Reset();
        engine::Console::SetEcho(false);
        SingleManager::Instance()->Dispose();
        SmFirstModel::disposed = 0;
        SmSecondModel::order.clear();
    }
    void TearDown() override {
        SingleManager::Instance()->Dispose();
        FrameWork::ShaderBridge::CustomFind = nullptr;
        engine::Engine::Reset();
        engine::Console::Reset();
    }
    static int Errors(const std::string& part) {
        int n = 0;
        for (const auto& e : engine::Console::Entries()) n += e.type == engine::LogType::Error && e.text.find(part) != std::string::npos;
        return n;
    }
};

}  // namespace

TEST_F(ModelsTest, OneInstanceAClassUntilTheRegistryIsDisposed) {
    std::shared_ptr<ShaderModel> a = ShaderModel::Inst();
    ASSERT_TRUE(a);
    EXPECT_EQ(ShaderModel::Inst(), a);
    EXPECT_EQ(SingleManager::Instance()->GetInstance(&core::TypeOf<ShaderModel>()), a);
    SingleManager::Instance()->Dispose();
    std::shared_ptr<ShaderModel> b = ShaderModel::Inst();
    ASSERT_TRUE(b);
    EXPECT_NE(a, b);
    EXPECT_EQ(SingleManager::Models().size(), 1u);
}

TEST_F(ModelsTest, RegisterTwiceKeepsTheFirst) {
    SingleManager* r = SingleManager::Instance();
    r->RegisterModel<SmFirstModel>();
    auto first = r->GetInstance<SmFirstModel>();
    r->RegisterModel<SmFirstModel>();
    EXPECT_EQ(r->GetInstance<SmFirstModel>(), first);
    EXPECT_EQ(Errors("SmFirstModel 注册多次"), 1);
    EXPECT_EQ(SingleManager::Models().size(), 1u);
}

TEST_F(ModelsTest, CleanAndDisposeCallDisposeInTheMapsOrder) {
    SingleManager* r = SingleManager::Instance();
    r->Clean("SmFirstModel");  // absent: nothing
    auto first = r->GetInstance<SmFirstModel>();
    r->GetInstance<SmSecondModel>();
    r->Clean("SmFirstModel");
    EXPECT_EQ(SmFirstModel::disposed, 1);
    EXPECT_NE(r->GetInstance<SmFirstModel>(), first);  // made again
    ASSERT_EQ(SingleManager::Models().size(), 2u);
    EXPECT_EQ(SingleManager::Models()[0].first, "SmSecondModel");
    r->Dispose();
    EXPECT_EQ(SmFirstModel::disposed, 2);
    EXPECT_EQ(SmSecondModel::order, "second ");
    // The map stays until the next read makes the registry anew.
    EXPECT_EQ(SingleManager::Models().size(), 2u);
    SingleManager::Instance();
    EXPECT_TRUE(SingleManager::Models().empty());
}

TEST_F(ModelsTest, ReplacingTheRegistryKeepsTheMap) {
    auto model = CommonModel::Inst();
    SingleManager::set_Instance(std::make_shared<SingleManager>());
    EXPECT_EQ(CommonModel::Inst(), model);
}

TEST_F(ModelsTest, CreateMaterial) {
    engine::Shader known;
    known.SetName("Demo/Unlit");
    FrameWork::ShaderBridge::CustomFind = core::Delegate<engine::Shader*(const std::string&)>(
        [&known](const std::string& name) { return name == "Demo/Unlit" ? &known : nullptr; });
    auto errors = std::make_shared<std::vector<std::string>>();
    struct Lines : LoggerUtility {
        std::shared_ptr<std::vector<std::string>> out;
        void Debug(const std::string&) override {}
        void Info(const std::string&) override {}
        void Warning(const std::string&) override {}
        void Error(const std::string& m) override { out->push_back(m); }
    };
    auto lines = std::make_shared<Lines>();
    lines->out = errors;
    QuarnCore::Log::Init(lines);
    QuarnCore::Log::Level = QuarnCore::Log::LogLevel::All;

    int calls = 0;
    std::shared_ptr<engine::Material> made;
    QuarnCore::CallBack<std::shared_ptr<engine::Material>> keep([&](std::shared_ptr<engine::Material> m) {
        ++calls;
        made = m;
    });
    ShaderModel& model = *ShaderModel::Inst();
    model.CreateMaterial("m", "", keep);          // empty name: nothing
    model.CreateMaterial("m", "Demo/Unlit", nullptr);  // no callback: nothing
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(errors->empty());
    model.CreateMaterial("m", "Nope", keep);
    EXPECT_EQ(calls, 0);
    ASSERT_EQ(errors->size(), 1u);
    EXPECT_EQ(errors->at(0).rfind("Error:shader查找失败>>>>>>Nope", 0), 0u);
    model.CreateMaterial("skin", "Demo/Unlit", keep);
    ASSERT_EQ(calls, 1);
    EXPECT_EQ(made->Name(), "skin");
    EXPECT_EQ(made->shaderName, "Demo/Unlit");
    model.SetMaterialShader(made.get(), "Nope");
    EXPECT_EQ(made->shaderName, "");
    model.DisposeMaterial(nullptr);
    model.DisposeMaterial(made.get());
    EXPECT_TRUE(made->IsDestroyed());
    QuarnCore::Log::Init(nullptr);
    QuarnCore::Log::Level = QuarnCore::Log::LogLevel::Off;
}

TEST_F(ModelsTest, FindAsmTypesRefusesPathsAndReadsNoFiles) {
    for (const char* bad : {"../evil.so", "dir/mod", "a\\b", "..", ""}) {
        EXPECT_TRUE(HotFixCfg::FindAsmTypes(bad).empty()) << bad;
    }
    EXPECT_EQ(Errors("is refused"), 5);
    EXPECT_TRUE(HotFixCfg::FindAsmTypes("NotLoaded").empty());
    EXPECT_EQ(Errors("\"NotLoaded\" is not loaded"), 1);
    const auto types = HotFixCfg::FindAsmTypes(core::CodeModule::Default().Name());
    EXPECT_FALSE(types.empty());
    EXPECT_TRUE(HotFixCfg::by_property().empty());
}
