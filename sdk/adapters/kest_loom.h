// KestLoom: the SDK's main-thread dispatcher. Actions queued from any thread run, in queue order,
// in the per-frame update of the persistent object "(kestsdk_loom)" (Initialize makes it); an
// action queued while they run waits for the next frame.
#pragma once

#include <functional>
#include <map>
#include <string>

#include "core/nullable_string.h"

#include "platform/engine/component.h"

namespace KestSpace {

class KestLoom : public engine::Behaviour {
public:
    static void Initialize();  // main thread
    static bool Initialized();
    static void QueueOnMainThread(std::function<void()> action);  // any thread
    static std::size_t Pending();

protected:
    void Update() override;
    void OnDestroy() override;
};

// The SDK's language constants.
class KestLangCode {
public:
    static constexpr const char* zh_CN = "zh-CN";
    static constexpr const char* zh_TW = "zh-TW";
    static constexpr const char* zh_MO = "zh-MO";
    static constexpr const char* zh_HK = "zh-HK";
    static constexpr const char* zh_SG = "zh-SG";
    static constexpr const char* en = "en";
    static constexpr const char* fr = "fr";
    static constexpr const char* ja = "ja";
    static constexpr const char* ko = "ko";
    static constexpr const char* ru = "ru";
    static constexpr const char* vi = "vi";
    static constexpr const char* de = "de";
    static constexpr const char* pt = "pt";
    static constexpr const char* th = "th";
    static constexpr const char* es = "es";
    static constexpr const char* id = "id";
    static std::map<int, std::string> GetLangCodeMap();  // 101 .. 116
    static bool IsValid(const core::NullableString& code, bool strict);
};

}  // namespace KestSpace
