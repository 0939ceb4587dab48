/*
 * Steers a timeline by call order: the first OnEnable comes before Start has set loginPd and
 * returns early, so StopTime is still 3 when Update checks it.
 */
#include "launch/login_cg.h"

#include "platform/engine/game_object.h"

void LoginCG::Start() { loginPd = GetGameObject()->GetComponent<engine::PlayableDirector>(); }

void LoginCG::OnEnable() {
    engine::PlayableDirector* pd = loginPd.Get();
    if (!pd) return;
    pd->Pause();
    pd->SetTime(static_cast<double>(kHoldTime));
    StopTime = 0;
}

void LoginCG::Update() {
    engine::PlayableDirector* pd = loginPd.Get();
    if (!pd) return;
    if (StopTime > 0 && pd->Time() > static_cast<double>(StopTime)) {
        pd->Pause();
        // Zero disarms the check until StopTime is set again.
        StopTime = 0;
    }
}
