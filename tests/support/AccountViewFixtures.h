#pragma once

struct ViewFixture;

// The account area on each of its sections for render-view and the QML load
// test, against a loopback peer of the fixture's own, never a service.
namespace AccountViewFixtures {

enum class State {
    profile,       // a loaded profile with a photo
    profileError,  // the first load refused: empty form and the banner
    loading,       // the profile's spinner (the peer never answers)
    devicesEmpty,  // no devices
    devices3,      // this device (active), one seen days ago, one never
    security,      // typed passwords, one shown
};

// "initialSection" and the section's model of AccountAreaView.
bool make(ViewFixture& f, State state);

}  // namespace AccountViewFixtures
