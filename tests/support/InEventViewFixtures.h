#pragma once

#include <QString>

struct ViewFixture;

// The in-event admin screens' states for render-view and the QML load test:
// the settings passcode prompt, the quick actions menu, the gesture hint, the
// in-event settings overlay and the device's sharing and print setup screens.
namespace InEventViewFixtures {

// The prompt for the passcode "2468": `compact` with the touch keyboard
// setting on; `wrongTries` wrong entries made (5 start the wait).
bool passcode(ViewFixture& f, bool compact, int wrongTries);
// The menu on its first screen, or on the exit choice.
bool quickActions(ViewFixture& f, bool exitChoice);
// The hint over a picture.
bool gestureHint(ViewFixture& f);
// The overlay unlocked on tab `tab` (0 Booth Status, 1 Camera, 2 Printers)
// of an event whose gallery opens on the device, with automatic printing on.
bool inEventSettings(ViewFixture& f, int tab);
// An event "Summer Gala" sharing by e-mail, QR code and print; `linked`
// gives it a service id.
bool sharingSettings(ViewFixture& f, bool linked);
// An event "Summer Gala" printing automatically, the main printer "Photo
// Studio", on role `role`; the role's calibration at `scale` percent.
bool printSettings(ViewFixture& f, int role, double scale);

}  // namespace InEventViewFixtures
