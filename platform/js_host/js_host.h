// JsHost: the page script around a web build of the game, as a stand-in. The game calls a page
// function by name with one argument text and a callback id (0: no callback); the page answers a
// call later by sending a message to a scene object by name (Send), the way a page script reaches
// the engine. Absent by default, as in the native client: nothing is called then.
//
// Tests install a page (SetPage) that sees every call and plays its answers. Main thread only.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace js_host {

struct PageCall {
    std::string name;
    std::string args;
    int callbackId = 0;
    int frame = 0;  // the engine's frame count when the call was made
};

class JsHost {
public:
    // The page's function for a call: what it returns to the game (none: null).
    using Page = std::function<std::optional<std::string>(const PageCall& call)>;

    static bool Present();           // whether a page script is there (false by default)
    static void SetPage(Page page);  // the page from now on; an empty one: absent again
    // A call into the page: recorded and handed to the page, whose return it gives. Without a page
    // nothing is recorded and the result is none.
    static std::optional<std::string> Call(const std::string& name, const std::string& args, int callbackId);
    static const std::vector<PageCall>& Calls();

    // What the page sends the engine: a message of one text to the object named `objectName`,
    // delivered at the start of the next frame (engine::Messages::Post).
    static void Send(std::string objectName, std::string method, std::string text);

    static void Reset();  // absent, no calls recorded
};

}  // namespace js_host
