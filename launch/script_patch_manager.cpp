/*
 * Lists the class types of code modules that are already loaded, found by name. LoadScriptPatch
 * takes no part in that: in debug mode it logs the name, and it leaves the bytes unread.
 */
#include "launch/script_patch_manager.h"

#include "core/log.h"
#include "platform/engine/console.h"

void ScriptPatchManager::LoadScriptPatch(const std::string& name, const core::Bytes&) {
    if (!QuarnCore::Log::IsDebug()) return;
    engine::Console::Log("load: " + name);
    engine::Console::Log("load success: " + name);
}

std::vector<const core::TypeInfo*> HotFixCfg::GetAsmTypes(const core::CodeModule& asm_) {
    std::vector<const core::TypeInfo*> out;
    for (const core::TypeInfo* t : asm_.Types())
        if (t->Kind() == core::TypeKind::Class) out.push_back(t);
    return out;
}

std::vector<const core::TypeInfo*> HotFixCfg::FindAsmTypes(const std::string& assemNamePatch) {
    engine::Console::Log(assemNamePatch);
    // Names such as "a/b" or "a..b" are refused before any lookup.
    if (assemNamePatch.empty() || assemNamePatch.find_first_of("/\\") != std::string::npos ||
        assemNamePatch.find("..") != std::string::npos) {
        engine::Console::LogError("The code module name \"" + assemNamePatch + "\" is refused: it must be a plain file name");
        return {};
    }
    // The first module whose name matches exactly decides. An empty result can also mean a module
    // without classes; only refusal and absence log an error.
    for (const core::CodeModule* m : core::CodeModule::Loaded())
        if (m->Name() == assemNamePatch) return GetAsmTypes(*m);
    engine::Console::LogError("The code module \"" + assemNamePatch + "\" is not loaded");
    return {};
}
