// Scene-file and template readers of the scene environment's components: their value fields read
// from the JSON description under the classes' own names (references to other objects are not
// read). A description whose fields are of the wrong kind or out of range is refused, so that the
// template loads as none.
#pragma once

namespace FrameWork::Environment {

// Registers "EnvironmentSetting", "EnvironmentFogSetting", "FilterColorSetting",
// "CustomLightInfo", "CustomGILight", "CustomRoleLight", "FogBetterMgr", "FogBetterSingleControl",
// "EditorAtmosphere", "ReflectionProbeWrap" and "CubeProjector", and the level-of-detail and grass
// readers of lod_grass_readers.h and the effect readers of effect_readers.h (repeating does nothing
// more).
void RegisterSceneTemplateComponents();

}  // namespace FrameWork::Environment
