// The UI event trigger: a list of entries, each an event kind and the callbacks it runs (state
// only: the event system does not deliver to it yet).
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/engine/component.h"

namespace engine {

class EventTrigger final : public Behaviour {
public:
    struct Entry {
        int eventID = 0;
        std::vector<std::function<void()>> callback;
    };
    // The entry list; a new list replaces the old one for everyone who asks afterwards.
    std::shared_ptr<std::vector<Entry>> triggers = std::make_shared<std::vector<Entry>>();
};

}  // namespace engine
