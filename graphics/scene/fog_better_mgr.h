// FogBetterMgr: the shader-side fog with a distance term, a height term and a scrolling disturbance
// texture, pushed into global shader properties and the global keyword "_FOG_BETTER_ON".
// FogBetterSingleControl: switches the material keyword "_FOG_BETTER_SINGLE_ON" on the shared
// material of its object's mesh, so that materials opt into that fog one by one.
#pragma once

#include <memory>

#include "platform/engine/asset.h"
#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "platform/engine/value_types.h"

class FogBetterMgr : public engine::Behaviour {
public:
    static constexpr const char* _FOG_BETTER_ON = "_FOG_BETTER_ON";
    static constexpr const char* _FOG_BETTER_SINGLE_ON = "_FOG_BETTER_SINGLE_ON";

    bool mRealTimeUpdate = false;  // push again every frame
    bool mEnableFog = false;
    engine::Color mFogDistColor = engine::Color::White();
    engine::Color mFogHeightColor = engine::Color::White();
    std::shared_ptr<engine::Texture2D> mFogDisturbTex;
    float mFogDisturbIntensity = 0.1f;
    float mFogDisturbSpeedX = 0.3f;
    float mFogDisturbSpeedY = 0.8f;
    float mFogDistDensity = 1;
    float mFogDistIntensity = 1;
    float mFogHeightDensity = 1;
    float mFogHeightDistDensity = 0;
    float mFogHeightIntensity = 1;
    float mFogHeightBase = 0;
    float mFogDistOffset = 0;

    // The keyword (on only with mEnableFog), then the two colours, the texture and the ten floats.
    void SetFog();

protected:
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void ResolveIds();
    int idDistColor_ = 0, idHeightColor_ = 0;
    int idFloats_[10] = {};
};

class FogBetterSingleControl : public engine::Behaviour {
public:
    std::shared_ptr<engine::Material> mMaterial;  // the shared material of the object's mesh

    void AddControl();
    void RemoveControl();
    // The fog manager, cached; searched in the scene when none is cached. None: the error
    // "错误！！没有找到FogBetterControl,请添加一个！" is logged for this search.
    static FogBetterMgr* FogMgr();

protected:
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    static inline engine::Ref<FogBetterMgr> mFogMgr;
};
