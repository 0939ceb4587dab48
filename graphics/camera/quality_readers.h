// Template readers of the quality tiers, mirrors and water, blur, billboards and projected-shadow
// set-up (registered with the director's, GraphicsManagerLuncher::RegisterTemplateComponents).
#pragma once

namespace FrameWork::Graphic {

void RegisterQualityTemplateComponents();

}  // namespace FrameWork::Graphic
