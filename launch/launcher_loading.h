// LauncherLoading: the loading window. It shows the start-up progress, asks the SDK for hot-update
// information, lets the player confirm a large or forced update, shows the download's sizes and
// speed, offers retry or quit on failure, and then goes on to the code modules and the game launch.
// It is added below the launcher's object once the splash pictures are done, and it listens to the
// SDK's results while it exists (through the launcher's services). The SDK runs the update query
// one a second: a retry within a second of the previous query goes out when that second is over.
//
// Node paths below the window's "Canvas/Root": "bg" (raw image), "content" (first panel) with
// "content/Tips/TipsText", "content/Bar/BarShow/image" (glow) and the bar panel "content/downBg"
// holding "@_slider_process" and "fx_c_loading01_effect/progressNum"; "content2" (update panel)
// with "process/@_slider_process", "downBg/@_obj_resUp/@_veltext_resNum",
// "downBg/@_obj_speed/@_veltext_speedNum" and the labels "downBg/@_obj_speed", "downBg/@_obj_unZip",
// "downBg/@_obj_resUp", "downBg/tip".
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "core/type_of.h"
#include "launch/launcher_alert.h"
#include "launch/launcher_services.h"
#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "platform/engine/ui.h"
#include "platform/engine/ui_controls.h"

namespace FrameWork {
class QNApplication;
}

class LauncherLoading : public engine::Behaviour, public ILauncherSdkListener {
public:
    static constexpr std::int64_t SizeMb = 1048576;
    static constexpr const char* DATA_UTIL_B = "B";
    static constexpr const char* DATA_UTIL_K = "KB";
    static constexpr const char* DATA_UTIL_M = "MB";
    // A "totalSize" above this is not believed (the reply takes the failure path).
    static constexpr std::int64_t kMaxTotalSize = std::int64_t{1} << 40;

    // ---- hooks that later code fills ----
    // Loads the code modules, then calls `done`; none: the launch goes on at once.
    static inline std::function<void(LauncherLoading& window, std::function<void()> done)> LoadCodeModules;
    // Adds the game's root component to the "Main" object; none: the launch stops with an error.
    static inline std::function<FrameWork::QNApplication*(engine::GameObject* mainObj)> AddMainComponent;

    // ---- state (the window's fields) ----
    engine::Ref<engine::GameObject> effect;
    engine::Ref<engine::RawImage> rawImgBg;
    engine::Ref<engine::Text> progressTxt;
    engine::Ref<engine::Text> progressValueText;
    engine::Ref<engine::Slider> progressSlider;
    float currentProgress = 0;
    float targetProgress = 0;  // 0: none
    std::int64_t totalDownSize = 0;
    float totalDownSizePre = 1;
    float totalDownSizeFixed = 0;
    std::string totalDownSizeUtil;
    float length = 0;
    bool m_bStarDownload = false;
    engine::Ref<engine::GameObject> downBg;
    engine::Ref<engine::GameObject> mainObj;
    bool isDynamicUpdateOver = false;
    engine::Ref<engine::GameObject> content;
    engine::Ref<engine::GameObject> content2;
    engine::Ref<engine::Slider> hProgressSlider;
    engine::Ref<engine::Text> resNum;
    engine::Ref<engine::Text> speedNum;
    float lastSize = 0;
    float lastTime = 0;
    bool isShowUpdateConfirm = false;

    void SetProgress(float progress) { targetProgress = progress; }
    void ResetProgress();
    void SetHotProgressSlider(float value);

    void OnResult(int code, const std::string& jsonData) override;

    void StartLoad();
    void GetDynamicUpdateInfo();
    void OnGetDynamicUpdateSuccess(const std::string& jsonData);
    void OnGetDynamicUpdateFailed(const std::string& jsonData);
    void OnetDynamicUpdateInfoSuccess();
    void FailTips();
    void OnHotUpdateIng(const std::string& jsonData);
    void OnDynamicUpdate(std::int64_t msize);
    void InitHotView();
    void OnHotUpdateSuccess(const std::string& jsonData);
    void GetGameResUrl();

    void ShowAlert(const std::string& title, const std::string& msg, const std::string& btn1Txt, const std::string& btn2Txt,
                   LauncherAlertCallBack callBack);

    // Code modules, then the launch routine.
    void OnComplete();
    engine::Routine LaunchGame();
    // Starts the removal routine.
    void LauncherComplete();
    engine::Routine DelayRemove();

    // Draws the bar at p (clamped to [0, 1]): bar, percentage, glow.
    void UpdateProgressBar(float p);

    // bytes → value and unit ("B", "KB", "MB"); the value at least 0.01, one decimal, half to even.
    static std::string FormatDataSize(std::int64_t inSize, float& outSize);
    static std::string HandlerTextAddColor(engine::Color c, const std::string& str);
    static std::string GetTextColor(engine::Color c);
    static std::string GetColorStr(engine::Color c);
    static int fTon(float f);
    // The total shown for a download of `total` bytes: unchanged up to 20 MiB, else a size from 17 to
    // 20 MiB drawn with the generator seeded by `seed`.
    static std::int64_t ShownTotal(std::int64_t total, int seed);

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    engine::GameObject* Node(std::string_view path) const;  // below "Canvas/Root"
    void Quit();
    bool completed_ = false;  // OnComplete ran: a later 1101 is ignored
    bool listening_ = false;
};
QN_TYPE(LauncherLoading, engine::Behaviour, QN_METHOD(SetProgress), QN_METHOD(ResetProgress),
        QN_METHOD(SetHotProgressSlider), QN_METHOD(LauncherComplete))
