// ScriptPatchManager and HotFixCfg: the stubs of a hot-patch build tool; no framework code calls them.
#pragma once

#include <string>
#include <vector>

#include "core/type_info.h"
#include "core/value.h"

class ScriptPatchManager {
public:
    // With the core log at debug level: "load: <name>", then "load success: <name>" to the engine
    // log. The bytes are not read; nothing is patched.
    static void LoadScriptPatch(const std::string& name, const core::Bytes& bytes);
};

class HotFixCfg {
public:
    // A new empty list on every read.
    static std::vector<const core::TypeInfo*> by_property() { return {}; }
    // Every class of the module.
    static std::vector<const core::TypeInfo*> GetAsmTypes(const core::CodeModule& asm_);
    // The classes of the code module of that name. Only a module the code-module loader has
    // loaded (after its digest check) is used: nothing is read from the data folder here, and a
    // name with a path separator or ".." is refused with an error.
    static std::vector<const core::TypeInfo*> FindAsmTypes(const std::string& assemNamePatch);
};
