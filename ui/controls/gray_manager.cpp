/*
 * Greying stores a graphic's current look in a static table, and restoring takes it out again.
 * SetChildGrayLoop passes the image controls of one object to SetGray, where the presence of a
 * material record serves as the grey flag. Text and outline calls first sweep the colour table,
 * then record and replace a colour through RecordColor, or put it back through TakeColor. The grey
 * material is created on demand: DefGrayMaterial calls Init, whose callback fills the shared
 * pointer.
 */
#include "ui/controls/gray_manager.h"

#include "launch/common_model.h"
#include "platform/engine/asset.h"
#include "platform/engine/console.h"
#include "platform/engine/game_object.h"
#include "platform/engine/mesh_effects.h"
#include "platform/engine/sprite_atlas.h"
#include "platform/engine/ui_controls.h"
#include "ui/controls/vel_image.h"
#include "ui/controls/vel_raw_image.h"
#include "ui/controls/vel_text.h"
#include "ui/controls/vel_text_inc_sprites.h"

namespace {

constexpr const char* kDefaultFontShader = "UI/Default Font";
constexpr const char* kNoFontMaterial = "VelButtom.setGray :: can not find the Shader<Custom/Fonts/Default Font>";

// Null maps to 0, so RemoveMateril and IsRecorded need no null check of their own.
int KeyOf(const engine::Transform* t) { return t ? t->GetInstanceID() : 0; }

// Records the colour of `owner` once, before its first greying.
void RecordColor(engine::Object* owner, engine::Color color) {
    // try_emplace leaves an existing entry alone. A text of colour (1, 0, 0, 0.5) turns (1, 1, 1,
    // 0.5) when greyed; greying it again must not record that white, or the red would be lost.
    GrayManager::OldColorsForGray.try_emplace(owner->GetInstanceID(), GrayManager::OldColor{engine::Ref<engine::Object>(owner), color});
}

// The recorded colour of `owner`, dropped from the table; false when none is recorded.
bool TakeColor(const engine::Object* owner, engine::Color& out) {
    auto it = GrayManager::OldColorsForGray.find(owner->GetInstanceID());
    if (it == GrayManager::OldColorsForGray.end()) return false;
    // The colour is copied out before erase, which ends the life of the entry. With the entry
    // gone, a second restore returns false and leaves the colour as it is.
    out = it->second.color;
    GrayManager::OldColorsForGray.erase(it);
    return true;
}

engine::Color WhiteKeepingAlpha(engine::Color c) { return {1, 1, 1, c.a}; }

// Text-like graphics: record, whiten; or restore.
void WhitenOrRestore(engine::Graphic* text, bool isGray) {
    if (isGray) {
        RecordColor(text, text->GetColor());
        text->SetColor(WhiteKeepingAlpha(text->GetColor()));
        return;
    }
    engine::Color old;
    if (TakeColor(text, old)) text->SetColor(old);
}

bool UsesDefaultFont(const engine::Graphic* text) {
    std::shared_ptr<engine::Material> m = text->material();
    return m && m->shaderName == kDefaultFontShader;
}

}  // namespace

void GrayManager::SetGaryWithAllChildren(engine::Transform* trans, bool bGray) { SetChildGrayLoop(trans, bGray); }

void GrayManager::SetChildGrayLoop(engine::Transform* t, bool isGray) {
    if (!t || t->IsDestroyed()) return;
    engine::GameObject* go = t->GetGameObject();
    if (!go) return;
    if (auto* raw = go->GetComponent<VelRawImage>()) SetGray(raw, isGray);
    if (auto* img = go->GetComponent<VelImage>()) SetGray(img, isGray);
}

void GrayManager::SetGray(engine::Graphic* image, bool isGray) {
    if (!image || image->IsDestroyed()) return;
    const int key = KeyOf(image->GetTransform());
    auto it = OldMaterialsForGray.find(key);
    const bool recorded = it != OldMaterialsForGray.end();
    // Covers both repeats at once: greying an image already recorded, and restoring one without a
    // record. Past this line, grey means no record exists and restore means `it` is valid.
    if (recorded == isGray) return;
    if (isGray) {
        // Must come before SetMaterial, since afterwards image->material() would no longer give
        // the original. The entry is made even when that material is null, because the key alone
        // marks the image as grey.
        OldMaterialsForGray.emplace(key, image->material());
        image->SetMaterial(DefGrayMaterial());
        image->SetMaterialDirty();
        return;
    }
    image->SetMaterial(it->second);
    image->SetMaterialDirty();
    // Erased last, as `it` supplies the material two lines up. Nothing may remove this record in
    // between, or the iterator would dangle.
    OldMaterialsForGray.erase(it);
}

void GrayManager::ProcessTextSetGray(engine::Text* text, bool isGray) {
    // Runs before the null check, so even a call with a null or destroyed text sweeps the table.
    ClearDictionary();
    if (!text || text->IsDestroyed()) return;
    if (isGray && UsesDefaultFont(text)) {
        std::shared_ptr<engine::Material> font = DefFontMaterial();
        // Returning here leaves no colour record, so a later restore of this text finds nothing
        // and keeps its colour.
        if (!font) {
            engine::Console::LogWarning(kNoFontMaterial);
            return;
        }
        text->SetMaterial(std::move(font));
    }
    WhitenOrRestore(text, isGray);
}

void GrayManager::ProcessTextSetGray(VelTextIncSprites* text, bool isGray) {
    ClearDictionary();
    if (!text || text->IsDestroyed()) return;
    if (isGray) {
        // Tested only when greying: a restore depends on the colour record alone, whatever
        // material the text has by then.
        if (!UsesDefaultFont(text)) return;
        std::shared_ptr<engine::Material> font = DefFontMaterial();
        if (!font) {
            engine::Console::LogWarning(kNoFontMaterial);
            return;
        }
        text->SetMaterial(std::move(font));
    }
    WhitenOrRestore(text, isGray);
}

void GrayManager::ProcessOutlineSetGray(engine::Outline* outline, bool isGray) {
    ClearDictionary();
    if (!outline || outline->IsDestroyed()) return;
    if (isGray) {
        const engine::Color c = outline->effectColor();
        // The key is the outline's own id, not its object's, so an outline and a text on the same
        // object keep separate colours in the one table.
        RecordColor(outline, c);
        outline->SetEffectColor({0.02f, 0.02f, 0.02f, c.a});
        return;
    }
    engine::Color old;
    if (TakeColor(outline, old)) outline->SetEffectColor(old);
}

// Only the record goes; the graphic's material is not touched, and from then on it counts as not
// grey.
void GrayManager::RemoveMateril(engine::Transform* t) { OldMaterialsForGray.erase(KeyOf(t)); }

bool GrayManager::IsRecorded(const engine::Transform* t) { return OldMaterialsForGray.count(KeyOf(t)) != 0; }

void GrayManager::ClearDictionary() {
    std::erase_if(OldColorsForGray, [](const auto& entry) { return entry.second.owner.IsMissing(); });
}

void GrayManager::Init() {
    // Tests the pointer only, so a material that was destroyed but is still held would block a new
    // one; DefGrayMaterial resets it first for that reason.
    if (_DefGrayMaterial) return;
    ShaderModel::Inst()->CreateMaterial("gray", "UI/Gray",
                                        QuarnCore::CallBack<std::shared_ptr<engine::Material>>([](std::shared_ptr<engine::Material> m) {
                                            if (!m) return;
                                            // The tint is set before the pointer is published, so
                                            // DefGrayMaterial never hands out an untinted material
                                            // from here.
                                            engine::SetMaterialColor(*m, "_GrayTint", {0.299f, 0.587f, 0.114f, 0.4f});
                                            _DefGrayMaterial = std::move(m);
                                        }));
}

std::shared_ptr<engine::Material> GrayManager::DefFontMaterial() {
    if (!_DefFontMaterial) Init();
    return _DefFontMaterial;
}

std::shared_ptr<engine::Material> GrayManager::DefImageMaterial() {
    if (!_DefImageMaterial) Init();
    return _DefImageMaterial;
}

std::shared_ptr<engine::Material> GrayManager::DefGrayMaterial() {
    if (!_DefGrayMaterial || _DefGrayMaterial->IsDestroyed()) {
        _DefGrayMaterial.reset();
        Init();
    }
    // Still null if the callback in Init has not run by now or received no material.
    return _DefGrayMaterial;
}

// Nothing is restored: graphics that are grey at this point keep their look, and a later restore
// finds no record for them.
void GrayManager::Reset() {
    OldColorsForGray.clear();
    OldMaterialsForGray.clear();
    _DefFontMaterial.reset();
    _DefImageMaterial.reset();
    _DefGrayMaterial.reset();
}
