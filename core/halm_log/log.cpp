/*
 * Turns the text joined by the header's templates into the final message and passes it to the
 * installed output. HandleMessage adds either the caller's stack or an exception with its nested
 * chain, then Send puts the level in front and picks the output's method. The output is held in
 * one atomic pointer, so installing, replacing and reading it need no lock.
 */
#include "core/halm_log/log.h"

#include <typeinfo>

#include "core/failures.h"
#include "core/halm_log/engine_logger.h"
#include "core/halm_log/stack_trace.h"

namespace Halm::Log {

std::atomic<Log::LogLevel> Log::LEVEL{Log::LogLevel::All};
std::atomic<bool> Log::IS_TRACE{false};
std::atomic<bool> Log::IS_ASSERT_EXCEPTION{false};

namespace {

std::atomic<std::shared_ptr<ILogger>> g_logger;

// Frames of the facade itself drop out: any method whose name occurs in this text is skipped.
constexpr std::string_view kSkippedMethods = "HandleMessage,Debug,Info,Warning,Error,";
constexpr const char* kLineEnd = "\n";

// The framework's failures carry their inner failure and the place they were raised; the standard
// library's nest through std::nested_exception. (Only the inline parts of core::Exception are used,
// so this module needs no link to the framework.)
std::exception_ptr NestedOf(const std::exception& e) {
    if (const auto* ours = dynamic_cast<const core::Exception*>(&e)) {
        // A framework failure without an inner one falls through to the standard nesting check.
        if (ours->InnerException()) return ours->InnerException();
    }
    if (const auto* n = dynamic_cast<const std::nested_exception*>(&e)) return n->nested_ptr();
    return nullptr;
}

std::string StackTraceOf(const std::exception& e) {
    if (const auto* ours = dynamic_cast<const core::Exception*>(&e)) return ours->StackTrace();
    return {};
}

}  // namespace

void Log::Init(std::shared_ptr<ILogger> logger) {
    std::shared_ptr<ILogger> current = g_logger.load();
    do {
        // A failed exchange reloads current, so this class check runs again on whatever another
        // thread has just installed. A null logger skips the check and uninstalls.
        if (logger && current && typeid(*current) == typeid(*logger)) return;
    } while (!g_logger.compare_exchange_weak(current, logger));
}

std::shared_ptr<ILogger> Log::LOGGER() { return g_logger.load(); }

std::string Log::HandleMessage(std::string joined) {
    if (!IS_TRACE.load(std::memory_order_relaxed)) return joined;
    joined += "\n";
    for (const StackFrame& f : CaptureStack()) {
        if (f.line == 0 || kSkippedMethods.find(f.method) != std::string_view::npos) continue;
        if (!f.declaringClass.empty()) joined += "at " + f.declaringClass + "." + f.method;
        joined += "( in " + f.file + ":" + std::to_string(f.line) + ")\n";
    }
    return joined;
}

std::string Log::HandleMessage(std::string joined, const std::exception& ex) {
    joined += "\n";
    joined += ex.what();
    joined += kLineEnd;
    joined += StackTraceOf(ex);
    joined += kLineEnd;
    // An exception_ptr can be read only by rethrowing it. If A holds B and B holds C, the loop
    // writes a block for B and then one for C, side by side and not nested.
    for (std::exception_ptr inner = NestedOf(ex); inner;) {
        std::string message, trace;
        try {
            std::rethrow_exception(inner);
        } catch (const std::exception& e) {
            message = e.what();
            trace = StackTraceOf(e);
            inner = NestedOf(e);
        } catch (...) {
            // Something not derived from std::exception has no text to read: its block stays empty
            // and the chain ends here.
            inner = nullptr;
        }
        joined += "\n--- be caused by inner exception ---";
        joined += kLineEnd;
        joined += message;
        joined += kLineEnd;
        joined += trace;
        joined += kLineEnd;
        joined += "--- End of inner exception stack trace ---";
        joined += kLineEnd;
    }
    return joined;
}

void Log::Send(uint32_t levelBit, std::string text) {
    std::shared_ptr<ILogger> logger = LOGGER();
    if (!logger) {
        auto fresh = std::make_shared<EngineLogger>();
        Init(fresh);
        // Read again because another thread may have installed its own output first, and that one
        // is then used. If the output was uninstalled in between, the fresh logger still takes
        // this message.
        logger = LOGGER();
        if (!logger) logger = fresh;
    }
    switch (levelBit) {
        case levelMaskDebug: logger->Debug(text.insert(0, "Debug:")); break;
        case levelMaskInfo: logger->Info(text.insert(0, "Info:")); break;
        case levelMaskWarning: logger->Warning(text.insert(0, "Waining:")); break;
        default: logger->Error(text.insert(0, "Error:")); break;
    }
}

void Log::AssertFailed(std::string text) {
    // The exception carries the bare text. The logged form goes through Error, so it gets the
    // prefix and the optional trace, and is dropped when the level mask excludes errors.
    if (IS_ASSERT_EXCEPTION.load(std::memory_order_relaxed)) throw ApplicationException(text);
    Error(text);
}

}  // namespace Halm::Log
