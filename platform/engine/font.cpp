#include "platform/engine/font.h"

#include "platform/engine/asset.h"

namespace engine {

namespace {
ListenerList<Font*>& Global() {
    static ListenerList<Font*> list;
    return list;
}
}  // namespace

Object* Font::mainTexture() const { return material ? material->GetTexture("_MainTex") : nullptr; }

int Font::AddTextureRebuilt(std::function<void(Font*)> f) { return Global().Add(std::move(f)); }
void Font::RemoveTextureRebuilt(int id) { Global().Remove(id); }
int Font::TextureRebuiltListenerCount() { return Global().Count(); }

void Font::RebuildTexture() {
    Ref<Object> alive(this);
    own_.Invoke(this);
    if (alive) Global().Invoke(this, this);
}

std::shared_ptr<Font> Font::GetDefault() {
    static const std::shared_ptr<Font> font = [] {
        auto f = std::make_shared<Font>();
        f->SetName("DefaultFont");
        return f;
    }();
    return font;
}

std::shared_ptr<Texture2D> DefaultWhiteTexture() {
    static const std::shared_ptr<Texture2D> tex = [] {
        auto t = std::make_shared<Texture2D>();
        t->SetName("DefaultWhite");
        t->width = 4;
        t->height = 4;
        return t;
    }();
    return tex;
}

}  // namespace engine
