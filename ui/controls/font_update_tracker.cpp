/*
 * Tells text controls that a font's texture was rebuilt, so that they can refresh their glyphs.
 * Both trackers map a font to its controls and copy the list before calling anyone, because a
 * callback may track, untrack or destroy controls. The first tracker holds one global subscription
 * exactly while its map has entries; the second leaves its entries and per-font callbacks in
 * place. Both find the list through the control's current font, so a control must be untracked
 * before its font changes.
 */
#include "ui/controls/font_update_tracker.h"

#include <algorithm>

#include "ui/controls/base_text_sc.h"

using engine::Font;

namespace {
int g_subscription = 0;  // the global event's listener id; 0: not listening
}

std::unordered_map<Font*, std::vector<BaseText_SC*>>& FontUpdateTracker_SC::m_Tracked() {
    static std::unordered_map<Font*, std::vector<BaseText_SC*>> map;
    return map;
}

void FontUpdateTracker_SC::TrackText(BaseText_SC* t) {
    if (t == nullptr || t->font() == nullptr) return;
    auto& map = m_Tracked();
    auto it = map.find(t->font());
    if (it == map.end()) {
        // An empty map means no subscription yet. UntrackText removes the listener when the map
        // empties again, so one listener at most serves all fonts.
        if (map.empty()) g_subscription = Font::AddTextureRebuilt([](Font* f) { RebuildForFont(f); });
        it = map.emplace(t->font(), std::vector<BaseText_SC*>{}).first;
    }
    if (std::find(it->second.begin(), it->second.end(), t) == it->second.end()) it->second.push_back(t);
}

void FontUpdateTracker_SC::UntrackText(BaseText_SC* t) {
    if (t == nullptr || t->font() == nullptr) return;
    auto& map = m_Tracked();
    const auto it = map.find(t->font());
    if (it == map.end()) return;
    std::erase(it->second, t);
    if (!it->second.empty()) return;
    // Dropping the empty entry keeps map.empty() equal to "no font tracked", which the
    // subscription depends on.
    map.erase(it);
    if (map.empty() && g_subscription != 0) {
        Font::RemoveTextureRebuilt(g_subscription);
        g_subscription = 0;
    }
}

void FontUpdateTracker_SC::RebuildForFont(Font* f) {
    const auto it = m_Tracked().find(f);
    if (it == m_Tracked().end()) return;
    // The set as it is now; a control destroyed by an earlier one's rebuild is skipped.
    std::vector<engine::Ref<BaseText_SC>> now;
    now.reserve(it->second.size());
    for (BaseText_SC* t : it->second) now.emplace_back(t);
    for (auto& ref : now)
        if (BaseText_SC* t = ref.Get()) t->FontTextureChanged();
}

bool FontUpdateTracker_SC::IsSubscribed() { return g_subscription != 0; }

int FontUpdateTracker_SC::TrackedCount(Font* f) {
    const auto it = m_Tracked().find(f);
    return it == m_Tracked().end() ? 0 : static_cast<int>(it->second.size());
}

std::unordered_map<Font*, VelFontUpdateTracker::Entry>& VelFontUpdateTracker::m_Tracked() {
    static std::unordered_map<Font*, Entry> map;
    return map;
}

void VelFontUpdateTracker::TrackText(IFontTrackedText* t) {
    if (t == nullptr || t->TrackedFont() == nullptr) return;
    Font* f = t->TrackedFont();
    auto& map = m_Tracked();
    auto it = map.find(f);
    // The weak reference detects an entry left by a freed font whose address is in use again; its
    // old list is replaced with an empty one.
    if (it == map.end() || it->second.font.Get() != f) {
        it = map.insert_or_assign(f, Entry{engine::Ref<Font>(f), {}}).first;
        f->AddTextureRebuildCallback(RebuildForFont(f));
    }
    auto& list = it->second.list;
    if (std::find(list.begin(), list.end(), t) == list.end()) list.push_back(t);
}

void VelFontUpdateTracker::UntrackText(IFontTrackedText* t) {
    if (t == nullptr || t->TrackedFont() == nullptr) return;
    const auto it = m_Tracked().find(t->TrackedFont());
    // Because the emptied entry stays, tracking the font again finds it and does not chain a
    // second callback.
    if (it != m_Tracked().end()) std::erase(it->second.list, t);
}

std::function<void()> VelFontUpdateTracker::RebuildForFont(Font* f) {
    return [f] {
        // The list is looked up when the callback runs, so controls added after it was chained are
        // included.
        const auto it = m_Tracked().find(f);
        if (it == m_Tracked().end()) return;
        std::vector<std::pair<IFontTrackedText*, engine::Ref<engine::Object>>> now;
        now.reserve(it->second.list.size());
        for (IFontTrackedText* t : it->second.list) now.emplace_back(t, engine::Ref<engine::Object>(t->TrackedObject()));
        for (auto& [t, alive] : now)
            if (alive) t->FontTextureChanged();
    };
}

int VelFontUpdateTracker::TrackedCount(Font* f) {
    const auto it = m_Tracked().find(f);
    return it == m_Tracked().end() || it->second.font.Get() != f ? -1 : static_cast<int>(it->second.list.size());
}
