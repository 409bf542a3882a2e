#pragma once

struct ViewFixture;

// The sign-in screens and the account menu for render-view and the QML load test. Sign-in and
// reset run against a loopback peer of the fixture's own, never a service.
namespace LoginViewFixtures {

enum class State {
    empty,      // the sign-in form with the built-in mark
    branding,   // the branding's logo, served by the peer
    error,      // after a refused sign-in
    lampMode,   // lamp mode's sheet over the form
    resetSent,  // the reset page after a send (ResetPasswordView)
    accountMenuLight,   // the account menu of "Demo Booth" (AccountMenuView)
    accountMenuDark,
};

// "model": the screen's model. False when the state could not be reached.
bool make(ViewFixture& f, State state);

}  // namespace LoginViewFixtures
