// The template readers of the cut-scene components. Damaged fields refuse the component.
//   "CinemaClip":   {"PlayOnAssetLoaded": bool, "animation": <clip description>}; with an animation the
//                   root also gets an animator playing it (one state "Play", the clip named "<object
//                   name>"), so that its events and field curves reach the clip.
//   "CinemaObject", "CinemaCharacter", "CinemaEffect", "CinemaDynamicMountPoint":
//                   {"sid", "path", "unloadOnDisable", "scale"} and for a character {"kind": 0|1|2,
//                   "command", "speed", "behaviourIDs": [5 numbers], "useCrossFade": [5 bools],
//                   "crossFadeDuration": [5 numbers], "stateSets": [[names] × up to 5]}, an effect
//                   {"speed"}, a mount point {"findingTimes", "syncPosition", "syncRotation",
//                   "syncOnUpdate", "syncOnLateUpdate", "root": the name of a scene object}.
//   "CinemaLongtao", "CinemaRoleRenderqueue", "CinemaRoleRock" {"value"}.
#pragma once

void RegisterCinemaTemplateComponents();
