// EventType: an event identifier of the event buses, an enumeration value compared by type and value.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <type_traits>

#include "core/type_of.h"
#include "core/value.h"

namespace QuarnCore {

// The same number in two different enumerations gives two different identifiers. Scripts pass
// enumeration values as core::EnumValue, which converts without loss.
class EventType {
public:
    template <class E>
        requires std::is_enum_v<E>
    EventType(E e)  // implicit, so that the buses take enumeration values directly
        : value_{&core::TypeOf<E>(), static_cast<int64_t>(static_cast<std::underlying_type_t<E>>(e))} {}
    EventType(core::EnumValue e) : value_(e) {}  // NOLINT: implicit, as above

    const core::TypeInfo* Type() const { return value_.type; }
    int64_t Value() const { return value_.number; }
    const core::EnumValue& AsEnumValue() const { return value_; }

    friend bool operator==(const EventType& a, const EventType& b) { return a.value_ == b.value_; }

private:
    core::EnumValue value_;
};

struct EventTypeHash {
    std::size_t operator()(const EventType& e) const noexcept {
        return std::hash<const void*>{}(e.Type()) ^ (static_cast<std::size_t>(e.Value()) * 0x9E3779B97F4A7C15ull);
    }
};

}  // namespace QuarnCore
