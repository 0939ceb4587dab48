// Registers the scene-file and template readers of the camera paths, the dolly stage, the dolly
// cart, the framing stage and the target group.
#pragma once

namespace FrameWork::Graphic {

void RegisterPathStageReaders();

}  // namespace FrameWork::Graphic
