// The role animations' table "AnimationConfig", downloaded text: any bytes load without a crash,
// each good line once; the loaded table written back as lines loads again to the same table.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "fuzz/fuzz_support.h"
#include "story/role_animator_controller.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzing::Quiet();
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    RoleAnimatorController::ResetForTests();
    const int added = RoleAnimatorController::LoadTable(text);
    const auto table = *RoleAnimatorController::ClipIndexDic();
    if (added < 0 || static_cast<std::size_t>(added) != table.size()) std::abort();
    std::string again;
    for (const auto& [name, value] : table) {
        if (name.find('\n') != std::string::npos || name.find('\t') != std::string::npos) std::abort();
        again += std::to_string(value) + "\t" + name + "\r\n";  // the carriage return keeps a name's own
    }
    RoleAnimatorController::ResetForTests();
    if (RoleAnimatorController::LoadTable(again) != added || *RoleAnimatorController::ClipIndexDic() != table) std::abort();
    RoleAnimatorController::ResetForTests();
    return 0;
}
