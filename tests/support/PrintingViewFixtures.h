#pragma once

#include <QJsonObject>

struct ViewFixture;

// The print bridge's Wi-Fi section and the station's printing screen for
// render-view and the QML load test.
namespace PrintingViewFixtures {

// PiWiFiSection talking to a stand-in print bridge of its own (kept with the
// fixture), set up by `controls` (its test controls) and opened; with
// `scan` its networks are scanned, with `pick` the row of that index is
// picked. Returns once the section shows what the bridge answered.
bool makeBridgeSection(ViewFixture& f, const QJsonObject& controls, bool scan = false, int pick = -1);
// The section open while its first status request is still unanswered.
bool makeBridgeSectionWaiting(ViewFixture& f);
// The section while a change to the open network "Cafe-Open" runs.
bool makeBridgeSectionSwitching(ViewFixture& f);
// StationPrintingHost on a computer without a station code.
bool makeStationPrintingWithoutCode(ViewFixture& f);

}  // namespace PrintingViewFixtures
