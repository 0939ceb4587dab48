#include "config/config_level_var.h"

namespace QuarnCore {

double ConfigLevelVar::GetValue(const VaryingExtensionPtr& ex) const {
    long a = 0;
    if (auto* level = dynamic_cast<const LevelVaryingExtension*>(ex.get())) {
        // An extension without levels counts as the default one.
        if (!level->Lv.empty()) {
            a = static_cast<long>(level->Lv[0]) - 1;
            if (a < 0) return FirstItem;
        }
    }
    // An empty correction array (possible in the binary form) adds nothing.
    double correction = 0;
    if (!ExtendArray.empty()) {
        size_t i = static_cast<size_t>(a) < ExtendArray.size() ? static_cast<size_t>(a) : ExtendArray.size() - 1;
        correction = ExtendArray[i];
    }
    return FirstItem + Tolerance * static_cast<double>(a) + correction;
}

double ConfigLevelVar::GetValue(int, std::vector<int> lv) const {
    return GetValue(std::make_shared<LevelVaryingExtension>(std::move(lv)));
}

}  // namespace QuarnCore
