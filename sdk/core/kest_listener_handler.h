// KestListenerHandler: the SDK's result dispatcher. Once per frame it takes the native SDK's results
// that are due and hands each to every registered listener, in registration order; what a listener
// throws is caught and logged.
#pragma once

#include <vector>

#include "platform/engine/component.h"
#include "sdk/core/kest_sdk.h"

namespace KestSpace {

class KestListenerHandler : public engine::Behaviour {
public:
    // The dispatcher, made on first use on the object "KestListenerHandler" (kept across loads).
    static KestListenerHandler* Instance();
    static KestListenerHandler* Existing();  // the dispatcher if one is alive, without making one

    void AddListener(KestSDKListener* listener);  // at the end, once
    // Whether it was registered; logs "Remove Listener :" with that.
    bool RemoveListener(KestSDKListener* listener);
    bool HasListener(const KestSDKListener* listener) const;

    // Hands one result to every listener (the per-frame step does this for the native results).
    void Dispatch(const KestResult& result);

protected:
    void Update() override;

private:
    std::vector<KestSDKListener*> listeners_;
};

}  // namespace KestSpace
