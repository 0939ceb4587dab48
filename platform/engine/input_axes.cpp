// Named input axes, set by tests (Input::SetAxis) and read by the game (Input::GetAxis).
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/screen.h"

namespace engine {

namespace {
std::vector<std::pair<std::string, float>>& Axes() {
    static std::vector<std::pair<std::string, float>> axes;
    return axes;
}
}  // namespace

float Input::GetAxis(std::string_view name) {
    for (const auto& [n, v] : Axes())
        if (n == name) return v;
    return 0;
}

void Input::SetAxis(std::string_view name, float value) {
    if (!std::isfinite(value)) value = 0;
    for (auto& [n, v] : Axes())
        if (n == name) {
            v = value;
            return;
        }
    Axes().emplace_back(std::string(name), value);
}

namespace detail {
void ResetInputAxes() { Axes().clear(); }
}  // namespace detail

}  // namespace engine
