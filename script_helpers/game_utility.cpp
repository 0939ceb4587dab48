// GameUtility's general helpers.
#include <cmath>

#include "core/failures.h"
#include "core/global_extends.h"
#include "core/log.h"
#include "platform/engine/animator.h"
#include "platform/engine/event_trigger.h"
#include "platform/engine/game_object.h"
#include "platform/engine/text_generator.h"
#include "platform/engine/text_units.h"
#include "script_helpers/animator_extends.h"
#include "script_helpers/game_utility.h"

// Rich text for an inline emoji: {0} is the slot for its name or number, and the size is fixed at
// 32.
std::string GameUtility::m_strFace_ReplaceText = "<quad name=emoji ({0}) size=32 />";
QuarnCore::CallBack<int64_t> GameUtility::CallLuaSkillTips;
QuarnCore::CallBack<int64_t> GameUtility::CallLuaCloseSkillTips;

// Adds up character widths from the start and keeps what fits into maxLen. The subfix is added
// just when something was cut, and its width is not counted, so allow for it in maxLen.
std::string GameUtility::FilterTextByPixelWidth(const std::string& message, engine::Font* myFont, int curFontSize,
                                                float maxLen, const std::string& subfix) {
    QuarnCore::Log::Warning("处理参数");
    std::u16string kept;
    QuarnCore::Log::Warning("处理字体");
    // Has to come before the measuring loop: the font can give character widths once the
    // characters were requested at the same size and style.
    engine::RequestCharactersInTexture(myFont, message, curFontSize, engine::FontStyle::Normal);
    QuarnCore::Log::Warning("过滤参数");
    // A surrogate pair is measured and kept as one character, so the cut never leaves half of it.
    const std::u16string units = engine::text_units::ToUnits(message);
    int32_t sum = 0;
    bool cut = false;
    engine::CharacterInfo info;
    kept.reserve(units.size());
    for (std::size_t i = 0; i < units.size() && !cut;) {
        // The bounds test stands before the read of the next unit. Half of a pair without its
        // partner is treated as a single unit.
        const bool pair = units[i] >= 0xD800 && units[i] <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
                          units[i + 1] <= 0xDFFF;
        const std::size_t n = pair ? 2 : 1;
        for (std::size_t k = 0; k < n; ++k) {
            engine::GetCharacterInfo(myFont, units[i + k], info, curFontSize, engine::FontStyle::Normal);
            sum += info.advance;
        }
        // Tested before the append, so the character that crosses the limit is left out while an
        // exact fit stays: with advances of 10, a maxLen of 20 or 25 keeps two characters.
        if (static_cast<float>(sum) > maxLen) {
            cut = true;
            break;
        }
        kept.append(units, i, n);
        i += n;
    }
    std::string out = engine::text_units::FromUnits(kept);
    if (cut) out += subfix;
    QuarnCore::Log::Warning("返回结果");
    return out;
}

std::string GameUtility::CutByteString(std::string_view str, int startIndex, int bytesLen) {
    return GlobalExtends::CutByteString(str, startIndex, bytesLen);
}

// Writes each value as a tag and its data. Values from 0 to 255 take tag 1 and one byte, larger
// ones tag 4 and four bytes, lowest first: 7 becomes 1, 7 and 300 becomes 4, 44, 1, 0, 0. The
// second parameter is not used.
std::vector<uint8_t> GameUtility::IntToBytes(const std::vector<int32_t>& src, int) {
    std::vector<uint8_t> out;
    out.reserve(src.size() * 2);
    for (const int32_t v : src) {
        if (v < 256) {
            out.push_back(1);
            out.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) & 0xFF));
        } else {
            const auto u = static_cast<uint32_t>(v);
            out.push_back(4);
            for (int k = 0; k < 4; ++k) out.push_back(static_cast<uint8_t>((u >> (8 * k)) & 0xFF));
        }
    }
    return out;
}

// Reads the format that IntToBytes writes. The offset counts bytes and must point at a tag; empty
// input returns before it is checked.
std::vector<int32_t> GameUtility::BytesToInt(const std::vector<uint8_t>& src, int offset) {
    // Sized for the shortest entries, two bytes each, and not trimmed later, so long entries leave
    // zeros at the end: 4, 44, 1, 0, 0 gives 300, 0.
    std::vector<int32_t> out(src.size() / 2, 0);
    if (src.empty()) return out;
    if (offset < 0 || static_cast<std::size_t>(offset) >= src.size())
        throw core::ArgumentOutOfRangeException("Index was outside the bounds of the array.");
    std::size_t pos = static_cast<std::size_t>(offset);
    std::size_t index = 0;
    while (pos < src.size()) {
        const bool isLong = src[pos] >= 4;
        const std::size_t size = isLong ? 5 : 2;
        // An entry that runs past the end of the input throws before its data bytes are read.
        if (pos + size > src.size() || index >= out.size())
            throw core::ArgumentOutOfRangeException("Index was outside the bounds of the array.");
        if (isLong) {
            uint32_t u = 0;
            for (int k = 0; k < 4; ++k) u |= static_cast<uint32_t>(src[pos + 1 + k]) << (8 * k);
            out[index] = static_cast<int32_t>(u);
        } else {
            out[index] = src[pos + 1];
        }
        ++index;
        pos += size;
    }
    return out;
}

void GameUtility::NewEventTriggers(engine::EventTrigger* tirgger) {
    // A new list replaces the old one instead of clearing it, so other holders of the old list
    // keep their entries.
    tirgger->triggers = std::make_shared<std::vector<engine::EventTrigger::Entry>>();
}

// Three points make this a quadratic curve, despite the name. The weights add up to 1: t = 0 gives
// p0, t = 1 gives p2, and t = 0.5 weighs the points 0.25, 0.5 and 0.25.
engine::Vector3 GameUtility::CalculateCubicBezierPoint(float t, engine::Vector3 p0, engine::Vector3 p1, engine::Vector3 p2) {
    const float u = 1 - t;
    const float uu = u * u, ut2 = 2 * u * t, tt = t * t;
    return {uu * p0.x + ut2 * p1.x + tt * p2.x, uu * p0.y + ut2 * p1.y + tt * p2.y, uu * p0.z + ut2 * p1.z + tt * p2.z};
}

// Returns one point more than there are segments, both ends included: 4 segments give t = 0, 0.25,
// 0.5, 0.75 and 1. With 0 segments the loop does not run, so nothing is divided by zero and the
// start point alone comes back.
std::vector<engine::Vector3> GameUtility::GetBeizerList(engine::Vector3 startPoint, engine::Vector3 controlPoint,
                                                        engine::Vector3 endPoint, int segmentNum) {
    if (segmentNum < 0)
        throw core::ArgumentOutOfRangeException("segmentNum must be 0 or more");
    std::vector<engine::Vector3> out(static_cast<std::size_t>(segmentNum) + 1);
    out[0] = startPoint;
    for (int i = 1; i <= segmentNum; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(segmentNum);
        out[static_cast<std::size_t>(i)] = CalculateCubicBezierPoint(t, startPoint, controlPoint, endPoint);
    }
    return out;
}

float GameUtility::GetAnimationClipLength(engine::Animator* Anim, const std::optional<std::string>& animName) {
    return AnimatorExtends::GetAnimationClipLength(Anim, animName);
}

// A missing object and an unset hook are both ignored without a failure.
void GameUtility::AddObstruction(engine::GameObject* obj) {
    if (obj == nullptr || obj->IsDestroyed()) return;
    if (Hooks().addObstruction) Hooks().addObstruction(obj);
}

// Limits each axis in place. NaN fails both comparisons and stays as it is.
void GameUtility::VectorClamp(engine::Vector3& value, engine::Vector3 min, engine::Vector3 max) {
    const auto clamp = [](float& v, float lo, float hi) {
        if (v < lo) v = lo;
        else if (v > hi) v = hi;
    };
    clamp(value.x, min.x, max.x);
    clamp(value.y, min.y, max.y);
    clamp(value.z, min.z, max.z);
}

engine::Vector4 GameUtility::ToHdrColor(engine::Color baseColor, float exposure) {
    // Each step of exposure doubles the colour: 0 leaves it alone, 1 doubles it, -1 halves it.
    // Alpha is scaled along with the rest.
    const float f = std::pow(2.0f, exposure);
    return {baseColor.r * f, baseColor.g * f, baseColor.b * f, baseColor.a * f};
}

// An empty string stands both for an unset hook and for an id without a text.
std::string GameUtility::GetLanguageString(int id) {
    if (!Hooks().battleText) return "";
    return Hooks().battleText(id).value_or("");
}
