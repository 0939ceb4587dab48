/*
 * Look-up and creation shared by both registries, working on the module list passed in, so no
 * registry lock is held while modules are searched.
 */
#include "core/runtime.h"

#include "core/log.h"

namespace core::detail {

const TypeInfo* RegistryLookUp(const std::vector<CodeModule*>& modules, std::string_view name, bool ignoreCase) {
  if (modules.empty()) return TypeInfo::FindByName(name);
  for (const CodeModule* m : modules)
    if (const TypeInfo* t = m->GetType(name, ignoreCase)) return t;
  if (const TypeInfo* t = TypeInfo::FindByName(name)) return t;
  QuarnCore::Log::Error(name, " is null");
  return nullptr;
}

Value RegistryInstance(const TypeInfo* t, std::span<const Value> args) {
  // A look-up by name that found nothing arrives here as null.
  if (!t) throw ArgumentNullException("Value cannot be null. (Parameter 'type')");
  return t->Construct(args);
}

}  // namespace core::detail
