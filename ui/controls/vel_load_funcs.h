// The bootstrap's loading hooks of the UI controls (Main::AddFunc installs them through
// MainServices::addControlFuncs): text by language key, single sprites and atlas sprites through the
// resource manager, raw-image materials and textures, the material creator's shaders and the
// button's click sound.
//
// Every load callback checks, in order: a control that has gone, or a Main that has gone, releases
// the handle and stops; a result for a path the control no longer asks for (a newer request took
// over) is released unseen; a missing asset releases what came with it and completes with none
// (the image stays as it was: a VelImage transparent); otherwise the control's previous handle is
// released, the new one kept and the completion called once.
#pragma once

#include <memory>
#include <string>

#include "platform/engine/asset.h"
#include "platform/engine/object.h"
#include "resource/h_res.h"
#include "ui/controls/vel_image.h"
#include "ui/controls/vel_raw_image.h"

namespace VelLoadFuncs {

void Install();

// The four completions, as the installed hooks call them (public for the tests).
void OnSingleSprite(const engine::Ref<VelImage>& image, const std::string& path, const VelImage::Done& done,
                    std::shared_ptr<engine::Sprite> sprite, std::shared_ptr<ResourceLoad::ResRef> ref);
void OnAtlas(const engine::Ref<VelImage>& image, const std::string& path, const std::string& spriteName, const VelImage::Done& done,
             std::shared_ptr<engine::GameObject> atlas, std::shared_ptr<ResourceLoad::ResRef> ref);
void OnMaterial(const engine::Ref<VelRawImage>& image, const std::string& path, const VelRawImage::MatDone& done,
                std::shared_ptr<engine::Material> material, std::shared_ptr<ResourceLoad::ResRef> ref);
void OnTexture(const engine::Ref<VelRawImage>& image, const std::string& path, const VelRawImage::Done& done,
               std::shared_ptr<engine::Texture2D> texture, std::shared_ptr<ResourceLoad::ResRef> ref);

}  // namespace VelLoadFuncs
