// The scene's own light records. CustomLightInfo: a point or directional light whose intensity may
// follow a curve; when enabled it takes over an engine light on its object and registers with the
// custom-light manager, which packs the records into global shader properties each frame.
// CustomGILight: the fake global-illumination colours and their keywords.
#pragma once

#include "platform/engine/component.h"
#include "platform/engine/curve.h"
#include "platform/engine/render_settings.h"
#include "platform/engine/value_types.h"

namespace FrameWork::Graphic::CustomLight {

class CustomLightInfo : public engine::Behaviour {
public:
    bool isAutoCurve = false;  // the intensity follows animationCurve until the curve ends
    engine::AnimationCurve animationCurve = engine::AnimationCurve::Linear(0, 0, 1, 1);
    float costTime = 1;   // the time of the curve's last key (set on enable)
    float deltaTime = 0;  // the running curve time
    bool IsExcludeRole = false;
    bool IsAutoAngle = true;           // the director turns the light with the main camera
    bool IsDialogueAutoAngle = false;  // the director turns it by the dialogue angles; the pack's dialogue flag
    engine::Light::Type lightType = engine::Light::Type::Directional;  // anything else is a point light
    engine::Color lightColor = engine::Color::White();
    engine::Color ambientColor = engine::Color::White();
    float intensity = 1;
    float range = 1;
    float distanceDecay = 0.1f;
    // Editor drawing settings (kept with the record; nothing draws here).
    float scaleFactor = 0;
    int CircleLineCount = 200;
    int lineCount = 13;
    float circleRange = 0.03f;
    float lineLength = 0.17f;
    float SpotAngle = 1;  // radians
    engine::Color lineColor = engine::Color::White();

    bool IsDirectional() const { return lightType == engine::Light::Type::Directional; }

    // While isAutoCurve: intensity = the curve at deltaTime, then deltaTime grows by the frame
    // time; past costTime it returns to 0 and isAutoCurve ends.
    void CalculateCurve();

    // Disables the record, gets or adds an engine light on its object with the record's type,
    // colour, intensity and range, and destroys the record (at the end of the frame).
    static void Convert2EngineLight(CustomLightInfo* record);

protected:
    void OnEnable() override;
    void OnDisable() override;
};

class CustomGILight : public engine::Behaviour {
public:
    engine::Color fakeGlobalSceneLightColor = engine::Color::White();
    float fakeGlobalSceneLightIntesity = 1;
    engine::Color fakeGlobalRoleLightColor = engine::Color::White();
    float fakeGlobalRoleLightColorIntesity = 1;
    float fakeGlobalRoleSaturation = 1;

    // Pushes the five fields into their globals.
    void SetGlobalParams();

protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace FrameWork::Graphic::CustomLight
