// VelEmojiHandler: turns emoji characters into quad tags so that a VelTextIncSprites draws them as
// inline sprites. Each emoji sprite is named by its code points in hexadecimal joined by '-'
// ("1f1e8-1f1f3"); its key is the UTF-16 text of those code points. The longest key of 4, 2 or 1
// units at a position wins; a key of 3 units never matches (such an emoji stays plain text).
// One shared instance, made by Initialization (nothing in the framework calls it).
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/engine/asset.h"

class VelEmojiHandler {
public:
    // Makes the shared instance from the sprites (replacing an earlier one) and returns it.
    // FormatException for a name that is not hexadecimal code points joined by '-';
    // ArgumentException for two sprites of one key.
    static VelEmojiHandler* Initialization(const std::vector<std::shared_ptr<engine::Sprite>>& sprites);
    static VelEmojiHandler* instance() { return _instance.get(); }
    static void Reset() { _instance.reset(); }

    explicit VelEmojiHandler(const std::vector<std::shared_ptr<engine::Sprite>>& sprites);

    // "1f600" → U+1F600 as UTF-16; pieces joined without separator.
    static std::u16string GetConvertedString(std::string_view name);
    // The tag template with the name and the size (FillQuadDefaultSize for -1).
    std::string getTagStr(std::string_view spriteName, int QuadSize) const;
    // The text with every emoji replaced by its sprite's tag (UTF-16 in and out).
    std::u16string DoEmojiTextToVelRichText(std::u16string_view inputString, int QuadSize) const;
    std::size_t Count() const { return _emojiSpriteDic.size(); }

    int FillQuadDefaultSize = 16;
    std::string FillQuadTempStr = "<quad name={name} size={size} />";

private:
    struct Entry {
        std::shared_ptr<engine::Sprite> sprite;
        std::u16string tag;  // the tag for QuadSize -1 with the template and size made with
    };
    const Entry* Find(std::u16string_view key) const;

    static inline std::unique_ptr<VelEmojiHandler> _instance;
    std::unordered_map<std::u16string, Entry> _emojiSpriteDic;
    std::vector<bool> firstUnits_ = std::vector<bool>(0x10000);  // units that start a key
    std::string tagTemplate_;  // FillQuadTempStr and FillQuadDefaultSize when the tags were made
    int tagSize_ = 16;
};
