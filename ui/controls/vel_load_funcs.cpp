#include "ui/controls/vel_load_funcs.h"

#include "core/log.h"
#include "core/qn_application.h"
#include "launch/lang.h"
#include "launch/main.h"
#include "media/audio_manager.h"
#include "platform/engine/application.h"
#include "platform/engine/game_object.h"
#include "resource/resource_manager.h"
#include "ui/controls/vel_button.h"
#include "ui/controls/vel_text.h"

namespace VelLoadFuncs {
namespace {

void Drop(std::shared_ptr<ResourceLoad::ResRef>& ref) {
    if (ref) ref->Release();
    ref.reset();
}

// A missing asset, or a result for a control that has gone or after Main has gone, only gives its
// handle back.
template <class C, class A>
bool Gone(const engine::Ref<C>& control, const std::shared_ptr<A>& asset, std::shared_ptr<ResourceLoad::ResRef>& ref) {
    if (asset && control && Main::Inst) return false;
    Drop(ref);
    return true;
}

std::shared_ptr<engine::Shader> ConstShader(const std::string& name) {
    FrameWork::QNApplication* app = FrameWork::QNApplication::Instance();
    return app ? app->GetConstShader(name) : nullptr;
}

}  // namespace

void OnSingleSprite(const engine::Ref<VelImage>& image, const VelImage::Done& done, std::shared_ptr<engine::Sprite> sprite,
                    std::shared_ptr<ResourceLoad::ResRef> ref) {
    if (Gone(image, sprite, ref)) return;
    VelImage* img = image.Get();
    img->Clear(true);
    img->mCompleteRef = std::move(ref);
    img->sprite = std::move(sprite);
    img->spriteName = img->sprite->Name();
    if (!done.IsNone()) done(img);
}

void OnAtlas(const engine::Ref<VelImage>& image, const std::string& spriteName, const VelImage::Done& done,
             std::shared_ptr<engine::GameObject> atlas, std::shared_ptr<ResourceLoad::ResRef> ref) {
    if (Gone(image, atlas, ref)) return;
    VelImage* img = image.Get();
    img->Clear(true);
    img->mCompleteRef = std::move(ref);
    if (auto* data = atlas->GetComponent<FrameWork::AtlasData>()) {
        img->mAtlas = engine::Ref<FrameWork::AtlasData>(data);
        img->LoadSprite(spriteName);
    } else {
        QuarnCore::Log::Error("atlasData is null");
    }
    if (!done.IsNone()) done(img);
}

void OnMaterial(const engine::Ref<VelRawImage>& image, const VelRawImage::MatDone& done,
                std::shared_ptr<engine::Material> material, std::shared_ptr<ResourceLoad::ResRef> ref) {
    if (Gone(image, material, ref)) return;
    VelRawImage* img = image.Get();
    Drop(img->mShowMaterialRef);
    img->mShowMaterialRef = std::move(ref);
    img->material = std::move(material);
    if (!done.IsNone()) done();
}

void OnTexture(const engine::Ref<VelRawImage>& image, const std::string& path, const VelRawImage::Done& done,
               std::shared_ptr<engine::Texture2D> texture, std::shared_ptr<ResourceLoad::ResRef> ref) {
    if (Gone(image, texture, ref)) return;
    VelRawImage* img = image.Get();
    if (img->m_CurrentPath != path) {  // a newer request replaced this one
        Drop(ref);
        return;
    }
    Drop(img->mShowImageRef);
    img->mShowImageRef = std::move(ref);
    img->texture = std::move(texture);
    img->SetAlpha(1);
    if (!done.IsNone()) done(img);
}

void Install() {
    VelText::OnAwake = [](int64_t key, VelText* control) {
        std::string value;
        Lang::TryGetLanguageValue(key, value);
        if (control) control->SetText(std::move(value));
    };
    VelTextIncSprites::OnAwake = [](int64_t key, VelTextIncSprites* control) {
        std::string value;
        Lang::TryGetLanguageValue(key, value);
        if (control) control->SetText(std::move(value));
    };
    VelImage::LoadSingleVelImage = [](const std::string& path, VelImage* image, VelImage::Done done) {
        engine::Ref<VelImage> target(image);
        ResourceLoad::ResourceManager::Instance().LoadSprite(
            path, ResourceLoad::Loaded<engine::Sprite>([target, done](std::shared_ptr<engine::Sprite> s,
                                                                      std::shared_ptr<ResourceLoad::ResRef> r) {
                OnSingleSprite(target, done, std::move(s), std::move(r));
            }));
    };
    VelImage::LoadAtlasVelImage = [](const std::string& path, const std::string& spriteName, VelImage* image,
                                     VelImage::Done done) {
        engine::Ref<VelImage> target(image);
        ResourceLoad::ResourceManager::Instance().LoadPrefab(
            path, ResourceLoad::Loaded<engine::GameObject>([target, spriteName, done](std::shared_ptr<engine::GameObject> a,
                                                                                      std::shared_ptr<ResourceLoad::ResRef> r) {
                OnAtlas(target, spriteName, done, std::move(a), std::move(r));
            }));
    };
    VelRawImage::LoadVelRawImageMat = [](const std::string& path, VelRawImage* image, VelRawImage::MatDone done) {
        engine::Ref<VelRawImage> target(image);
        ResourceLoad::ResourceManager::Instance().LoadMaterial(
            path, ResourceLoad::Loaded<engine::Material>([target, done](std::shared_ptr<engine::Material> m,
                                                                        std::shared_ptr<ResourceLoad::ResRef> r) {
                OnMaterial(target, done, std::move(m), std::move(r));
            }));
    };
    VelRawImage::LoadVelRawImage = [](const std::string& path, VelRawImage* image, VelRawImage::Done done) {
        engine::Ref<VelRawImage> target(image);
        ResourceLoad::ResourceManager::Instance().LoadTexture(
            path, ResourceLoad::Loaded<engine::Texture2D>([target, path, done](std::shared_ptr<engine::Texture2D> t,
                                                                               std::shared_ptr<ResourceLoad::ResRef> r) {
                OnTexture(target, path, done, std::move(t), std::move(r));
            }));
    };
    if (!engine::Application::IsEditor())
        VelMaterialCreater::CustomGetShaderFunc = [](const std::string& name) { return ConstShader(name); };
    VelButton::OnSoundPlay = [](const std::string& path) {
        if (AudioManager* audio = AudioManager::Instance()) audio->PlaySound(path, {}, 1, nullptr, 1);
    };
}

}  // namespace VelLoadFuncs
