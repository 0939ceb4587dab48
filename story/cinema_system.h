// CinemaSystem: the cut-scene hub. A bus of named events with a text message on which clips
// publish ("OnPlay", "OnDestroy" and whatever their animations raise), one current responder that
// turns the standard events into screen effects, the game's two character hooks, and the table of
// global behaviour ids.
//
// The bus: event type → an ordered list of distinct listeners (same target and function counts as
// the same). A list is shared and copied on change, so a dispatch runs over the list as it was when
// it began: a listener may add or remove listeners (itself included) safely, and dispatching
// allocates nothing. A type whose last listener goes is dropped from the table.
// Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/delegate.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

class CinemaClip;
class CinemaEventResponser;

using CinemaEventListener = core::Delegate<void(CinemaClip*, const std::string&)>;

// Descriptive texts carried by a responder handler: what it does and its argument format.
struct CinemaEventResponseInfoAttribute {
    const char* name;
    const char* info;
    const char* parmInfo;
};

class CinemaSystem {
public:
    static constexpr const char* EventDef_OnPlay = "OnPlay";
    static constexpr const char* EventDef_OnDestroy = "OnDestroy";

    // ---- the bus ----
    static void AddEventListener(std::string_view eventType, const CinemaEventListener& listener);
    static void RemoveEventListener(std::string_view eventType, const CinemaEventListener& listener);
    // Calls each non-null listener of the type in order with (clip, message).
    static void DispatchEvent(std::string_view eventType, const std::string& message, CinemaClip* clip);
    static void ResetEventPool();
    // Listeners of the type (0 for a type not in the table) and whether the type is in it.
    static int ListenerCount(std::string_view eventType);
    static bool HasEventType(std::string_view eventType);

    // ---- the responder ----
    static CinemaEventResponser* CurResponser();
    static bool HasEventResponser() { return CurResponser() != nullptr; }
    // Ignored for null; otherwise clears the current one, starts this one (unless listening) and
    // makes it current. The system shares ownership of it.
    static void RegisterEventResponserAndStart(std::shared_ptr<CinemaEventResponser> responder);
    // Stops the current responder when listening; none is current afterwards.
    static void ClearEventResponser();
    // The standard responder made at start-up (current but not listening), made again when the
    // current one was cleared.
    static std::shared_ptr<CinemaEventResponser> DefaultResponser();

    // ---- characters the game supplies ----
    static inline std::function<engine::GameObject*(const std::string&)> LoadDynamicCharacterHook;
    static inline std::function<void(engine::GameObject*)> UnloadDynamicCharacterHook;
    static engine::GameObject* LoadDynamicCharacter(const std::string& command);
    static void UnloadDynamicCharacter(engine::GameObject* obj);

    // ---- behaviour ids ----
    static inline bool UseGlobalStatesConfig = false;
    static inline std::optional<std::vector<std::pair<std::string, int>>> GlobalStatesConfigDic;
    // The id truncated toward zero first; the game's table (first name of that value) when in use,
    // else the built-in one; none when the id is not there.
    static std::optional<std::string> BehaviorIDToGlobalBehaviorName(float id);
    static std::optional<std::string> BehaviorIDToGlobalBehaviorName(int id);
    // Exact, case-sensitive match; -1 when absent.
    static int GlobalBehaviorNameToBehaviorID(std::string_view name);
    // Built-in names indexed by id, 0 to the largest id.
    static std::vector<std::string> ExportAllGlobalBehaviorNames();

    // ---- tree helpers ----
    // The clip on `node` or its nearest ancestor; null when none.
    static CinemaClip* FindCinemaClipInParentLoop(engine::Transform* node);
    // count + the nodes in the subtree of `node` (itself included).
    static int GetAllSubNodeCount(engine::Transform* node, int count);

    // Drops listeners, responder (a fresh default made current, not listening), hooks and tables.
    static void Reset();

private:
    using ListenerList = std::vector<CinemaEventListener>;
    struct Entry {
        std::shared_ptr<const ListenerList> list;
    };
    static std::map<std::string, Entry, std::less<>>& Table();
};

// The built-in behaviour table, "stand_1" 0 … "skill3_1" 14.
struct GlobalBehaviorStatesEnum {
    static const std::vector<std::pair<std::string_view, int>>& Entries();
};

// The standard responder: while listening, its five handlers are subscribed to the events of the
// same names. Each handler logs its line and returns on a bad argument; nothing is thrown.
class CinemaEventResponser {
public:
    virtual ~CinemaEventResponser() = default;
    bool isListening() const { return listening_; }
    void ListenStart();
    void ListenStop();

    virtual void onListenStart() {}
    virtual void onListenStop() {}
    // Gives the clip's root back through the resource bridge's unload of instances.
    virtual void DestoryClip(CinemaClip* clip, const std::string& args);
    // "IN|OUT|CLEAR (or 0|1|2 …)|seconds[|#RRGGBB]".
    virtual void FadeInOut(CinemaClip* clip, const std::string& args);
    // "seconds|strength[|vibrato]".
    virtual void CameraShake(CinemaClip* clip, const std::string& args);
    // A sound path, played through the audio manager.
    virtual void PlayAudio(CinemaClip* clip, const std::string& args);
    // "name|bool|name|bool…": the render-queue lift on each named character switched on or off.
    virtual void ChangeRoleRenderqueue(CinemaClip* clip, const std::string& args);

    static const std::vector<CinemaEventResponseInfoAttribute>& ResponseInfos();

private:
    bool listening_ = false;
};

// "|"-separated fields; parsing helpers of the handlers, in the invariant culture.
namespace cinema_args {
std::vector<std::string_view> Split(std::string_view text, char sep);
// A finite float, or none.
std::optional<float> Float(std::string_view text);
// An integer (a finite float within the int range is truncated), or none.
std::optional<int> Int(std::string_view text);
// "#RGB", "#RGBA", "#RRGGBB", "#RRGGBBAA" (the '#' may be left out); none when it is none of them.
struct Rgba {
    float r, g, b, a;
};
std::optional<Rgba> HtmlColour(std::string_view text);
}  // namespace cinema_args
