// The engine's table of layer names: 32 layers, each with a name ("" for an unnamed one).
#pragma once

#include <string>
#include <string_view>

namespace engine {

class LayerMask {
public:
    static constexpr int kLayerCount = 32;
    // The layer of that name; -1 (no layer) for a name the table does not hold, or "".
    static int NameToLayer(std::string_view name);
    // The name of layer 0..31; "" for an unnamed layer or a number outside the table.
    static std::string LayerToName(int layer);
    // Names a layer (as a project's settings do); a number outside 0..31 is ignored.
    static void SetLayerName(int layer, std::string name);
    // The engine's built-in names only: 0 "Default", 1 "TransparentFX", 2 "Ignore Raycast",
    // 4 "Water", 5 "UI".
    static void Reset();
};

}  // namespace engine
