// The two font trackers of the text controls. FontUpdateTracker_SC keeps, per font, the set of
// BaseText_SC controls that show it and listens to the engine's global font-texture-rebuilt event
// while it tracks any font. VelFontUpdateTracker keeps, per font, a list of controls in order of
// registration and chains one callback onto that font's own rebuild callback, once per font for the
// whole run. Neither calls a control destroyed during the pass; main thread only.
#pragma once

#include <functional>
#include <unordered_map>
#include <vector>

#include "platform/engine/font.h"
#include "platform/engine/object.h"

class BaseText_SC;

class FontUpdateTracker_SC {
public:
    static void TrackText(BaseText_SC* t);    // nothing without a font; a control is added once
    static void UntrackText(BaseText_SC* t);  // the last one of the last font unsubscribes
    static void RebuildForFont(engine::Font* f);  // FontTextureChanged on each control of the font
    static bool IsSubscribed();
    static int TrackedCount(engine::Font* f);  // controls tracked for the font

private:
    static std::unordered_map<engine::Font*, std::vector<BaseText_SC*>>& m_Tracked();
};

// A control that VelFontUpdateTracker keeps: the font it shows and what it does on a rebuild.
class IFontTrackedText {
public:
    virtual ~IFontTrackedText() = default;
    virtual engine::Font* TrackedFont() const = 0;
    virtual void FontTextureChanged() = 0;
    virtual engine::Object* TrackedObject() = 0;  // its engine object (destroyed: never called)
};

class VelFontUpdateTracker {
public:
    static void TrackText(IFontTrackedText* t);    // a new font gets a list and one callback
    static void UntrackText(IFontTrackedText* t);  // the font's entry and callback stay
    // The rebuild callback of a font: FontTextureChanged once on each control its list holds when
    // the callback starts, in list order.
    static std::function<void()> RebuildForFont(engine::Font* f);
    static int TrackedCount(engine::Font* f);  // -1: the font has no entry

private:
    // A font's entry watches the font itself: a font freed and another made at its address gets
    // an entry (and a callback) of its own.
    struct Entry {
        engine::Ref<engine::Font> font;
        std::vector<IFontTrackedText*> list;
    };
    static std::unordered_map<engine::Font*, Entry>& m_Tracked();
};
