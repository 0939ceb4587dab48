/*
 * Keeps one process-wide page callback and a log of the calls made to it. Call logs a call with
 * the current frame number and then runs the page, Send goes the other way by posting a message to
 * the engine, and Reset drops both page and log.
 */
#include "platform/js_host/js_host.h"

#include <utility>

#include "platform/engine/messages.h"
#include "platform/engine/time.h"

namespace js_host {
namespace {

struct State {
    JsHost::Page page;
    std::vector<PageCall> calls;
};

State& S() {
    static State s;
    return s;
}

}  // namespace

bool JsHost::Present() { return static_cast<bool>(S().page); }

void JsHost::SetPage(Page page) { S().page = std::move(page); }

std::optional<std::string> JsHost::Call(const std::string& name, const std::string& args, int callbackId) {
    State& s = S();
    if (!s.page) return std::nullopt;
    const PageCall call{name, args, callbackId, engine::Time::FrameCount()};
    // Logged before the page runs, so a page that looks at Calls() finds its own call last.
    s.calls.push_back(call);
    const Page page = s.page;  // the page may replace itself, or call again
    return page(call);
}

const std::vector<PageCall>& JsHost::Calls() { return S().calls; }

void JsHost::Send(std::string objectName, std::string method, std::string text) {
    engine::Messages::Post(std::move(objectName), std::move(method), std::move(text));
}

void JsHost::Reset() {
    S().page = nullptr;
    S().calls.clear();
}

}  // namespace js_host
