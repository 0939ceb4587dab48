// EQualityLevel: the graphics quality levels the quality tiers, mirrors, role rendering and effects
// choose by.
#pragma once

#include <cstdint>

namespace FrameWork::Graphic {

enum class EQualityLevel : int32_t { None = -1, UItra = 0, High = 1, Middle = 2, Low = 3 };

}  // namespace FrameWork::Graphic

using FrameWork::Graphic::EQualityLevel;
