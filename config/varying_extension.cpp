/*
 * Gives extensions the value equality and hash that SameExtension compares: one shared default
 * object, and level lists matched element by element.
 */
#include "config/varying_extension.h"

#include <typeinfo>

namespace QuarnCore {
namespace {

// The default extension: no fields, hash 9527, equal to any object.
class DefaultVaryingExtension final : public VaryingExtension {
public:
    bool Equals(const VaryingExtension&) const override { return true; }
    int GetHashCode() const override { return 9527; }
    const char* FullName() const override { return "QuarnCore.VaryingExtension+DefaultVaryingExtension"; }
};

}  // namespace

const VaryingExtensionPtr& VaryingExtension::DefaultEx() {
    static const VaryingExtensionPtr ex = std::make_shared<DefaultVaryingExtension>();
    return ex;
}

bool LevelVaryingExtension::Equals(const VaryingExtension& other) const {
    // Comparing exact classes also makes the cast below valid.
    if (typeid(other) != typeid(*this)) return false;
    return static_cast<const LevelVaryingExtension&>(other).Lv == Lv;
}

int LevelVaryingExtension::GetHashCode() const {
    uint32_t h = 17;
    // Unsigned arithmetic wraps without undefined behaviour. Levels {2, 5} give 17 * 3 + 2 = 53,
    // then 53 * 3 + 5 = 164; no levels give 17.
    for (int v : Lv) h = h * 3u + static_cast<uint32_t>(v);
    return static_cast<int32_t>(h);
}

}  // namespace QuarnCore
