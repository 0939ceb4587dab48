// VelAnimation: a frame animation on the sprite image of its own object. It steps through
// SpriteFrames at FPS frames per second of scaled time, forward or backward, once or in a loop.
// Frames come from the editor, a sprite-data asset (VelSpritesData), an atlas template
// (AtlasData) or an engine sprite atlas, whose sprites it orders by the number in their names.
//
// Stepping: mDelta gathers the frame's scaled time; only once it is greater than 1 / FPS does the
// index move by one and mDelta start again from 0 (the rest is dropped), so FPS 0 never steps.
// Past an end the index wraps with Loop; without it playing stops and the index stays outside.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/type_of.h"
#include "platform/engine/asset.h"
#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "platform/engine/ui.h"
#include "resource/link/atlas_data.h"

// The frames of an animation as a data asset (settings type "VelSpritesData"):
//   {"AssetPath": <text>, "SpriteFrames": [<sprite description: name, rect, pivot, border>...]}
class VelSpritesData : public engine::ScriptableObject {
public:
    engine::Ref<FrameWork::AtlasData> Atlas;
    std::string AssetPath;
    std::shared_ptr<engine::Texture2D> MainTexture;
    std::optional<std::vector<std::shared_ptr<engine::Sprite>>> SpriteFrames;

    // SpriteFrames becomes a copy of the atlas's sprites (nothing without an atlas or sprites).
    void ResetSprite(FrameWork::AtlasData* atlas);
    void Init() {}
    bool FromJson(const std::string& json) override;
    static void Register();  // the settings type, for bundles and built-in resources
};

class VelAnimation : public engine::Behaviour {
public:
    int FrameCount() const { return SpriteFrames ? static_cast<int>(SpriteFrames->size()) : 0; }

    void Play();         // playing, forward
    void PlayReverse();  // playing, backward
    void Pause();        // not playing
    void Resume();       // playing, direction unchanged
    void Stop();         // index 0, frame 0 shown, not playing
    void Rewind();       // index 0, frame 0 shown, playing forward
    // Shows frame `idx` on ImageSource at the sprite's native size (nothing outside the frames).
    void SetSprite(int idx);
    // Replace the frames: a copy of the data's frames (and its texture) when it has any; a copy of
    // the atlas template's sprites; or the engine atlas's sprites ordered by the number in their names.
    void ResetSprite(VelSpritesData* spriteData);
    void ResetSprite(FrameWork::AtlasData* atlas);
    void ResetSprite(engine::SpriteAtlas* sourceAtlas);

    // The number an engine atlas's sprite name sorts by: its digits 0-9 read as a decimal integer
    // (0 when there are none or they do not fit an int).
    static int NameNumber(const std::string& name);

    engine::Ref<engine::Image> ImageSource;
    int mCurFrame = 0;
    float mDelta = 0;
    std::shared_ptr<engine::SpriteAtlas> SourceAtlas;  // for scripts; not read here
    engine::Ref<FrameWork::AtlasData> Atlas;
    std::string SpriteDataPath;  // a VelSpritesData among the built-in resources
    std::shared_ptr<VelSpritesData> SpritesData;
    std::shared_ptr<engine::Texture2D> MainTexture;
    std::optional<std::vector<std::shared_ptr<engine::Sprite>>> SpriteFrames;
    float FPS = 5;
    bool IsPlaying = false;
    bool Foward = true;
    bool AutoPlay = false;
    bool Loop = false;

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
};

// Scripts add it by type (AddComponentE).
QN_TYPE(VelAnimation, engine::Behaviour)
