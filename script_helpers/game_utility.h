// GameUtility: the scripts' deferred calls (after frames, scaled time or real time), one HTTP GET
// with a result callback, and small helpers the Lua game cannot do well itself (list padding,
// clip lengths, HDR colours, text cut by pixel width, small integer packing, Bezier points,
// vector clamping, battle texts).
//
// Every delay and the HTTP GET is a routine on a host behaviour: its first step runs inside the
// starting call, later steps once per frame after their wait; it ends, without calling back, when
// its host is destroyed or deactivated or the caller stops it.
//   DelayFrame(n)   calls back n frames after the start; inside the start for n <= 0.
//   DelayTime(t)    waits t seconds of scaled time (a frame at least), then calls back.
//   DelayRun(t)     t <= 0: the next frame; else t seconds of scaled time. DelayRealTimeRun:
//                   the same on real time (time scale 0 does not hold it).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/call_back.h"
#include "core/delegate.h"
#include "core/routine_host_base.h"
#include "platform/engine/component.h"
#include "platform/engine/routine.h"
#include "platform/engine/transform.h"
#include "platform/engine/value_types.h"

namespace engine {
class Font;
class GameObject;
class Animator;
class EventTrigger;
}  // namespace engine

struct GameUtilitySettings {
    // Real seconds an HTTP GET of HttpRequest/COHttpRequest may take before it is given up and
    // reported as failed with "Request timeout" (<= 0: no limit).
    float httpTimeLimit = 10.0f;
};

class GameUtility {
public:
    using CallBack = QuarnCore::CallBack<>;
    using HttpRequestCallBack = core::MulticastDelegate<void(bool result, std::string data)>;

    static constexpr const char* kHttpTimeout = "Request timeout";

    // What GameUtility needs of the floors that build on it; each is filled by a *_hooks.cpp file
    // (launch/game_utility_hooks.cpp, graphics/camera/game_utility_hooks.cpp).
    struct Services {
        std::function<engine::Behaviour*()> launcherHost;   // Launcher::Inst, or none
        std::function<std::optional<std::string>(int id)> battleText;  // CN of battle_language_cfg row id
        std::function<void(engine::GameObject*)> addObstruction;  // get-or-add GraphicDrawObstruction
    };
    static Services& Hooks();
    static GameUtilitySettings& Settings();

    // ---- delays and the HTTP routine ----

    // On the launcher's behaviour; an empty handle when there is no launcher (console error).
    static engine::RoutineHandle DelayFrameExcute(int frame, CallBack callBack);
    static engine::RoutineHandle DelayTimeExcute(float time, CallBack callBack);
    // On `env`; an empty handle, and nothing started, when env is missing or destroyed (one only
    // marked for destruction at the end of the frame still hosts it until then).
    static engine::RoutineHandle DelayRun(engine::Behaviour* env, float time, CallBack call);
    static engine::RoutineHandle DelayRealTimeRun(engine::Behaviour* env, float time, CallBack call);
    // Finds or adds a RoutineHostBase on `go` and, when go itself is active, starts DelayRun(time,
    // call) there. Returns the host (null for a missing go), also when nothing was started.
    static RoutineHostBase* DelayDo(engine::GameObject* go, float time, CallBack call);
    // Logs "HttpRequest : <url without query>" (info) and starts COHttpRequest on the launcher.
    static void HttpRequest(const std::string& url, HttpRequestCallBack callback);

    // The routines, for a host of the caller's choice.
    static engine::Routine DelayFrame(int frame, CallBack callBack);
    static engine::Routine DelayTime(float time, CallBack callBack);
    static engine::Routine DelayRun(float time, CallBack call);
    static engine::Routine DelayRealTimeRun(float time, CallBack call);
    // GET of url; reports once: (true, body) on success, (false, reason) on failure or after the
    // time limit, followed by the error line "COHttpRequest error | rul : <url> error : <reason>"
    // (the url without its query). A failure without callback ends silently. No header is sent.
    static engine::Routine COHttpRequest(std::string url, HttpRequestCallBack callback);

    // ---- general helpers ----

    // The names from the root down to the node, each parent's name and "/" put in front, also when
    // a name is empty. A missing node throws core::NullReferenceException.
    static std::string GetPath(engine::Transform* transform);
    // The paths (GetPath) of the UI objects that the event system's raycast hits at the pointer's
    // position, top first; empty without a pointer or a hit. Scripts get them as a table 1..n.
    static std::vector<std::string> PointerEventPaths();

    // Copy of `_list` padded with default values up to needSize entries; never shortened.
    template <class T>
    static std::vector<T> SetListSize(const std::vector<T>& _list, int needSize) {
        std::vector<T> out(_list);
        if (needSize > static_cast<int>(out.size())) out.resize(static_cast<std::size_t>(needSize));
        return out;
    }
    // `message` cut before the first UTF-16 unit whose advance takes the running width (whole
    // pixels of `myFont` at curFontSize) above maxLen, with `subfix` appended when cut. A
    // surrogate pair is measured and cut as one character.
    static std::string FilterTextByPixelWidth(const std::string& message, engine::Font* myFont, int curFontSize,
                                              float maxLen, const std::string& subfix);
    static std::string CutByteString(std::string_view str, int startIndex, int bytesLen);

    // Packed ints, entries back to back:  short: [1][low 8 bits]   long: [4][4 bytes LSB first].
    // A value below 256 (negatives too) takes the short form. `offset` is not used.
    static std::vector<uint8_t> IntToBytes(const std::vector<int32_t>& src, int offset);
    // Reads entries from byte `offset` (a tag of 4 or more: long, else short) into a result of
    // length src.size() / 2; entries after the last read stay 0. core::ArgumentOutOfRangeException
    // when an entry is cut short or offset does not point into a non-empty src.
    static std::vector<int32_t> BytesToInt(const std::vector<uint8_t>& src, int offset);

    // Gives the trigger a new, empty list of entries.
    static void NewEventTriggers(engine::EventTrigger* tirgger);
    // segmentNum + 1 points on the quadratic curve; core::ArgumentOutOfRangeException when
    // segmentNum < 0.
    static std::vector<engine::Vector3> GetBeizerList(engine::Vector3 startPoint, engine::Vector3 controlPoint,
                                                      engine::Vector3 endPoint, int segmentNum);
    // u²·p0 + 2·u·t·p1 + t²·p2 with u = 1 − t, per axis in float.
    static engine::Vector3 CalculateCubicBezierPoint(float t, engine::Vector3 p0, engine::Vector3 p1, engine::Vector3 p2);
    static float GetAnimationClipLength(engine::Animator* Anim, const std::optional<std::string>& animName);
    static void AddObstruction(engine::GameObject* obj);
    // Per axis: below min → min, else above max → max.
    static void VectorClamp(engine::Vector3& value, engine::Vector3 min, engine::Vector3 max);
    // Each channel (alpha too) times 2^exposure.
    static engine::Vector4 ToHdrColor(engine::Color baseColor, float exposure);
    // The CN text of battle_language_cfg row `id`; "" when there is no such row.
    static std::string GetLanguageString(int id);

    static std::string m_strFace_ReplaceText;  // "<quad name=emoji ({0}) size=32 />"
    static QuarnCore::CallBack<int64_t> CallLuaSkillTips;
    static QuarnCore::CallBack<int64_t> CallLuaCloseSkillTips;
};
