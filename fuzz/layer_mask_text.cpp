// Layer-mask texts from scripts and records, read by GraphicsCamUtility::ParseLayerStrToCullingMask.
// Any text gives a mask (never a shift by a negative or too large count): 0 for "" and "nothing",
// every bit for "all" and "everything" (in any ASCII case), else the OR of one bit a part between
// bars, that part's layer number taken modulo 32 (no layer: bit 31). The first byte names some
// layers with parts of the rest, so that known and unknown names both occur.
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/fuzz_support.h"
#include "graphics/camera/graphics_manager.h"
#include "platform/engine/layer_mask.h"

namespace {

std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// The mask the text should give, worked out part by part.
std::uint32_t Expected(const std::string& text) {
    const std::string low = Lower(text);
    if (text.empty() || low == "nothing") return 0;
    if (low == "all" || low == "everything") return 0xFFFFFFFFu;
    std::uint32_t mask = 0;
    std::size_t start = 0;
    for (;;) {
        const std::size_t bar = text.find('|', start);
        const std::string part = text.substr(start, bar == std::string::npos ? std::string::npos : bar - start);
        const int layer = engine::LayerMask::NameToLayer(part);
        if (layer < -1 || layer > 31) fuzzing::Mismatch("a layer number (out of -1..31)", part, std::to_string(layer));
        mask |= std::uint32_t{1} << (layer < 0 ? 31 : layer);
        if (bar == std::string::npos) break;
        start = bar + 1;
    }
    return mask;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::Quiet();
    engine::LayerMask::Reset();
    if (size == 0) return 0;
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    // Name up to three layers after the first parts of the text.
    const int names = data[0] % 4;
    std::size_t start = 0;
    for (int i = 0; i < names && start <= text.size(); ++i) {
        const std::size_t bar = text.find('|', start);
        const std::string part = text.substr(start, bar == std::string::npos ? std::string::npos : bar - start);
        engine::LayerMask::SetLayerName(8 + ((data[0] >> 2) + i) % 24, part);
        if (bar == std::string::npos) break;
        start = bar + 1;
    }
    const int got = FrameWork::Graphic::GraphicsCamUtility::ParseLayerStrToCullingMask(text);
    const std::uint32_t want = Expected(text);
    if (static_cast<std::uint32_t>(got) != want)
        fuzzing::Mismatch("a layer mask (differs from its parts)", text, std::to_string(got) + " != " + std::to_string(want));
    return 0;
}
