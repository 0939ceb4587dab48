// AccountPlayer: the headless client's stand-in for the person at the in-house account screens
// (qnclient --account PHONE:PASSWORD). Looked at once a frame, it plays them as a player would:
// on the login view it opens the registration, registers the account (typing the phone and the
// password twice, ticking the agreement through its panel), waits for the tip and the login view
// filled from the saved user, and logs in; a refused registration (the account exists) goes back
// to the login view and logs in with the typed account. A logout dialog of the default channel is
// confirmed. Each step writes one console line "qnclient: account screens: ...", the password
// never. A screen waits one frame after it appears, so that its buttons are bound.
#pragma once

#include <string>

class AccountPlayer {
public:
    AccountPlayer(std::string phone, std::string password) : phone_(std::move(phone)), password_(std::move(password)) {}
    void Frame();  // after each frame

private:
    enum class Step { WaitLogin, Registering, WaitLoginAgain, LoggingIn, Done };
    Step step_ = Step::WaitLogin;
    int seen_ = 0;  // frames the awaited screen has been up
    std::string phone_, password_;
    bool logoutConfirmed_ = false;
};
