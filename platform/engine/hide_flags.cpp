#include "platform/engine/hide_flags.h"

#include <unordered_map>

#include "platform/engine/object.h"

namespace engine {

namespace {
// By instance id: ids are never given twice, so a destroyed object's entry is never read again.
std::unordered_map<int, HideFlags>& Flags() {
    static std::unordered_map<int, HideFlags> flags;
    return flags;
}
}  // namespace

HideFlags GetHideFlags(const Object* obj) {
    if (!obj) return HideFlags::None;
    auto it = Flags().find(obj->GetInstanceID());
    return it == Flags().end() ? HideFlags::None : it->second;
}

void SetHideFlags(const Object* obj, HideFlags flags) {
    if (!obj) return;
    if (flags == HideFlags::None) Flags().erase(obj->GetInstanceID());
    else Flags()[obj->GetInstanceID()] = flags;
}

}  // namespace engine
