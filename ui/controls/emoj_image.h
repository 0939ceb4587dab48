// The emoji of ExtendText: an emoji record (its number as written and its frames), the emoji
// table asset, the child image that shows one emoji and animates its frames on the frame clock,
// and zGifManger, the small map from emoji names to resource paths.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/type_of.h"
#include "platform/engine/asset.h"
#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "platform/engine/ui.h"

// One emoji: `id` is the number as written in the mark-up ("16", "007"); `spriteList` its frames.
struct Emoj {
    std::string id;
    std::vector<std::shared_ptr<engine::Sprite>> spriteList;
    engine::Vector2 Size() const { return spriteList.empty() ? engine::Vector2{1, 1} : engine::Vector2{40, 40}; }
    int size() const { return spriteList.empty() ? 0 : 40; }
};

// The emoji table made in the editor.
class EmojDatabase final : public engine::Object {
public:
    std::vector<Emoj> emojs;
    // The first entry whose id equals `id` (ordinal), none when there is none.
    const Emoj* GetEmoj(std::string_view id) const;
};

// The image of one emoji, a child of ExtendText's emoji root. Writing Emoj shows frame 0 at
// 40 × 40 and, with several frames, starts the animation: every third frame end the frame at
// Index is shown and Index moves on (wrapping), so frame 0 shows for six frames at the start.
class EmojImage : public engine::Behaviour {
public:
    const Emoj& emoj() const { return emoj_; }
    void SetEmoj(const Emoj& value);
    int Index = 0;  // the frame shown next
    engine::Image* cachedImage();  // the image beside it, looked up on first use

private:
    engine::Routine Animate();
    void Show(int frame);
    Emoj emoj_;
    engine::Ref<engine::Image> image_;
};
QN_TYPE(EmojImage, engine::Behaviour)

// Maps emoji names to resource paths: "16" to "19" to "Emoji/16" to "Emoji/19" once started.
class zGifManger : public engine::Behaviour {
public:
    std::map<std::string, std::string> zGifTypeDic;
    std::string PoolName = "UIItem";
    // The path mapped to `name`, none when it has none.
    const std::string* GetPath(const std::string& name) const;

protected:
    void Start() override;
};
QN_TYPE(zGifManger, engine::Behaviour)
