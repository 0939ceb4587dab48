// MainServices: what Main needs of the floors above it (the SDK relay, the UI controls, audio,
// video, the common effects). Each layer fills its members from its own *_hooks.cpp file; Main
// skips a member left empty (the client links them all, a test only what it needs).
#pragma once

#include <functional>
#include <string>

struct MainServices {
    // ---- the SDK relay (sdk/) ----
    // Its hot-update root and remote resource address ("" without a relay).
    std::function<std::string()> sdkUpdateResRoot;
    std::function<std::string()> sdkGameResUrl;
    // The SDK's exit (or its exit dialog).
    std::function<void()> exitGame;

    // ---- the UI controls (ui/controls/) ----
    // Installs Main's loading hooks of the controls (text language keys, image, atlas, raw-image
    // material and texture loads, the material creator's shaders, the button's click sound).
    std::function<void()> addControlFuncs;

    // ---- audio and video (media/) ----
    // Makes the audio manager singleton.
    std::function<void()> createAudioManager;
    // The audio manager's music and sound volumes.
    std::function<void(float music, float sound)> setAudioVolumes;
    // The video manager singleton's CreatePrefab() and Dispose().
    std::function<void()> createVideoPrefab;
    std::function<void()> disposeVideo;
    // GameAudioManager::Inst()->Init().
    std::function<void()> initGameAudio;

    // ---- effects (graphics/scene/) ----
    // CommonEffect::Instance()->Init() and ->Dispose().
    std::function<void()> initCommonEffect;
    std::function<void()> disposeCommonEffect;
};
