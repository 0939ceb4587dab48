// The tween library's settings: the defaults that every new tween takes. The application root makes
// them once at start-up; the tweens themselves come with the UI and cut-scene code that uses them.
#pragma once

namespace tween {

struct TweenSettings {
    bool defaultAutoKill = true;  // a finished tween is freed unless told otherwise
    float timeScale = 1.0f;       // global speed factor of every tween
};

// Makes the settings object when none exists; later calls return the same one.
TweenSettings& CreateSettings();
// The settings object, or none before CreateSettings.
TweenSettings* Settings();
// Drops the settings object (for tests and a full restart).
void ResetSettings();

}  // namespace tween
