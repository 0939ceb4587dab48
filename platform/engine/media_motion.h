// The media and motion stand-ins' shared pieces: the readers of their bundle descriptions and
// template components, and their reset.
#pragma once

#include <nlohmann/json.hpp>

#include "platform/engine/asset.h"
#include "platform/engine/timeline_track.h"

namespace engine {
namespace detail {

// Each reads one description and throws std::runtime_error (or a JSON error) naming what is damaged:
// a wrong type, a number that is not finite, a negative length, an unknown mode.
//   clip:       {"length", "frameRate", "loop", "events": [{"time", "function", "string", "float",
//                "int"}], "curves": [{"component", "field", "keys": [[time, value, in, out], ...]}]}
//   controller: {"clips": [...], "states": [...], "parameters": [{"name", "type": "Float"|"Int"|
//                "Bool"|"Trigger", "default"}], "layers": [{"name", "default", "states": [{"name",
//                "clip", "speed", "behaviours": [...], "transitions": [<transition>]}], "anyState":
//                [<transition>]}]}; <transition> {"to", "conditions": [{"parameter", "mode": "If"|
//                "IfNot"|"Greater"|"Less"|"Equals"|"NotEqual", "threshold"}], "exitTime", "duration"}
//   timeline:   {"duration", "tracks": [{"kind", "name", "muted", "clips": [{"name", "start",
//                "duration", "data": {...}}]}]}
void ReadAnimationClip(const nlohmann::json& j, AnimationClip& out);
void ReadAnimatorController(const nlohmann::json& j, RuntimeAnimatorController& out);
void ReadTimelineAsset(const nlohmann::json& j, TimelineAsset& out);

// The template components "ParticleSystem", "VideoPlayer", "AudioSource", "Rigidbody".
void RegisterMediaTemplateComponents();

// Audio listener, video switches, physics bodies and triggers, input axes, held loads.
void ResetMediaMotion();

}  // namespace detail
}  // namespace engine
