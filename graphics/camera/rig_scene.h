// Registers the scene-file and template readers of the follow, orbital and composer stages.
#pragma once

namespace FrameWork::Graphic {

void RegisterRigStageReaders();

}  // namespace FrameWork::Graphic
