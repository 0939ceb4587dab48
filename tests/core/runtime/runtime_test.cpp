#include "core/runtime.h"

#include <gtest/gtest.h>

#include "core/log.h"
#include "core/type_of.h"

namespace qnrt {
struct Model {
  virtual ~Model() = default;
  int value = 1;
};
struct OtherModel : Model {
  OtherModel() { value = 2; }
  explicit OtherModel(int v) { value = v; }
};
struct Unrelated {};
QN_TYPE(Model, void, QN_FIELD(value))
QN_TYPE(OtherModel, Model, QN_CONSTRUCTOR(int))
QN_TYPE(Unrelated, void)
}  // namespace qnrt

namespace qndup {
namespace {
struct Dup {
  virtual ~Dup() = default;
  int origin = 1;
};
QN_TYPE(Dup, void, QN_FIELD(origin))
}  // namespace
const core::TypeInfo& OtherDupType();
}  // namespace qndup

// A class in no namespace, found by its simple name.
struct GlobalModel {
  virtual ~GlobalModel() = default;
  int n = 5;
};
QN_TYPE(GlobalModel, void, QN_FIELD(n))

namespace {

using core::CodeModule;
using core::TypeOf;
using FrameWork::Runtime;
using QuarnCore::Log;
using QuarnCore::QNRuntime;

struct Capture : LoggerUtility {
  std::vector<std::string> lines;
  void Debug(const std::string& m) override { lines.push_back(m); }
  void Info(const std::string& m) override { lines.push_back(m); }
  void Warning(const std::string& m) override { lines.push_back(m); }
  void Error(const std::string& m) override { lines.push_back(m); }
};

class Registries : public ::testing::Test {
 protected:
  void SetUp() override {
    Clear();
    capture = std::make_shared<Capture>();
    Log::Init(capture);
    Log::Level = Log::LogLevel::All;
  }
  void TearDown() override {
    Clear();
    Log::Init(nullptr);
    Log::Level = Log::LogLevel::Off;
  }
  static void Clear() {
    for (CodeModule* m : Runtime::AssemblyList()) Runtime::Remove(*m);
    for (CodeModule* m : QNRuntime::AssemblyList()) QNRuntime::Remove(*m);
  }
  std::shared_ptr<Capture> capture;
};

TEST_F(Registries, WithoutModulesAMissingNameIsNoneWithoutALogLine) {
  EXPECT_EQ(Runtime::GetType("qnrt.Model"), &TypeOf<qnrt::Model>());
  EXPECT_EQ(Runtime::GetType("qnrt.Nothing"), nullptr);
  EXPECT_EQ(Runtime::GetType("qnrt.model", true), nullptr);  // the default look-up is case-sensitive
  EXPECT_TRUE(capture->lines.empty());
}

TEST_F(Registries, WithModulesTheFirstRegisteredHoldingTheNameWins) {
  CodeModule& first = CodeModule::Named("RtFirst");
  CodeModule& second = CodeModule::Named("RtSecond");
  first.Add(TypeOf<qnrt::Model>());
  second.Add(TypeOf<qnrt::Model>());
  second.Add(TypeOf<qnrt::OtherModel>());
  Runtime::SetAssemblyList({&second, &first});
  EXPECT_EQ(Runtime::AssemblyList(), (std::vector<CodeModule*>{&second, &first}));
  EXPECT_EQ(Runtime::GetType("QNRT.OTHERMODEL", true), &TypeOf<qnrt::OtherModel>());
  EXPECT_EQ(Runtime::GetType("qnrt.Model")->Module(), &CodeModule::Default());
  // Missing everywhere: the error line.
  EXPECT_EQ(Runtime::GetType("qnrt.Ghost"), nullptr);
  ASSERT_EQ(capture->lines.size(), 1u);
  EXPECT_EQ(capture->lines[0].rfind("Error:qnrt.Ghost is null\n", 0), 0u);
  // Not in a module but known to the default look-up.
  EXPECT_EQ(Runtime::GetType("GlobalModel"), &TypeOf<GlobalModel>());
  // The other registry keeps its own list.
  EXPECT_TRUE(QNRuntime::AssemblyList().empty());
  Runtime::Remove(second);
  EXPECT_EQ(Runtime::AssemblyList(), (std::vector<CodeModule*>{&first}));
}

TEST_F(Registries, TypeInFirstOfTwoModulesIsTakenFromTheFirst) {
  // Two modules that both list a type of the same full name: the one registered first answers.
  CodeModule& a = CodeModule::Named("RtA");
  CodeModule& b = CodeModule::Named("RtB");
  b.Add(TypeOf<qnrt::Unrelated>());
  a.Add(TypeOf<qnrt::Unrelated>());
  QNRuntime::Add(a);
  QNRuntime::Add(b);
  QNRuntime::Add(a);  // listed twice
  EXPECT_EQ(QNRuntime::AssemblyList().size(), 3u);
  EXPECT_EQ(QNRuntime::GetType("qnrt.Unrelated"), &TypeOf<qnrt::Unrelated>());
  QNRuntime::Remove(a);  // the first occurrence
  EXPECT_EQ(QNRuntime::AssemblyList(), (std::vector<CodeModule*>{&b, &a}));
}

TEST_F(Registries, TwoModulesHoldingDifferentTypesOfOneNameAnswerInRegistrationOrder) {
  const core::TypeInfo& mine = TypeOf<qndup::Dup>();
  const core::TypeInfo& other = qndup::OtherDupType();
  ASSERT_NE(&mine, &other);
  ASSERT_EQ(mine.FullName(), "qndup.Dup");
  ASSERT_EQ(other.FullName(), "qndup.Dup");
  CodeModule& main_module = CodeModule::Named("DupMain");
  CodeModule& hotfix = CodeModule::Named("DupHotfix");
  main_module.Add(mine);
  hotfix.Add(other);
  Runtime::Add(hotfix);
  Runtime::Add(main_module);
  const core::TypeInfo* found = Runtime::GetType("qndup.Dup");
  EXPECT_EQ(found, &other);
  EXPECT_EQ(Runtime::Instance(found).AsObject().ptr != nullptr, true);
  EXPECT_EQ(found->FindField("origin")->GetValue(Runtime::Instance(found).AsObject().ptr.get()), core::Value(2));
  Runtime::Remove(hotfix);
  EXPECT_EQ(Runtime::GetType("qndup.Dup"), &mine);
  QNRuntime::SetAssemblyList({&main_module, &hotfix});
  EXPECT_EQ(QNRuntime::GetType("QNDUP.DUP", true), &mine);
}

TEST_F(Registries, InstancesByTypeAndName) {
  core::Value made = Runtime::Instance(&TypeOf<qnrt::OtherModel>());
  EXPECT_EQ(made.AsObject().As<qnrt::Model>()->value, 2);
  core::Value seven[] = {core::Value(7)};
  EXPECT_EQ(Runtime::Instance("qnrt.OtherModel", false, seven).AsObject().As<qnrt::Model>()->value, 7);
  EXPECT_THROW(Runtime::Instance("qnrt.Missing", false), core::ArgumentNullException);
  core::Value text[] = {core::Value("x")};
  EXPECT_THROW(Runtime::Instance(&TypeOf<qnrt::OtherModel>(), text), core::InvalidOperationException);

  auto g = Runtime::Instance<GlobalModel>(false);
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->n, 5);
  EXPECT_EQ(Runtime::Instance<qnrt::Model>(false), nullptr);  // simple name "Model" is no full name
  auto m = Runtime::Instance<qnrt::Model>("qnrt.OtherModel", false);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->value, 2);
  EXPECT_THROW(Runtime::Instance<qnrt::Model>("qnrt.Unrelated", false), core::InvalidCastException);
}

}  // namespace
