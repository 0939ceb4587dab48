// Page messages into the web bridge: any text, as an answer and as a coded message.
//  - An answer reaches at most one callback, once: sent twice, the callbacks have run at most once
//    in all, and the coded-message callback not at all.
//  - A coded message reaches at most the coded-message callback, once, and no answer's callback.
//  - Neither kind throws to the page.
#include <cstdint>
#include <string>

#include "fuzz/fuzz_support.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "sdk/adapters/kest_js_bridge.h"
#include "sdk/adapters/kest_log.h"

namespace {

using KestSpace::KestJsBridgeCore;

KestJsBridgeCore& Core() {
    static KestJsBridgeCore* core = [] {
        KestSpace::KestJsBridge::Init();
        return engine::GameObject::Find(KestJsBridgeCore::kObjectName)->GetComponent<KestJsBridgeCore>();
    }();
    return *core;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::Quiet();
    static const bool started = [] {
        engine::Engine::Reset();
        KestSpace::Log::enable = false;
        return true;
    }();
    (void)started;
    const std::string text(reinterpret_cast<const char*>(data), size);
    KestJsBridgeCore& core = Core();
    KestJsBridgeCore::Clear();
    int answers = 0, coded = 0;
    // Ids 1 to 4 wait for their answers: small ids and the low 32 bits of large ones reach them.
    for (int i = 0; i < 4; ++i)
        KestJsBridgeCore::SetCallback([&](const std::optional<KestSpace::Error>&, const core::NullableString&) { ++answers; });
    KestJsBridgeCore::SetWithCodesMsgCallback([&](const KestSpace::KestResult&) { ++coded; });

    core.OnJsCallbackMessage(text);
    core.OnJsCallbackMessage(text);
    if (answers > 1 || coded != 0)
        fuzzing::Mismatch("an answer (more than one callback run)", text,
                          std::to_string(answers) + " answers, " + std::to_string(coded) + " coded");
    if (KestJsBridgeCore::PendingCallbacks() != static_cast<std::size_t>(4 - answers))
        fuzzing::Mismatch("an answer (a holder lost or kept)", text, std::to_string(KestJsBridgeCore::PendingCallbacks()));

    answers = 0;
    core.OnJsMessage(text);
    if (coded > 1 || answers != 0)
        fuzzing::Mismatch("a coded message (delivered more than once, or to an answer)", text,
                          std::to_string(coded) + " coded, " + std::to_string(answers) + " answers");
    KestJsBridgeCore::Clear();
    return 0;
}
