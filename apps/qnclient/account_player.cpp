/*
 * Frame() works as a state machine: it looks up the views that exist at that moment, does the work
 * of the current step and returns, so waiting means being called again. Where a step ends with a
 * button press, step_ moves on only if that press succeeded; otherwise the step is tried again on
 * a later frame. seen_ is one frame counter that the steps use in turn.
 */
#include "apps/qnclient/account_player.h"

#include "platform/engine/console.h"
#include "platform/engine/game_object.h"
#include "platform/engine/input_field.h"
#include "platform/engine/toggle.h"
#include "platform/engine/ui_controls.h"
#include "sdk/adapters/kest_views.h"
#include "sdk/adapters/qn_account_views.h"

namespace {

using QNSDKSpace::QNLoginView;
using QNSDKSpace::QNRegistView;

void Say(const std::string& line) { engine::Console::Log("qnclient: account screens: " + line); }

void Fill(const engine::Ref<engine::InputField>& field, const std::string& text) {
    if (engine::InputField* f = field.Get()) {
        f->SetText("");
        f->Type(text);
    }
}

std::string TextIn(const engine::Ref<engine::InputField>& field) { return field ? field.Get()->GetText() : std::string(); }

// False for an unset button as well as for a press that did not take; Frame() relies on this to
// stay in a step until its button works.
bool Press(const engine::Ref<engine::Button>& button) { return button && button.Get()->Press(); }

}  // namespace

void AccountPlayer::Frame() {
    // The default channel's logout dialog: leave.
    if (KestSpace::KestDialog* d = KestSpace::KestDialog::Existing();
        !logoutConfirmed_ && d && d->GetGameObject()->ActiveInHierarchy() && d->messageText &&
        d->messageText.Get()->GetText() == "确定要登出当前账号吗？") {
        // The flag is set only after a press that worked, so a dialog whose button did not respond
        // is tried again next frame.
        if (Press(d->leftBtn)) {
            logoutConfirmed_ = true;
            Say("the logout is confirmed");
        }
    }
    QNLoginView* login = QNLoginView::Existing();
    QNRegistView* regist = QNRegistView::Existing();
    switch (step_) {
        case Step::WaitLogin:
            // Frames count only while the view exists: the first makes seen_ 1 and returns, the
            // second makes it 2 and goes on.
            if (!login || ++seen_ < 2) return;
            Say("the login view is open; registering " + phone_);
            seen_ = 0;
            if (Press(login->registBt)) step_ = Step::Registering;
            return;
        case Step::Registering:
            if (!regist || ++seen_ < 2) return;
            seen_ = 0;
            Fill(regist->phone, phone_);
            Fill(regist->pwd, password_);
            Fill(regist->pwdRepeat, password_);
            Press(regist->protocolBt);
            Press(regist->protocolConfirmBt);
            Say(std::string("the registration view is filled, the agreement ") +
                (regist->protocolCheck && regist->protocolCheck.Get()->IsOn() ? "ticked" : "not ticked"));
            if (Press(regist->registBt)) step_ = Step::WaitLoginAgain;
            return;
        case Step::WaitLoginAgain:
            // Only frames with no loading sign and no tip are counted here, and the count must
            // pass 40. The step stays the same afterwards, so the login view is awaited next.
            if (regist && !QNSDKSpace::QNLoading::IsShowing() && QNSDKSpace::QNTips::Showing().empty() && ++seen_ > 40) {
                // The service refused the registration (the account exists): back to the login view.
                Say("the registration was refused; back to the login view");
                seen_ = 0;
                Press(regist->cancelBt);
                return;
            }
            if (!login || regist) return;
            if (++seen_ < 2) return;
            seen_ = 0;
            if (TextIn(login->account) != phone_) {
                Fill(login->account, phone_);
                Fill(login->pwd, password_);
                Say("the login view is filled by hand");
            } else {
                Say("the login view is filled from the saved user");
            }
            Say("logging in as " + phone_);
            if (Press(login->loginBt)) step_ = Step::LoggingIn;
            return;
        case Step::LoggingIn:
            // A closed login view is what this step takes as a successful login.
            if (login) return;
            Say("the login view closed");
            step_ = Step::Done;
            return;
        case Step::Done: return;
    }
}
