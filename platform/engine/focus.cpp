// Focus and pause changes of the application, delivered to the behaviours (application.h).
#include <stdexcept>
#include <string>

#include "platform/engine/world.h"

namespace engine::detail {

void RequireOutsideFrame(const char* what) {
    if (World::Get().in_frame) throw std::logic_error(std::string(what) + ": not inside a frame");
}

namespace {

// Every behaviour active and enabled when the change arrives, in attach order; one destroyed or
// switched off by an earlier hook is passed over.
template <class Call>
void Deliver(Call call) {
    World& w = World::Get();
    for (std::size_t i = 0; i < w.behaviours.size(); ++i) {
        Behaviour* b = w.behaviours[i];
        if (b && !World::Dying(b) && b->IsActiveAndEnabled()) call(b);
    }
}

}  // namespace

void DeliverFocus(bool hasFocus) {
    Deliver([hasFocus](Behaviour* b) { World::CallOnApplicationFocus(b, hasFocus); });
}

void DeliverPause(bool paused) {
    Deliver([paused](Behaviour* b) { World::CallOnApplicationPause(b, paused); });
}

}  // namespace engine::detail
