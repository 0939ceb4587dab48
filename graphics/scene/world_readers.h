// Template readers of the world scene's components: their value fields from the JSON description
// under the classes' own names (references to other objects are not read). A description whose
// fields are of the wrong kind or out of range is refused, so that the template loads as none.
#pragma once

// Registers "WorldCamera", "WorldCameraControl", "WorldItemControl", "WorldSetting", "LookAtCamera",
// "LookAtTarget", "OrientTowardsTarget", "WorldTouch", "EntranceMono", "AlphaFadeBehaviour",
// "OcclusionCheckCast", "OcclusionCheckTag" and "CameraEnterHideTarget".
void RegisterWorldTemplateComponents();
