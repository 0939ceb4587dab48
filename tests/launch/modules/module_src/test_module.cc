// The code modules of the launch tests, one shared library per variant:
//   QN_TEST_MODULE_GOOD      "HotBattle.BattleUnit" listed by the entry function
//   QN_TEST_MODULE_NO_ENTRY  a type, but no entry function
//   QN_TEST_MODULE_THROWS    an entry function that throws
#include <stdexcept>
#include <string>

#include "core/type_of.h"
#include "launch/code_module_entry.h"

#if defined(QN_TEST_MODULE_GOOD)
namespace HotBattle {
class BattleUnit {
public:
    virtual ~BattleUnit() = default;
    int power = 7;
    std::string origin = "hot";
};
QN_TYPE(BattleUnit, void, QN_FIELD(power), QN_FIELD(origin))
}  // namespace HotBattle
QN_CODE_MODULE_ENTRY(HotBattle::BattleUnit)

#elif defined(QN_TEST_MODULE_NO_ENTRY)
namespace NoEntryBattle {
class BattleUnit {
public:
    int power = 1;
};
QN_TYPE(BattleUnit, void, QN_FIELD(power))
}  // namespace NoEntryBattle

#elif defined(QN_TEST_MODULE_THROWS)
namespace ThrowingBattle {
class BattleUnit {
public:
    int power = 2;
};
QN_TYPE(BattleUnit, void, QN_FIELD(power))
}  // namespace ThrowingBattle
extern "C" __attribute__((visibility("default"))) ::FrameWork::CodeModuleTypeList QNCodeModuleTypes() {
    throw std::runtime_error("the battle tables are missing");
}
#endif
