// Messages to scene objects by name: (object name, method name, one text), the way a platform's
// native code reaches managed components. Send delivers at once on the main thread; Post may be
// called from any thread and is delivered at the start of the next frame, in posting order.
#pragma once

#include <string>
#include <string_view>

namespace engine {

// A component that takes messages implements this; it answers whether it has such a method.
class MessageReceiver {
public:
    virtual ~MessageReceiver() = default;
    virtual bool OnMessage(std::string_view method, const std::string& text) = 0;
};

class Messages {
public:
    // Delivers to every MessageReceiver component of the first active object named `objectName`,
    // in component order. False (with the console warning "SendMessage <method> has no receiver")
    // when there is no such object or none of its components has the method. Main thread only.
    static bool Send(std::string_view objectName, std::string_view method, const std::string& text);
    // Queues the message; safe from any thread. Messages posted up to the start of a frame are
    // delivered then (before Start and Update), in posting order; one posted while delivering waits
    // for the next frame.
    static void Post(std::string objectName, std::string method, std::string text);
    static std::size_t PostedCount();  // queued and not yet delivered

    // A source run at the start of every frame (before the posted messages are delivered) with the
    // frame count, e.g. a native stand-in that posts its due answers. Added once per function;
    // sources survive Engine::Reset.
    using FrameSource = void (*)(int frame);
    static void AddFrameSource(FrameSource source);

    // Called by the frame loop: the frame sources, then the posted messages.
    static void RunFrameStart(int frame);
    // Drops what is queued (Engine::Reset).
    static void Reset();
};

}  // namespace engine
