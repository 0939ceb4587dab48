// The entry function of a code module: a module hands the framework its type list through it,
// and the framework registers that list as a core::CodeModule (which the type registries search).
//
// A module loaded at run time (a shared library) exports the entry under the name
// kCodeModuleEntrySymbol:
//   QN_CODE_MODULE_ENTRY(Battle::Unit, Battle::Skill)
// A module linked into the application registers itself with the platform's list of linked modules
// at start instead (one place in the module's code):
//   QN_LINKED_CODE_MODULE("BattleSystem", Battle::Unit, Battle::Skill)
// The types are declared with QN_TYPE (core/type_of.h) as anywhere else.
#pragma once

#include <cstddef>
#include <string>

#include "core/type_info.h"
#include "core/type_of.h"
#include "platform/modules/code_module_loader.h"

namespace FrameWork {

// What an entry function answers: the module's types, in order.
struct CodeModuleTypeList {
    const core::TypeInfo* const* types;
    std::size_t count;
};
using CodeModuleEntry = CodeModuleTypeList (*)();

inline constexpr const char* kCodeModuleEntrySymbol = "QNCodeModuleTypes";

template <class... T>
CodeModuleTypeList CodeModuleTypes() {
    static const core::TypeInfo* const list[] = {&core::TypeOf<T>()...};
    return CodeModuleTypeList{list, sizeof...(T)};
}

// Calls `entry` (an entry function's address) and adds every type it lists to `module`. False
// with `error` set when there is no entry, the entry throws or lists no type description.
bool RegisterCodeModuleTypes(core::CodeModule& module, void* entry, std::string& error);

}  // namespace FrameWork

#define QN_CODE_MODULE_ENTRY(...)                                                           \
    extern "C" __attribute__((visibility("default"))) ::FrameWork::CodeModuleTypeList     \
    QNCodeModuleTypes() {                                                                    \
        return ::FrameWork::CodeModuleTypes<__VA_ARGS__>();                                 \
    }

#define QN_LINKED_CODE_MODULE(NAME, ...)                                                     \
    namespace {                                                                              \
    ::FrameWork::CodeModuleTypeList qn_linked_code_module_entry() {                          \
        return ::FrameWork::CodeModuleTypes<__VA_ARGS__>();                                 \
    }                                                                                        \
    [[maybe_unused]] const bool qn_linked_code_module_registered = ::modules::LinkedModules::Register( \
        NAME, reinterpret_cast<void*>(&qn_linked_code_module_entry));                        \
    }
