// FSMSystem: a state machine stepped by a fixed tick; a requested change takes effect on the next tick.
#pragma once

#include <memory>
#include <string>

namespace Demo::Utility {

class IFSMStatus {
public:
    virtual ~IFSMStatus() = default;
    virtual void Init() = 0;
    virtual void Enter() = 0;
    virtual void Exit() = 0;
    virtual void FixedUpdate(double fTick) = 0;
    // A name of the state.
    virtual std::string GetType() = 0;
};

class FSMSystem {
public:
    virtual ~FSMSystem() = default;

    // Requests `nextStatus` for the next tick; a later request replaces an earlier one and none
    // cancels the request.
    virtual void ChangeStatus(std::shared_ptr<IFSMStatus> nextStatus);

    // Carries out a pending change (Exit the old state, Enter the new one), then ticks the current state.
    virtual void FixedUpdate(double fTick);

    const std::shared_ptr<IFSMStatus>& CurStatus() const { return mCurStatus; }

private:
    std::shared_ptr<IFSMStatus> mCurStatus;
    std::shared_ptr<IFSMStatus> mNextStatus;
};

}  // namespace Demo::Utility
