// The printing tab's model on an event kept on this computer (so nothing is
// sent): its sections and the printing switch, the steppers' clamping, the
// value texts, the printer tweaks and test page, the calibration of each
// role in the real defaults file, the role task, and the print-bridge check
// against a scripted peer on loopback.

#include "Core/UserDefaults.h"
#include "Platform/PiWiFiService.h"
#include "Printing/PrintHubCheck.h"
#include "Printing/PrinterMethodStore.h"
#include "Printing/PrinterStore.h"
#include "PrintBridgeProcess.h"
#include "Service/EventStore.h"
#include "Settings/EventPrintingSettingsTabModel.h"
#include "Settings/SettingsBodyForm.h"
#include "Settings/SettingsTabController.h"
#include "UI/MacNavItem.h"
#include "WaitUntil.h"

#include <QCoro/QCoroTimer>
#include <QJsonDocument>
#include <QSettings>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// The ends of the 64-bit range, where computing value + 1 or value − 1 before clamping would be
// signed overflow, which is undefined in C++.
constexpr qint64 int64Max = std::numeric_limits<qint64>::max();
constexpr qint64 int64Min = std::numeric_limits<qint64>::min();

// Joins a model to a controller over a form that the tests read directly through body(). The
// printer stores and the user defaults are shared by the whole process, so they are reset both
// before and after each test; otherwise a printer or calibration saved by one test would show up
// in the next. The event is built without being loaded from anywhere.
class PrintingTabModelTest : public ::testing::Test {
protected:
    // The order matters: the shared stores are reset before the model exists, so it starts without
    // another test's printers, and the controller is shown before the model is attached to it.
    void SetUp() override {
        clearPrinters();
        UserDefaults::standard().setValue(QStringLiteral("printBridgeBaseURL"), QString());
        BoothEvent event;
        event.name = QStringLiteral("Local party");
        event.boothType = QStringLiteral("DSLR");
        controller = std::make_unique<SettingsTabController>(SettingsTabKind::printing, &store, event, &form);
        controller->show();
        model = std::make_unique<EventPrintingSettingsTabModel>(timing());
        model->setController(controller.get());
    }
    // The model was given a plain pointer to the controller, so it is destroyed first. The stores
    // are cleared only after both are gone, and the bridge address is removed rather than left as
    // a stored value.
    void TearDown() override {
        model.reset();
        controller.reset();
        clearPrinters();
        UserDefaults::standard().remove(QStringLiteral("printBridgeBaseURL"));
    }
    // Goes through every role, not just the ones a test used, and resets the saved printer, the
    // calibration and the connection method with separate calls, as each is held by its own
    // setting.
    static void clearPrinters() {
        for (PrinterRole role : allCases<PrinterRole>()) {
            PrinterStore::shared().clear(role);
            PrinterStore::shared().resetCalibration(role);
            PrinterMethodStore::shared().set(PrinterConnectionMethod::airPrint, role);
        }
    }
    // Shortened times for the tests: a test page blocks the next one for 150 ms, and the bridge is
    // asked at intervals of 100 ms with 300 ms allowed for an answer. The waits of 3000 ms below
    // leave ample room for these; raising the times here means checking those waits too.
    static EventPrintingSettingsTabModel::Timing timing() {
        EventPrintingSettingsTabModel::Timing t;
        t.testPageHold = std::chrono::milliseconds(150);
        t.hubCheck.interval = std::chrono::milliseconds(100);
        t.hubCheck.timeout = std::chrono::milliseconds(300);
        return t;
    }
    // Gives a reference to the form's live value, so a test that wants to compare before and after
    // has to take a copy.
    const PrintingSettingsUpdate& body() const { return form.value(); }

    EventStore store;
    PrintingSettingsForm form;
    std::unique_ptr<SettingsTabController> controller;
    std::unique_ptr<EventPrintingSettingsTabModel> model;
};

}  // namespace

// Plus gives the smaller of value + 1 and the upper bound; minus gives the larger of value − 1 and
// the lower bound. The bound on the other side is not applied, so 50 with minus in 0 to 20 becomes
// 49 and not 20, while 50 with plus becomes 20 at once.
TEST(PrintingTabRules, AStepperTapMovesByOneAndClampsOnlyTowardTheRange) {
    struct Case {
        qint64 value;
        int direction;
        qint64 lower, upper;
        qint64 expected;
    };
    const Case cases[] = {
        {20, +1, 0, 20, 20},             // at the top: the bound again
        {0, -1, 0, 20, 0},               // at the bottom
        {50, +1, 0, 20, 20},             // from the service, above: plus sets the top
        {50, -1, 0, 20, 49},             // a tap toward the range moves by one
        {-5, -1, 0, 20, 0},              // below: minus sets the bottom
        {-5, +1, 0, 20, -4},
        {9999, +1, 0, 9999, 9999},
        {int64Max, +1, 0, 20, 20},       // no overflow at the 64-bit bounds
        {int64Max, -1, 0, 20, int64Max - 1},
        {int64Min, -1, -50, 50, -50},
        {int64Min, +1, -50, 50, int64Min + 1},
        {-50, -1, -50, 50, -50},
        {12, +1, -50, 50, 13},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EventPrintingSettingsTabModel::stepped(c.value, c.direction, c.lower, c.upper), c.expected)
            << c.value << " " << c.direction;
    }
    // All 19 digits have to survive, without group separators. Going through a double would turn
    // 2^63−1 into 9223372036854775808.
    EXPECT_EQ(EventPrintingSettingsTabModel::stepperText(int64Max), QStringLiteral("9223372036854775807"));
    EXPECT_EQ(EventPrintingSettingsTabModel::stepperText(-12), QStringLiteral("-12"));
}

TEST(PrintingTabRules, ValueTextsRoundTheScaleAndCutCalibrationsWithoutIntegerConversion) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The scale is multiplied by 100 and rounded with halves away from zero: 1.125 gives 112.5 and
    // so 113, and −0.005 gives −0.5 and so −1. For −0.004 the result is a zero that must not show
    // a minus sign. Huge, infinite and undefined values must still give a text.
    const std::pair<double, const char*> scales[] = {
        {1.0, "100%"}, {1.125, "113%"}, {0.987, "99%"}, {0.5, "50%"}, {0.004, "0%"}, {-0.004, "0%"},
        {-0.005, "-1%"}, {-1, "-100%"}, {0, "0%"}, {1e300, "1e+302%"}, {inf, "inf%"}, {nan, "nan%"},
    };
    for (const auto& [scale, text] : scales)
        EXPECT_EQ(EventPrintingSettingsTabModel::scaleText(scale), QString::fromUtf8(text)) << scale;

    // Calibration values are cut toward zero, not rounded: 12.7 gives 12 and −12.7 gives −12. −0.4
    // must not become "-0". 1e300 and infinity do not fit any 64-bit integer, and casting them to
    // one is undefined, so the cut has to stay in floating point.
    const std::pair<double, const char*> values[] = {
        {12.7, "12"}, {-12.7, "-12"}, {-0.4, "0"}, {100, "100"}, {1e300, "1e+300"}, {-inf, "-inf"},
    };
    for (const auto& [value, text] : values)
        EXPECT_EQ(EventPrintingSettingsTabModel::truncatedText(value), QString::fromUtf8(text)) << value;
    EXPECT_EQ(EventPrintingSettingsTabModel::truncatedText(99.9, QStringLiteral("%")), QStringLiteral("99%"));
}

TEST_F(PrintingTabModelTest, SectionsAndThePrintingSwitchOfTheNavigationAndTheHeaderAreOneSetting) {
    EXPECT_EQ(model->subId(), QStringLiteral("Printing Setup"));
    EXPECT_EQ(model->activeTitle(), QStringLiteral("Printing setup"));
    EXPECT_EQ(model->activeDescription(), QStringLiteral("Printer settings stay on this device."));
    // Stops the test on a wrong count, because the rows are indexed right after this.
    ASSERT_EQ(model->navItemList().size(), 3);
    EXPECT_TRUE(model->navItemList()[0]->hasToggle());
    EXPECT_FALSE(model->navItemList()[1]->hasToggle());

    // A title that names no section changes nothing.
    model->select(QStringLiteral("Printing"));
    EXPECT_EQ(model->sub(), PrintingSubSection::printingSetup);
    model->select(QStringLiteral("Print Adjustments"));
    EXPECT_EQ(model->content(), QStringLiteral("printAdjustments"));
    EXPECT_FALSE(model->hasHeaderToggle());
    EXPECT_EQ(model->activeDescription(), QStringLiteral("Scale and offset, for fine alignment."));

    // The navigation row's switch turns printing off; the header's turns it on.
    MacNavItem* setup = model->navItemList()[0];
    // The row, the header's setter and the form have to agree after each change, whichever side
    // made it. Each direction is therefore read back from the form and from the row, and the
    // dimming of the content (0.4 when off, 1.0 when on) follows the same value.
    EXPECT_TRUE(setup->isOn());
    setup->flip();
    EXPECT_FALSE(body().printingEnabled);
    EXPECT_FALSE(setup->isOn());
    EXPECT_DOUBLE_EQ(model->contentOpacity(), 0.4);
    model->setPrintingEnabled(true);
    EXPECT_TRUE(body().printingEnabled);
    EXPECT_TRUE(setup->isOn());
    EXPECT_DOUBLE_EQ(model->contentOpacity(), 1.0);
}

TEST_F(PrintingTabModelTest, LimitsAndAutoPrintWriteTheBodyAndKeepValuesTheEditorDoesNotOffer) {
    // Counts the form's change signals. Comparing values alone could not tell a write of the same
    // value from no write at all, and that difference is what the next steps check.
    QSignalSpy changes(&form, &SettingsBodyForm::changed);
    // At 0 minus writes nothing, so nothing is saved.
    model->stepSessionLimit(-1);
    EXPECT_EQ(changes.count(), 0);
    // An absent event limit shows 0; minus stores an explicit 0.
    EXPECT_FALSE(body().maxPrintsPerEvent.has_value());
    // Here the same tap as for the session limit does write: the absent limit steps as 0, which
    // clamps to max(0 − 1, 0) = 0, but a stored 0 differs from no value, so the form changes once.
    EXPECT_EQ(model->eventLimitText(), QStringLiteral("0"));
    model->stepEventLimit(-1);
    EXPECT_EQ(body().maxPrintsPerEvent, std::optional<qint64>(0));
    EXPECT_EQ(changes.count(), 1);
    // An explicit 0 must appear in the JSON as a key of its own and not be dropped as if it were
    // still absent.
    EXPECT_TRUE(body().toJson().contains(QStringLiteral("maxPrintsPerEvent")));
    model->stepEventLimit(+1);
    EXPECT_EQ(body().maxPrintsPerEvent, std::optional<qint64>(1));

    // A limit of 2^63−1 from the service shows as it is; the first tap clamps.
    controller->setField(QStringLiteral("maxPrintsPerSession"), int64Max);
    EXPECT_EQ(model->sessionLimitText(), QStringLiteral("9223372036854775807"));
    model->stepSessionLimit(+1);
    // Plus on a value above the range gives the upper bound, here 20, without forming 2^63.
    EXPECT_EQ(body().maxPrintsPerSession, 20);

    // The trigger stays as it was while auto print is off, and a value the
    // editor does not offer is kept until one is picked.
    const QString foreign(10000, QLatin1Char('x'));
    // A value of 10000 characters shows that an unknown trigger is neither replaced by a default
    // nor shortened when auto print is switched on and off again.
    controller->setField(QStringLiteral("autoPrintTriggerOn"), foreign);
    model->setPrintAutomatically(true);
    model->setPrintAutomatically(false);
    EXPECT_EQ(model->autoPrintTriggerOn(), foreign);
    EXPECT_EQ(body().toJson().value(QStringLiteral("autoPrintTriggerOn")).toString(), foreign);
    model->setAutoPrintTriggerOn(QStringLiteral("shareStation"));
    EXPECT_EQ(body().autoPrintTriggerOn, QStringLiteral("shareStation"));
}

TEST_F(PrintingTabModelTest, OffsetsStepWithinFiftyAndResetAlignmentLeavesTheEventsTweaks) {
    // Twelve single taps from 0 add up to 12 and −12, so each tap builds on the value the one
    // before it left in the form.
    for (int i = 0; i < 12; ++i) model->stepHorizontalOffset(+1);
    for (int i = 0; i < 12; ++i) model->stepVerticalOffset(-1);
    EXPECT_EQ(model->horizontalOffsetText(), QStringLiteral("12"));
    EXPECT_EQ(model->verticalOffsetText(), QStringLiteral("-12"));
    // Puts the offset on its upper bound directly instead of tapping there; the next plus has to
    // leave it at 50.
    controller->setField(QStringLiteral("printHorizontalOffset"), qint64(50));
    model->stepHorizontalOffset(+1);
    EXPECT_EQ(body().printHorizontalOffset, 50);
    model->setPrintScale(1.125);
    EXPECT_EQ(model->printScaleText(), QStringLiteral("113%"));

    // The printer's calibration is kept per role in the store, apart from the scale and offsets in
    // the event's form. Values that differ from the identity are needed here, or the reset would
    // have nothing to undo.
    PrinterCalibration tuned;
    tuned.scale = 90;
    tuned.warmth = -20;
    tuned.autoCorrect = true;
    PrinterStore::shared().setCalibration(tuned, PrinterRole::main);
    // A copy, since body() refers to the live form; a reference would be compared with itself
    // below and always match.
    const PrintingSettingsUpdate before = body();
    QSignalSpy changes(&form, &SettingsBodyForm::changed);
    model->resetAlignment();
    EXPECT_EQ(PrinterStore::shared().calibration(PrinterRole::main), PrinterCalibration::identity());
    EXPECT_EQ(body(), before);
    EXPECT_EQ(changes.count(), 0);
}

TEST_F(PrintingTabModelTest, EachCalibrationChangeIsInTheIniFileAtOnceForTheSelectedRoleOnly) {
    EXPECT_EQ(model->calibrationTexts().value(QStringLiteral("scale")).toString(), QStringLiteral("100%"));
    EXPECT_TRUE(model->showsChoosePrinterNote());

    model->setCalibrationField(QStringLiteral("warmth"), 12.0);
    // Pending changes are written out before the ini file is opened by a second reader.
    UserDefaults::standard().sync();
    QSettings ini(UserDefaults::standard().filePath(), QSettings::IniFormat);
    // Reads the record as JSON under the store's own key, bypassing the model, so the check covers
    // what is stored and not what the model remembers.
    const QJsonObject stored =
        QJsonDocument::fromJson(ini.value(PrinterStore::key(PrinterRole::main, QStringLiteral("calibration"))).toByteArray())
            .object();
    EXPECT_EQ(stored.value(QStringLiteral("warmth")).toDouble(), 12.0);
    // Only the warmth was changed, yet the scale is there as 100: the record is stored whole, with
    // the untouched fields at their neutral values.
    EXPECT_EQ(stored.value(QStringLiteral("scale")).toDouble(), 100.0);

    // Values of another kind and unknown fields change nothing.
    model->setCalibrationField(QStringLiteral("warmth"), QStringLiteral("hot"));
    // The switch takes only a real boolean; a number is not converted, so 1.0 does not turn it on.
    model->setCalibrationField(QStringLiteral("autoCorrect"), 1.0);
    model->setCalibrationField(QStringLiteral("contrast"), 5.0);
    EXPECT_EQ(model->calibration().warmth, 12.0);
    EXPECT_FALSE(model->calibration().autoCorrect);

    // Sets a value on both sides of the split, so the reset can be seen to stop at the right
    // place: the scale of 120 stays, while the warmth of 12, the sharpness of 30 and the automatic
    // correction go back.
    model->setCalibrationField(QStringLiteral("scale"), 120.0);
    model->setCalibrationField(QStringLiteral("sharpness"), 30.0);
    model->setCalibrationField(QStringLiteral("autoCorrect"), true);
    // "Reset colour" keeps the alignment.
    model->resetColour();
    PrinterCalibration main = PrinterStore::shared().calibration(PrinterRole::main);
    EXPECT_EQ(main.scale, 120.0);
    EXPECT_EQ(main.warmth, 0.0);
    EXPECT_EQ(main.sharpness, 0.0);
    EXPECT_FALSE(main.autoCorrect);

    // The secondary role shows its own values; the main role's stay.
    model->setSelectedPrinterRole(PrinterRole::secondary);
    EXPECT_EQ(model->calibration(), PrinterCalibration::identity());
    model->setCalibrationField(QStringLiteral("verticalOffset"), -12.7);
    // The cut is for display only: the text says −12%, while the store keeps −12.7, as checked
    // below through the store.
    EXPECT_EQ(model->calibrationTexts().value(QStringLiteral("verticalOffset")).toString(), QStringLiteral("-12%"));
    model->setSelectedPrinterRole(PrinterRole::main);
    EXPECT_EQ(model->calibration().scale, 120.0);
    EXPECT_EQ(PrinterStore::shared().calibration(PrinterRole::secondary).verticalOffset, -12.7);

    // "Reset alignment" resets the whole calibration, colour included.
    model->setCalibrationField(QStringLiteral("brightness"), 10.0);
    model->resetAlignment();
    EXPECT_EQ(PrinterStore::shared().calibration(PrinterRole::main), PrinterCalibration::identity());
}

TEST_F(PrintingTabModelTest, ATestPageTakesTheFormsUnsavedValuesAndBlocksASecondTapForItsHold) {
    // One entry for each page that reached the printer, holding the arguments as they were at the
    // moment of the tap.
    struct Printed {
        PrinterRole role;
        double scale;
        qint64 h, v;
    };
    QList<Printed> printed;
    // Takes the place of real printing, so the test can count the pages and look at what each one
    // was given.
    model->setTestPagePrinter([&printed](PrinterRole role, double scale, qint64 h, qint64 v) {
        printed.append({role, scale, h, v});
    });
    // No printer is saved for the main role yet, so the button is off, and calling the action
    // anyway must not reach the printer either.
    EXPECT_FALSE(model->canPrintTestPage());
    model->printTestPage();
    EXPECT_TRUE(printed.isEmpty());

    // Saved for the secondary role only; printing becomes possible because that role is then
    // selected, not because some printer exists.
    PrinterStore::shared().save(QStringLiteral("Studio"), std::nullopt, PrinterRole::secondary);
    model->setSelectedPrinterRole(PrinterRole::secondary);
    EXPECT_TRUE(model->canPrintTestPage());
    EXPECT_FALSE(model->showsChoosePrinterNote());
    model->setPrintScale(0.93);
    model->stepVerticalOffset(-1);
    model->printTestPage();
    // This tap comes while the first page's 150 ms hold is running and is dropped, which leaves
    // one entry.
    model->printTestPage();
    // An assertion, since the entry is read by index below.
    ASSERT_EQ(printed.size(), 1);
    EXPECT_EQ(printed[0].role, PrinterRole::secondary);
    EXPECT_DOUBLE_EQ(printed[0].scale, 0.93);
    EXPECT_EQ(printed[0].h, 0);
    EXPECT_EQ(printed[0].v, -1);
    EXPECT_TRUE(model->isPrintingTestPage());
    EXPECT_FALSE(model->canPrintTestPage());
    // The hold has to end by itself. After that the same call prints again, so the count goes from
    // one to two.
    EXPECT_TRUE(waitUntil([&] { return !model->isPrintingTestPage(); }, 3000));
    model->printTestPage();
    EXPECT_EQ(printed.size(), 2);
}

TEST_F(PrintingTabModelTest, TheRoleTaskClearsDetectsThenLoadsAndRestartsForANewRole) {
    QStringList steps;
    EventPrintingSettingsTabModel::RoleTaskSteps roleSteps;
    roleSteps.clearStatus = [&steps](PrinterRole role) { steps << QStringLiteral("clear ") + rawValue(role); };
    // Detection is held for 100 ms by a timer. The coroutine is suspended there, which gives the
    // test time to change the role in the middle of a run.
    roleSteps.redetectCapabilities = [&steps](PrinterRole role) -> QCoro::Task<void> {
        steps << QStringLiteral("detect ") + rawValue(role);
        QTimer timer;
        timer.start(100);
        co_await timer;
    };
    roleSteps.loadPrinterStatus = [&steps](PrinterRole role) -> QCoro::Task<void> {
        steps << QStringLiteral("status ") + rawValue(role);
        co_return;
    };
    // The steps must be in place before appear(), which starts the first run.
    model->setRoleTaskSteps(roleSteps);
    model->appear();
    // The role changes while the main role's detection runs: that run ends there.
    model->setSelectedPrinterRole(PrinterRole::secondary);
    ASSERT_TRUE(waitUntil([&] { return model->roleTaskRunsCompleted() == 1; }));
    // Waits longer than the 100 ms of detection, so that a first run that had wrongly gone on
    // would have time to add its "status main" or to count as completed.
    runEventLoopFor(200);
    // There is "detect main" but no "status main": the run that was overtaken stops after its
    // detection and is not counted, so the number of completed runs stays at one.
    EXPECT_EQ(steps, (QStringList{"clear main", "detect main", "clear secondary", "detect secondary",
                                  "status secondary"}));
    EXPECT_EQ(model->roleTaskRunsCompleted(), 1);
}

TEST(PrintHubCheckTest, OnlyA2xxAnswerOfTheBridgeCountsAsReachable) {
    PrintBridgeProcess bridge;
    ASSERT_TRUE(bridge.isRunning());
    struct Case {
        const char* status;
        bool reachable;
    };
    const Case cases[] = {
        {"normal", true}, {"http500", false}, {"redirect", false}, {"garbage", false}, {"stall", false}, {"drop", false},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(bridge.setControls({{QStringLiteral("status"), QLatin1String(c.status)}}));
        // The bridge is shared by all cases and its count keeps growing, so each case compares
        // with the count taken just before its check starts.
        const int asked = bridge.countRequests(QStringLiteral("GET"), QStringLiteral("/api/status"));
        // Declared before the check, whose callback writes to it, so it is destroyed after the
        // check in each round.
        QList<bool> reports;
        // Starting from the opposite value makes every outcome reported.
        PrintHubCheck check([&reports](bool reachable) { reports.append(reachable); },
                            {.interval = std::chrono::milliseconds(5000), .timeout = std::chrono::milliseconds(400)},
                            [&bridge] { return QUrl(bridge.origin()); });
        check.start(!c.reachable);
        // The check's interval of 5000 ms keeps a second cycle out of the way, and its timeout of
        // 400 ms is what turns a stalled answer into a report well within this wait.
        EXPECT_TRUE(waitUntil([&] { return !reports.isEmpty(); }, 5000)) << c.status;
        // Compares the whole list, so a second report would fail the case as well as a wrong one.
        EXPECT_EQ(reports, QList<bool>{c.reachable}) << c.status;
        // A dropped or garbled answer may be tried again by the network layer.
        EXPECT_GT(bridge.countRequests(QStringLiteral("GET"), QStringLiteral("/api/status")), asked) << c.status;
    }
    // The bridge gone: the port refuses.
    const QString origin = bridge.origin();
    // The address was copied before this, so the check below still asks a well-formed address on
    // which nothing answers any more.
    bridge.stop();
    QList<bool> reports;
    PrintHubCheck check([&reports](bool reachable) { reports.append(reachable); },
                        {.interval = std::chrono::milliseconds(5000), .timeout = std::chrono::milliseconds(400)},
                        [&origin] { return QUrl(origin); });
    check.start(true);
    EXPECT_TRUE(waitUntil([&] { return !reports.isEmpty(); }, 5000));
    EXPECT_EQ(reports, QList<bool>{false});
}

TEST(PrintHubCheckTest, ARefusedPortOrANonWebAddressIsUnreachableAndAFileAddressIsNeverOpened) {
    // The first address is a web address on a port where no server is expected; the file and ftp
    // ones have schemes that the check must turn down itself. All of them have to end in the same
    // single report.
    for (const QString& base : {QStringLiteral("http://127.0.0.1:1"), QStringLiteral("file:///x"),
                                QStringLiteral("ftp://127.0.0.1/"), QString()}) {
        QList<bool> reports;
        PrintHubCheck check([&reports](bool reachable) { reports.append(reachable); },
                            {.interval = std::chrono::milliseconds(5000), .timeout = std::chrono::milliseconds(400)},
                            [&base] { return QUrl(base); });
        // Starts from reachable, so that unreachable is a change and gets reported.
        check.start(true);
        EXPECT_TRUE(waitUntil([&] { return !reports.isEmpty(); }, 5000)) << base.toStdString();
        EXPECT_EQ(reports, QList<bool>{false}) << base.toStdString();
    }
    // The path is appended to whatever path the base has. Ordinary relative resolution would
    // replace the last segment and turn the second base into /api/status, losing /bridge.
    EXPECT_EQ(PiWiFiService::endpoint(QUrl(QStringLiteral("http://10.0.0.1:8088")), QStringLiteral("api/status")),
              QUrl(QStringLiteral("http://10.0.0.1:8088/api/status")));
    EXPECT_EQ(PiWiFiService::endpoint(QUrl(QStringLiteral("http://10.0.0.1:8088/bridge")), QStringLiteral("api/status")),
              QUrl(QStringLiteral("http://10.0.0.1:8088/bridge/api/status")));
}

TEST_F(PrintingTabModelTest, TheHubSectionsFollowTheBridgeWithinOneCycleAndTheCheckEndsWithTheSection) {
    PrintBridgeProcess bridge;
    ASSERT_TRUE(bridge.isRunning());
    // Set before appear(), which starts the check, so that its first request already goes to this
    // bridge.
    UserDefaults::standard().setValue(QStringLiteral("printBridgeBaseURL"), bridge.origin());
    PrinterStore::shared().save(QStringLiteral("Office Laser"), std::nullopt, PrinterRole::main);
    // A saved printer that is no hub gives its own settings as long as the bridge has not been
    // reached.
    EXPECT_EQ(model->hubSections(), QStringLiteral("ownSettings"));

    model->appear();
    EXPECT_TRUE(model->hubCheckRunning());
    ASSERT_TRUE(waitUntil([&] { return model->onPrintHubNetwork(); }, 3000));
    EXPECT_EQ(model->hubSections(), QStringLiteral("hub"));
    // The bridge keeps running and only its answers change, so each step shows that the running
    // check notices both directions, and not just its first result.
    ASSERT_TRUE(bridge.setControls({{QStringLiteral("status"), QStringLiteral("http500")}}));
    ASSERT_TRUE(waitUntil([&] { return !model->onPrintHubNetwork(); }, 3000));
    ASSERT_TRUE(bridge.setControls({{QStringLiteral("status"), QStringLiteral("normal")}}));
    ASSERT_TRUE(waitUntil([&] { return model->onPrintHubNetwork(); }, 3000));
    // A stalled answer brings no error of its own; the check sees it only when its 300 ms timeout
    // passes.
    ASSERT_TRUE(bridge.setControls({{QStringLiteral("status"), QStringLiteral("stall")}}));
    ASSERT_TRUE(waitUntil([&] { return !model->onPrintHubNetwork(); }, 3000));
    EXPECT_EQ(model->hubSections(), QStringLiteral("ownSettings"));
    PrinterStore::shared().clear(PrinterRole::main);
    EXPECT_EQ(model->hubSections(), QString());

    // A hub printer by its name shows the sections without the bridge.
    PrinterStore::shared().save(QStringLiteral("Vorquillane Print Hub"), std::nullopt, PrinterRole::main);
    EXPECT_EQ(model->hubSections(), QStringLiteral("hub"));

    // Another section ends the check; no request goes after that.
    model->select(QStringLiteral("Print Controls"));
    EXPECT_FALSE(model->hubCheckRunning());
    // Lets a request that was already on its way arrive before the count is taken; otherwise it
    // could be mistaken for a new one.
    runEventLoopFor(150);
    const int asked = bridge.countRequests(QStringLiteral("GET"), QStringLiteral("/api/status"));
    // Four intervals of 100 ms: a check that was still running would have asked again in this
    // time.
    runEventLoopFor(400);
    EXPECT_EQ(bridge.countRequests(QStringLiteral("GET"), QStringLiteral("/api/status")), asked);
    // Coming back to the section starts the check again, and leaving the tab as a whole ends it,
    // just as choosing another section does.
    model->select(QStringLiteral("Printing Setup"));
    EXPECT_TRUE(model->hubCheckRunning());
    model->disappear();
    EXPECT_FALSE(model->hubCheckRunning());
}

TEST_F(PrintingTabModelTest, BoothTypesChooseTheNotes) {
    struct Case {
        const char* boothType;
        const char* connectedOn;
        bool dslrHint;
    };
    // The note on where the printer is connected and the DSLR hint are separate: iPad has only the
    // first, DSLR only the second, and Mirror neither.
    for (const Case& c : {Case{"iPad", "iPad", false}, Case{"DSLR", "", true}, Case{"Mirror", "", false}}) {
        EXPECT_EQ(EventPrintingSettingsTabModel::printerConnectedOn(QString::fromUtf8(c.boothType)),
                  QString::fromUtf8(c.connectedOn));
        EXPECT_EQ(!EventPrintingSettingsTabModel::dslrPrinterHint(QString::fromUtf8(c.boothType)).isEmpty(), c.dslrHint);
    }
    // The fixture's event is a DSLR one, so this case needs an event and a controller of its own.
    // The controller is declared before the model that points to it and is therefore destroyed
    // after it.
    BoothEvent pad;
    pad.boothType = QStringLiteral("iPad");
    SettingsTabController padTab(SettingsTabKind::printing, &store, pad, &form);
    EventPrintingSettingsTabModel padModel(timing());
    padModel.setController(&padTab);
    EXPECT_EQ(padModel.connectedElsewhereTitle(), QStringLiteral("Connect the printer on the iPad"));
    EXPECT_TRUE(padModel.connectedElsewhereText().startsWith(QStringLiteral("The printer is chosen on the iPad that runs")));
}

TEST_F(PrintingTabModelTest, AStoredCalibrationLoadsAsStoredUnlessItDoesNotDecode) {
    // Read again by a new store, as at the next launch. Values outside the
    // sliders' ranges are kept; a value of the wrong kind fails the whole
    // record.
    const struct {
        const char* stored;
        bool kept;
    } cases[] = {
        {R"({"scale":1e300})", true},
        {R"({"warmth":-1e300,"sharpness":12.9})", true},
        {R"({"scale":151})", true},
        {R"({"brightness":-31})", true},
        {R"({"sharpness":-0.5})", true},
        {R"({"scale":"big","autoCorrect":true})", false},
        {R"({"autoCorrect":1})", false},
        {R"({"scale":1000,"warmth":true})", false},
        {R"([1,2])", false},
        {R"({"scale":150,"horizontalOffset":-50,"verticalOffset":50,"warmth":-12.7,"brightness":30,"sharpness":12.9,"autoCorrect":true})",
         true},
        {R"({"scale":50})", true},
    };
    for (const auto& c : cases) {
        const QByteArray stored(c.stored);
        // Writes the raw bytes under the store's own key, as no setter could produce the records
        // of the wrong kind.
        UserDefaults::standard().setData(PrinterStore::key(PrinterRole::main, QStringLiteral("calibration")), stored);
        PrinterStore printers;
        EventPrintingSettingsTabModel model(timing(), &printers);
        if (c.kept) {
            // The expected value comes from the decoder itself, so this checks that loading adds
            // no clamping of its own. The next line makes sure that the record was really taken,
            // since each kept one differs from the identity.
            EXPECT_EQ(model.calibration(), PrinterCalibration::decode(stored).value()) << c.stored;
            EXPECT_NE(model.calibration(), PrinterCalibration::identity()) << c.stored;
        } else {
            EXPECT_EQ(model.calibration(), PrinterCalibration::identity()) << c.stored;
            EXPECT_EQ(model.calibrationTexts().value(QStringLiteral("scale")).toString(), QStringLiteral("100%"))
                << c.stored;
        }
    }
    // The kept case shows its fractions truncated toward zero.
    UserDefaults::standard().setData(PrinterStore::key(PrinterRole::main, QStringLiteral("calibration")),
                                      QByteArrayLiteral(R"({"warmth":-12.7,"sharpness":12.9})"));
    PrinterStore printers;
    EventPrintingSettingsTabModel model(timing(), &printers);
    EXPECT_EQ(model.calibrationTexts().value(QStringLiteral("warmth")).toString(), QStringLiteral("-12"));
    EXPECT_EQ(model.calibrationTexts().value(QStringLiteral("sharpness")).toString(), QStringLiteral("12"));
    // A slider step over a kept out-of-range value replaces that field only.
    UserDefaults::standard().setData(PrinterStore::key(PrinterRole::secondary, QStringLiteral("calibration")),
                                      QByteArrayLiteral(R"({"scale":1e300,"autoCorrect":true})"));
    PrinterStore again;
    EventPrintingSettingsTabModel wild(timing(), &again);
    wild.setSelectedPrinterRole(PrinterRole::secondary);
    // The scale goes from 1e300 to 90, and the automatic correction from the same record has to
    // stay on.
    wild.setCalibrationField(QStringLiteral("scale"), 90.0);
    EXPECT_EQ(again.calibration(PrinterRole::secondary).scale, 90.0);
    EXPECT_TRUE(again.calibration(PrinterRole::secondary).autoCorrect);
    // Decodes the bytes now in the user defaults, so the new scale is shown to be stored and not
    // only held by the store object.
    EXPECT_EQ(PrinterCalibration::decode(*UserDefaults::standard().data(
                  PrinterStore::key(PrinterRole::secondary, QStringLiteral("calibration"))))
                  .value()
                  .scale,
              90.0);
}
