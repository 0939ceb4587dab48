/*
 * Rewrites text so that emoji become quad tags, by looking up UTF-16 keys made from the sprites'
 * names. The constructor fills the dictionary, a ready-made tag for each sprite and a table of the
 * units that can start a key. DoEmojiTextToVelRichText asks the table first, so ordinary
 * characters are copied without a look-up. The ready-made tags hold only for the template and size
 * they were made with; after a change of either, tags are built afresh.
 */
#include "ui/input/vel_emoji_handler.h"

#include <charconv>

#include "core/failures.h"
#include "core/utf16.h"

// The new instance is complete before the old one goes, so a constructor that throws leaves the
// old one in place. After a success, pointers from earlier calls are no longer valid.
VelEmojiHandler* VelEmojiHandler::Initialization(const std::vector<std::shared_ptr<engine::Sprite>>& sprites) {
    _instance = std::make_unique<VelEmojiHandler>(sprites);
    return _instance.get();
}

VelEmojiHandler::VelEmojiHandler(const std::vector<std::shared_ptr<engine::Sprite>>& sprites)
    : tagTemplate_(FillQuadTempStr), tagSize_(FillQuadDefaultSize) {
    for (const auto& sprite : sprites) {
        if (!sprite) throw core::ArgumentNullException("Value cannot be null.");
        std::u16string key = GetConvertedString(sprite->Name());
        if (_emojiSpriteDic.count(key)) throw core::ArgumentException("An item with the same key has already been added.");
        // key[0] exists, because GetConvertedString throws for an empty name.
        firstUnits_[key[0]] = true;
        Entry e{sprite, {}};
        e.tag = core::ToUtf16(getTagStr(sprite->Name(), -1));
        _emojiSpriteDic.emplace(std::move(key), std::move(e));
    }
}

// "1f1e8-1f1f3" gives the four units D83C DDE8 D83C DDF3, two for each code point.
std::u16string VelEmojiHandler::GetConvertedString(std::string_view name) {
    std::u16string out;
    std::size_t start = 0;
    for (;;) {
        const std::size_t dash = name.find('-', start);
        const std::string_view piece = name.substr(start, dash == std::string_view::npos ? std::string_view::npos : dash - start);
        std::uint32_t cp = 0;
        const auto [end, ec] = std::from_chars(piece.data(), piece.data() + piece.size(), cp, 16);
        // from_chars stops at the first character that is no digit, so the test of end refuses
        // "1f60g" and "0x1f"; a trailing dash leaves an empty piece, refused too.
        if (piece.empty() || ec != std::errc() || end != piece.data() + piece.size() || cp > 0x10FFFF)
            throw core::FormatException("Could not find any recognizable digits.");
        if (cp >= 0x10000) {
            // For 1F600 the rest after 10000 is F600: its upper bits 3D give D83D, its lower ten
            // bits 200 give DE00.
            out.push_back(static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
        if (dash == std::string_view::npos) break;
        start = dash + 1;
    }
    return out;
}

std::string VelEmojiHandler::getTagStr(std::string_view spriteName, int QuadSize) const {
    std::string s = FillQuadTempStr;
    const std::string size = std::to_string(QuadSize == -1 ? FillQuadDefaultSize : QuadSize);
    for (std::size_t at; (at = s.find("{name}")) != std::string::npos;) s.replace(at, 6, spriteName);
    for (std::size_t at; (at = s.find("{size}")) != std::string::npos;) s.replace(at, 6, size);
    return s;
}

const VelEmojiHandler::Entry* VelEmojiHandler::Find(std::u16string_view key) const {
    // A reused buffer keeps the look-up free of heap work.
    thread_local std::u16string probe;
    probe.assign(key);
    const auto it = _emojiSpriteDic.find(probe);
    return it == _emojiSpriteDic.end() ? nullptr : &it->second;
}

std::u16string VelEmojiHandler::DoEmojiTextToVelRichText(std::u16string_view in, int QuadSize) const {
    std::u16string out;
    out.reserve(in.size());
    const std::size_t n = in.size();
    auto tag = [&](const Entry& e) {
        if (QuadSize == -1 && FillQuadTempStr == tagTemplate_ && FillQuadDefaultSize == tagSize_) out += e.tag;
        else out += core::ToUtf16(getTagStr(e.sprite->Name(), QuadSize));
    };
    for (std::size_t i = 0; i < n;) {
        if (!firstUnits_[in[i]]) {
            out.push_back(in[i++]);
            continue;
        }
        // The bound matters: near the end substr would return a shorter piece, which could match a
        // shorter key while i moved on by four.
        if (i + 3 < n) {
            if (const Entry* e = Find(in.substr(i, 4))) {
                tag(*e);
                i += 4;
                continue;
            }
        }
        if (i + 1 < n) {
            if (const Entry* e = Find(in.substr(i, 2))) {
                tag(*e);
                i += 2;
                continue;
            }
        }
        if (const Entry* e = Find(in.substr(i, 1))) tag(*e);
        else out.push_back(in[i]);
        ++i;
    }
    return out;
}
