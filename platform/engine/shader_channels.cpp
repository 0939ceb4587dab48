/*
 * Holds the flags in one function-local map that the getter reads and the setter overwrites; the
 * header's Add helper combines the two.
 */
#include "platform/engine/shader_channels.h"

#include <unordered_map>

#include "platform/engine/canvas.h"

namespace engine {

namespace {
std::unordered_map<int, int>& Channels() {
    static std::unordered_map<int, int> map;  // canvas instance id → channel flags
    return map;
}
}  // namespace

int GetAdditionalShaderChannels(const Canvas& canvas) {
    // Uses find because operator[] would insert an entry for a canvas that was merely asked about.
    const auto it = Channels().find(canvas.GetInstanceID());
    return it == Channels().end() ? None : it->second;
}

void SetAdditionalShaderChannels(Canvas& canvas, int channels) { Channels()[canvas.GetInstanceID()] = channels; }

}  // namespace engine
