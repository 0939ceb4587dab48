#include "core/qn_application.h"

#include <exception>
#include <optional>

#include "core/launch_flags.h"
#include "core/log.h"
#include "core/root_services.h"
#include "platform/engine/time.h"
#include "platform/tween/tween_settings.h"

namespace FrameWork {

float QNApplication::GetTime() { return engine::Time::GameTime(); }

float QNApplication::GetUnscaledTime() { return engine::Time::RealtimeSinceStartup(); }

void QNApplication::SetTimeScale(float value) {
    timeScale_ = value;
    engine::Time::SetTimeScale(value);
}

void QNApplication::SetUsedAssetBundle(bool onoff) {
    UsedAssetBundle = onoff;
    RootServices::RunUsedAssetBundle(onoff);
}

std::string QNApplication::GetConfigPath(const std::string& path) const {
    if (UsedAssetBundle) return "ConfigByte/" + path;
    const std::optional<LaunchFlags> launcher = LaunchFlags::Current();
    const bool allowBinary = launcher && launcher->allowBinary;
    return (allowBinary ? "ConfigByte/" : "Config/") + path;
}

const core::CodeModule* QNApplication::GetAssemblyByName(const std::string& DllName) {
    for (const core::CodeModule* m : core::CodeModule::Loaded())
        if (m->Name() == DllName) return m;
    return nullptr;
}

const core::CodeModule* QNApplication::getEngineAssembly() { return GetAssemblyByName(kEngineModuleName); }

const core::CodeModule* QNApplication::EngineAssembly() {
    if (!engineAssembly_) engineAssembly_ = getEngineAssembly();
    return engineAssembly_;
}

void QNApplication::Init() { engine::Time::SetTargetFrameRate(30); }

void QNApplication::ReleaseGame() {}

void QNApplication::Awake() {
    if (instance_) {
        QuarnCore::Log::Error("QNApplication.Awake Error :: Main is existed");
        engine::Destroy(this);
        return;
    }
    instance_ = engine::Ref<QNApplication>(this);
    registered_ = true;
    Exist = true;
    QuarnCore::TimerManager::Init(static_cast<QuarnCore::IGetTime*>(this));
    GlobalEvent = std::make_shared<QuarnCore::QNEvent>();
    tween::CreateSettings();
    RootServices::RunCreate(this);  // the connection manager's init, then a fresh configuration store
}

void QNApplication::Start() {
    if (!registered_) return;
    Init();
    IsInited = true;
    QuarnCore::Log::Info("APP启动完成");
}

void QNApplication::Update() {
    if (!registered_) return;
    try {
        QuarnCore::TimerManager::Update();
    } catch (const std::exception& e) {
        QuarnCore::Log::Error(std::string(e.what()));
    } catch (...) {
        QuarnCore::Log::Error("unknown exception in a timer callback");
    }
    RootServices::RunFrame(GetUnscaledTime());  // the connection drain
}

void QNApplication::OnDestroy() {
    if (!registered_) return;
    if (QuarnCore::TimerManager::GetTimeSource() == static_cast<QuarnCore::IGetTime*>(this))
        QuarnCore::TimerManager::Init(static_cast<QuarnCore::IGetTime*>(nullptr));
    if (instance_.Raw() == this) instance_.Reset();
    registered_ = false;
    RootServices::RootGone();
}

}  // namespace FrameWork
