// GraphicsCamUtility's layer-mask functions over the engine's table of layer names.
#include <cstdint>

#include "graphics/camera/graphics_manager.h"
#include "platform/engine/layer_mask.h"

namespace FrameWork::Graphic {
namespace {

// Only the first argument is folded to lower case, so the second must already be lower case.
bool EqualsLowerAscii(std::string_view text, std::string_view lower) {
    if (text.size() != lower.size()) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != lower[i]) return false;
    }
    return true;
}

// The bit of a layer name: its layer number taken modulo 32 into 0..31 (no layer, −1, is bit 31).
std::uint32_t LayerBit(std::string_view name) {
    const int layer = engine::LayerMask::NameToLayer(name);
    // The remainder of a negative number is negative in C++, so 32 is added before the second
    // modulo: -1 becomes 31 and 35 becomes 3. A shift outside 0 to 31 would be undefined.
    const int shift = ((layer % 32) + 32) % 32;
    return std::uint32_t{1} << shift;
}

}  // namespace

std::vector<std::string> GraphicsCamUtility::GetMaskDisplayOption() {
    std::vector<std::string> names;
    names.reserve(engine::LayerMask::kLayerCount);
    // Unnamed layers stay in the list, so a position in it equals the layer number.
    for (int i = 0; i < engine::LayerMask::kLayerCount; ++i) names.push_back(engine::LayerMask::LayerToName(i));
    return names;
}

std::vector<std::string> GraphicsCamUtility::GetMaskDisplayOption(std::vector<int>& indexs) {
    std::vector<std::string> names;
    indexs.clear();
    for (int i = 0; i < engine::LayerMask::kLayerCount; ++i) {
        std::string n = engine::LayerMask::LayerToName(i);
        if (n.empty()) continue;
        names.push_back(std::move(n));
        // Kept in step with the names, so indexs[k] is the layer number of names[k] although
        // unnamed layers are skipped.
        indexs.push_back(i);
    }
    return names;
}

// The keywords count only as the whole text. Otherwise each piece between bars is looked up
// exactly as written, spaces included: two names on layers 3 and 5 give 8 | 32 = 40.
int GraphicsCamUtility::ParseLayerStrToCullingMask(std::string_view text) {
    if (text.empty() || EqualsLowerAscii(text, "nothing")) return 0;
    if (EqualsLowerAscii(text, "all") || EqualsLowerAscii(text, "everything")) return -1;
    std::uint32_t mask = 0;
    std::size_t start = 0;
    for (;;) {
        const std::size_t bar = text.find('|', start);
        mask |= LayerBit(text.substr(start, bar == std::string_view::npos ? std::string_view::npos : bar - start));
        if (bar == std::string_view::npos) break;
        start = bar + 1;
    }
    return static_cast<int>(mask);
}

}  // namespace FrameWork::Graphic
