// GrayManager: turns UI graphics grey and back. Images (VelImage, VelRawImage and any other
// graphic) swap their material for one shared grey material, the old one kept under the image's
// transform; texts turn white and outlines near-black, their old colours kept under the object.
//
// Invariants: a graphic is grey exactly when its transform's id is a key of OldMaterialsForGray;
// OldColorsForGray holds at most one colour per text or outline, the one it had before its first
// greying, until it is restored. Records of destroyed objects are swept by ClearDictionary before
// every text or outline change; a control drops its material record when it is destroyed.
// Main thread only; the tables live for the whole run.
#pragma once

#include <memory>
#include <unordered_map>

#include "platform/engine/object.h"
#include "platform/engine/value_types.h"

namespace engine {
class Graphic;
class Material;
class Outline;
class Text;
class Transform;
}  // namespace engine
class VelTextIncSprites;

class GrayManager {
public:
    // SetChildGrayLoop(trans, bGray).
    static void SetGaryWithAllChildren(engine::Transform* trans, bool bGray);
    // Greys or restores the VelRawImage on `t` (if any), then the VelImage on `t` (if any). Only
    // the object itself: its children are not visited.
    static void SetChildGrayLoop(engine::Transform* t, bool isGray);
    // The material swap of one image: grey records the material in use and sets the grey material
    // (none while it is missing, which draws the image normally); restore sets the recorded one
    // back. Greying a grey image or restoring one that is not grey changes nothing.
    static void SetGray(engine::Graphic* image, bool isGray);
    // Texts: grey turns the colour white (alpha kept) after recording it; a text drawn with the
    // shader "UI/Default Font" first takes DefFontMaterial (without it: a warning, nothing else).
    // Restore gives the recorded colour back; the material is not restored.
    static void ProcessTextSetGray(engine::Text* text, bool isGray);
    // The same for the inline-sprite text, which is recoloured only when it uses "UI/Default Font".
    static void ProcessTextSetGray(VelTextIncSprites* text, bool isGray);
    // Outlines: grey sets the effect colour to (0.02, 0.02, 0.02) keeping its alpha.
    static void ProcessOutlineSetGray(engine::Outline* outline, bool isGray);
    // Forgets the recorded material of `t` (a control being destroyed).
    static void RemoveMateril(engine::Transform* t);
    // Drops the colour records of destroyed objects.
    static void ClearDictionary();
    // Creates the grey material when it is missing: "gray", shader "UI/Gray", "_GrayTint" =
    // (0.299, 0.587, 0.114, 0.4). A missing shader leaves it missing (asked again on next use).
    static void Init();

    // Each runs Init() first when its own material is missing. No default font or image material
    // is supplied: those two stay none.
    static std::shared_ptr<engine::Material> DefFontMaterial();
    static std::shared_ptr<engine::Material> DefImageMaterial();
    static std::shared_ptr<engine::Material> DefGrayMaterial();

    // Whether the graphic on `t` is grey now (its material is recorded).
    static bool IsRecorded(const engine::Transform* t);

    struct OldColor {
        engine::Ref<engine::Object> owner;  // the text or outline; missing once destroyed
        engine::Color color;
    };
    // By the instance id of the text or outline.
    static inline std::unordered_map<int, OldColor> OldColorsForGray;
    // By the instance id of the image's transform.
    static inline std::unordered_map<int, std::shared_ptr<engine::Material>> OldMaterialsForGray;

    static inline std::shared_ptr<engine::Material> _DefFontMaterial;
    static inline std::shared_ptr<engine::Material> _DefImageMaterial;
    static inline std::shared_ptr<engine::Material> _DefGrayMaterial;

    // Empties every table and drops the materials (tests, and a new run of the engine).
    static void Reset();
};
