/*
 * Connects the static hooks of the UI controls to the language table, the resource manager, the
 * shaders and the audio manager. Install fills the hooks; a loading hook wraps its control in a
 * Ref, starts the load and hands the result to one of the four completion functions. These first
 * ask Gone whether the result is still wanted, then swap the control's resource handle and show
 * the asset. A handle has one holder at a time: it is either moved into the control or given back
 * through Drop.
 */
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
#include "ui/controls/vel_material_creater.h"
#include "ui/controls/vel_text.h"
#include "ui/controls/vel_text_inc_sprites.h"

namespace VelLoadFuncs {
namespace {

// The caller's pointer is cleared after the release, so a second Drop of the same variable
// releases nothing. An empty pointer is accepted.
void Drop(std::shared_ptr<ResourceLoad::ResRef>& ref) {
    if (ref) ref->Release();
    ref.reset();
}

// A result for a control that has gone, after Main has gone, or for a path the control no longer
// asks for, only gives its handle back.
template <class C>
bool Gone(const engine::Ref<C>& control, bool current, std::shared_ptr<ResourceLoad::ResRef>& ref) {
    // Callers work out `current` before this test runs, so they must check the control for null
    // themselves in that argument. When the result is true the handle is already released and the
    // caller has only to return.
    if (control && Main::Inst && current) return false;
    Drop(ref);
    return true;
}

// Without an application instance there is no shader, which callers receive as null.
std::shared_ptr<engine::Shader> ConstShader(const std::string& name) {
    FrameWork::QNApplication* app = FrameWork::QNApplication::Instance();
    return app ? app->GetConstShader(name) : nullptr;
}

}  // namespace

// An unwanted result ends without calling `done`, while a missing sprite calls it with null, so a
// caller can tell a failed load only from the latter.
void OnSingleSprite(const engine::Ref<VelImage>& image, const std::string& path, const VelImage::Done& done,
                    std::shared_ptr<engine::Sprite> sprite, std::shared_ptr<ResourceLoad::ResRef> ref) {
    if (Gone(image, image && image->IsCurrent(path), ref)) return;
    VelImage* img = image.Get();
    if (!sprite) {
        Drop(ref);
        if (!done.IsNone()) done(nullptr);
        return;
    }
    // ReleaseShown must run before the new handle is stored, so that it acts on the earlier one
    // and not on the one that has just arrived.
    img->ReleaseShown();
    img->mCompleteRef = std::move(ref);
    img->SetSprite(std::move(sprite));
    if (!done.IsNone()) done(img);
}

// The atlas arrives as a prefab whose AtlasData component holds the sprites, so the handle kept is
// that of the whole prefab, and the sprite is picked from it by name.
void OnAtlas(const engine::Ref<VelImage>& image, const std::string& path, const std::string& spriteName, const VelImage::Done& done,
             std::shared_ptr<engine::GameObject> atlas, std::shared_ptr<ResourceLoad::ResRef> ref) {
    if (Gone(image, image && image->IsCurrent(path), ref)) return;
    VelImage* img = image.Get();
    if (!atlas) {
        Drop(ref);
        if (!done.IsNone()) done(nullptr);
        return;
    }
    img->ReleaseShown();
    img->mCompleteRef = std::move(ref);
    if (auto* data = atlas->GetComponent<FrameWork::AtlasData>()) {
        // The atlas is set first because LoadSprite is given only a name.
        img->SetAtlas(data);
        img->LoadSprite(spriteName);
    } else {
        QuarnCore::Log::Error("atlasData is null");
    }
    if (!done.IsNone()) done(img);
}

// Here `done` is called only after a material has been set; a missing one leaves the current
// material and its handle in place.
void OnMaterial(const engine::Ref<VelRawImage>& image, const std::string& path, const VelRawImage::MatDone& done,
                std::shared_ptr<engine::Material> material, std::shared_ptr<ResourceLoad::ResRef> ref) {
    if (Gone(image, image && image->CurrentMaterialPath() == path, ref)) return;
    if (!material) {
        Drop(ref);
        return;
    }
    VelRawImage* img = image.Get();
    // The old handle is released before the assignment, which would otherwise overwrite the
    // pointer without a Release.
    Drop(img->mShowMaterialRef);
    img->mShowMaterialRef = std::move(ref);
    img->SetMaterial(std::move(material));
    if (!done.IsNone()) done();
}

void OnTexture(const engine::Ref<VelRawImage>& image, const std::string& path, const VelRawImage::Done& done,
               std::shared_ptr<engine::Texture2D> texture, std::shared_ptr<ResourceLoad::ResRef> ref) {
    if (Gone(image, image && image->CurrentPath() == path, ref)) return;
    if (!texture) {  // the raw image keeps its old texture and alpha
        Drop(ref);
        return;
    }
    VelRawImage* img = image.Get();
    Drop(img->mShowImageRef);
    img->mShowImageRef = std::move(ref);
    img->SetTexture(std::move(texture));
    // The alpha must be set before `done` runs: VelRawImage::LoadImage passes a completion that
    // applies its target alpha, so a target of 0.5 replaces this 1.
    img->SetAlpha(1);
    if (!done.IsNone()) done(img);
}

// Has to run before controls wake or load. VelText::Awake skips its language text while the hook
// is empty, and VelRawImage::LoadImage returns without a request. The hooks are static, so a
// second call replaces them.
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
        // The load may finish after the image has been destroyed, so the callback holds a Ref,
        // which can be tested, and not the raw pointer. The path is captured as well, to be
        // compared with the one the image wants by then.
        engine::Ref<VelImage> target(image);
        ResourceLoad::ResourceManager::Instance().LoadSprite(
            path, ResourceLoad::Loaded<engine::Sprite>([target, path, done](std::shared_ptr<engine::Sprite> s,
                                                                            std::shared_ptr<ResourceLoad::ResRef> r) {
                OnSingleSprite(target, path, done, std::move(s), std::move(r));
            }));
    };
    VelImage::LoadAtlasVelImage = [](const std::string& path, const std::string& spriteName, VelImage* image,
                                     VelImage::Done done) {
        engine::Ref<VelImage> target(image);
        // The sprite name travels with the callback because the path identifies only the atlas
        // prefab.
        ResourceLoad::ResourceManager::Instance().LoadPrefab(
            path, ResourceLoad::Loaded<engine::GameObject>([target, path, spriteName, done](std::shared_ptr<engine::GameObject> a,
                                                                                            std::shared_ptr<ResourceLoad::ResRef> r) {
                OnAtlas(target, path, spriteName, done, std::move(a), std::move(r));
            }));
    };
    VelRawImage::LoadVelRawImageMat = [](const std::string& path, VelRawImage* image, VelRawImage::MatDone done) {
        engine::Ref<VelRawImage> target(image);
        ResourceLoad::ResourceManager::Instance().LoadMaterial(
            path, ResourceLoad::Loaded<engine::Material>([target, path, done](std::shared_ptr<engine::Material> m,
                                                                              std::shared_ptr<ResourceLoad::ResRef> r) {
                OnMaterial(target, path, done, std::move(m), std::move(r));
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
    // In the editor the hook stays as it is; while it is empty, GetShader asks the engine for the
    // shader by name.
    if (!engine::Application::IsEditor())
        VelMaterialCreater::CustomGetShaderFunc = [](const std::string& name) { return ConstShader(name); };
    VelButton::OnSoundPlay = [](const std::string& path) {
        // Without an audio manager the click is silent.
        if (AudioManager* audio = AudioManager::Instance()) audio->PlaySound(path, {}, 1, nullptr, 1);
    };
}

}  // namespace VelLoadFuncs
