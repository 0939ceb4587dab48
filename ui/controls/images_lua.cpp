// The image controls for scripts: loads, grey and black modes, shapes and hit tests of VelImage;
// VelRawImage's loads; VelImageText's text; VelAnimation's playing; GrayManager's greying.
#include "core/lua_conv.h"
#include "platform/engine/physics.h"
#include "platform/engine/transform.h"
#include "platform/lua/lua_bind_list.h"
#include "ui/controls/gray_manager.h"
#include "ui/controls/vel_animation.h"
#include "ui/controls/vel_image.h"
#include "ui/controls/vel_image_text.h"
#include "ui/controls/vel_raw_image.h"

using lua::bind::AcceptsMissing;

// A separate script class holds the enum constants, which are the values the EffectType property
// of VelImage reads and takes.
QN_LUA_CLASS(VelImageEType, VelImage::EType, "VelImage.EType") {
    b.Const("Normal", VelImage::EType::Normal).Const("Circle", VelImage::EType::Circle).Const("Annulus", VelImage::EType::Annulus);
}

// LoadAtlasSprite and LoadSingleSprite are each registered twice under one name, without and with
// a Done callback. A member function pointer has one fixed signature, so each argument count needs
// its own lambda. Keep the argument order of such a pair the same, with the callback last.
QN_LUA_CLASS(VelImage, VelImage, "VelImage") {
    // The base named here is Behaviour rather than Graphic, which is why color and raycastTarget
    // are listed on this class itself. IsGray and IsBlack have a getter only; scripts change those
    // states through SetGray and SetBlack.
    b.Base<engine::Behaviour>()
        QN_LUA_STATIC_FIELDS(VelImage, LoadAtlasVelImage, LoadSingleVelImage)
        .Method("LoadSprite", &VelImage::LoadSprite)
        .Method("LoadAtlasSprite", [](VelImage& i, const std::string& path, const std::string& spName, float alpha) {
            i.LoadAtlasSprite(path, spName, alpha);
        })
        .Method("LoadAtlasSprite", [](VelImage& i, const std::string& path, const std::string& spName, float alpha,
                                      VelImage::Done done) { i.LoadAtlasSprite(path, spName, alpha, std::move(done)); })
        .Method("LoadSingleSprite", [](VelImage& i, const std::string& path, float alpha) { i.LoadSingleSprite(path, alpha); })
        .Method("LoadSingleSprite", [](VelImage& i, const std::string& path, float alpha, VelImage::Done done) {
            // `done` is the lambda's own copy and is not used again, so it is moved on instead of
            // copied.
            i.LoadSingleSprite(path, alpha, std::move(done));
        })
        QN_LUA_METHODS(VelImage, SetGray, SetBlack)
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
        QN_LUA_FIELDS(VelImage, RectOffset, IsFlipX, IsFlipY, CanRaycast, mCompleteRef, FillPercent, Thickness,
            Segements);
}

// The four LoadImage forms grow by one argument at a time: path, done, material, alpha. A script
// that wants a material must therefore fill the callback's place too, and one that wants an alpha
// must also give the material.
QN_LUA_CLASS(VelRawImage, VelRawImage, "VelRawImage") {
    // CurrentPath can be written as well as read, while IsGray has no setter and follows SetGray.
    // The getters written as lambdas deduce a plain value as their return type, so a string
    // returned by reference is copied before the binding layer gets it.
    b.Base<engine::Behaviour>()
        QN_LUA_STATIC_FIELDS(VelRawImage, LoadVelRawImage, LoadVelRawImageMat)
        .Method("LoadImage", [](VelRawImage& i, const std::string& path) { i.LoadImage(path); })
        .Method("LoadImage", [](VelRawImage& i, const std::string& path, VelRawImage::Done done) { i.LoadImage(path, std::move(done)); })
        .Method("LoadImage", [](VelRawImage& i, const std::string& path, VelRawImage::Done done, const std::string& mat) {
            // Alpha is not passed here, so LoadImage itself decides it; the next form hands it
            // over explicitly.
            i.LoadImage(path, std::move(done), mat);
        })
        .Method("LoadImage", [](VelRawImage& i, const std::string& path, VelRawImage::Done done, const std::string& mat, float alpha) {
            i.LoadImage(path, std::move(done), mat, alpha);
        })
        .Method("SetGray", &VelRawImage::SetGray)
        .Property("CurrentPath", [](VelRawImage& i) { return i.CurrentPath(); }, &VelRawImage::SetCurrentPath)
        .Property("IsGray", [](VelRawImage& i) { return i.IsGray(); })
        .Property("Alpha", &VelRawImage::Alpha, &VelRawImage::SetAlpha)
        QN_LUA_FIELDS(VelRawImage, mShowImageRef, mShowMaterialRef);
}

// The text property pairs a lambda getter, which returns the string by value, with the member
// set_text, so a write from a script runs the control's own setter instead of storing into a
// field.
QN_LUA_CLASS(VelImageText, VelImageText, "VelImageText") {
    b.Base<engine::Behaviour>()
        .Property("text", [](VelImageText& t) { return t.text(); }, &VelImageText::set_text)
        QN_LUA_FIELDS(VelImageText, root, textObj, imgObj);
}

// FPS, Loop and AutoPlay are plain fields that scripts may write. IsPlaying, Foward and mCurFrame
// are bound read-only, so a script changes them only through calls such as Play, PlayReverse or
// Stop.
QN_LUA_CLASS(VelAnimation, VelAnimation, "VelAnimation") {
    b.Base<engine::Behaviour>()
        QN_LUA_METHODS(VelAnimation, Play, PlayReverse, Pause, Resume, Stop, Rewind, SetSprite)
        .Method("ResetSprite", AcceptsMissing([](VelAnimation& a, FrameWork::AtlasData* atlas) { a.ResetSprite(atlas); }))
        .Property("FrameCount", &VelAnimation::FrameCount)
        QN_LUA_FIELDS(VelAnimation, FPS, Loop, AutoPlay)
        QN_LUA_READONLY_FIELDS(VelAnimation, IsPlaying, Foward, mCurFrame);
}

// Scripts reach the greying by transform only; the SetGray overload for a single graphic, the text
// and outline calls and the tables are not bound.
QN_LUA_CLASS(GrayManager, GrayManager, "GrayManager") {
    // The three entries wrapped in AcceptsMissing take a transform, and their C++ side copes with
    // null: the two greying calls return at once, and RemoveMateril looks up key 0.
    b.Static()
        .StaticMethod("SetGaryWithAllChildren", AcceptsMissing(&GrayManager::SetGaryWithAllChildren))
        .StaticMethod("SetChildGrayLoop", AcceptsMissing(&GrayManager::SetChildGrayLoop))
        .StaticMethod("RemoveMateril", AcceptsMissing(&GrayManager::RemoveMateril))
        QN_LUA_STATIC_METHODS(GrayManager, ClearDictionary, Init);
}
