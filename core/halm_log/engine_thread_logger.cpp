/*
 * Sends a log call down two routes: the raw message goes to the file writer's queue, if there is a
 * writer, and a coloured line goes to the console, directly on the main thread and through the
 * handler's queue elsewhere. Step drains both queues once per frame. Handler and writer are
 * class-wide, so all loggers of this class share them. Both work alike: a lock guards the queue
 * being filled, Step swaps it with a second list, and the slow output runs outside the lock.
 */
#include "core/halm_log/engine_thread_logger.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <system_error>

#include "core/halm_log/engine_logger.h"
#include "core/halm_log/update_driver.h"
#include "core/halm_log/utility.h"
#include "platform/engine/application.h"
#include "platform/engine/console.h"

namespace Halm::Log {

namespace {

// Callers load their own shared_ptr copy, so a handler or writer stays alive through a call even
// when Reset or NewInstacne replaces it meanwhile.
std::atomic<std::shared_ptr<EngineThreadLogger::LogHandler>> g_handler;
std::atomic<std::shared_ptr<EngineThreadLogger::LogWriter>> g_writer;

void SendToConsole(EngineThreadLogger::ConsoleLog action, std::string_view text) {
    switch (action) {
        case EngineThreadLogger::ConsoleLog::Plain: engine::Console::Log(text); break;
        case EngineThreadLogger::ConsoleLog::Warning: engine::Console::LogWarning(text); break;
        case EngineThreadLogger::ConsoleLog::Error: engine::Console::LogError(text); break;
    }
}

std::tm LocalTime(std::chrono::system_clock::time_point time) {
    const std::time_t t = std::chrono::system_clock::to_time_t(time);
    std::tm local{};
    localtime_r(&t, &local);
    return local;
}

// Appends all of `text` to the file at `path`, creating it (owner-only) when missing.
void AppendToFile(const std::string& path, const std::string& text) {
    // Opened by path for each batch; O_CREAT brings the file back if it was deleted while the
    // program runs.
    const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) throw std::system_error(errno, std::generic_category(), "cannot open log file " + path);
    size_t done = 0;
    // One write may take only part of the text: if 4 of 10 bytes go out, the next round starts at
    // offset 4 with 6 left.
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            // Saved first because close may overwrite errno.
            const int err = errno;
            ::close(fd);
            throw std::system_error(err, std::generic_category(), "cannot write log file " + path);
        }
        done += static_cast<size_t>(n);
    }
    // close can report a write error that the write calls did not.
    if (::close(fd) != 0) throw std::system_error(errno, std::generic_category(), "cannot close log file " + path);
}

}  // namespace

namespace detail {

std::string LogFileName(std::string_view folder, const std::tm& local) {
    // Hours 0 and 12 both become 12, and 15 becomes 3, so a morning and an afternoon run can get
    // the same name; the LogWriter constructor settles that with a suffix.
    const int hour12 = local.tm_hour % 12 == 0 ? 12 : local.tm_hour % 12;
    char buf[96];
    std::snprintf(buf, sizeof buf, "/Log_%04d-%02d-%02d_%02d-%02d-%02d.log", local.tm_year + 1900,
                  local.tm_mon + 1, local.tm_mday, hour12, local.tm_min, local.tm_sec);
    return std::string(folder) + buf;
}

std::string LogEntryStamp(std::chrono::system_clock::time_point time) {
    const std::tm local = LocalTime(time);
    const int ms = static_cast<int>(
        std::chrono::duration_cast<std::chrono::milliseconds>(time.time_since_epoch()).count() % 1000);
    char buf[96];
    std::snprintf(buf, sizeof buf, "[%04d-%02d-%02d %02d:%02d:%02d %03d] ", local.tm_year + 1900,
                  local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, ms);
    return buf;
}

}  // namespace detail

// ---- LogHandler ----

void EngineThreadLogger::LogHandler::Add(ConsoleLog action, const std::string& text,
                                         const std::vector<StackFrame>& stack) {
    // The text is put together before the lock is taken, so threads hold each other up only for
    // the push.
    std::string whole;
    whole.reserve(text.size() + 1 + stack.size() * 96);
    whole += text;
    whole += '\n';
    for (const StackFrame& f : stack) {
        // A frame reads "at Foo.Bar( in a.cpp:12)"; without a class the method name is left out
        // too and only the part in brackets remains.
        if (!f.declaringClass.empty()) whole.append("at ").append(f.declaringClass).append(".").append(f.method);
        whole.append("( in ").append(f.file).append(":").append(std::to_string(f.line)).append(")\n");
    }
    std::lock_guard lock(mLock);
    mQueue.emplace_back(action, std::move(whole));
}

void EngineThreadLogger::LogHandler::Step() {
    {
        std::lock_guard lock(mLock);
        if (mQueue.empty()) return;
        // The list emptied by the last step becomes the new queue, and the console calls below run
        // unlocked, so other threads can go on adding.
        mTaken.swap(mQueue);
    }
    for (const auto& [action, text] : mTaken) SendToConsole(action, text);
    mTaken.clear();
}

// ---- LogWriter ----

EngineThreadLogger::LogWriter::LogWriter(const std::string& writableFolder) {
    if (writableFolder.empty()) throw std::invalid_argument("LogWriter: the writable folder is not set");
    const std::string folder = writableFolder + "/LogWriter";
    std::filesystem::create_directories(folder);
    const std::string base = detail::LogFileName(folder, LocalTime(Clock::now()));
    const std::string stem = base.substr(0, base.size() - 4);  // without ".log"
    // Tries the plain name, then "_1", "_2" and so on until a file is created.
    for (int suffix = 0;; ++suffix) {
        std::string path = suffix == 0 ? base : stem + "_" + std::to_string(suffix) + ".log";
        // O_EXCL makes the test for an existing file and its creation one step, so two processes
        // cannot claim the same name. The descriptor is closed at once because Step reopens the
        // file by path.
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0) {
            ::close(fd);
            savePath_ = std::move(path);
            return;
        }
        // Only a taken name is worth another suffix; an error such as a denied permission would
        // repeat for each one and keep the loop running.
        if (errno != EEXIST) {
            throw std::filesystem::filesystem_error("cannot create log file", path,
                                                    std::error_code(errno, std::generic_category()));
        }
    }
}

void EngineThreadLogger::LogWriter::Append(std::string_view content) {
    // Taken before waiting for the lock, so the stamp is the time of the call. With several
    // threads, neighbouring entries can therefore have stamps slightly out of order.
    auto now = Clock::now();
    std::lock_guard lock(mLock);
    mQueue.emplace_back(now, std::string(content));
}

void EngineThreadLogger::LogWriter::Append(const char* content) {
    // The check must come first: a string_view cannot be built from a null pointer.
    if (content != nullptr) Append(std::string_view(content));
}

void EngineThreadLogger::LogWriter::Append(const std::ostringstream& content) { Append(content.str()); }

void EngineThreadLogger::LogWriter::Append(std::span<const std::string> contents) {
    // Each string becomes an entry of its own, with its own stamp.
    for (const std::string& s : contents) Append(std::string_view(s));
}

void EngineThreadLogger::LogWriter::Step() {
    {
        std::lock_guard lock(mLock);
        mTaken.swap(mQueue);
    }
    for (const auto& [time, text] : mTaken) {
        mCache += detail::LogEntryStamp(time);
        mCache += text;
        mCache += "\n";
    }
    mTaken.clear();
    // Text left from a failed write keeps this non-empty, so the write is tried again even in a
    // frame without new entries.
    if (mCache.empty()) return;
    try {
        AppendToFile(savePath_, mCache);
    } catch (const std::exception& e) {
        // Keep the text for the next frame; report the failure once until a write succeeds.
        if (!failing_) engine::Console::LogError(e.what());
        failing_ = true;
        return;
    }
    failing_ = false;
    mCache.clear();
}

// ---- EngineThreadLogger ----

std::shared_ptr<EngineThreadLogger::LogHandler> EngineThreadLogger::logHandler() { return g_handler.load(); }
std::shared_ptr<EngineThreadLogger::LogWriter> EngineThreadLogger::logWriter() { return g_writer.load(); }

void EngineThreadLogger::Reset() {
    g_handler.store(nullptr);
    g_writer.store(nullptr);
}

std::shared_ptr<EngineThreadLogger> EngineThreadLogger::NewInstacne(bool saveToFile) {
    g_handler.store(std::make_shared<LogHandler>());
    // When saveToFile is false an earlier writer stays installed: the new logger goes on filling
    // that file and names it in its first line.
    if (saveToFile) g_writer.store(std::make_shared<LogWriter>(engine::Application::PersistentDataPath()));
    auto logger = std::make_shared<EngineThreadLogger>();
    UpdateAction& update = UpdateDriver::Instance()->update;
    update.Remove(logger.get());
    // Step is static and reads only the class-wide handler and writer, so it does not use the
    // logger object whose pointer is registered here.
    update.Add(logger.get(), &EngineThreadLogger::Step);
    const std::shared_ptr<LogWriter> writer = logWriter();
    // Logged last, so that with a writer in place this line reaches the file as well.
    logger->Info(writer ? "EngineThreadLogger inited, " + writer->savePath() : "EngineThreadLogger inited");
    return logger;
}

void EngineThreadLogger::Write(const std::string& message, int level, ConsoleLog action) {
    if (const std::shared_ptr<LogWriter> writer = logWriter()) writer->Append(std::string_view(message));
    // Built on the calling thread, so a queued line shows the time and frame of the call and not
    // those of its replay. The file gets the message without colour tags.
    const std::string line = EngineLogger::GetColorLog(message, level);
    if (Utility::IsMainThread()) {
        SendToConsole(action, line);
    } else if (const std::shared_ptr<LogHandler> handler = logHandler()) {
        // The stack has to be captured here, since on the main thread the caller's frames are
        // gone. Without a handler, as after Reset, the console line is dropped.
        handler->Add(action, line, CaptureStack());
    }
}

void EngineThreadLogger::Debug(const std::string& message) { Write(message, 0, ConsoleLog::Plain); }
void EngineThreadLogger::Info(const std::string& message) { Write(message, 1, ConsoleLog::Plain); }
void EngineThreadLogger::Warning(const std::string& message) { Write(message, 2, ConsoleLog::Warning); }
void EngineThreadLogger::Error(const std::string& message) { Write(message, 3, ConsoleLog::Error); }

void EngineThreadLogger::Step() {
    if (const std::shared_ptr<LogWriter> writer = logWriter()) writer->Step();
    if (const std::shared_ptr<LogHandler> handler = logHandler()) handler->Step();
}

}  // namespace Halm::Log
