/*
 * Passes text messages to the receivers on a named object, either at once or from a mailbox
 * emptied at the start of a frame. Post only appends under the lock. RunFrameStart runs the
 * sources, swaps the queue out and feeds each entry to Send, so both ways end in the same delivery
 * code.
 */
#include "platform/engine/messages.h"

#include <algorithm>
#include <deque>
#include <mutex>
#include <vector>

#include "platform/engine/console.h"
#include "platform/engine/game_object.h"

namespace engine {
namespace {

struct Posted {
    std::string object, method, text;
};

// `queue` holds messages in posting order; only the main thread takes them, swapping the whole
// queue into `delivering` under `lock` and delivering without it (an idle frame allocates nothing).
struct Mailbox {
    std::mutex lock;
    std::deque<Posted> queue;
    std::deque<Posted> delivering;  // main thread only
    std::vector<Messages::FrameSource> sources;  // main thread only
};

Mailbox& Box() {
    static Mailbox m;
    return m;
}

}  // namespace

bool Messages::Send(std::string_view objectName, std::string_view method, const std::string& text) {
    GameObject* go = GameObject::Find(objectName);
    bool taken = false;
    if (go) {
        std::vector<MessageReceiver*> receivers;
        go->GetComponents<MessageReceiver>(receivers);
        // `|=` does not short-circuit, so a receiver that comes after one that took the message
        // still gets it.
        for (MessageReceiver* r : receivers) taken |= r->OnMessage(method, text);
    }
    if (!taken) Console::LogWarning("SendMessage " + std::string(method) + " has no receiver");
    return taken;
}

void Messages::Post(std::string objectName, std::string method, std::string text) {
    Mailbox& m = Box();
    std::lock_guard<std::mutex> g(m.lock);
    m.queue.push_back(Posted{std::move(objectName), std::move(method), std::move(text)});
}

std::size_t Messages::PostedCount() {
    Mailbox& m = Box();
    std::lock_guard<std::mutex> g(m.lock);
    return m.queue.size();
}

void Messages::AddFrameSource(FrameSource source) {
    auto& s = Box().sources;
    if (source && std::find(s.begin(), s.end(), source) == s.end()) s.push_back(source);
}

void Messages::RunFrameStart(int frame) {
    Mailbox& m = Box();
    // Runs before the lock is taken because a source may call Post, which locks the same
    // non-recursive mutex. The index loop stays valid if a source adds another, which then runs in
    // this frame too.
    for (std::size_t i = 0; i < m.sources.size(); ++i) m.sources[i](frame);
    {
        std::lock_guard<std::mutex> g(m.lock);
        if (m.queue.empty()) return;
        m.delivering.swap(m.queue);
    }
    for (const Posted& p : m.delivering) Send(p.object, p.method, p.text);
    m.delivering.clear();
}

void Messages::Reset() {
    Mailbox& m = Box();
    std::lock_guard<std::mutex> g(m.lock);
    m.queue.clear();
}

}  // namespace engine
