#pragma once

struct ViewFixture;

// The sharing station's screens for render-view and the QML load test. Their
// models talk to no service: the kiosk has no code, and the settings sheet's
// saves go to a closed loopback port.
namespace StationViewFixtures {

// The code entry after a submit of "AB12": the message under the field.
bool codeEntryError(ViewFixture& f);
// The kiosk's error screen after a first load that failed.
bool kioskError(ViewFixture& f);
// The settings sheet of a station "Lobby" of the event "Summer Gala" on its
// station page, or on its printing page (no code stored: the host's message).
bool settingsStation(ViewFixture& f);
bool settingsPrinting(ViewFixture& f);

}  // namespace StationViewFixtures
