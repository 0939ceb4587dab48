// EventType: an event identifier of the event buses, an enumeration value compared by type and value.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <type_traits>
#include <typeindex>
#include <typeinfo>

namespace QuarnCore {

// The same number in two different enumerations gives two different identifiers.
class EventType {
public:
    template <class E>
        requires std::is_enum_v<E>
    EventType(E e)  // NOLINT: implicit, so that buses take enumeration values directly
        : type_(typeid(E)), value_(static_cast<int64_t>(static_cast<std::underlying_type_t<E>>(e))) {}

    const std::type_index& Type() const { return type_; }
    int64_t Value() const { return value_; }

    friend bool operator==(const EventType& a, const EventType& b) {
        return a.value_ == b.value_ && a.type_ == b.type_;
    }

private:
    std::type_index type_;
    int64_t value_;
};

struct EventTypeHash {
    std::size_t operator()(const EventType& e) const noexcept {
        return e.Type().hash_code() ^ (std::hash<int64_t>{}(e.Value()) * 0x9E3779B97F4A7C15ull);
    }
};

}  // namespace QuarnCore
