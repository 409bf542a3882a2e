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

// The printing tab's Printing Setup for the event "Summer Gala" (service id
// kept, never loaded) with the demo's three templates, after its role task
// and checks have answered.
// The USB card through the stand-in companion tool run on `scenario` (its
// JSON), or with no tool at all.
bool makeUsbCard(ViewFixture& f, const QByteArray& scenario, bool toolInstalled = true);
// The status card of a lab printer "Vorquillane_Test_Printer" on the given
// PPD (a fixture file name), or of one whose print server is gone; with
// `choose`, 4×6 and "SuperFine" chosen.
bool makeLabPrinter(ViewFixture& f, const QString& ppd, bool reachable = true, bool choose = false);
// "Second printer" on "Print a copy" with no secondary printer.
bool makeRoutingCopy(ViewFixture& f);
// One section of the printer setup alone, on a tab model of its own for the
// event above (its `tabModel`).
bool makeSetupSection(ViewFixture& f);
// PrinterStatusCardView alone, for a ready printer low on ribbon.
bool makeStatusPage(ViewFixture& f);

}  // namespace PrintingViewFixtures
