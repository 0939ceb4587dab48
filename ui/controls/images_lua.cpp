// The image controls for scripts: loads, grey and black modes, shapes and hit tests of VelImage;
// VelRawImage's loads; VelImageText's text; VelAnimation's playing; GrayManager's greying.
#include "core/lua_conv.h"
#include "platform/engine/physics.h"
#include "platform/engine/transform.h"
#include "ui/controls/gray_manager.h"
#include "ui/controls/vel_animation.h"
#include "ui/controls/vel_image.h"
#include "ui/controls/vel_image_text.h"
#include "ui/controls/vel_raw_image.h"

using lua::bind::AcceptsMissing;

QN_LUA_CLASS(VelImageEType, VelImage::EType, "VelImage.EType") {
    b.Const("Normal", VelImage::EType::Normal).Const("Circle", VelImage::EType::Circle).Const("Annulus", VelImage::EType::Annulus);
}

QN_LUA_CLASS(VelImage, VelImage, "VelImage") {
    b.Base<engine::Behaviour>()
        .StaticField("LoadAtlasVelImage", &VelImage::LoadAtlasVelImage)
        .StaticField("LoadSingleVelImage", &VelImage::LoadSingleVelImage)
        .Method("LoadSprite", &VelImage::LoadSprite)
        .Method("LoadAtlasSprite", [](VelImage& i, const std::string& path, const std::string& spName, float alpha) {
            i.LoadAtlasSprite(path, spName, alpha);
        })
        .Method("LoadAtlasSprite", [](VelImage& i, const std::string& path, const std::string& spName, float alpha,
                                      VelImage::Done done) { i.LoadAtlasSprite(path, spName, alpha, std::move(done)); })
        .Method("LoadSingleSprite", [](VelImage& i, const std::string& path, float alpha) { i.LoadSingleSprite(path, alpha); })
        .Method("LoadSingleSprite", [](VelImage& i, const std::string& path, float alpha, VelImage::Done done) {
            i.LoadSingleSprite(path, alpha, std::move(done));
        })
        .Method("SetGray", &VelImage::SetGray)
        .Method("SetBlack", &VelImage::SetBlack)
        .Method("setCollider", AcceptsMissing(&VelImage::setCollider))
        .Method("IsRaycastLocationValid",
                AcceptsMissing([](VelImage& i, engine::Vector2 sp, engine::Camera* cam) { return i.IsRaycastLocationValid(sp, cam); }))
        .Method("Clear", &VelImage::Clear)
        .Method("SetNativeSize", [](VelImage& i) { i.SetNativeSize(); })
        .Property("Atlas", &VelImage::Atlas, &VelImage::SetAtlas)
        .Property("SpriteName", [](VelImage& i) { return i.SpriteName(); },
                  [](VelImage& i, const std::string& n) { i.SetSpriteName(n); })
        .Property("Alpha", &VelImage::Alpha, &VelImage::SetAlpha)
        .Property("IsGray", [](VelImage& i) { return i.IsGray(); })
        .Property("IsBlack", &VelImage::IsBlack)
        .Property("EffectType", &VelImage::EffectType, &VelImage::SetEffectType)
        .Property("color", &VelImage::GetColor, &VelImage::SetColor)
        .Property("raycastTarget", &VelImage::RaycastTarget, &VelImage::SetRaycastTarget)
        .Field("RectOffset", &VelImage::RectOffset)
        .Field("IsFlipX", &VelImage::IsFlipX)
        .Field("IsFlipY", &VelImage::IsFlipY)
        .Field("CanRaycast", &VelImage::CanRaycast)
        .Field("mCompleteRef", &VelImage::mCompleteRef)
        .Field("FillPercent", &VelImage::FillPercent)
        .Field("Thickness", &VelImage::Thickness)
        .Field("Segements", &VelImage::Segements);
}

QN_LUA_CLASS(VelRawImage, VelRawImage, "VelRawImage") {
    b.Base<engine::Behaviour>()
        .StaticField("LoadVelRawImage", &VelRawImage::LoadVelRawImage)
        .StaticField("LoadVelRawImageMat", &VelRawImage::LoadVelRawImageMat)
        .Method("LoadImage", [](VelRawImage& i, const std::string& path) { i.LoadImage(path); })
        .Method("LoadImage", [](VelRawImage& i, const std::string& path, VelRawImage::Done done) { i.LoadImage(path, std::move(done)); })
        .Method("LoadImage", [](VelRawImage& i, const std::string& path, VelRawImage::Done done, const std::string& mat) {
            i.LoadImage(path, std::move(done), mat);
        })
        .Method("LoadImage", [](VelRawImage& i, const std::string& path, VelRawImage::Done done, const std::string& mat, float alpha) {
            i.LoadImage(path, std::move(done), mat, alpha);
        })
        .Method("SetGray", &VelRawImage::SetGray)
        .Property("CurrentPath", [](VelRawImage& i) { return i.CurrentPath(); }, &VelRawImage::SetCurrentPath)
        .Property("IsGray", [](VelRawImage& i) { return i.IsGray(); })
        .Property("Alpha", &VelRawImage::Alpha, &VelRawImage::SetAlpha)
        .Field("mShowImageRef", &VelRawImage::mShowImageRef)
        .Field("mShowMaterialRef", &VelRawImage::mShowMaterialRef);
}

QN_LUA_CLASS(VelImageText, VelImageText, "VelImageText") {
    b.Base<engine::Behaviour>()
        .Property("text", [](VelImageText& t) { return t.text(); }, &VelImageText::set_text)
        .Field("root", &VelImageText::root)
        .Field("textObj", &VelImageText::textObj)
        .Field("imgObj", &VelImageText::imgObj);
}

QN_LUA_CLASS(VelAnimation, VelAnimation, "VelAnimation") {
    b.Base<engine::Behaviour>()
        .Method("Play", &VelAnimation::Play)
        .Method("PlayReverse", &VelAnimation::PlayReverse)
        .Method("Pause", &VelAnimation::Pause)
        .Method("Resume", &VelAnimation::Resume)
        .Method("Stop", &VelAnimation::Stop)
        .Method("Rewind", &VelAnimation::Rewind)
        .Method("SetSprite", &VelAnimation::SetSprite)
        .Method("ResetSprite", AcceptsMissing([](VelAnimation& a, FrameWork::AtlasData* atlas) { a.ResetSprite(atlas); }))
        .Property("FrameCount", &VelAnimation::FrameCount)
        .Field("FPS", &VelAnimation::FPS)
        .Field("Loop", &VelAnimation::Loop)
        .Field("AutoPlay", &VelAnimation::AutoPlay)
        .ReadOnlyField("IsPlaying", &VelAnimation::IsPlaying)
        .ReadOnlyField("Foward", &VelAnimation::Foward)
        .ReadOnlyField("mCurFrame", &VelAnimation::mCurFrame);
}

QN_LUA_CLASS(GrayManager, GrayManager, "GrayManager") {
    b.Static()
        .StaticMethod("SetGaryWithAllChildren", AcceptsMissing(&GrayManager::SetGaryWithAllChildren))
        .StaticMethod("SetChildGrayLoop", AcceptsMissing(&GrayManager::SetChildGrayLoop))
        .StaticMethod("RemoveMateril", AcceptsMissing(&GrayManager::RemoveMateril))
        .StaticMethod("ClearDictionary", &GrayManager::ClearDictionary)
        .StaticMethod("Init", &GrayManager::Init);
}
