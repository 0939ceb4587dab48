/*
 * Keeps one process-wide log, a presence flag and a list of lines, behind a single mutex. A handle
 * from FindClass carries no state of its own, so CallStatic checks the flag again on each call.
 * SetPresent(true) has to come before FindClass or CallStatic can succeed.
 */
#include "platform/native_sdk/system_log.h"

#include <mutex>

namespace native_sdk {
namespace {

struct SystemLogState {
    std::mutex lock;
    bool present = false;
    std::vector<SystemLogLine> lines;
};

SystemLogState& SystemLogS() {
    static SystemLogState s;
    return s;
}

bool IsSystemLogMethod(std::string_view m) { return m == "v" || m == "d" || m == "i" || m == "w" || m == "e"; }

}  // namespace

bool SystemLogClass::CallStatic(std::string_view method, std::string_view tag, std::string_view text, std::string& error) const {
    SystemLogState& s = SystemLogS();
    std::lock_guard<std::mutex> g(s.lock);
    // Presence is tested before the method name, so calling "x" on an absent class reports
    // kNotAvailable, not the unknown method.
    if (!s.present) {
        error = SystemLog::kNotAvailable;
        return false;
    }
    if (!IsSystemLogMethod(method)) {
        error = "android.util.Log has no static method " + std::string(method) + "(String, String)";
        return false;
    }
    s.lines.push_back(SystemLogLine{std::string(method), std::string(tag), std::string(text)});
    return true;
}

std::shared_ptr<const SystemLogClass> SystemLog::FindClass(std::string_view name, std::string& error) {
    SystemLogState& s = SystemLogS();
    std::lock_guard<std::mutex> g(s.lock);
    if (!s.present || name != kClassName) {
        // kClassName gets here only while absent; another name gets a message built from it, even
        // while the class is present.
        error = name == kClassName ? kNotAvailable : "no Android runtime: the class " + std::string(name) + " is not available";
        return nullptr;
    }
    return std::make_shared<const SystemLogClass>();
}

void SystemLog::SetPresent(bool present) {
    SystemLogState& s = SystemLogS();
    std::lock_guard<std::mutex> g(s.lock);
    // Switching the class off keeps the lines already stored.
    s.present = present;
}

bool SystemLog::Present() {
    SystemLogState& s = SystemLogS();
    std::lock_guard<std::mutex> g(s.lock);
    return s.present;
}

std::vector<SystemLogLine> SystemLog::Lines() {
    SystemLogState& s = SystemLogS();
    std::lock_guard<std::mutex> g(s.lock);
    // The copy is made under the lock, so later writes don't alter the caller's list.
    return s.lines;
}

void SystemLog::Reset() {
    SystemLogState& s = SystemLogS();
    std::lock_guard<std::mutex> g(s.lock);
    s.present = false;
    s.lines.clear();
}

}  // namespace native_sdk
