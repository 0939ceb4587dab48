/*
 * Plays a list of sprites on an image and reads such lists from JSON assets or atlases. Awake
 * finds the image and fills in missing frames, Start decides whether to play, and Update advances
 * mCurFrame and shows the frame through SetSprite. The control methods only change the index, the
 * direction and the playing flag that Update reads. Replacing the frames leaves mCurFrame alone,
 * so the range checks in Update and SetSprite guard against a shorter list.
 */
#include "platform/engine/json_read.h"
#include "ui/controls/vel_animation.h"

#include <algorithm>
#include <charconv>
#include <nlohmann/json.hpp>

#include "core/log.h"
#include "platform/engine/time.h"

// ---- VelSpritesData ----

void VelSpritesData::ResetSprite(FrameWork::AtlasData* atlas) {
    if (!atlas || !atlas->Sprites) return;
    SpriteFrames = *atlas->Sprites;
}

// A root that is not an object gives false. So does an entry that is not an object, in which case
// the frames read before it stay in SpriteFrames. Without a "SpriteFrames" array the present
// frames are kept.
bool VelSpritesData::FromJson(const std::string& text) {
    ScriptableObject::FromJson(text);
    const nlohmann::json j = engine::TryParseJson<nlohmann::json>(text);
    if (!j.is_object()) return false;
    AssetPath = j.value("AssetPath", std::string());
    if (j.contains("SpriteFrames") && j["SpriteFrames"].is_array()) {
        SpriteFrames.emplace();
        for (const auto& e : j["SpriteFrames"]) {
            if (!e.is_object()) return false;
            auto s = std::make_shared<engine::Sprite>();
            s->SetName(e.value("name", std::string()));
            // Fills out only from an array of exactly n elements, else the defaults below remain.
            // A pivot of [1] stays (0.5, 0.5), while [1, "a"] becomes (1, 0).
            auto num = [&](const char* key, std::size_t n, float* out) {
                if (!e.contains(key) || !e[key].is_array() || e[key].size() != n) return;
                for (std::size_t i = 0; i < n; ++i) out[i] = e[key][i].is_number() ? e[key][i].get<float>() : 0.0f;
            };
            float r[4] = {0, 0, 0, 0}, p[2] = {0.5f, 0.5f}, b[4] = {0, 0, 0, 0};
            num("rect", 4, r);
            num("pivot", 2, p);
            num("border", 4, b);
            s->rect = {r[0], r[1], r[2], r[3]};
            s->pivot = {p[0], p[1]};
            s->border = {b[0], b[1], b[2], b[3]};
            SpriteFrames->push_back(std::move(s));
        }
    }
    return true;
}

void VelSpritesData::Register() {
    engine::ScriptableObject::RegisterType("VelSpritesData", [] { return std::make_shared<VelSpritesData>(); });
}

namespace {
// Registers the type during static initialisation; the constant exists only to run this.
[[maybe_unused]] const bool registered = [] {
    VelSpritesData::Register();
    return true;
}();
}  // namespace

// ---- VelAnimation ----

void VelAnimation::Play() {
    IsPlaying = true;
    Foward = true;
}

void VelAnimation::PlayReverse() {
    IsPlaying = true;
    Foward = false;
}

// mDelta is kept, so Resume continues the partly elapsed frame.
void VelAnimation::Pause() { IsPlaying = false; }

void VelAnimation::Resume() { IsPlaying = true; }

void VelAnimation::Stop() {
    mCurFrame = 0;
    SetSprite(0);
    IsPlaying = false;
}

void VelAnimation::Rewind() {
    mCurFrame = 0;
    SetSprite(0);
    IsPlaying = true;
    Foward = true;
}

void VelAnimation::SetSprite(int idx) {
    engine::Image* image = ImageSource.Get();
    if (!image || idx < 0 || idx >= FrameCount()) return;
    image->SetSprite((*SpriteFrames)[static_cast<std::size_t>(idx)]);
    // Frames may differ in size; without this a new sprite would be drawn in the previous one's
    // rectangle.
    image->SetNativeSize();
}

// Data without frames changes nothing, not even the texture. The list is copied but the sprites
// themselves are shared.
void VelAnimation::ResetSprite(VelSpritesData* spriteData) {
    if (!spriteData || !spriteData->SpriteFrames || spriteData->SpriteFrames->empty()) return;
    MainTexture = spriteData->MainTexture;
    SpriteFrames = *spriteData->SpriteFrames;
}

void VelAnimation::ResetSprite(FrameWork::AtlasData* atlas) {
    if (!atlas || !atlas->Sprites || atlas->Sprites->empty()) return;
    SpriteFrames = *atlas->Sprites;
}

// Joins all digits, wherever they stand: "run_2_10" gives 210. An empty or overflowing digit
// string makes from_chars report an error, hence 0.
int VelAnimation::NameNumber(const std::string& name) {
    std::string digits;
    for (char c : name)
        if (c >= '0' && c <= '9') digits.push_back(c);
    int value = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    return ec == std::errc() && end == digits.data() + digits.size() ? value : 0;
}

void VelAnimation::ResetSprite(engine::SpriteAtlas* sourceAtlas) {
    if (!sourceAtlas) return;
    const std::size_t count = static_cast<std::size_t>(sourceAtlas->spriteCount());
    if (!SpriteFrames || SpriteFrames->size() != count) SpriteFrames.emplace(count);
    sourceAtlas->GetSprites(*SpriteFrames);
    std::vector<std::pair<int, std::shared_ptr<engine::Sprite>>> keyed;
    keyed.reserve(count);
    // Reading the name here is fine: std::move is only a cast, and the sprite moves when the pair
    // is built, after both arguments are evaluated.
    for (auto& s : *SpriteFrames) keyed.emplace_back(s ? NameNumber(s->Name()) : 0, std::move(s));
    // Numeric order puts "walk_2" before "walk_10", which sorting by text would not. The sort is
    // stable, so sprites with equal numbers keep the atlas's order.
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
        if (!a.second || !b.second) return a.second && !b.second;  // missing sprites go last
        return a.first < b.first;
    });
    for (std::size_t i = 0; i < count; ++i) (*SpriteFrames)[i] = std::move(keyed[i].second);
}

// Frame sources in order: the asset at SpriteDataPath, tried only when SpritesData is missing,
// then Atlas if there are still no frames.
void VelAnimation::Awake() {
    ImageSource = engine::Ref<engine::Image>(GetComponent<engine::Image>());
    if (!SpritesData && !SpriteDataPath.empty()) {
        QuarnCore::Log::Warning("[VelAnimation] reference is null in ", SpriteDataPath);
        if (auto data = std::dynamic_pointer_cast<VelSpritesData>(engine::Resources::Load<engine::ScriptableObject>(SpriteDataPath))) {
            SpritesData = data;
            ResetSprite(data.get());
        }
    }
    if (FrameCount() == 0) ResetSprite(Atlas.Get());
}

void VelAnimation::Start() {
    // Overrides an earlier Play or Pause: after Start only AutoPlay counts.
    IsPlaying = AutoPlay;
    if (IsPlaying) Foward = true;
}

void VelAnimation::Update() {
    if (!IsPlaying || FrameCount() == 0) return;
    mDelta += engine::Time::DeltaTime();
    // At FPS 5 the limit is 0.2 s: with updates of 0.15 s the second one reaches 0.3 and steps.
    // One Update moves the index by one at most, however long the frame took.
    if (!(mDelta > 1.0f / FPS)) return;
    mCurFrame += Foward ? 1 : -1;
    mDelta = 0;
    const int count = FrameCount();
    if (mCurFrame >= 0 && mCurFrame < count) {
        SetSprite(mCurFrame);
    } else if (Loop) {
        // Forward past the end returns to 0, backward past 0 to the last frame.
        mCurFrame = Foward ? 0 : count - 1;
        SetSprite(mCurFrame);
    } else {
        // The last frame stays on screen. After a forward run of 4 frames the index is 4, so
        // PlayReverse goes on with frame 3, while Rewind is what starts again from frame 0.
        IsPlaying = false;
    }
}
