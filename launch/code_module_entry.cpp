/*
 * Calls a code module's entry function and adds the types it lists to the module; a missing entry,
 * an exception or a bad list becomes false with the reason in error.
 */
#include "launch/code_module_entry.h"

#include <exception>

namespace FrameWork {

bool RegisterCodeModuleTypes(core::CodeModule& module, void* entry, std::string& error) {
    if (!entry) {
        error = std::string("it has no entry function ") + kCodeModuleEntrySymbol;
        return false;
    }
    CodeModuleTypeList list{};
    try {
        list = reinterpret_cast<CodeModuleEntry>(entry)();
    } catch (const std::exception& e) {
        error = std::string("its entry function failed: ") + e.what();
        return false;
    } catch (...) {
        error = "its entry function failed";
        return false;
    }
    if (list.count > 0 && !list.types) {
        error = "its entry function gave no type list";
        return false;
    }
    // The whole list is checked before the first Add, so a null at the third place leaves the
    // module without the first two as well.
    for (std::size_t i = 0; i < list.count; ++i) {
        if (!list.types[i]) {
            error = "its entry function listed a missing type";
            return false;
        }
    }
    for (std::size_t i = 0; i < list.count; ++i) module.Add(*list.types[i]);
    return true;
}

}  // namespace FrameWork
