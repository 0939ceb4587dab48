/*
 * Carries named text events from clips to their listeners and turns the standard ones into fades,
 * camera shakes, sounds and render-queue switches. A dispatch looks its event type up in one
 * static table and calls the listeners stored there. The current responder sits in a second
 * static, and its ListenStart and ListenStop put its handlers into that table and take them out.
 * Handlers get one text, cut at "|" and parsed by cinema_args before an effect is touched. The
 * rest stands apart from the bus: hooks that load and unload characters, the two-way lookup
 * between behaviour names and ids, and walks over the node tree.
 */
#include "story/cinema_system.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/number_format.h"
#include "graphics/camera/gm_effect.h"
#include "graphics/camera/graphics_manager.h"
#include "media/audio_manager.h"
#include "platform/engine/console.h"
#include "platform/engine/game_object.h"
#include "resource/bridge/resources_load_bridge.h"
#include "story/cinema_clip.h"
#include "story/cinema_object.h"
#include "story/cinema_role.h"

using FrameWork::Graphic::GMEffect;
using FrameWork::Graphic::GraphicsManager;

namespace {

// Holds the current responder. It is built on first use, so the first caller finds a default one
// that is not yet listening. The reference lets callers replace or empty the slot, so the pointer
// may be null after ClearEventResponser.
std::shared_ptr<CinemaEventResponser>& Current() {
    static std::shared_ptr<CinemaEventResponser> current = std::make_shared<CinemaEventResponser>();
    return current;
}

// Folds ASCII letters only; bytes of multi-byte characters pass through unchanged.
std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

void HandlerError(const char* handler, const char* what) {
    engine::Console::LogError(std::string("*** CinemaEventResponser.") + handler + " Error :: " + what);
}
constexpr const char* kBadArgs = "参数无效.";
constexpr const char* kNoManager = "找不到依赖组件GraphicsManager.";

}  // namespace

// ---- argument parsing ----

namespace cinema_args {

// Keeps empty fields, so "a||b" gives "a", "", "b", and an empty text gives one empty field. The
// result therefore has at least one element, which lets handlers read f[0] unchecked. The views
// point into `text`, which must outlive them.
std::vector<std::string_view> Split(std::string_view text, char sep) {
    std::vector<std::string_view> out;
    std::size_t from = 0;
    for (;;) {
        const std::size_t at = text.find(sep, from);
        if (at == std::string_view::npos) {
            out.push_back(text.substr(from));
            return out;
        }
        out.push_back(text.substr(from, at - from));
        from = at + 1;
    }
}

std::optional<float> Float(std::string_view text) {
    double d = 0;
    if (QuarnCore::NumberFormat::ParseDouble(text, d) != QuarnCore::NumberFormat::ParseStatus::Ok) return std::nullopt;
    // The range is tested on the double, since narrowing a value beyond float's range is
    // undefined.
    if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max()) return std::nullopt;
    return static_cast<float>(d);
}

std::optional<int> Int(std::string_view text) {
    int64_t i = 0;
    // Whole numbers go through 64 bits first, so they stay exact where a float would round them.
    // "5000000000" parses here and is refused for its size; it does not reach the float path.
    if (QuarnCore::NumberFormat::ParseInt64(text, i) == QuarnCore::NumberFormat::ParseStatus::Ok) {
        if (i < std::numeric_limits<int>::min() || i > std::numeric_limits<int>::max()) return std::nullopt;
        return static_cast<int>(i);
    }
    // Fractions arrive here: "2.9" becomes 2 and "-2.9" becomes -2. The upper test is >= because
    // 2147483647 has no float of its own, while 2147483648 does and no longer fits an int.
    const std::optional<float> f = Float(text);
    if (!f || *f < -2147483648.0f || *f >= 2147483648.0f) return std::nullopt;
    return static_cast<int>(*f);
}

std::optional<Rgba> HtmlColour(std::string_view text) {
    if (!text.empty() && text.front() == '#') text.remove_prefix(1);
    auto hex = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    // All digits are checked before the length is looked at, so the sums below never see the -1 of
    // a bad character.
    for (char c : text)
        if (hex(c) < 0) return std::nullopt;
    const std::size_t n = text.size();
    // Alpha starts at 1, so the forms with three or six digits come out opaque.
    float v[4] = {0, 0, 0, 1};
    if (n == 3 || n == 4) {
        // One digit stands for itself doubled, and times 17 does that: F is 15 * 17 = 255, giving
        // 1.0, and 8 is 136, the same as "88".
        for (std::size_t i = 0; i < n; ++i) v[i] = static_cast<float>(hex(text[i]) * 17) / 255.0f;
    } else if (n == 6 || n == 8) {
        for (std::size_t i = 0; i < n / 2; ++i)
            v[i] = static_cast<float>(hex(text[2 * i]) * 16 + hex(text[2 * i + 1])) / 255.0f;
    } else {
        return std::nullopt;
    }
    return Rgba{v[0], v[1], v[2], v[3]};
}

}  // namespace cinema_args

// ---- the bus ----

std::map<std::string, CinemaSystem::Entry, std::less<>>& CinemaSystem::Table() {
    // The transparent comparator lets find take a string_view, so looking up a type builds no
    // std::string.
    static std::map<std::string, Entry, std::less<>> table;
    return table;
}

void CinemaSystem::AddEventListener(std::string_view eventType, const CinemaEventListener& listener) {
    auto& table = Table();
    auto it = table.find(eventType);
    // A new type starts with an empty list, in which no duplicate can be found. The push below
    // therefore follows, and no type is left in the table without listeners.
    if (it == table.end()) it = table.emplace(std::string(eventType), Entry{std::make_shared<const ListenerList>()}).first;
    const ListenerList& old = *it->second.list;
    if (std::find(old.begin(), old.end(), listener) != old.end()) return;
    // The stored list is copied, not edited, because a dispatch further up the stack may be
    // walking it.
    auto next = std::make_shared<ListenerList>(old);
    next->push_back(listener);
    it->second.list = std::move(next);
}

void CinemaSystem::RemoveEventListener(std::string_view eventType, const CinemaEventListener& listener) {
    auto& table = Table();
    auto it = table.find(eventType);
    if (it == table.end()) return;
    const ListenerList& old = *it->second.list;
    auto at = std::find(old.begin(), old.end(), listener);
    if (at == old.end()) return;
    auto next = std::make_shared<ListenerList>(old);
    // `at` belongs to the old list, so its offset is carried over to the copy: the third listener
    // is at offset 2 in both.
    next->erase(next->begin() + (at - old.begin()));
    if (next->empty())
        table.erase(it);
    else
        it->second.list = std::move(next);
}

void CinemaSystem::DispatchEvent(std::string_view eventType, const std::string& message, CinemaClip* clip) {
    auto& table = Table();
    auto it = table.find(eventType);
    if (it == table.end()) return;
    // Holding a share of the list keeps it alive even when a listener removes the last entry and
    // the table drops the type. `it` must not be used once listeners run, since they may erase it.
    const std::shared_ptr<const ListenerList> snapshot = it->second.list;  // the list as it is now
    for (const CinemaEventListener& l : *snapshot)
        if (l) l(clip, message);
}

void CinemaSystem::ResetEventPool() { Table().clear(); }

int CinemaSystem::ListenerCount(std::string_view eventType) {
    auto it = Table().find(eventType);
    return it == Table().end() ? 0 : static_cast<int>(it->second.list->size());
}

bool CinemaSystem::HasEventType(std::string_view eventType) { return Table().find(eventType) != Table().end(); }

// ---- the responder ----

CinemaEventResponser* CinemaSystem::CurResponser() { return Current().get(); }

std::shared_ptr<CinemaEventResponser> CinemaSystem::DefaultResponser() { return Current(); }

void CinemaSystem::RegisterEventResponserAndStart(std::shared_ptr<CinemaEventResponser> responder) {
    if (!responder) return;
    // The old responder is stopped before the new one starts, so their handlers are not subscribed
    // side by side. Registering the current responder again stops and restarts it; the by-value
    // parameter keeps it alive meanwhile.
    ClearEventResponser();
    if (!responder->isListening()) responder->ListenStart();
    Current() = std::move(responder);
}

void CinemaSystem::ClearEventResponser() {
    // The local share keeps the responder alive through ListenStop and its onListenStop hook, even
    // if the hook changes the current one.
    std::shared_ptr<CinemaEventResponser> cur = Current();
    if (cur && cur->isListening()) cur->ListenStop();
    Current().reset();
}

// ---- characters ----

engine::GameObject* CinemaSystem::LoadDynamicCharacter(const std::string& command) {
    return LoadDynamicCharacterHook ? LoadDynamicCharacterHook(command) : nullptr;
}

void CinemaSystem::UnloadDynamicCharacter(engine::GameObject* obj) {
    if (UnloadDynamicCharacterHook) UnloadDynamicCharacterHook(obj);
}

// ---- behaviour ids ----

const std::vector<std::pair<std::string_view, int>>& GlobalBehaviorStatesEnum::Entries() {
    // The ids run from 0 to 14 without gaps. ExportAllGlobalBehaviorNames uses them as indices, so
    // they must not be negative.
    static const std::vector<std::pair<std::string_view, int>> entries = {
        {"stand_1", 0},  {"run_1", 1},     {"fall_1", 2},     {"debut_1", 3},    {"idle_1", 4},
        {"sleep_1", 5},  {"restand_1", 6}, {"hit_1", 7},      {"death_1", 8},    {"summon_1", 9},
        {"attack_1", 10}, {"victory_1", 11}, {"skill1_1", 12}, {"skill2_1", 13}, {"skill3_1", 14}};
    return entries;
}

std::optional<std::string> CinemaSystem::BehaviorIDToGlobalBehaviorName(float id) {
    // Tested before the cast, as converting NaN, infinity or a value beyond int is undefined. The
    // cast drops the fraction: 10.7 finds id 10, "attack_1".
    if (!std::isfinite(id) || id <= -2147483649.0f || id >= 2147483648.0f) return std::nullopt;
    return BehaviorIDToGlobalBehaviorName(static_cast<int>(id));
}

std::optional<std::string> CinemaSystem::BehaviorIDToGlobalBehaviorName(int id) {
    // The game's table needs both the flag and a value. Once in use it replaces the built-in one
    // entirely: an id missing there gives none and does not fall through.
    if (UseGlobalStatesConfig && GlobalStatesConfigDic) {
        for (const auto& [name, value] : *GlobalStatesConfigDic)
            if (value == id) return name;
        return std::nullopt;
    }
    for (const auto& [name, value] : GlobalBehaviorStatesEnum::Entries())
        if (value == id) return std::string(name);
    return std::nullopt;
}

int CinemaSystem::GlobalBehaviorNameToBehaviorID(std::string_view name) {
    if (UseGlobalStatesConfig && GlobalStatesConfigDic) {
        for (const auto& [n, value] : *GlobalStatesConfigDic)
            if (n == name) return value;
        return -1;
    }
    for (const auto& [n, value] : GlobalBehaviorStatesEnum::Entries())
        if (n == name) return value;
    return -1;
}

std::vector<std::string> CinemaSystem::ExportAllGlobalBehaviorNames() {
    int top = -1;
    for (const auto& e : GlobalBehaviorStatesEnum::Entries()) top = std::max(top, e.second);
    // One slot per id up to the largest: with 14 on top there are 15. Starting `top` at -1 would
    // give an empty list for an empty table.
    std::vector<std::string> out(static_cast<std::size_t>(top + 1));
    for (const auto& [name, value] : GlobalBehaviorStatesEnum::Entries()) out[static_cast<std::size_t>(value)] = name;
    return out;
}

// ---- tree helpers ----

CinemaClip* CinemaSystem::FindCinemaClipInParentLoop(engine::Transform* node) {
    for (engine::Transform* t = node; t; t = t->Parent())
        if (engine::GameObject* go = t->GetGameObject())
            if (CinemaClip* c = go->GetComponent<CinemaClip>()) return c;
    return nullptr;
}

// The running count is passed down and handed back, so a node with two leaf children called with 0
// returns 3. A null node returns the count unchanged.
int CinemaSystem::GetAllSubNodeCount(engine::Transform* node, int count) {
    if (!node) return count;
    ++count;
    for (int i = 0; i < node->ChildCount(); ++i) count = GetAllSubNodeCount(node->GetChild(i), count);
    return count;
}

void CinemaSystem::Reset() {
    // Emptying the table first removes the old responder's subscriptions along with the others.
    // Its onListenStop is not called.
    ResetEventPool();
    Current() = std::make_shared<CinemaEventResponser>();
    LoadDynamicCharacterHook = nullptr;
    UnloadDynamicCharacterHook = nullptr;
    UseGlobalStatesConfig = false;
    GlobalStatesConfigDic.reset();
}

// ---- the standard responder ----

namespace {
using R = CinemaEventResponser;
// Pairs an event with its handler. The methods are virtual, so a call through the pointer reaches
// a derived responder's override.
struct HandlerSlot {
    const char* event;
    void (R::*method)(CinemaClip*, const std::string&);
};
// ListenStart and ListenStop both walk this one table, so what is subscribed is also what gets
// removed.
constexpr HandlerSlot kHandlers[] = {{"DestoryClip", &R::DestoryClip},
                                     {"FadeInOut", &R::FadeInOut},
                                     {"CameraShake", &R::CameraShake},
                                     {"PlayAudio", &R::PlayAudio},
                                     {"ChangeRoleRenderqueue", &R::ChangeRoleRenderqueue}};
}  // namespace

void CinemaEventResponser::ListenStart() {
    // Binding the same object and method again gives an equal listener, which the bus ignores, so
    // a second start adds no double calls.
    for (const HandlerSlot& h : kHandlers) CinemaSystem::AddEventListener(h.event, CinemaEventListener::Bind(this, h.method));
    // The hook runs with the standard handlers already subscribed but isListening() still false.
    onListenStart();
    listening_ = true;
}

void CinemaEventResponser::ListenStop() {
    for (const HandlerSlot& h : kHandlers)
        CinemaSystem::RemoveEventListener(h.event, CinemaEventListener::Bind(this, h.method));
    onListenStop();
    listening_ = false;
}

const std::vector<CinemaEventResponseInfoAttribute>& CinemaEventResponser::ResponseInfos() {
    // Descriptive texts only; subscription goes by kHandlers, so a new handler needs an entry in
    // both.
    static const std::vector<CinemaEventResponseInfoAttribute> infos = {
        {"DestoryClip", "销毁剪辑", "(无参数)"},
        {"FadeInOut", "淡入淡出效果 (依赖GraphicsManager.GMEffect)",
         "行为{string<IN(淡入)/OUT(淡出)/CLEAR(移除)>}|动画长度{float(秒)}[|效果颜色{string(十六进制24位颜色代码#000000)}]"},
        {"CameraShake", "摄像机抖动 (依赖GraphicsManager.GMEffect)", "时间{float(秒)}|力度{float}[|频率{float(默认100)}]"},
        {"PlayAudio", "播放声音", "加载路径{string(Resources路径格式)}"},
        {"ChangeRoleRenderqueue", "大招调整动态获取角色Renderqueue", "角色名(string)|开关(bool)|..."}};
    return infos;
}

void CinemaEventResponser::DestoryClip(CinemaClip* clip, const std::string&) {
    if (!clip || !clip->GetGameObject()) return;
    FrameWork::ResourcesLoadBridge::UnLoadPrefab(clip->GetGameObject());
}

void CinemaEventResponser::FadeInOut(CinemaClip*, const std::string& args) {
    if (args.empty()) return HandlerError("FadeInOut", kBadArgs);
    if (!GraphicsManager::IsInit()) return HandlerError("FadeInOut", kNoManager);
    const std::vector<std::string_view> f = cinema_args::Split(args, '|');
    const std::string action = Lower(f[0]);
    GMEffect* effect = GMEffect::GetInstance(GraphicsManager::Instance());
    // Clearing is settled before the field count is checked, as it needs no time: "CLEAR" alone is
    // enough.
    if (action == "2" || action == "clear" || action == "del" || action == "delete") {
        effect->ClearFade();
        return;
    }
    const bool in = action == "0" || action == "in" || action == "fadein";
    const bool out = action == "1" || action == "out" || action == "fadeout";
    // An unknown action is passed over without a log line.
    if (!in && !out) return;
    if (f.size() < 2) return HandlerError("FadeInOut", kBadArgs);
    const std::optional<float> time = cinema_args::Float(f[1]);
    if (!time) return HandlerError("FadeInOut", kBadArgs);
    // Opaque black holds when the colour is left out or unreadable. "IN|0.5|#FF0000" fades in over
    // 0.5 with (1, 0, 0, 1).
    engine::Color colour(0, 0, 0, 1);
    if (f.size() >= 3)
        if (std::optional<cinema_args::Rgba> c = cinema_args::HtmlColour(f[2])) colour = {c->r, c->g, c->b, c->a};
    if (in)
        effect->FadeIn(colour, *time, false, nullptr);
    else
        effect->FadeOut(colour, *time, false, nullptr);
}

void CinemaEventResponser::CameraShake(CinemaClip*, const std::string& args) {
    if (args.empty()) return HandlerError("CameraShake", kBadArgs);
    if (!GraphicsManager::IsInit()) return HandlerError("CameraShake", kNoManager);
    const std::vector<std::string_view> f = cinema_args::Split(args, '|');
    if (f.size() < 2) return HandlerError("CameraShake", kBadArgs);
    const std::optional<float> time = cinema_args::Float(f[0]);
    const std::optional<float> power = cinema_args::Float(f[1]);
    // "0.5|2" shakes with 100. A third field that is present but unreadable refuses the whole
    // command, unlike a bad colour in FadeInOut.
    std::optional<int> vibrato = 100;
    if (f.size() >= 3) vibrato = cinema_args::Int(f[2]);
    if (!time || !power || !vibrato) return HandlerError("CameraShake", kBadArgs);
    GMEffect::GetInstance(GraphicsManager::Instance())->CameraShake(*time, *power, *vibrato);
}

void CinemaEventResponser::PlayAudio(CinemaClip*, const std::string& args) {
    if (args.empty()) return HandlerError("PlayAudio", kBadArgs);
    if (FrameWork::AudioManager* audio = FrameWork::AudioManager::Instance()) audio->PlaySound(args);
}

void CinemaEventResponser::ChangeRoleRenderqueue(CinemaClip* clip, const std::string& args) {
    if (!clip) return;
    const std::vector<std::string_view> f = cinema_args::Split(args, '|');
    // Names and switches come in pairs, so an odd count is refused before any character is
    // changed. Empty arguments split into one field and end here too.
    if (f.size() % 2 != 0) return HandlerError("ChangeRoleRenderqueue", kBadArgs);
    for (std::size_t i = 0; i + 1 < f.size(); i += 2) {
        // "true" in any letter case switches on; any other text switches off.
        const bool on = Lower(f[i + 1]) == "true";
        CinemaCharacter* node = clip->GetSubNodeByName<CinemaCharacter>(f[i]);
        // A character that is not found or has nothing loaded is skipped, and the remaining pairs
        // still run.
        if (!node || !node->LoadedObject()) continue;
        engine::GameObject* go = node->LoadedObject();
        CinemaRoleRenderqueue* lift = go->GetComponent<CinemaRoleRenderqueue>();
        if (on) {
            if (lift)
                lift->SetEnabled(true);
            else
                go->AddComponent<CinemaRoleRenderqueue>();
        } else if (lift) {
            // Disabled, not removed, so the component keeps the queues it recorded for the next
            // time it is switched on.
            lift->SetEnabled(false);
        }
    }
}
