#include "sdk/adapters/localization_configration.h"

#include "launch/launcher.h"

LocalizationConfigration* LocalizationConfigration::Get() {
    static engine::Ref<LocalizationConfigration> taken;
    if (LocalizationConfigration* c = taken.Get()) return c;
    if (!Launcher::Inst) return nullptr;
    LocalizationConfigration* c = Launcher::Inst->GetConfigration<LocalizationConfigration>();
    taken = engine::Ref<LocalizationConfigration>(c);
    return c;
}
