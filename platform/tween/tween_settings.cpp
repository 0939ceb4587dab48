/*
 * Keeps one process-wide settings object in a function-local static; a reference from
 * CreateSettings is good only until ResetSettings frees the object.
 */
#include "platform/tween/tween_settings.h"

#include <memory>

namespace tween {
namespace {
std::unique_ptr<TweenSettings>& Slot() {
    static std::unique_ptr<TweenSettings> settings;
    return settings;
}
}  // namespace

TweenSettings& CreateSettings() {
    auto& s = Slot();
    if (!s) s = std::make_unique<TweenSettings>();
    return *s;
}

TweenSettings* Settings() { return Slot().get(); }

void ResetSettings() { Slot().reset(); }

}  // namespace tween
