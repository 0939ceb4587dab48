#include "core/fsm_system.h"

namespace Demo::Utility {

void FSMSystem::ChangeStatus(std::shared_ptr<IFSMStatus> nextStatus) { mNextStatus = std::move(nextStatus); }

void FSMSystem::FixedUpdate(double fTick) {
    if (mNextStatus) {
        std::shared_ptr<IFSMStatus> next = std::move(mNextStatus);
        mNextStatus.reset();
        if (mCurStatus) mCurStatus->Exit();
        // A request made from inside Exit waits for the next tick; one made from inside Enter is
        // dropped, since entering clears the request.
        std::shared_ptr<IFSMStatus> requestedOnExit = std::move(mNextStatus);
        mCurStatus = std::move(next);
        mCurStatus->Enter();
        mNextStatus = std::move(requestedOnExit);
    }
    if (mCurStatus) mCurStatus->FixedUpdate(fTick);
}

}  // namespace Demo::Utility
