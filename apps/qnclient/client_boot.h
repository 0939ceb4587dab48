// ClientBoot: the headless client's start-up sequence, run as one routine on the object
// "ClientBoot" until the game's own bootstrap takes that part over.
//
// Steps, in order; each prints one console line "qnclient: step N NAME: what happened":
//   1 root       the persistent object "Main" carrying the application root (the game's Main), which ticks the
//                timers and the connection manager every frame from then on;
//   2 resources  the loader settings in bundle mode, then ResourceManager::Init, which reads the
//                bundle manifest and the shader bundle from the packaged bundles;
//   3 config     the "skill" and "item" tables of the "config" bundle imported into the
//                configuration store, and one item looked up (with the skill it names); then
//                Main's four start-up loads over the start-up bundles (version, tables, scripts,
//                descriptors), one more line;
//   4 pool       the "World" pool: one instance of the template "World/Tree" taken out of it, put
//                back, taken again (the same instance) and put back;
//   5 timer      a one-shot timer on the root's clock fires, once;
//   6 server     with a server given, the exchange of ServerSession over the connections the
//                root ticks; without one the step is skipped.
// Then "qnclient: start-up complete" and a quit request. The first step that fails prints
// "qnclient: step N NAME failed: why" as an error, stops the sequence and asks the client to quit.
// A step that does not finish within its time limit fails.
#pragma once

#include <string>

#include "platform/engine/component.h"
#include "platform/engine/routine.h"

class ClientBoot : public engine::Behaviour {
public:
    // The game server of step 6; an empty host skips that step.
    void Configure(std::string host, int port) {
        host_ = std::move(host);
        port_ = port;
    }

    bool Done() const { return done_; }
    bool Failed() const { return failed_; }
    // The step under way, or the one that failed ("" before the first and once all are through).
    const std::string& Step() const { return step_; }

protected:
    void Start() override;

private:
    engine::Routine Run();
    engine::Routine StepRoot();
    engine::Routine StepResources();
    engine::Routine StepConfig();
    engine::Routine StepPool();
    engine::Routine StepTimer();
    engine::Routine StepServer();

    void Begin(int number, const char* name);
    void Report(const std::string& what);
    void Fail(const std::string& why);

    std::string host_;
    int port_ = 0;
    std::string step_;
    bool done_ = false;
    bool failed_ = false;
};
