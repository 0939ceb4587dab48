/*
 * Drives the loading window up to the start of the game: it decides whether a hot update is due,
 * lets the SDK fetch it, shows the download and then launches. Awake finds the nodes and registers
 * the SDK listener, Start begins the load, and with an update OnResult moves the flow on at each
 * SDK reply. The ways that lead into the game meet in OnComplete, which starts LaunchGame. Sizes
 * on screen share one scale, totalDownSize and totalDownSizePre, set from the update reply.
 * LauncherComplete removes the window once the splash is over.
 */
#include "launch/launcher_loading.h"

#include <algorithm>
#include <cfenv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "config/config_manager.h"
#include "core/halm_log/log.h"
#include "core/log.h"
#include "core/number_format.h"
#include "core/qn_application.h"
#include "launch/launcher.h"
#include "platform/engine/application.h"
#include "platform/engine/asset.h"
#include "platform/engine/console.h"
#include "platform/engine/game_object.h"
#include "platform/engine/instantiate.h"
#include "platform/engine/json_read.h"
#include "platform/engine/screen.h"
#include "platform/engine/time.h"
#include "platform/engine/transform.h"

namespace {

using json = nlohmann::json;
using engine::Console;

bool Debug() { return Launcher::Inst && Launcher::Inst->AppSetting_DEBUG; }
bool Overseas() { return Launcher::Inst && Launcher::Inst->IsOverseas; }
LauncherServices& S() { return Launcher::Services(); }

// Runs a service of the higher layers. If it is not installed, the call logs its name and returns
// a value-initialised result, so the caller carries on. Services whose absence is acceptable are
// tested directly by their callers, without an error line.
template <class F, class... A>
auto Call(const F& f, const char* name, A&&... args) {
    using R = decltype(f(std::forward<A>(args)...));
    if (!f) {
        Console::LogError(std::string("LauncherLoading: no \"") + name + "\" service is installed");
        return R();
    }
    return f(std::forward<A>(args)...);
}

const char* Tf(bool b) { return b ? "True" : "False"; }

// The seeded generator of the shown total: the subtractive generator of .NET's System.Random.
class SeededRandom {
public:
    // Fills slots 1 to 55; slot 0 stays unused. 21 and 55 share no factor, so (21 * i) % 55
    // reaches each slot from 1 to 54 once, and slot 55 takes the value derived from the seed.
    // Changing a constant or the order of steps ends the match with .NET's sequence.
    explicit SeededRandom(int seed) {
        constexpr int kMSeed = 161803398;
        // INT_MIN has no positive counterpart in int, so std::abs cannot be applied to it.
        const int sub = seed == INT_MIN ? INT_MAX : std::abs(seed);
        int mj = kMSeed - sub;
        a_[55] = mj;
        int mk = 1;
        for (int i = 1; i < 55; ++i) {
            const int ii = (21 * i) % 55;
            a_[ii] = mk;
            mk = mj - mk;
            if (mk < 0) mk += INT_MAX;
            mj = a_[ii];
        }
        // Four passes mix the table. Each entry loses the one 31 places further on, wrapping after
        // 55, and a negative difference is lifted by INT_MAX.
        for (int k = 1; k < 5; ++k)
            for (int i = 1; i < 56; ++i) {
                a_[i] -= a_[1 + (i + 30) % 55];
                if (a_[i] < 0) a_[i] += INT_MAX;
            }
    }
    // Two cursors 21 places apart walk slots 1 to 55 as a ring, the first call using slots 1 and
    // 22. The difference of their entries is stored back under the first cursor, which feeds later
    // draws. Lowering INT_MAX by one keeps the result below 1, so it lies in [0, 1).
    double NextDouble() {
        if (++next_ >= 56) next_ = 1;
        if (++nextp_ >= 56) nextp_ = 1;
        int r = a_[next_] - a_[nextp_];
        if (r == INT_MAX) --r;
        if (r < 0) r += INT_MAX;
        a_[next_] = r;
        return r * (1.0 / INT_MAX);
    }

private:
    int a_[56] = {};
    int next_ = 0, nextp_ = 21;
};

// One decimal, half to even (as the rounding of a double by ten).
float RoundOneDecimal(float v) {
    // Ties go to the even digit under the default rounding mode: 2.25 gives 22.5, then 22 and 2.2,
    // while 2.75 gives 27.5, then 28 and 2.8.
    const double scaled = static_cast<double>(v) * 10;
    return static_cast<float>(std::nearbyint(scaled) / 10);
}

std::string Num(float v) { return QuarnCore::NumberFormat::FormatFloat(v); }

// A JSON integer that fits in 64 bits; false for anything else.
bool Int64Of(const json& j, const char* key, std::int64_t& out) {
    // out is written only on success, so the caller's default survives a missing key or a wrong
    // type. A value such as 5.0 counts as a wrong type.
    if (!j.contains(key)) return false;
    const json& v = j[key];
    // nlohmann::json keeps a parsed non-negative integer as unsigned, and is_number_integer is
    // true for it as well. The range check therefore comes first: 9223372036854775808 would not
    // fit the signed result.
    if (v.is_number_unsigned()) {
        if (v.get<std::uint64_t>() > static_cast<std::uint64_t>(INT64_MAX)) return false;
        out = static_cast<std::int64_t>(v.get<std::uint64_t>());
        return true;
    }
    if (!v.is_number_integer()) return false;
    out = v.get<std::int64_t>();
    return true;
}

std::string TextOf(const json& v) { return v.is_string() ? v.get<std::string>() : v.dump(); }

const char* SecondButton() {
    return engine::Application::Platform() == engine::RuntimePlatform::Android ? "更新" : "确定";
}

}  // namespace

// ---- creation ----

engine::GameObject* LauncherLoading::Node(std::string_view path) const {
    // Callers get null for a missing node and Comp turns that into an empty Ref, which is why the
    // members are tested before use.
    engine::Transform* root = GetTransform()->Find("Canvas/Root");
    engine::Transform* t = root ? root->Find(path) : nullptr;
    if (!t) Console::LogError("LauncherLoading: the node \"Canvas/Root/" + std::string(path) + "\" is missing");
    return t ? t->GetGameObject() : nullptr;
}

namespace {
template <class T>
engine::Ref<T> Comp(engine::GameObject* go) {
    return engine::Ref<T>(go ? go->GetComponent<T>() : nullptr);
}
}  // namespace

void LauncherLoading::Awake() {
    if (Launcher::Inst) Launcher::Inst->loadingWin = engine::Ref<LauncherLoading>(this);
    effect = engine::Ref<engine::GameObject>(Node("content/Bar/BarShow/image"));
    rawImgBg = Comp<engine::RawImage>(Node("bg"));
    progressTxt = Comp<engine::Text>(Node("content/Tips/TipsText"));
    downBg = engine::Ref<engine::GameObject>(Node("content/downBg"));
    progressValueText = Comp<engine::Text>(Node("content/downBg/fx_c_loading01_effect/progressNum"));
    engine::GameObject* bar = Node("content/downBg/@_slider_process");
    progressSlider = Comp<engine::Slider>(bar);
    content = engine::Ref<engine::GameObject>(Node("content"));
    content2 = engine::Ref<engine::GameObject>(Node("content2"));
    hProgressSlider = Comp<engine::Slider>(Node("content2/process/@_slider_process"));
    resNum = Comp<engine::Text>(Node("content2/downBg/@_obj_resUp/@_veltext_resNum"));
    speedNum = Comp<engine::Text>(Node("content2/downBg/@_obj_speed/@_veltext_speedNum"));
    if (downBg) downBg->SetActive(false);
    // length is how far the image travels at full progress: a bar 800 wide with its pivot at 0.5
    // gives 400.
    if (engine::RectTransform* r = bar ? bar->GetComponent<engine::RectTransform>() : nullptr)
        length = r->SizeDelta().x * (1 - r->Pivot().x);  // the right edge of its rectangle (anchors together)

    const bool tw = Overseas();
    if (progressTxt) progressTxt->SetText(tw ? "資源加載中,請稍後..." : "资源加载中,请稍后...");
    currentProgress = 0;
    targetProgress = 0;
    UpdateProgressBar(0);
    const struct {
        const char* node;
        const char* text;
        const char* textTw;
    } labels[] = {
        {"content2/downBg/@_obj_speed", "下载速度：", "下載速度："},
        {"content2/downBg/@_obj_unZip", "正在解压文件：", "正在解壓文件："},
        {"content2/downBg/@_obj_resUp", "资源更新：", "資源更新："},
        {"content2/downBg/tip", "更新过程中请不要关闭界面", "更新過程中請不要關閉界面"},
    };
    for (const auto& l : labels)
        if (auto t = Comp<engine::Text>(Node(l.node))) t->SetText(tw ? l.textTw : l.text);

    // The listener is registered here so that it is in place before StartLoad asks the SDK for
    // anything. listening_ records whether there was a service to register with, and removal
    // depends on it.
    listening_ = static_cast<bool>(S().addSdkListener);
    Call(S().addSdkListener, "addSdkListener", static_cast<ILauncherSdkListener*>(this));
    if (Debug()) Console::Log("LauncherLoading Awake end");
}

// DelayRemove may have taken the listener off already; listening_ is then false and the removal
// does not run twice.
void LauncherLoading::OnDestroy() {
    if (listening_ && S().removeSdkListener) S().removeSdkListener(static_cast<ILauncherSdkListener*>(this));
    listening_ = false;
    if (rawImgBg && rawImgBg->texture) engine::Resources::UnloadAsset(rawImgBg->texture.get());
    if (progressTxt && progressTxt->font) engine::Resources::UnloadAsset(progressTxt->font.get());
    if (effect) engine::Destroy(effect.Get());
    engine::Resources::UnloadUnusedAssets();
}

// ---- progress ----

void LauncherLoading::ResetProgress() {
    currentProgress = 0;
    targetProgress = 0;
    UpdateProgressBar(0);
}

void LauncherLoading::SetHotProgressSlider(float value) {
    if (hProgressSlider) hProgressSlider->SetValue(value);
}

// The clamp matters because Update lets currentProgress grow past 1. The percentage is rounded to
// the nearest whole number, so 0.846 shows as 85.
void LauncherLoading::UpdateProgressBar(float p) {
    p = std::clamp(p, 0.0f, 1.0f);
    if (progressSlider) progressSlider->SetValue(p);
    if (progressValueText) progressValueText->SetText(std::to_string(static_cast<long>(std::floor(p * 100 + 0.5f))));
    if (effect) effect->GetTransform()->SetLocalPosition({p * length, 0, 0});
}

// A target of 0 means that nothing has begun. A target ahead of the bar is reached in one jump,
// and during a download a target below 0.85 holds the bar still. Otherwise both values creep up by
// 0.0005 per frame, not per second: from the 0.85 set by LaunchGame the bar takes about 300 frames
// to look full.
void LauncherLoading::Update() {
    if (targetProgress == 0) return;
    if (currentProgress < targetProgress || (targetProgress < 0.85f && totalDownSize > 0)) {
        currentProgress = targetProgress;
    } else {
        currentProgress += 0.0005f;
        targetProgress = currentProgress;
    }
    UpdateProgressBar(currentProgress);
}

// ---- first frame ----

void LauncherLoading::Start() { StartLoad(); }

// With bundles and the dynamic update both on, this only sends the request and returns; the SDK's
// reply continues the load through OnResult. In the other cases it goes straight on to OnComplete.
void LauncherLoading::StartLoad() {
    if (downBg) downBg->SetActive(true);
    ResetProgress();
    isDynamicUpdateOver = false;
    const bool bundles = Launcher::Inst && Launcher::Inst->UsedAssetBundle;
    // An absent service counts as switched off here.
    const bool dynamic = S().isDynamicUpdateOpen ? S().isDynamicUpdateOpen() : false;
    if (bundles && dynamic) {
        if (Debug()) QuarnCore::Log::Debug("启用热更");
        GetDynamicUpdateInfo();
        return;
    }
    if (Debug())
        QuarnCore::Log::Debug(std::string("未启用热更,UsedAssetBundle=") + Tf(bundles) + ",IsDynamicUpdateOpen=" + Tf(dynamic));
    Call(S().setGetDynamicUpdatePath, "setGetDynamicUpdatePath", true);
    OnComplete();
}

void LauncherLoading::GetDynamicUpdateInfo() {
    if (Debug()) QuarnCore::Log::Debug("获取热更信息");
    Call(S().sendBiStep, "sendBiStep", -1996);  // eBIStepEx::StartReqUpdateRes
    Call(S().getHotUpdateInfo2, "getHotUpdateInfo2");
}

// ---- SDK results ----

void LauncherLoading::OnResult(int code, const std::string& jsonData) {
    if (Debug()) QuarnCore::Log::Debug("LauncherLoading.OnResult,code=" + std::to_string(code) + ",json=" + jsonData);
    switch (code) {
        // Both codes share a handler, which tells a forced update from a hot one by the JSON's
        // content and not by the code.
        case 1001:  // Get_Hot_Update_Info_Suc
        case 1111:  // Force_Update_Find
            OnGetDynamicUpdateSuccess(jsonData);
            break;
        case 1002:  // Get_Hot_Update_Info_Fail
        case 1003:  // Get_Hot_Update_Download_List_Fail
            OnGetDynamicUpdateFailed(jsonData);
            break;
        case 1101:  // Hot_Update_Suc
            OnHotUpdateSuccess(jsonData);
            break;
        case 1102:  // Hot_Update_Ing
            OnHotUpdateIng(jsonData);
            break;
        // A failed download offers the same retry as a failed request, so it starts again from the
        // update information.
        case 1103:  // Hot_Update_Fail
            FailTips();
            Console::Log("game hot update fail msg:" + jsonData);
            break;
        case 1112:  // Force_Update_End
            Console::Log("强更结束");
            Call(S().clearCache, "clearCache");
            break;
        default:
            break;
    }
}

void LauncherLoading::OnGetDynamicUpdateFailed(const std::string& jsonData) {
    QuarnCore::Log::Error("热更新内容获取失败:", jsonData);
    FailTips();
}

void LauncherLoading::OnGetDynamicUpdateSuccess(const std::string& jsonData) {
    if (Debug()) QuarnCore::Log::Debug("请求热更信息成功");
    json j = engine::TryParseJson<json>(jsonData);
    // The reply is the server's: anything but the expected shape takes the failure path.
    auto refuse = [&](const std::string& why) {
        Console::LogError("热更新内容解析失败," + jsonData + (why.empty() ? "" : " (" + why + ")"));
        OnGetDynamicUpdateFailed("");
    };
    if (j.is_discarded() || !j.is_object()) return refuse("");
    // The key alone decides, whatever its value, and it is tested before path and size, so this
    // reply starts no hot update.
    if (j.contains("force_update_version")) {
        Call(S().forceUpdate, "forceUpdate");
        isShowUpdateConfirm = true;
        ShowAlert("提示", "新的游戏版本已发布，是否下载？", "取消", SecondButton(),
                  LauncherAlertCallBack([this](const core::Args& a) {
                      // Button 2 alone means consent. Cancel (1), close (3) and an argument of
                      // another shape all quit; the window's other alerts follow the same rule.
                      isShowUpdateConfirm = false;
                      if (a && !a->empty() && a->at(0).IsInteger() && a->at(0).AsInt64() == 2)
                          Call(S().forceUpdate, "forceUpdate");
                      else
                          Quit();
                  }));
        return;
    }
    // The checks from here down to the size come before anything is stored or passed on, so a
    // refused reply leaves the resource root and SdkUpdateVersion as they were.
    if (!j.contains("path") || !j["path"].is_string()) return refuse("no text \"path\"");
    std::string hotVer;
    const bool hasVer = j.contains("hotVer") && !j["hotVer"].is_null();
    if (hasVer) {
        if (!j["hotVer"].is_string() && !j["hotVer"].is_number()) return refuse("\"hotVer\" is not a text");
        hotVer = TextOf(j["hotVer"]);
    }
    std::int64_t total = 0;
    // A missing or null size is accepted and, like 0, means nothing to download: the flow then
    // goes on to GetGameResUrl. A size that is present must be a whole number from 0 to
    // kMaxTotalSize.
    const bool hasTotal = j.contains("totalSize") && !j["totalSize"].is_null();
    if (hasTotal && (!Int64Of(j, "totalSize", total) || total < 0 || total > kMaxTotalSize))
        return refuse("\"totalSize\" is not a size in bytes");

    const std::string path = j["path"].get<std::string>();
    Call(S().setUpdateResRoot, "setUpdateResRoot", path);
    if (Launcher::Inst) Launcher::Inst->SdkUpdateVersion = hasVer ? hotVer : engine::Application::Version();
    Call(S().sendBiStep, "sendBiStep", -1997);  // eBIStepEx::ReceiveResSize
    if (hasTotal && total > 0) {
        const int seed = static_cast<int>(engine::Time::RealtimeSinceStartup());
        // The total and the factor belong together and must come from the same reply. For
        // 104857600 bytes (100 MiB) and a drawn value of 0.5, shown is 18.5 MiB or 19398656 bytes,
        // and the factor is 0.185. A total of 20 MiB or less keeps the factor 1.
        const std::int64_t shown = ShownTotal(total, seed);
        totalDownSize = shown;
        totalDownSizePre = static_cast<float>(static_cast<double>(shown) / static_cast<double>(total));
        OnetDynamicUpdateInfoSuccess();
        if (Debug())
            QuarnCore::Log::Debug("请求热更信息成功  totalSize:" + std::to_string(shown) + "   patch path:" + path +
                                  "   hotVer:" + (Launcher::Inst ? Launcher::Inst->SdkUpdateVersion : std::string()));
        return;
    }
    GetGameResUrl();
}

// Totals up to 20 MiB come back unchanged. Above that the result depends on the seed and not on
// the total, and lies from 17 MiB to just under 20 MiB. Seed 0 draws about 0.726, which gives
// about 19.18 MiB.
std::int64_t LauncherLoading::ShownTotal(std::int64_t total, int seed) {
    if (total <= 20971520) return total;
    SeededRandom r(seed);
    const double x = r.NextDouble();
    return static_cast<std::int64_t>((x * 3 + 17) * 1048576);
}

void LauncherLoading::OnetDynamicUpdateInfoSuccess() {
    if (totalDownSize <= 0) {
        GetGameResUrl();
        return;
    }
    // Number and unit are kept in members because InitHotView and OnDynamicUpdate show them again
    // as the right-hand side of the progress text.
    totalDownSizeUtil = FormatDataSize(totalDownSize, totalDownSizeFixed);
    // Below 5 MiB the download starts without asking and without InitHotView, so the normal
    // content panel stays. From exactly 5 MiB on, the player has to agree first.
    if (totalDownSize < 5242880) {
        Call(S().startHotUpdate2, "startHotUpdate2");
        return;
    }
    isShowUpdateConfirm = true;
    const bool tw = Overseas();
    std::string msg = tw ? "發現新版本，立即更新\r\n資源大小: " : "发现新版本，立即更新\r\n资源大小: ";
    msg += HandlerTextAddColor({0.69803923f, 0.22352941f, 0.22352941f}, Num(totalDownSizeFixed) + totalDownSizeUtil);
    msg += "\r\n";
    msg += HandlerTextAddColor({0.5019608f, 0.5058824f, 0.6f}, tw ? "建議在無綫網絡環境下下載" : "建议在无线网络环境下下载");
    ShowAlert("提示", msg, "取消", SecondButton(), LauncherAlertCallBack([this](const core::Args& a) {
                  isShowUpdateConfirm = false;
                  if (a && !a->empty() && a->at(0).IsInteger() && a->at(0).AsInt64() == 2) {
                      // The view is reset before the download starts; the other way round, its
                      // zeros could overwrite a first report.
                      InitHotView();
                      Call(S().startHotUpdate2, "startHotUpdate2");
                  } else {
                      Quit();
                  }
              }));
}

// Relies on totalDownSizeFixed and totalDownSizeUtil being set already, which
// OnetDynamicUpdateInfoSuccess does before it opens the alert.
void LauncherLoading::InitHotView() {
    SetHotProgressSlider(0);
    float zero = 0;
    const std::string unit = FormatDataSize(0, zero);
    if (resNum)
        resNum->SetText("<color=#41ea91>" + Num(zero) + unit + "</color>/" + Num(totalDownSizeFixed) + totalDownSizeUtil);
    if (speedNum) speedNum->SetText("<color=#95e7ff>0b/s</color>");
    if (content) content->SetActive(false);
    if (content2) content2->SetActive(true);
}

// A retry repeats the information request, not the download itself. Its reply passes through
// OnResult again, so path, version and size are taken afresh.
void LauncherLoading::FailTips() {
    const bool tw = Overseas();
    isShowUpdateConfirm = true;
    ShowAlert("提示", tw ? "獲取熱更檔案失敗，請重試" : "获取热更文件失败，请重试", "取消", tw ? "確定" : "确定",
              LauncherAlertCallBack([this](const core::Args& a) {
                  isShowUpdateConfirm = false;
                  if (a && !a->empty() && a->at(0).IsInteger() && a->at(0).AsInt64() == 2)
                      Call(S().getHotUpdateInfo2, "getHotUpdateInfo2");
                  else
                      Quit();
              }));
}

void LauncherLoading::OnHotUpdateIng(const std::string& jsonData) {
    json j = engine::TryParseJson<json>(jsonData);
    std::int64_t down = 0, total = 0, speed = 0;
    if (j.is_discarded() || !j.is_object() || !Int64Of(j, "downloadSize", down) || down < 0 || down > kMaxTotalSize) {
        QuarnCore::Log::Error("LauncherLoading: a download report without a usable \"downloadSize\" was ignored: ", jsonData);
        return;
    }
    // These two serve the debug line alone and stay 0 when unusable. The speed on screen is
    // measured in OnDynamicUpdate.
    Int64Of(j, "totalSize", total);
    Int64Of(j, "speed", speed);
    OnDynamicUpdate(down);
    if (Debug())
        QuarnCore::Log::Debug("downloadSize:" + std::to_string(down) + " totalSize:" + std::to_string(total) +
                              " speed:" + std::to_string(speed));
}

void LauncherLoading::OnDynamicUpdate(std::int64_t msize) {
    const float now = engine::Time::RealtimeSinceStartup();
    // Received bytes are brought to the scale of the shown total. With the factor 0.185, 52428800
    // bytes become about 9699328, half of a shown total of 19398656, so the slider stands at 0.5
    // just as it would with the real sizes.
    const auto shown = static_cast<std::int64_t>(static_cast<double>(totalDownSizePre) * static_cast<double>(msize));
    if (!m_bStarDownload) {
        m_bStarDownload = true;
        Call(S().sendBiStep, "sendBiStep", -1999);  // eBIStepEx::ReceiveStartDown
        // The first speed sample measures from this report, not from start-up.
        lastSize = static_cast<float>(shown);
        lastTime = now;
    }
    if (totalDownSize > 0) SetHotProgressSlider(static_cast<float>(static_cast<double>(shown) / static_cast<double>(totalDownSize)));
    // The interval limits how often the text changes and keeps the divisor above zero. On the
    // first report lastTime equals now, so no speed is shown yet. The speed is on the shown scale
    // too: 1939865 more shown bytes after 0.5 seconds give about 3.7 in DATA_UTIL_M.
    if (now - lastTime > 0.2f) {
        const auto speed = static_cast<std::int64_t>((static_cast<float>(shown) - lastSize) / (now - lastTime));
        float value = 0;
        const std::string unit = FormatDataSize(speed, value);
        if (speedNum) speedNum->SetText("<color=#95e7ff>" + Num(value) + unit + "/s</color>");
        lastSize = static_cast<float>(shown);
        lastTime = now;
    }
    if (totalDownSize > 0) {
        float value = 0;
        const std::string unit = FormatDataSize(shown, value);
        if (resNum)
            resNum->SetText("<color=#41ea91>" + Num(value) + unit + "</color>/" + Num(totalDownSizeFixed) + totalDownSizeUtil);
    }
}

void LauncherLoading::OnHotUpdateSuccess(const std::string& jsonData) {
    // OnComplete sets completed_ and LaunchGame sets isDynamicUpdateOver, so a repeated report
    // neither clears the cache nor launches again.
    if (completed_ || isDynamicUpdateOver) {
        QuarnCore::Log::Warning("LauncherLoading: a second hot-update success was ignored: ", jsonData);
        return;
    }
    if (Debug()) QuarnCore::Log::Debug("热更全部下载成功:", jsonData);
    if (content2) content2->SetActive(false);
    if (content) content->SetActive(true);
    // The cache has to be emptied before GetGameResUrl, because that call can already lead into
    // the launch, where bundles cached before the update could be picked up.
    engine::Caching::ClearCache();
    GetGameResUrl();
    Call(S().sendBiStep, "sendBiStep", -2000);  // eBIStepEx::ReceiveDownComplate
    if (progressTxt) progressTxt->SetText(Overseas() ? "資源加载中，请稍后..." : "资源加载中，请稍后...");
}

// Ends the update phase in each case: a missing "remoteUrl" is logged but does not hold up the
// launch.
void LauncherLoading::GetGameResUrl() {
    if (Launcher::Inst && Launcher::Inst->IsRemotePackage) {
        if (Debug()) QuarnCore::Log::Debug("SDK获取边玩边下资源路径调用>>>>>>>>>>>>");
        std::optional<std::string> url = S().extraDataText ? S().extraDataText("remoteUrl") : std::nullopt;
        if (url) Call(S().setGameResUrl, "setGameResUrl", *url);
        else Halm::Log::Log::Error("SDK挂接额外参数配置异常,没有配置远程资源信息");
    }
    OnComplete();
}

// ---- alerts ----

void LauncherLoading::ShowAlert(const std::string& title, const std::string& msg, const std::string& btn1Txt,
                                const std::string& btn2Txt, LauncherAlertCallBack callBack) {
    // The alert's buttons need an event system to receive input. One that exists is reused, so
    // later alerts do not add a second.
    if (!engine::GameObject::Find("EventSystem")) {
        engine::GameObject* es = engine::GameObject::Create("EventSystem");
        es->AddComponent<engine::EventSystem>();
        es->AddComponent<engine::StandaloneInputModule>();
        es->AddComponent<engine::TouchInputModule>();
    }
    std::shared_ptr<engine::GameObject> tpl = engine::Resources::Load<engine::GameObject>("Launcher/LoadingAlert");
    if (!tpl) {
        Console::LogError("LauncherLoading: the built-in template \"Launcher/LoadingAlert\" is missing");
        return;
    }
    // Whether under Canvas or directly under the window, the alert hangs below this object, whose
    // bare this its callbacks hold.
    engine::Transform* canvas = GetTransform()->Find("Canvas");
    engine::GameObject* alert = engine::Instantiate(tpl.get(), canvas ? canvas : GetTransform(), false);
    if (!alert) return;
    alert->SetName("LoadingAlert");
    LauncherAlert* a = alert->AddComponent<LauncherAlert>();
    if (a) a->InitAlert(title, msg, btn1Txt, btn2Txt, std::move(callBack));
}

void LauncherLoading::Quit() { engine::Application::Quit(); }

// ---- sizes and colours ----

std::string LauncherLoading::FormatDataSize(std::int64_t inSize, float& outSize) {
    // Divides by 1024 at most twice, so DATA_UTIL_M is the largest unit: 1536 becomes 1.5 in
    // DATA_UTIL_K, 5242880 becomes 5 in DATA_UTIL_M, and 2 GiB becomes 2048.
    outSize = static_cast<float>(inSize);
    std::string unit = DATA_UTIL_B;
    if (outSize >= 1024) {
        outSize /= 1024;
        unit = DATA_UTIL_K;
        if (outSize >= 1024) {
            outSize /= 1024;
            unit = DATA_UTIL_M;
        }
    }
    // Zero and negative input, such as a speed after the byte count fell, is raised to 0.01 and
    // then rounded to 0.
    outSize = RoundOneDecimal(std::max(0.01f, outSize));
    return unit;
}

int LauncherLoading::fTon(float f) {
    // Holding the product as a float matters before rounding up: 0.69803923f times 255 is a trace
    // above 178, the float rounds it to 178, and std::ceil leaves it there instead of giving 179.
    const float scaled = f * 255.0f;
    return static_cast<int>(std::ceil(scaled));
}

std::string LauncherLoading::GetColorStr(engine::Color c) {
    std::string out;
    // Alpha is ignored. Channels from 0 to 1 give two digits each, so the alert's red becomes
    // b23939. Negative channels give 00, and larger ones may take more digits (1.5 gives 17f); the
    // clamp stops at four, which buf can hold.
    for (float v : {c.r, c.g, c.b}) {
        char buf[16];
        std::snprintf(buf, sizeof buf, "%02x", static_cast<unsigned>(std::clamp(fTon(v), 0, 0xffff)));
        out += buf;
    }
    return out;
}

std::string LauncherLoading::GetTextColor(engine::Color c) { return "<color=#" + GetColorStr(c) + ">"; }

std::string LauncherLoading::HandlerTextAddColor(engine::Color c, const std::string& str) {
    return GetTextColor(c) + str + "</color>";
}

// ---- code modules and the launch ----

void LauncherLoading::OnComplete() {
    if (Debug()) QuarnCore::Log::Debug("LauncherLoading.OnComplete");
    // Set before the modules load, so that a second hot-update success arriving during
    // LoadCodeModules is already refused.
    completed_ = true;
    engine::Ref<LauncherLoading> self(this);
    // LoadCodeModules may call this later; through the Ref it does nothing once the window is
    // gone.
    auto launch = [self] {
        if (LauncherLoading* w = self.Get()) w->StartRoutine(w->LaunchGame());
    };
    if (LoadCodeModules) LoadCodeModules(*this, launch);
    else launch();
}

engine::Routine LauncherLoading::LaunchGame() {
    if (Debug()) QuarnCore::Log::Debug("LauncherLoading.LaunchGame");
    if (isDynamicUpdateOver) co_return;  // a launch has begun already
    // Set before the first wait, so that a second run begun during that frame stops at the check
    // above.
    isDynamicUpdateOver = true;
    targetProgress = 0.85f;
    // Gives Update a chance to move the bar to 0.85 before the game root is created.
    co_await engine::NextFrame{};
    engine::GameObject* go = engine::GameObject::Find("Main");
    if (!go) go = engine::GameObject::Create("Main");
    mainObj = engine::Ref<engine::GameObject>(go);
    if (!AddMainComponent) {
        // The client has no game bootstrap installed: the launch ends with the window.
        Console::Log("LauncherLoading: no game bootstrap is installed; the launch ends here");
        co_return;
    }
    FrameWork::QNApplication* app = AddMainComponent(go);
    if (!app) {
        Console::LogError("LauncherLoading: the game root component could not be added to \"Main\"");
        co_return;
    }
    // The settings can be handed over only now that the component exists. Without a launcher both
    // switches become false.
    app->SetUsedAssetBundle(Launcher::Inst && Launcher::Inst->UsedAssetBundle);
    QuarnCore::ConfigManager::Instance().AllowBinary = Launcher::Inst && Launcher::Inst->allowBinary;
    if (Debug()) Console::Log("LauncherLoading LaunchGame Over");
}

void LauncherLoading::LauncherComplete() { StartRoutine(DelayRemove()); }

// Waits half a second at least, and then for as long as the splash pictures run or no launcher
// exists.
engine::Routine LauncherLoading::DelayRemove() {
    co_await engine::WaitForSeconds{0.5f};
    while (!Launcher::Inst || !Launcher::Inst->IsShowSplashOver) co_await engine::NextFrame{};
    // The listener is removed first, so that no SDK result reaches a window about to vanish.
    // Destruction stays the last step, since no member may be touched after it.
    if (listening_ && S().removeSdkListener) S().removeSdkListener(static_cast<ILauncherSdkListener*>(this));
    listening_ = false;
    StopAllRoutines();
    engine::DestroyImmediate(GetGameObject());
}
