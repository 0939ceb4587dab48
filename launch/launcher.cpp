/*
 * Carries the game from process start to the loading window. Awake measures the screen, sets up
 * logging and creates the SDK relay and web request objects; Start deals with the bundle cache,
 * hands over the SDK settings and starts the SDK. From there events drive the launch: the SDK's
 * init event leads to IsInitFinish, the notch answer to OnGetNotchScreen, and that to ShowUI,
 * which plays the splash pictures and then adds LauncherLoading. Work belonging to higher layers
 * goes through the function slots in Services(), and a missing slot is logged, or for one query
 * quietly read as false, without stopping the launch. The screen sizes found by RefreshUIRealSize
 * are shared by the black bars, the notch inset and the window's scaling, so measuring comes
 * first.
 */
#include "launch/launcher.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <nlohmann/json.hpp>

#include "core/engine_logger_utility.h"
#include "core/halm_log/log.h"
#include "core/log.h"
#include "core/number_format.h"
#include "core/qn_utils_text.h"
#include "launch/launcher_loading.h"
#include "net/common_web_request.h"
#include "platform/engine/application.h"
#include "platform/engine/asset.h"
#include "platform/engine/game_object.h"
#include "platform/engine/instantiate.h"
#include "platform/engine/json_read.h"
#include "platform/engine/local_clock.h"
#include "platform/engine/player_prefs.h"
#include "platform/engine/screen.h"
#include "platform/engine/time.h"
#include "platform/engine/transform.h"

// Set in Awake and cleared in OnDestroy. Outside that span it is null, and the start-up flags
// provider then answers with no value.
Launcher* Launcher::Inst = nullptr;

// Job id, local hour and text. IsInitFinish picks entries by index, so the noon entry must stay
// first and the evening one second.
const Launcher::DailyNotification Launcher::kNotifications[2] = {
    {"1", 12, "亲爱的云曳将：中午12点的每日派送限时奖励领取   欢迎前往！"},
    {"2", 18, "亲爱的云曳将：下午18点的每日派送限时奖励领取   欢迎前往！"},
};

namespace {

using json = nlohmann::json;
using engine::Console;
using engine::GameObject;

constexpr int kInitExtraDataFinish = 0;  // eSDKMngEvent
constexpr int kGetNotchScreen = 10;      // eSDKMngEvent

std::string Num(float v) { return QuarnCore::NumberFormat::FormatFloat(v); }

// A scene object by name or by path from a root ("A/B"), inactive ones included.
GameObject* FindAny(std::string_view path) {
    if (path.empty()) return nullptr;
    const std::size_t slash = path.find('/');
    struct Ctx {
        std::string_view name;
        // The name to look for is the whole path, or the part before the first slash. The visitors
        // below capture nothing, so the name and the result travel through the void pointer to
        // this struct.
        GameObject* found;
    } ctx{slash == std::string_view::npos ? path : path.substr(0, slash), nullptr};
    if (slash == std::string_view::npos) {
        // Any object of that name, in hierarchy order.
        engine::detail::VisitHierarchy(
            true,
            [](GameObject* go, void* c) {
                auto* x = static_cast<Ctx*>(c);
                if (go->Name() != x->name) return false;
                x->found = go;
                return true;
            },
            &ctx);
        return ctx.found;
    }
    engine::detail::VisitHierarchy(
        true,
        [](GameObject* go, void* c) {
            auto* x = static_cast<Ctx*>(c);
            // Only an object without a parent may start a path, so for "A/B" an A nested deeper in
            // the scene is passed over.
            if (engine::detail::ParentObject(go) != nullptr || go->Name() != x->name) return false;
            x->found = go;
            return true;
        },
        &ctx);
    if (!ctx.found) return nullptr;
    // Everything after the first slash, further slashes included, is resolved below that one root.
    // Another root of the same name is not tried if this fails.
    engine::Transform* t = ctx.found->GetTransform()->Find(path.substr(slash + 1));
    return t ? t->GetGameObject() : nullptr;
}

// A null object gives null, so callers can look below something that may be missing and test just
// the final result.
GameObject* Child(GameObject* go, std::string_view path) {
    if (!go) return nullptr;
    engine::Transform* t = go->GetTransform()->Find(path);
    return t ? t->GetGameObject() : nullptr;
}

// Changes ASCII letters only and ignores the locale; the bytes of UTF-8 text outside ASCII stay as
// they are.
std::string Lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// A .NET-style boolean text: "true" or "false", case-blind, surrounding blanks allowed.
bool ParsesAsTrue(const json& v) {
    // A real JSON boolean is taken as it is. Numbers, null and other types count as false, so 1 is
    // not true here, while " True " is.
    if (v.is_boolean()) return v.get<bool>();
    if (!v.is_string()) return false;
    std::string s = v.get<std::string>();
    const auto b = s.find_first_not_of(" \t\r\n");
    const auto e = s.find_last_not_of(" \t\r\n");
    // Text of blanks alone leaves both positions at npos, so it must be turned away before the
    // substring is cut.
    if (b == std::string::npos) return false;
    return Lower(s.substr(b, e - b + 1)) == "true";
}

// Accepts a JSON integer or a string holding nothing but a decimal integer. The output is written
// only on success, so the caller's default survives a failure.
bool ReadInt(const json& v, int& out) {
    if (v.is_number_integer()) {
        const auto n = v.get<long long>();
        if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max()) return false;
        out = static_cast<int>(n);
        return true;
    }
    if (!v.is_string()) return false;
    const std::string s = v.get<std::string>();
    int n = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), n);
    // The end pointer must reach the end of the text: "80" gives 80, but "80px" stops at the p and
    // fails, as do leading blanks, a plus sign and values too large for an int.
    if (ec != std::errc() || p != s.data() + s.size() || s.empty()) return false;
    out = n;
    return true;
}

QuarnCore::Log::LogLevel CoreLevel(LogLevelShow l) {
    using L = QuarnCore::Log::LogLevel;
    switch (l) {
        case LogLevelShow::All: return L::All;
        case LogLevelShow::Debug: return L::Debug;
        case LogLevelShow::Info: return L::Info;
        case LogLevelShow::Warning: return L::Warning;
        case LogLevelShow::Error: return L::Error;
        case LogLevelShow::Off: return L::Off;
    }
    // Reached only if the setting holds a number outside the enum; logging everything is then the
    // fallback.
    return L::All;
}

// Calls a service of the higher layers, or reports that none is installed.
template <class F, class... A>
bool CallService(const F& f, const char* name, A&&... args) {
    // The launch calls below ignore the returned flag, so an empty slot costs one error line and
    // the next step still runs.
    if (!f) {
        Console::LogError(std::string("Launcher: no \"") + name + "\" service is installed");
        return false;
    }
    f(std::forward<A>(args)...);
    return true;
}

// An empty path means the reference is not wanted and stays silent. A path that was given but
// leads to no object, or to one without the component, is reported under the field's name.
template <class T>
engine::Ref<T> ComponentAt(std::string_view path, const char* field) {
    if (path.empty()) return {};
    GameObject* go = FindAny(path);
    T* c = go ? go->GetComponent<T>() : nullptr;
    if (!c) Console::LogError("Launcher: the scene reference " + std::string(field) + " (\"" + std::string(path) + "\") is missing");
    return engine::Ref<T>(c);
}

}  // namespace

LauncherServices& Launcher::Services() {
    // Built on first use, so another source file can install its services during static
    // initialisation without depending on the order in which files are initialised.
    static LauncherServices s;
    return s;
}

// ---- creation ----

void Launcher::ResolveScenePaths() {
    // An empty path leaves the field's present reference alone. A path that was given replaces it
    // even when nothing is found, and the field is then empty.
    if (!scenePaths.UIRoot.empty()) UIRoot = ComponentAt<engine::Canvas>(scenePaths.UIRoot, "UIRoot");
    if (!scenePaths.UIScaler.empty()) UIScaler = ComponentAt<engine::CanvasScaler>(scenePaths.UIScaler, "UIScaler");
    if (!scenePaths.TopUIRoot.empty()) TopUIRoot = ComponentAt<engine::Canvas>(scenePaths.TopUIRoot, "TopUIRoot");
    if (!scenePaths.TopUIScaler.empty())
        TopUIScaler = ComponentAt<engine::CanvasScaler>(scenePaths.TopUIScaler, "TopUIScaler");
    if (!scenePaths.ModuleViewsRoot.empty())
        ModuleViewsRoot = ComponentAt<engine::RectTransform>(scenePaths.ModuleViewsRoot, "ModuleViewsRoot");
}

void Launcher::Awake() {
    engine::Application::SetRunInBackground(true);
    ShowLogLevel = static_cast<int>(LogLevel);
    if (AppSetting_DEBUG) {
        QuarnCore::Log::Debug("Launcher Awake start");
        Console::Log("sdk获取刘海信息前>>>>>>>>>Screen.width" + std::to_string(engine::Screen::Width()) + "Screen.height" +
                     std::to_string(engine::Screen::Height()));
    }
    IsAndriod = true;
    Inst = this;
    engine::DontDestroyOnLoad(GetGameObject());
    // Must come before the measuring below, which reads UIScaler and also sets TopUIScaler.
    ResolveScenePaths();

    RefreshUIRealSize();

    // The engine's console, the core log and its sink are set up after the scene lookups, so
    // errors from those lookups are not subject to this filter.
    Console::SetFilter(EngineLogLevel);
    QuarnCore::Log::Level = CoreLevel(LogLevel);
    QuarnCore::Log::Init(std::make_shared<FrameWork::EngineLoggerUtility>(LogFilter));

    IsShowSplashOver = false;
    QuarnCore::QNUtils::use_color = true;
    engine::Input::SetMultiTouchEnabled(false);

    if (GameObject* ui = GameObject::Find("__VelUISystem")) engine::Destroy(ui);

    CallService(Services().createSdkRelay, "createSdkRelay", IsOnlyDynamicUpdate);

    GameObject* web = GameObject::Create("CommonWebRequest");
    web->AddComponent<CommonWebRequest>();
    engine::DontDestroyOnLoad(web);  // a service for the whole run, as the relay is

    engine::Screen::SetSleepTimeout(engine::SleepTimeout::NeverSleep);

    // True only when the screen is narrower in shape than the design. With a 1920x1080 design and
    // a 1600x1200 screen, screenSize is 1920x1440, and 1440 > 1080 turns the bars on. It relies on
    // RefreshUIRealSize having run.
    if (screenSize.y > DefaultSize.y) {
        GameObject* top = TopUIRoot ? TopUIRoot->GetGameObject() : nullptr;
        if (!top) Console::LogError("Launcher: TopUIRoot is missing: the black bars can't be shown");
        for (const char* bar : {"MatchBlack/top", "MatchBlack/bottom"}) {
            if (!top) break;
            if (GameObject* b = Child(top, bar)) b->SetActive(true);
            else Console::LogError(std::string("Launcher: the black bar \"") + bar + "\" is missing below TopUIRoot");
        }
    }
    if (AppSetting_DEBUG) QuarnCore::Log::Debug("Launcher Awake end");
    if (IsArt) CallService(Services().addReporter, "addReporter", GetGameObject());
}

void Launcher::OnDestroy() {
    // If another launcher has taken over Inst in the meantime, destroying this one must not clear
    // the newer pointer.
    if (Inst == this) Inst = nullptr;
}

// ---- first frame ----

void Launcher::Start() {
    if (UsedAssetBundle) {
        const auto p = engine::Application::Platform();
        const bool desktopEditor = p == engine::RuntimePlatform::WindowsEditor || p == engine::RuntimePlatform::OSXEditor;
        if (!desktopEditor) {
            const std::string stored = engine::PlayerPrefs::GetString("releaseDate", "");
            // On a device the downloaded bundles are dropped once per release date. The new date
            // is saved after the clearing, so a start broken off in between clears again instead
            // of keeping old bundles.
            if (stored != releaseDate) {
                engine::Caching::ClearCache();
                engine::PlayerPrefs::SetString("releaseDate", releaseDate);
                engine::PlayerPrefs::Save();
            }
        } else {
            // In the desktop editors the cache is cleared at each start, whatever the date.
            engine::Caching::ClearCache();
        }
    }
    SDKConfigration* sdk = GetConfigration<SDKConfigration>();
    if (sdk) {
        // The settings are handed over before initSdk is called below, so they are in place when
        // the SDK starts.
        CallService(Services().copySdkSettings, "copySdkSettings", *sdk);
        IsTuoGuan = sdk->inHouse;
    } else {
        Console::LogError("Launcher: the launch configuration has no SDKConfigration");
    }
    // Registered before initSdk, because the event may be raised during that call and would
    // otherwise be missed. Without a configuration the SDK is still started, with its debug switch
    // off.
    CallService(Services().addSdkEvent, "addSdkEvent", kInitExtraDataFinish,
                LauncherSdkEventCallBack::Bind(this, &Launcher::IsInitFinish));
    CallService(Services().initSdk, "initSdk", sdk ? sdk->logEnable : false);
}

// ---- SDK ready ----

void Launcher::IsInitFinish(const core::Args&) {
    // The relay may raise its event more than once; the launch goes on once (again after ResetGame).
    if (sdkReadyDone_) {
        QuarnCore::Log::Warning("Launcher: the SDK reported its init extra data again; the launch goes on only once");
        return;
    }
    // Set before any other work, so an event raised again from inside one of the calls below
    // already meets the guard.
    sdkReadyDone_ = true;
    const engine::LocalDateTime now = engine::LocalTime::Now();
    if (AppSetting_DEBUG) Console::Log("当前小时数>>>" + std::to_string(now.hour));
    auto schedule = [&](const DailyNotification& n) {
        // Time from now to the full hour of the notification. At 09:30:00.500 the noon entry gives
        // 43,200,000 - 34,200,500 = 8,999,500 ms, which becomes 8999 seconds.
        const long long ms = static_cast<long long>(n.hour) * 3600000LL - now.MillisecondOfDay();
        const int delay = static_cast<int>(ms / 1000);  // whole seconds, the fraction cut off
        CallService(Services().addNotify, "addNotify", std::string(n.text), delay, std::string(n.jobId));
    };
    // An entry is scheduled only while its hour lies ahead, which keeps the delay positive: both
    // up to 11:59, the evening one alone from 13:00 to 17:59.
    if (now.hour <= 11) {
        schedule(kNotifications[0]);
        schedule(kNotifications[1]);
    } else if (now.hour >= 13 && now.hour <= 17) {
        schedule(kNotifications[1]);
    }
    if (AppSetting_DEBUG) Console::Log("添加准时推送>>>>>>>>>>>>>>>");
    // The callback has to be in place before the notch is requested, since ShowUI is reached
    // through it.
    CallService(Services().addSdkEvent, "addSdkEvent", kGetNotchScreen,
                LauncherSdkEventCallBack::Bind(this, &Launcher::OnGetNotchScreen));
    CallService(Services().openNotchScreen, "openNotchScreen");
    CallService(Services().getNotchScreen, "getNotchScreen");
}

void Launcher::OnGetNotchScreen(const core::Args& args) {
    // Binding the same object and method again names the entry to remove. Removing it first makes
    // the callback one-shot, so a further notch report does not build a second loading window.
    CallService(Services().removeSdkEvent, "removeSdkEvent", kGetNotchScreen,
                LauncherSdkEventCallBack::Bind(this, &Launcher::OnGetNotchScreen));
    std::string text;
    // A missing, empty or non-string first argument leaves the text empty, which is handled like a
    // device without a notch.
    if (args && !args->empty() && (*args)[0].IsString()) text = (*args)[0].AsString();
    if (AppSetting_DEBUG) QuarnCore::Log::Debug("适配信息>", text);
    if (!text.empty() && text != "-1") {
        // Bad text comes back as a discarded value instead of an exception, so it can be logged
        // and the launch can go on.
        json j = engine::TryParseJson<json>(text);
        if (j.is_discarded() || !j.is_object()) {
            QuarnCore::Log::Error("Launcher: the notch description is not a JSON object: ", text);
        } else {
            int width = 0;
            if (j.contains("hasNotchScreen") && ParsesAsTrue(j["hasNotchScreen"])) {
                if (!j.contains("notchWight") || !ReadInt(j["notchWight"], width)) {
                    QuarnCore::Log::Error("Launcher: the notch description has no integer \"notchWight\": ", text);
                    width = 0;
                }
                if (AppSetting_DEBUG) {
                    std::string where;
                    if (j.contains("notchLocation")) where = j["notchLocation"].is_string() ? j["notchLocation"].get<std::string>() : j["notchLocation"].dump();
                    QuarnCore::Log::Debug("hasNotchScreen width ", width, " notchLocation ", where);
                }
            }
            // Also runs with width 0 when the object reports no notch: the screen is measured
            // again and the side insets return to zero.
            SDKUpdateUIOffset(static_cast<float>(width));
        }
    }
    // Outside the branches on purpose: an absent or unreadable notch description must still lead
    // to the loading window.
    ShowUI();
}

// ---- screen and insets ----

void Launcher::RefreshUIRealSize() {
    // Leaves the previous sizes, FovScale and the camera untouched, since everything below derives
    // from the scaler's reference resolution.
    if (!UIScaler) {
        Console::LogError("Launcher: UIScaler is missing: the screen can't be measured");
        return;
    }
    DefaultSize = UIScaler->ReferenceResolution();
    const float dw = DefaultSize.x, dh = DefaultSize.y;
    const float sw = static_cast<float>(engine::Screen::Width()), sh = static_cast<float>(engine::Screen::Height());
    const float a = sw / sh;
    const float r = dw / dh;
    auto setMatch = [this](float m) {
        UIScaler->SetMatchWidthOrHeight(m);
        if (TopUIScaler) TopUIScaler->SetMatchWidthOrHeight(m);
        else Console::LogError("Launcher: TopUIScaler is missing");
    };
    // Wider than the design: match the height and let the width grow. A 1920x1080 design on a
    // 2400x1080 screen has ratios 2.22 and 1.78, giving a screenSize of 2400x1080.
    if (a > r) {
        setMatch(1);
        screenSize = {dw * a / r, dh};
    } else if (a < r) {
        // Narrower than the design: match the width and let the height grow. On 1600x1200 the
        // ratio is 1.33, giving 1920 / 1.33 = 1440 units of height.
        setMatch(0);
        screenSize = {dw, dw / a};
    } else {
        screenSize = {dw, dh};
    }
    if (AppSetting_DEBUG) {
        char buf[96];
        std::snprintf(buf, sizeof buf, "(%.1f, %.1f)", static_cast<double>(screenSize.x), static_cast<double>(screenSize.y));
        QuarnCore::Log::Debug("屏幕转换比例宽高", std::string(buf));
    }
    // How much narrower the screen is than the design, which equals r / a. On 1600x1200 with a
    // 1920x1080 design it is 1.78 / 1.33 = 1.33; wider screens fall below 1 and are held at 1.
    float k = 1.0f / ((sw / (sh / dh)) / dw);
    if (k < 1) k = 1;
    constexpr float kRad2Deg = 57.29578f;
    // 0.41421357 is the tangent of 22.5 degrees, half of the 45 degree base view. Scaling the
    // tangent, not the angle, keeps the design's width in sight: k = 1 gives a scale of 1, k =
    // 1.33 about 1.285, or a view of 57.8 degrees.
    FovScale = 2.0f * std::atan(k * 0.41421357f) * kRad2Deg / 45.0f;
    if (AppSetting_DEBUG) QuarnCore::Log::Debug("镜头距离上幅值>>>>>>", Num(FovScale));
    GameObject* camObject = FindAny("3DUICamera");
    engine::Camera* cam = camObject ? camObject->GetComponent<engine::Camera>() : nullptr;
    if (cam) cam->SetFieldOfView(FovScale * 45.0f);
    else Console::LogError("Launcher: the camera \"3DUICamera\" is missing");
}

void Launcher::SDKUpdateUIOffset(float w, float /*h*/) {
    if (AppSetting_DEBUG)
        Console::Log("sdk获取刘海信息后>>>>>>>>>Screen.width" + std::to_string(engine::Screen::Width()) + "Screen.height" +
                     std::to_string(engine::Screen::Height()));
    // Measured again first, because the division below needs a screenSize that fits the present
    // screen width.
    RefreshUIRealSize();
    CallService(Services().updateCurrentResolution, "updateCurrentResolution");
    // Turns screen pixels into UI units. A notch of 80 pixels on a 1600 pixel screen that is 1920
    // units wide gives 80 / (1600 / 1920) = 96.
    Woff = w / (static_cast<float>(engine::Screen::Width()) / screenSize.x);
    UpdateUIOffset();
}

void Launcher::UpdateUIOffset() {
    if (AppSetting_DEBUG) Console::Log("当前刘海占比值>>>>>>>>>" + Num(Woff));
    // Half of the height beyond the design goes to the top and half to the bottom: (1440 - 1080) /
    // 2 = 180 units each. When the height matches the design this is zero.
    const float half = (screenSize.y - DefaultSize.y) / 2;
    const float v = half > 0 ? half : 0;
    for (const char* name : kLayers) {
        GameObject* go = FindAny(name);
        engine::RectTransform* rect = go ? go->GetComponent<engine::RectTransform>() : nullptr;
        if (!rect) {
            // ThreeDLayer is the one layer that may be absent without an error; either way the
            // remaining layers are still adjusted.
            if (std::string_view(name) != "ThreeDLayer")
                Console::LogError(std::string("Launcher: the UI layer \"") + name + "\" is missing");
            continue;
        }
        // The minimum corner moves in by positive values and the maximum corner by negative ones.
        // Both sides get the notch width, so the layers stay centred whichever side the notch is
        // on.
        rect->SetOffsetMin({Woff, v});
        rect->SetOffsetMax({-Woff, -v});
    }
}

// ---- splash pictures and the loading window ----

void Launcher::ShowContent(engine::Ref<engine::GameObject> content, engine::Ref<engine::RawImage> bg) {
    if (bg) bg->SetColor(engine::Color::White());
    bool dynamic = false;
    // Tested directly, not through CallService, because the answer is needed and a missing service
    // simply counts as no dynamic update.
    if (Services().isDynamicUpdateOpen) dynamic = Services().isDynamicUpdateOpen();
    if (content) content->SetActive(IsSDK || dynamic);
}

void Launcher::FinishSplash(engine::GameObject* window, engine::Ref<engine::GameObject> root) {
    if (splash) splash->SetActive(false);
    if (splash2) splash2->SetActive(false);
    IsShowSplashOver = true;
    if (root) root->SetActive(true);
    if (window) window->AddComponent<LauncherLoading>();
    // This method is called from the callback of a running routine, so stopping the routines comes
    // last, after the window has been switched over.
    StopAllRoutines();
}

void Launcher::ShowUI() {
    std::shared_ptr<GameObject> tpl = engine::Resources::Load<GameObject>("Launcher/Loading");
    if (!tpl) {
        Console::LogError("Launcher: the built-in template \"Launcher/Loading\" is missing");
        // Without the template no window and no LauncherLoading exist, so the launch stops here
        // until ShowUI is called again.
        return;
    }
    GameObject* window = engine::Instantiate(tpl.get());
    if (!window) return;
    window->SetName("LauncherLoading");
    engine::Ref<GameObject> root(Child(window, "Canvas/Root"));
    // Hidden at once so that the loading view does not appear behind the splash pictures; it is
    // shown again when they are over or skipped.
    if (root) root->SetActive(false);
    else Console::LogError("Launcher: the loading window has no \"Canvas/Root\"");
    // The launcher is kept across scene loads, and as its child the window is kept with it.
    window->GetTransform()->SetParent(GetTransform(), true);

    splash = engine::Ref<GameObject>(Child(window, "Canvas/splash"));
    splash2 = engine::Ref<GameObject>(Child(window, "Canvas/splash2"));
    engine::Ref<GameObject> content(Child(window, "Canvas/Root/content"));
    if (content) content->SetActive(false);
    GameObject* bgObject = Child(window, "Canvas/Root/bg");
    engine::Ref<engine::RawImage> bg(bgObject ? bgObject->GetComponent<engine::RawImage>() : nullptr);
    GameObject* canvas = Child(window, "Canvas");
    engine::CanvasScaler* scaler = canvas ? canvas->GetComponent<engine::CanvasScaler>() : nullptr;
    // The window has its own scaler, which must follow the width or height match chosen by
    // RefreshUIRealSize to be laid out like the main UI.
    if (scaler && UIScaler) scaler->SetMatchWidthOrHeight(UIScaler->MatchWidthOrHeight());
    for (auto [node, ok] : {std::pair{"Canvas/splash", bool(splash)}, std::pair{"Canvas/splash2", bool(splash2)},
                            std::pair{"Canvas/Root/content", bool(content)}, std::pair{"Canvas/Root/bg", bool(bg)}})
        if (!ok) Console::LogError(std::string("Launcher: the loading window has no \"") + node + "\"");

    // The splash callbacks run many frames later, when the window may be gone. They hold this
    // reference, not the raw pointer, and FinishSplash tests what it gets from it.
    engine::Ref<GameObject> win(window);
    // With both pictures off, the end state of FinishSplash is set up directly and no routine is
    // started.
    if (!ShowSplash && !ShowHASplash) {
        IsShowSplashOver = true;
        ShowContent(content, bg);
        if (splash) splash->SetActive(false);
        if (splash2) splash2->SetActive(false);
        window->AddComponent<LauncherLoading>();
        if (root) root->SetActive(true);
        return;
    }

    engine::Ref<engine::Graphic> first(splash ? splash->GetComponent<engine::Graphic>() : nullptr);
    engine::Ref<engine::Graphic> second(splash2 ? splash2->GetComponent<engine::Graphic>() : nullptr);
    for (const auto& g : {first, second}) {
        if (!g) continue;
        engine::Color c = g->GetColor();
        c.a = 1;
        g->SetColor(c);
    }
    if (splash) splash->SetActive(ShowSplash);
    auto finish = [this, win, root] { FinishSplash(win.Get(), root); };
    // The lambdas copy what they use, because the locals of ShowUI no longer exist when the fades
    // end.
    auto afterFirst = [this, second, content, bg, finish] {
        if (!ShowHASplash) {
            ShowContent(content, bg);
            finish();
            return;
        }
        if (splash2) splash2->SetActive(true);
        StartRoutine(_fade(second, 1, 1.5f, [this, content, bg, finish] {
            // Content lies below Root, which is still hidden, so this only prepares it; it becomes
            // visible when finish shows Root five seconds later.
            ShowContent(content, bg);
            StartRoutine(_delay(5, finish));
        }));
    };
    // The first fade runs even when its picture is switched off, just shorter, because its
    // callback is what starts the second picture or ends the splash.
    StartRoutine(_fade(first, 0, ShowSplash ? 2.0f : 0.1f, afterFirst));
}

// Parameters are taken by value because the coroutine outlives the call that started it;
// references could point at objects already gone.
engine::Routine Launcher::_fade(engine::Ref<engine::Graphic> image, float alphaValue, float duration,
                                std::function<void()> onComplete) {
    // A missing picture starts at its target, so the callback still runs after one frame and the
    // splash chain is not broken.
    float a = image ? image->GetColor().a : alphaValue;
    const int direction = a < alphaValue ? 1 : -1;
    // The speed is signed: from 1 to 0 over 2 seconds it is -0.5 per second, so a frame of 0.02
    // seconds takes off 0.01.
    const float speed = duration == 0 ? std::numeric_limits<float>::max() : (alphaValue - a) / duration;
    co_await engine::NextFrame{};
    for (;;) {
        if ((direction == -1 && a <= alphaValue) || (direction == 1 && a >= alphaValue)) {
            if (onComplete) onComplete();
            co_return;
        }
        // Here the picture vanished in mid-fade, and the callback is deliberately not run, unlike
        // for one missing from the start.
        if (!image) co_return;  // the picture went with its window
        engine::Color c = image->GetColor();
        // Each step starts from the alpha the picture has now, so a change made elsewhere during
        // the fade is carried on from.
        a = c.a + engine::Time::DeltaTime() * speed;
        // The test above keeps the unclamped value; what the picture gets stays a valid alpha.
        c.a = std::clamp(a, 0.0f, 1.0f);
        image->SetColor(c);
        co_await engine::NextFrame{};
    }
}

engine::Routine Launcher::_delay(float second, std::function<void()> action) {
    co_await engine::WaitForSeconds{second};
    if (action) action();
}

// ---- restart ----

void Launcher::ResetGame() {
    CallService(Services().releaseGame, "releaseGame");
    // Lifts the once-only guard so that a later init event is handled in full. The window is built
    // right away without asking for the notch again, so the insets found earlier stay in force.
    sdkReadyDone_ = false;
    ShowUI();
}

// ---- debug levels ----

bool Launcher::InitLogLevel(const std::string& debugLevel) {
    const std::string word = Lower(debugLevel);
    // These words need allowRemoteDebug. Lowering the output with "error" or "off" is accepted in
    // any build. The result is true for just these four words, and only when they are not refused.
    const bool raises = word == "all" || word == "warning" || word == "open" || word == "debug";
    if (raises && !allowRemoteDebug) {
        // Written to the console directly, so that the refusal shows whatever the log levels.
        Console::LogWarning("Launcher: the remote debug level \"" + debugLevel +
                            "\" is refused: this build does not allow remote debugging");
        return false;
    }
    auto setFlags = [this] {
        AppSetting_DEBUG = true;
        CallService(Services().setSdkDebugFlags, "setSdkDebugFlags");
    };
    using HL = Halm::Log::Log::LogLevel;
    using QL = QuarnCore::Log::LogLevel;
    // Three outputs are kept in step here and in the branches below: the Halm log, the core log
    // and the engine console. Changing only one would leave the others at their old level.
    if (word == "all") {
        Halm::Log::Log::LEVEL = HL::All;
        QuarnCore::Log::Level = QL::All;
        Console::SetFilter(engine::LogType::Log);
        setFlags();
        return true;
    }
    if (word == "error") {
        Halm::Log::Log::LEVEL = HL::Error;
        QuarnCore::Log::Level = QL::Error;
        Console::SetFilter(engine::LogType::Error);
        return false;
    }
    if (word == "warning") {
        Halm::Log::Log::LEVEL = HL::Warning;
        QuarnCore::Log::Level = QL::Warning;
        Console::SetFilter(engine::LogType::Warning);
        return true;
    }
    if (word == "off") {
        Halm::Log::Log::LEVEL = HL::Off;
        QuarnCore::Log::Level = QL::Off;
        Console::SetEnabled(false);
        return false;
    }
    // Switches on the debug flags but leaves all log levels as they are, whereas "warning" does
    // the reverse.
    if (word == "open" || word == "debug") {
        setFlags();
        return true;
    }
    // An unknown word changes nothing and is reported in its original spelling, not the lowered
    // one.
    QuarnCore::Log::Warning("挂接后台配置了无效的debug级别:", debugLevel);
    return false;
}
