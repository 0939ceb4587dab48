/*
 * Shows one emoji through the Image on the same object and steps through its frames. SetEmoj
 * stores a copy, draws frame 0 and, with several frames, hands over to Animate, which continues
 * from the shared Index.
 */
#include "ui/controls/emoj_image.h"

#include "platform/engine/game_object.h"
#include "platform/engine/routine.h"

using namespace engine;

const Emoj* EmojDatabase::GetEmoj(std::string_view id) const {
    for (const Emoj& e : emojs)
        if (e.id == id) return &e;
    return nullptr;
}

Image* EmojImage::cachedImage() {
    if (!image_) image_ = Ref<Image>(GetComponent<Image>());
    return image_.Get();
}

void EmojImage::Show(int frame) {
    Image* img = cachedImage();
    // An emoji without frames ends here even for frame 0, leaving the sprite and size already set.
    if (img == nullptr || frame >= static_cast<int>(emoj_.spriteList.size())) return;
    img->SetSprite(emoj_.spriteList[static_cast<std::size_t>(frame)]);
    if (RectTransform* rt = GetComponent<RectTransform>()) rt->SetSizeDelta({40, 40});
}

void EmojImage::SetEmoj(const Emoj& value) {
    emoj_ = value;
    Index = 0;
    // The old routine has to end first: two running loops would both advance Index and skip
    // frames.
    StopAllRoutines();
    Show(0);
    if (emoj_.spriteList.size() > 1 && GetGameObject()->ActiveInHierarchy()) StartRoutine(Animate());
}

Routine EmojImage::Animate() {
    while (emoj_.spriteList.size() > 1) {
        co_await WaitForEndOfFrame{};
        co_await WaitForEndOfFrame{};
        co_await WaitForEndOfFrame{};
        Show(Index);
        Index = (Index + 1) % static_cast<int>(emoj_.spriteList.size());
    }
}

const std::string* zGifManger::GetPath(const std::string& name) const {
    const auto it = zGifTypeDic.find(name);
    return it == zGifTypeDic.end() ? nullptr : &it->second;
}

void zGifManger::Start() {
    for (const char* n : {"16", "17", "18", "19"}) zGifTypeDic[n] = std::string("Emoji/") + n;
}
