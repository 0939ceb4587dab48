// KestSpace::Log: the SDK's log with its switch. i (info), t (trace), w (warning) and e (error)
// write to the engine console when `enable` is on. No line ever carries a secret: every text passes
// Redact first, whatever the switch.
#pragma once

#include <atomic>
#include <string>
#include <string_view>

namespace KestSpace {

class Log {
public:
    static inline std::atomic<bool> enable{false};

    static void i(std::string_view text);  // level 0
    static void t(std::string_view text);  // level 1
    static void w(std::string_view text);  // level 2
    static void e(std::string_view text);  // level 3

    // The text with the value of every key holding "token", "ticket", "sign", "password" or
    // "card_id" (any case) replaced by "***": in a JSON text (objects at any depth, the whole value
    // of such a key, JSON texts nested in string values too), in "key": value fragments of free
    // text, and in name=value pairs (separated by '&', '?', ',', ';' or white space). A JSON text is
    // read within the engine's nesting bound (engine::JsonLimits; nested texts share it with the
    // text around them): a deeper one is redacted as free text.
    static std::string Redact(std::string_view text);
    // Whether a key names a secret (see Redact).
    static bool IsSecretKey(std::string_view key);
};

}  // namespace KestSpace
