/*
 * Pushes one manager's fog settings into global shader state and lets single materials opt in by
 * keyword. The manager pushes once in Start and again each frame only while mRealTimeUpdate is
 * set, so without that flag a changed field takes effect at the next SetFog call. The per-object
 * control passes no fog values; it only switches a keyword on a shared material as its object is
 * enabled, disabled or destroyed.
 */
#include "graphics/scene/fog_better_mgr.h"

#include "platform/engine/command_buffer.h"
#include "platform/engine/console.h"
#include "platform/engine/game_object.h"
#include "platform/engine/renderer.h"
#include "platform/engine/renderers.h"

namespace {
// Paired by index with the values array in SetFog, so both lists must change together: index 3 is
// _FogDistDensity here and mFogDistDensity there.
constexpr const char* kFogFloats[10] = {"_FogDisturbIntensity", "_FogDisturbSpeedX", "_FogDisturbSpeedY",
                                        "_FogDistDensity",      "_FogDistIntensity", "_FogHeightDensity",
                                        "_FogHeightDistDensity", "_FogHeightIntensity", "_FogHeightBase",
                                        "_FogDistOffset"};
}  // namespace

void FogBetterMgr::ResolveIds() {
    idDistColor_ = engine::ShaderProperty::PropertyToID("_FogDistColor");
    idHeightColor_ = engine::ShaderProperty::PropertyToID("_FogHeightColor");
    engine::ShaderProperty::PropertyToID("_FogDisturbTex");
    for (int i = 0; i < 10; ++i) idFloats_[i] = engine::ShaderProperty::PropertyToID(kFogFloats[i]);
}

void FogBetterMgr::SetFog() {
    // SetFog is public and may run before Start, so an id still at its initial 0 triggers the
    // lookup here.
    if (idDistColor_ == 0) ResolveIds();
    using engine::ShaderGlobals;
    if (mEnableFog) engine::ShaderKeywords::EnableKeyword(_FOG_BETTER_ON);
    else engine::ShaderKeywords::DisableKeyword(_FOG_BETTER_ON);
    ShaderGlobals::SetGlobalColor(idDistColor_, mFogDistColor);
    ShaderGlobals::SetGlobalColor(idHeightColor_, mFogHeightColor);
    ShaderGlobals::SetGlobalTextureAsset("_FogDisturbTex", mFogDisturbTex);
    const float values[10] = {mFogDisturbIntensity, mFogDisturbSpeedX, mFogDisturbSpeedY,  mFogDistDensity,
                              mFogDistIntensity,    mFogHeightDensity, mFogHeightDistDensity, mFogHeightIntensity,
                              mFogHeightBase,       mFogDistOffset};
    for (int i = 0; i < 10; ++i) ShaderGlobals::SetGlobalFloat(idFloats_[i], values[i]);
}

void FogBetterMgr::Start() {
    ResolveIds();
    SetFog();
}

void FogBetterMgr::Update() {
    if (mRealTimeUpdate) SetFog();
}

void FogBetterMgr::OnDestroy() { engine::ShaderKeywords::DisableKeyword(_FOG_BETTER_ON); }

void FogBetterSingleControl::AddControl() {
    if (mMaterial) mMaterial->EnableKeyword(FogBetterMgr::_FOG_BETTER_SINGLE_ON);
}

void FogBetterSingleControl::RemoveControl() {
    if (mMaterial) mMaterial->DisableKeyword(FogBetterMgr::_FOG_BETTER_SINGLE_ON);
}

FogBetterMgr* FogBetterSingleControl::FogMgr() {
    if (FogBetterMgr* m = mFogMgr.Get()) return m;
    FogBetterMgr* found = engine::FindObjectOfType<FogBetterMgr>();
    if (!found) {
        engine::Console::LogError("错误！！没有找到FogBetterControl,请添加一个！");
        return nullptr;
    }
    mFogMgr = engine::Ref<FogBetterMgr>(found);
    return found;
}

void FogBetterSingleControl::Start() {
    // A missing mesh renderer or an empty material list leaves mMaterial as it was. AddControl
    // does nothing while mMaterial is null, so it is called again below, after the lookup, to
    // cover an earlier OnEnable.
    if (engine::MeshRenderer* r = GetGameObject()->GetComponent<engine::MeshRenderer>(); r && !r->SharedMaterials().empty())
        mMaterial = r->SharedMaterials()[0];
    AddControl();
}

void FogBetterSingleControl::OnEnable() { AddControl(); }
void FogBetterSingleControl::OnDisable() { RemoveControl(); }
void FogBetterSingleControl::OnDestroy() { RemoveControl(); }
