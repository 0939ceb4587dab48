// Fonts of the engine. Every font draws with the deterministic font model of text_generator.h (its
// glyph advances come from one table, so layout is exact); a font asset adds its name, whether it
// is dynamic (renders any size; else only its own size), its glyph material and the UTF-16 units it
// lacks (they take a quad of no width). Rebuilding a font's glyph texture runs the font's own
// chained callbacks, then the global font-texture-rebuilt event; tests fire it with RebuildTexture.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "platform/engine/listener_list.h"
#include "platform/engine/object.h"

namespace engine {

class Material;
class Texture2D;

class Font final : public Object {
public:
    int fontSize = 0;  // the font's own size (0: none)
    std::size_t dataSize = 0;
    bool dynamic = true;
    std::shared_ptr<Material> material;  // its main texture ("_MainTex") holds the glyphs
    std::u16string missingCharacters;    // units the font has no glyph for
    bool HasCharacter(char16_t unit) const { return missingCharacters.find(unit) == std::u16string::npos; }
    // The glyph texture ("_MainTex" of the material), none without either.
    Object* mainTexture() const;

    // The font's own rebuild callback: a chain, called in the order added; returns an id to
    // remove one by.
    int AddTextureRebuildCallback(std::function<void()> f) { return own_.Add(std::move(f)); }
    void RemoveTextureRebuildCallback(int id) { own_.Remove(id); }
    int TextureRebuildCallbackCount() const { return own_.Count(); }
    // The global event (every font), called with the font whose texture was rebuilt.
    static int AddTextureRebuilt(std::function<void(Font*)> f);
    static void RemoveTextureRebuilt(int id);
    static int TextureRebuiltListenerCount();
    // The glyph texture was rebuilt: the own callbacks, then the global event.
    void RebuildTexture();

    // The engine's built-in font ("DefaultFont", dynamic), one for the whole run.
    static std::shared_ptr<Font> GetDefault();

private:
    ListenerList<> own_;
};

// The engine's default white texture (4 × 4, opaque white), one for the whole run.
std::shared_ptr<Texture2D> DefaultWhiteTexture();

}  // namespace engine
