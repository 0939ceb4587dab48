// The thread-safe output of the logging library: main-thread lines go to the engine console at
// once, other threads' lines are queued with their stack and replayed on the main thread at the
// next frame; optionally every line is also appended, time-stamped, to a log file once per frame.
#pragma once

#include <chrono>
#include <ctime>
#include <memory>
#include <mutex>
#include <span>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/halm_log/log.h"
#include "core/halm_log/stack_trace.h"

namespace Halm::Log {

class EngineThreadLogger : public ILogger {
public:
    // The engine console's three logs.
    enum class ConsoleLog { Plain, Warning, Error };

    // Console lines of other threads, waiting for the main thread.
    class LogHandler {
    public:
        // Queues `text`, a line end and one line per frame of `stack` (innermost first, none
        // skipped). Any thread.
        void Add(ConsoleLog action, const std::string& text, const std::vector<StackFrame>& stack);
        // Sends every queued text to its console log, oldest first. Main thread.
        void Step();

    private:
        std::mutex mLock;
        std::vector<std::pair<ConsoleLog, std::string>> mQueue;  // guarded by mLock
        std::vector<std::pair<ConsoleLog, std::string>> mTaken;  // main thread only
    };

    // The log file "<writable folder>/LogWriter/Log_yyyy-MM-dd_hh-mm-ss.log" (12-hour clock), named
    // at creation; entries "[yyyy-MM-dd HH:mm:ss fff] <text>\n" stamped with the time of the call.
    class LogWriter {
    public:
        // Creates the folder when missing and reserves the file, readable by its owner only. When
        // a file of that name exists already (another run in the same second of the 12-hour
        // clock), "_1", "_2", ... is added before ".log". Throws std::filesystem::filesystem_error
        // when the folder or the file cannot be made, std::invalid_argument for an empty folder.
        explicit LogWriter(const std::string& writableFolder);

        const std::string& savePath() const { return savePath_; }

        // Queue texts for the file, as logged lines are, without writing them to the console.
        // Any thread. A null text is ignored.
        void Append(std::string_view content);
        void Append(const char* content);
        void Append(const std::ostringstream& content);
        void Append(std::span<const std::string> contents);

        // Appends every queued entry, in queue order, to the file in one write; nothing when none
        // is queued. When the write fails the text is kept and goes ahead of the next frame's
        // entries, and the failure goes to the console's error log once. Main thread.
        void Step();

    private:
        using Clock = std::chrono::system_clock;

        std::string savePath_;
        std::mutex mLock;
        std::vector<std::pair<Clock::time_point, std::string>> mQueue;  // guarded by mLock
        std::vector<std::pair<Clock::time_point, std::string>> mTaken;  // main thread only
        std::string mCache;  // text not yet in the file; main thread only
        bool failing_ = false;
    };

    // Creates a logger and subscribes its per-frame step to UpdateDriver (creating the driver on
    // first use: call it on the main thread). Always makes a new handler; makes a new writer only
    // when `saveToFile` is set. Install the result with Log::Init.
    static std::shared_ptr<EngineThreadLogger> NewInstacne(bool saveToFile);

    // The class-wide queue and writer (the writer is null when no logger was made with a file).
    static std::shared_ptr<LogHandler> logHandler();
    static std::shared_ptr<LogWriter> logWriter();
    // Drops the class-wide handler and writer with whatever they still hold (tests start clean).
    static void Reset();

    void Debug(const std::string& message) override;
    void Info(const std::string& message) override;
    void Warning(const std::string& message) override;
    void Error(const std::string& message) override;

private:
    void Write(const std::string& message, int level, ConsoleLog action);
    static void Step();
};

namespace detail {
// "<folder>/Log_yyyy-MM-dd_hh-mm-ss.log" for a local time (12-hour clock, 01 to 12).
std::string LogFileName(std::string_view folder, const std::tm& local);
// "[yyyy-MM-dd HH:mm:ss fff] " for a time, in local time.
std::string LogEntryStamp(std::chrono::system_clock::time_point time);
}  // namespace detail

}  // namespace Halm::Log
