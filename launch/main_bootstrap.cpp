// Main's bootstrap: the start-up combiner over the four loads and the completion that registers
// the models, sets up audio, video and the common effects, and starts the Lua host.
#include <algorithm>
#include <exception>

#include "core/log.h"
#include "launch/launcher.h"
#include "launch/lua/lua_manager.h"
#include "launch/main.h"
#include "launch/single_manager.h"
#include "platform/engine/time.h"

namespace {

// Carries the start-up from the four loads to the running Lua host. OnGameStart gives the loads
// one shared AsyncCombiner and registers a completion on it, which sets up models, audio, video
// and effects and ends in OnStartOver. OnStartOver hands the chunks that LoadLuaAB gathered in
// LuaBytesCache to the LuaManager, so the loads have to come before it.
bool Debugging() { return Launcher::Inst && Launcher::Inst->AppSetting_DEBUG; }

}  // namespace

float Main::GameSpeed() { return engine::Time::TimeScale(); }

void Main::SetGameSpeed(float value) { engine::Time::SetTimeScale(std::clamp(value, 0.2f, 5.0f)); }

void Main::OpenUIMask() {
    if (Main* m = Inst.Get(); m && m->GlobalEvent) m->GlobalEvent->DispatchEvent(eNameUI::OpenUIMask, {});
}

void Main::CloseUIMask() {
    if (Main* m = Inst.Get(); m && m->GlobalEvent) m->GlobalEvent->DispatchEvent(eNameUI::CloseUIMask, {});
}

void Main::OnGameStart() {
    auto combiner = std::make_shared<AsyncCombiner>();
    InitVersion(combiner);
    InitAllCfgs(combiner);
    LoadLuaAB(combiner);
    LoadProtoAB(combiner);
    engine::Ref<Main> self(this);
    // The completion holds a Ref rather than a bare `this`, so it does nothing when its Main is
    // gone by then.
    combiner->AddCompletionCall(QuarnCore::CallBack<>([self] {
        Main* m = self.Get();
        if (!m) return;
        const MainServices& services = Services();
        m->InitModel();
        m->InitAudio();
        if (services.createVideoPrefab) services.createVideoPrefab();
        SetLoadingProgress(kCompleteProgress);
        if (services.initGameAudio) services.initGameAudio();
        if (services.initCommonEffect) services.initCommonEffect();
        m->OnStartOver();
    }));
    // Called last, with the handles made and the completion in place; handles of the bundle route
    // are already finished by now.
    combiner->RefreshAsyncHandles();
}

void Main::InitModel() {
    if (Debugging()) QuarnCore::Log::Info("初始化Model");
    const core::TypeInfo& base = core::TypeOf<ModelBase>();
    // Main belongs to the program's own code module.
    for (const core::TypeInfo* t : core::CodeModule::Default().Types()) {
        if (t == &base || t->Kind() != core::TypeKind::Class || !t->IsSubclassOf(base)) continue;
        // ReleaseData runs this again after disposing the SingleManager, so the models then come
        // from a new registry.
        std::shared_ptr<ModelBase> model = SingleManager::Instance()->GetInstance(t);
        if (model) model->Reg();
    }
}

void Main::OnStartOver() {
    if (Debugging()) QuarnCore::Log::Debug("框架启动完成，开始启动Lua");
    LuaManager* host = LuaManager::Instance();
    if (host) {
        // Outside bundle mode LoadLuaAB leaves the cache empty, so the host gets no chunks from
        // here.
        host->SetLuaBytesCache(LuaBytesCache ? std::move(*LuaBytesCache) : LuaManager::LuaChunkCache{});
        try {
            host->Startup();
        } catch (const std::exception& e) {
            QuarnCore::Log::Error("The Lua game did not start: ", std::string(e.what()));
        }
    }
    LuaBytesCache.reset();
}
