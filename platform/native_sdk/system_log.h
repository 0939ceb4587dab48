// The device's system log class ("android.util.Log") as the native stand-in offers it: a class found
// by name whose static methods "v", "d", "i", "w" and "e" each write one line (tag, text).
//
// The class is absent by default, as on every platform without the Android runtime: finding it
// fails with kNotAvailable, and a handle found while it was there fails its calls once it is gone.
// A test makes it present (SetPresent) and reads the lines it kept (Lines). NativeSdk::Reset makes it
// absent again and forgets the lines.
//
// Safe from any thread (the SDK log writes from download workers too).
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace native_sdk {

struct SystemLogLine {
    std::string method;  // "v", "d", "i", "w" or "e"
    std::string tag;
    std::string text;
};

// A handle on the class, as FindClass answers it.
class SystemLogClass {
public:
    // Calls the static method with (tag, text). False, with `error` set, when the class is gone or
    // the method is none of the five.
    bool CallStatic(std::string_view method, std::string_view tag, std::string_view text, std::string& error) const;
};

class SystemLog {
public:
    static constexpr const char* kClassName = "android.util.Log";
    static constexpr const char* kNotAvailable = "no Android runtime: the class android.util.Log is not available";

    // The class of that name; none, with `error` set, while it is absent or for any other name.
    static std::shared_ptr<const SystemLogClass> FindClass(std::string_view name, std::string& error);

    static void SetPresent(bool present);
    static bool Present();
    static std::vector<SystemLogLine> Lines();  // written while present, oldest first
    static void Reset();                         // absent, no lines
};

}  // namespace native_sdk
