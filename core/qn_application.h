// QNApplication: the application root; creates the process-wide services and drives the framework's frame.
#pragma once

#include <memory>
#include <string>

#include "core/qn_event.h"
#include "core/timer_manager.h"
#include "core/type_info.h"
#include "platform/engine/component.h"
#include "platform/engine/object.h"

namespace engine {
class Shader;
}

namespace FrameWork {

// One behaviour on the start-up object "Main" for the whole run; the bootstrap derives from it.
// Each frame it ticks the timers, then the connection manager with the real time since start-up
// (the services of the floors above register themselves in RootServices, core/root_services.h).
// It is the timers' time source: scaled game time and unscaled real time of the engine.
//
// Only the first root registers. A second one logs an error, destroys itself and does nothing
// more, so the first root's timers, event hub and configuration store are left as they are.
class QNApplication : public engine::Behaviour, public QuarnCore::IGetTime {
public:
    // The registered root, or none (also once it is destroyed).
    static QNApplication* Instance() { return instance_.Get(); }
    // Set when a root registers; never cleared.
    static inline bool Exist = false;
    // Set when the root's start step has run; never cleared.
    static inline bool IsInited = false;

    // The engine's scaled game time, in seconds since start.
    float GetTime() override;
    // Real seconds since application start-up, whatever the time scale.
    float GetUnscaledTime() override;

    float TimeScale() const { return timeScale_; }
    // Stores the value and sets the engine's global time scale to it.
    void SetTimeScale(float value);

    // Stores the flag here and in the configuration store (through RootServices).
    void SetUsedAssetBundle(bool onoff);

    // "ConfigByte/" + path with bundles in use or binary tables allowed by the launcher,
    // "Config/" + path otherwise; `path` is not normalised.
    std::string GetConfigPath(const std::string& path) const;

    // The name of the engine's own code module.
    static constexpr const char* kEngineModuleName = "engine";
    // The first loaded code module whose name is exactly `DllName`, in load order; none if no
    // module has it.
    static const core::CodeModule* GetAssemblyByName(const std::string& DllName);
    // The engine's code module, looked up on first read and cached; a failed look-up is retried
    // on the next read.
    const core::CodeModule* EngineAssembly();

    // Set-up run by the start step; the base sets the target frame rate to 30.
    virtual void Init();
    // Release of the running game at log-out; empty in the base.
    virtual void ReleaseGame();

    // Shader look-ups by name through the resource manager's ShaderTable (qn_application_shader.cpp). A missing
    // shader gives none and the console error "Can not find the shader: " + name.
    std::shared_ptr<engine::Shader> GetConstShader(const std::string& name);
    bool IsContainsShader(const std::string& name);

    // Whether this root is the registered one (a refused second root is not).
    bool IsRegistered() const { return registered_; }

    std::string filterString;
    bool UsedAssetBundle = false;
    // The global event hub, made by the creation step.
    std::shared_ptr<QuarnCore::QNEvent> GlobalEvent;

protected:
    // Creation step: register, become the timers' source, make the event hub, initialise the
    // connection manager and reset the configuration store.
    void Awake() override;
    // Start step: Init, set IsInited, log "APP启动完成".
    void Start() override;
    // Per-frame step: timers, then the connection manager's drain (which runs even when a timer
    // callback throws).
    void Update() override;
    void OnDestroy() override;

private:
    static const core::CodeModule* getEngineAssembly();

    static inline engine::Ref<QNApplication> instance_;
    const core::CodeModule* engineAssembly_ = nullptr;
    float timeScale_ = 1.0f;
    bool registered_ = false;
};

}  // namespace FrameWork
