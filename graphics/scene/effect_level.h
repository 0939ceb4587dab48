// EffectLevel: the process-wide effect quality flag that the quality tiers set and effect variants
// read.
#pragma once

namespace FrameWork::Graphic {

class EffectLevel {
public:
    // True for the upper effect quality levels; starts true.
    static inline bool S_IsHigh = true;
};

}  // namespace FrameWork::Graphic

using FrameWork::Graphic::EffectLevel;
