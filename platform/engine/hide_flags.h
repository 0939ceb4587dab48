// Hide flags of engine objects: whether an object shows in the editor's lists and whether a scene
// save keeps it. Nothing is saved here; the flags are kept so that code and tests read them back.
#pragma once

namespace engine {

class Object;

enum class HideFlags {
    None = 0,
    HideInHierarchy = 1,
    HideInInspector = 2,
    DontSaveInEditor = 4,
    NotEditable = 8,
    DontSaveInBuild = 16,
    DontUnloadUnusedAsset = 32,
    DontSave = 52,  // the three don't-save flags
    HideAndDontSave = 61,
};

// The object's flags (None for null and for an object never given any).
HideFlags GetHideFlags(const Object* obj);
void SetHideFlags(const Object* obj, HideFlags flags);  // null: nothing

}  // namespace engine
