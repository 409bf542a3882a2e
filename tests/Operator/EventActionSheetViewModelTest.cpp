// The event action sheet over a real event store in a private defaults
// file: the default record for an unknown id, the managed state, the
// write-through of every control (read back by a new store, as after a
// restart), the steppers' ranges and labels with stored values outside them,
// the launch and preview hand-over, and the printer block on the real
// printer store.

#include "Core/UserDefaults.h"
#include "Operator/EventActionSheetViewModel.h"
#include "Operator/EventPrinterSectionModel.h"
#include "Operator/EventStepperModel.h"
#include "Operator/EventToggleTileListModel.h"
#include "Printing/PrinterStore.h"
#include "Service/EventStore.h"
#include "WaitUntil.h"

#include <QAbstractItemModelTester>
#include <QJsonDocument>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// The defaults key the event store writes under; the tests clear it and compare its raw bytes.
const QString sheetEventsKey = QStringLiteral("com.vorquillane.events");

// Gives each test empty event and printer stores, and helpers that look at what was really written
// instead of what a live object holds.
class EventActionSheetTest : public ::testing::Test {
protected:
    // Clearing on both sides keeps leftovers of an earlier run out and leaves nothing behind for
    // the next test.
    void SetUp() override { clearStores(); }
    void TearDown() override { clearStores(); }
    // The shared PrinterStore outlives a single test, so its printer and calibration are reset
    // through its own calls, besides removing the stored key, for each role.
    static void clearStores() {
        UserDefaults::standard().remove(sheetEventsKey);
        for (PrinterRole role : allCases<PrinterRole>()) {
            UserDefaults::standard().remove(PrinterStore::key(role, QStringLiteral("calibration")));
            PrinterStore::shared().clear(role);
            PrinterStore::shared().resetCalibration(role);
        }
    }
    // A local event, stored.
    static BoothEvent addLocal(EventStore& store, const QString& name) {
        BoothEvent event = store.addEvent(name);
        return event;
    }
    // Builds a new EventStore, so the answer comes from the defaults and not from the memory of
    // the store under test. A missing event fails the expectation and yields a default record, so
    // the caller can go on without reading an empty optional.
    static BoothEvent reread(const QUuid& id) {
        EventStore restarted;
        std::optional<BoothEvent> event = restarted.event(id);
        EXPECT_TRUE(event.has_value());
        return event.value_or(BoothEvent());
    }
    // The stored events as raw bytes, empty when the key is absent. Equal bytes before and after a
    // step show that the step changed nothing in storage.
    static QByteArray storedBytes() { return UserDefaults::standard().data(sheetEventsKey).value_or(QByteArray()); }
};

}  // namespace

TEST_F(EventActionSheetTest, AnIdTheStoreDoesNotHoldShowsTheDefaultRecordAndTakesNoEdit) {
    EventStore store;
    addLocal(store, QStringLiteral("Kept"));
    const QByteArray before = storedBytes();
    // A random id that no stored event has; the store still holds "Kept", so there is real data
    // that a stray edit could damage.
    EventActionSheetViewModel sheet(&store, QUuid::createUuid(), nullptr);

    EXPECT_EQ(sheet.name(), QStringLiteral("Event"));
    EXPECT_EQ(sheet.startTitle(), QStringLiteral("Your Title Here"));
    EXPECT_EQ(sheet.startSubtitle(), QStringLiteral("Your Subtitle Here"));
    EXPECT_EQ(sheet.settingsPasscode(), QStringLiteral("9157"));
    EXPECT_EQ(sheet.event().sharingOptions,
              (QSet<SharingOption>{SharingOption::email, SharingOption::sms, SharingOption::qrCode,
                                   SharingOption::airDrop}));
    // The default record is built anew on each read, so its id cannot be used to recognise it
    // later.
    EXPECT_NE(sheet.event().id, sheet.event().id) << "a fresh id on every read";
    EXPECT_FALSE(sheet.isManaged());
    EXPECT_TRUE(sheet.tabsEnabled());
    // It belongs to no stored event: nothing to launch or preview.
    EXPECT_FALSE(sheet.hasRecord());
    QSignalSpy launched(&sheet, &EventActionSheetViewModel::launchRequested);
    sheet.preview();
    sheet.launchEvent();
    EXPECT_EQ(launched.count(), 0);
    EXPECT_FALSE(sheet.isShowingLaunchFlow());

    // One edit of each kind follows: text, tile, stepper and switch. Each is dropped, so the
    // store's bytes and the displayed default stay the same.
    sheet.setStartTitle(QStringLiteral("Lost"));
    sheet.setCaptureMode(0, false);
    sheet.countdown()->increment();
    sheet.setPrintAutomatically(true);
    EXPECT_EQ(storedBytes(), before);
    EXPECT_EQ(sheet.startTitle(), QStringLiteral("Your Title Here"));
}

TEST_F(EventActionSheetTest, AManagedEventShowsTheBannerAndItsTabsTakeNoEditWhileLaunchAndPreviewWork) {
    // The notice below shows just the host of this origin, without scheme or port.
    UserDefaults::standard().setValue(QStringLiteral("serviceOrigin"), QStringLiteral("https://studio.example.com:8443"));
    EventStore store;
    BoothEvent managed = addLocal(store, QStringLiteral("Synced"));
    // A server id is what turns a local event into a managed one.
    managed.serverID = QStringLiteral("evt_1");
    store.update(managed);
    const QByteArray before = storedBytes();

    EventActionSheetViewModel sheet(&store, managed.id, nullptr);
    EXPECT_TRUE(sheet.isManaged());
    EXPECT_FALSE(sheet.tabsEnabled());
    EXPECT_EQ(sheet.managedNotice(),
              QStringLiteral("Managed from the web dashboard at studio.example.com — editing here is disabled."));
    // The setters are called directly, so this checks that the model itself refuses the edits, not
    // merely that the tabs are disabled.
    sheet.setStartTitle(QStringLiteral("Changed"));
    sheet.setSurveyEnabled(true);
    sheet.setSharingOption(4, true);
    sheet.videoLength()->increment();
    EXPECT_EQ(storedBytes(), before);

    // The picker, the launch buttons and the printer block stay usable.
    sheet.setTab(ActionTab::actions);
    EXPECT_TRUE(sheet.showsPrinterSection());
    // Calibration lives in the printer store and not in the event, so the managed state does not
    // block it.
    sheet.printer()->setScale(90);
    EXPECT_EQ(PrinterStore::shared().calibration(PrinterRole::main).scale, 90);
    QSignalSpy launched(&sheet, &EventActionSheetViewModel::launchRequested);
    sheet.preview();
    ASSERT_EQ(launched.count(), 1);
    EXPECT_EQ(launched.at(0).at(0).value<BoothEvent>().serverID, QStringLiteral("evt_1"));
    // clearStores does not cover this key, so the test removes it itself.
    UserDefaults::standard().remove(QStringLiteral("serviceOrigin"));
}

TEST_F(EventActionSheetTest, EveryKeystrokeAndSwitchIsStoredAtOnceAndSurvivesARestart) {
    EventStore store;
    const BoothEvent event = addLocal(store, QStringLiteral("Gala"));
    EventActionSheetViewModel sheet(&store, event.id, nullptr);
    QSignalSpy changed(&sheet, &EventActionSheetViewModel::eventChanged);

    const QString typed = QStringLiteral("Hello");
    // Imitates typing: the field hands over its whole text after each key, "H", then "He", up to
    // "Hello", and a new store must already read that text back.
    for (qsizetype n = 1; n <= typed.size(); ++n) {
        sheet.setStartTitle(typed.left(n));
        EXPECT_EQ(reread(event.id).startTitle, typed.left(n));
    }
    // At least one signal for each of the five edits; further ones are allowed.
    EXPECT_GE(changed.count(), 5);
    // Any text as it comes: empty, right to left, long with newlines and emoji.
    sheet.setStartSubtitle(QString());
    const QString rtl = QStringLiteral("مرحبا بكم في الحفل");
    sheet.setStartTitle(rtl);
    QString passcode;
    // Each round adds five UTF-16 units: two digits, a newline and the emoji's surrogate pair. 200
    // rounds make the 1000 checked below.
    for (int i = 0; i < 200; ++i) passcode += QStringLiteral("12\n😀");
    ASSERT_EQ(passcode.size(), 1000);
    sheet.setSettingsPasscode(passcode);
    sheet.setShowGalleryButton(false);
    sheet.setSurveyEnabled(true);

    const BoothEvent stored = reread(event.id);
    EXPECT_EQ(stored.startTitle, rtl);
    EXPECT_EQ(stored.startSubtitle, QString());
    EXPECT_EQ(stored.settingsPasscode, passcode);
    EXPECT_FALSE(stored.showGalleryButton);
    EXPECT_TRUE(stored.surveyEnabled);
    // Nothing else moved.
    BoothEvent expected = event;
    // Starts from the record as it was added and changes the five edited fields, so comparing
    // whole records catches an edit that spilled into another field.
    expected.startTitle = rtl;
    expected.startSubtitle = QString();
    expected.settingsPasscode = passcode;
    expected.showGalleryButton = false;
    expected.surveyEnabled = true;
    EXPECT_EQ(stored, expected);
    EXPECT_EQ(sheet.settingsPasscode(), passcode);
}

TEST_F(EventActionSheetTest, TilesEditTheirSetMemberOnlyAndSignalOneRowEach) {
    EventStore store;
    const BoothEvent event = addLocal(store, QStringLiteral("Tiles"));
    EventActionSheetViewModel sheet(&store, event.id, nullptr);
    // Attached before the first edit, so an inconsistent signal or index from a tile model aborts
    // the test at the point where it happens.
    QAbstractItemModelTester captureTester(sheet.captureTiles(),
                                           QAbstractItemModelTester::FailureReportingMode::Fatal);
    QAbstractItemModelTester sharingTester(sheet.sharingTiles(),
                                           QAbstractItemModelTester::FailureReportingMode::Fatal);
    ASSERT_EQ(sheet.captureTiles()->count(), 6);
    ASSERT_EQ(sheet.sharingTiles()->count(), 5);
    EXPECT_EQ(sheet.sharingTiles()->tile(4).title, QStringLiteral("Print"));
    EXPECT_EQ(sheet.captureTiles()->tile(2).title, QStringLiteral("360"));
    EXPECT_TRUE(sheet.captureTiles()->isOn(0));

    QSignalSpy rows(sheet.captureTiles(), &QAbstractItemModel::dataChanged);
    sheet.setCaptureMode(0, false);   // photo was the only mode
    // The last capture mode can be switched off too; an empty set is stored as it is.
    EXPECT_TRUE(reread(event.id).captureModes.isEmpty());
    ASSERT_EQ(rows.count(), 1);
    // The first argument of dataChanged is the top-left index, so this shows that the signal names
    // the tile that was switched.
    EXPECT_EQ(rows.at(0).at(0).toModelIndex().row(), 0);
    EXPECT_FALSE(sheet.captureTiles()->index(0).data(EventToggleTileListModel::IsOnRole).toBool());
    // Row 4 stands for video, and with photo gone it is the only member of the set.
    sheet.setCaptureMode(4, true);
    EXPECT_EQ(reread(event.id).captureModes, QSet<CaptureMode>{CaptureMode::video});

    sheet.setSharingOption(4, true);
    BoothEvent stored = reread(event.id);
    EXPECT_TRUE(stored.sharingOptions.contains(SharingOption::print));
    // The Print tile and automatic printing are separate values: switching the tile on leaves the
    // flag off.
    EXPECT_FALSE(stored.printAutomatically);
    sheet.setPrintAutomatically(true);
    stored = reread(event.id);
    EXPECT_TRUE(stored.printAutomatically);
    // The four default options plus print; setting the flag has not touched the set.
    EXPECT_EQ(stored.sharingOptions.size(), 5);
    for (int row = 0; row < 5; ++row) sheet.setSharingOption(row, false);
    EXPECT_TRUE(reread(event.id).sharingOptions.isEmpty());
    // Rows out of range change nothing.
    const QByteArray before = storedBytes();
    // The six capture rows are 0 to 5, so 6 is the first one past the end, and -1 lies before the
    // first sharing row.
    sheet.setCaptureMode(6, true);
    sheet.setSharingOption(-1, true);
    EXPECT_EQ(storedBytes(), before);
}

TEST_F(EventActionSheetTest, SteppersKeepTheirRangesAndShowStoredValuesOutsideThemAsStored) {
    EventStore store;
    BoothEvent event = addLocal(store, QStringLiteral("Steps"));
    EventActionSheetViewModel sheet(&store, event.id, nullptr);
    EXPECT_EQ(sheet.countdown()->label(), QStringLiteral("3 sec"));
    EXPECT_EQ(sheet.gifFrames()->label(), QStringLiteral("4"));
    EXPECT_EQ(sheet.videoLength()->label(), QStringLiteral("8 sec"));

    // A stepper with the lowest and highest value it may reach, both inclusive.
    struct Range {
        EventStepperModel* stepper;
        qint64 minimum;
        qint64 maximum;
    };
    for (const Range& range : {Range{sheet.countdown(), 0, 10}, Range{sheet.gifFrames(), 2, 10},
                               Range{sheet.videoLength(), 3, 30}}) {
        // Forty steps are more than the widest range needs, 27 from 3 to 30, so the end is reached
        // from any start and the extra presses must have no effect.
        for (int i = 0; i < 40; ++i) range.stepper->increment();
        EXPECT_EQ(range.stepper->value(), range.maximum);
        EXPECT_FALSE(range.stepper->canIncrement());
        for (int i = 0; i < 40; ++i) range.stepper->decrement();
        EXPECT_EQ(range.stepper->value(), range.minimum);
        EXPECT_FALSE(range.stepper->canDecrement());
        EXPECT_TRUE(range.stepper->canIncrement());
    }
    // The loop ended on the decrements, so each field now holds its minimum.
    BoothEvent stored = reread(event.id);
    EXPECT_EQ(stored.countdownSeconds, 0);
    EXPECT_EQ(stored.gifFrameCount, 2);
    EXPECT_EQ(stored.videoLengthSeconds, 3);

    // Stored from elsewhere: 99 and 12 show as they are and stay so until a step.
    event = *store.event(event.id);
    event.countdownSeconds = 99;
    event.gifFrameCount = 12;
    store.update(event);
    const QByteArray before = storedBytes();
    EXPECT_EQ(sheet.countdown()->label(), QStringLiteral("99 sec"));
    EXPECT_EQ(sheet.gifFrames()->label(), QStringLiteral("12"));
    EXPECT_FALSE(sheet.countdown()->canIncrement());
    // 99 is already above the maximum of 10, so a step up is refused and the stored value is not
    // pulled into range.
    sheet.countdown()->increment();
    EXPECT_EQ(storedBytes(), before);
    // The step's result is brought into the range, so 99 goes straight to 10 and not to 98. The 12
    // GIF frames stay, because stepping one value leaves the others as stored.
    sheet.countdown()->decrement();
    EXPECT_EQ(reread(event.id).countdownSeconds, 10);
    EXPECT_EQ(reread(event.id).gifFrameCount, 12);
    // The arguments are value, step, minimum and maximum. Even from the ends of the integer type,
    // one step inwards lands on the nearer limit.
    EXPECT_EQ(EventStepperModel::stepped(std::numeric_limits<qint64>::max(), -1, 0, 10), 10);
    EXPECT_EQ(EventStepperModel::stepped(std::numeric_limits<qint64>::min(), +1, 0, 10), 0);
}

TEST_F(EventActionSheetTest, TabsAndThePrinterBlock) {
    EXPECT_EQ(EventActionSheetViewModel::tabTitles(),
              (QStringList{QStringLiteral("Start"), QStringLiteral("Capture"), QStringLiteral("Actions")}));
    // Built without a store or an event: the tabs and the printer block work without a record.
    EventActionSheetViewModel sheet;
    EXPECT_EQ(sheet.tab(), ActionTab::start);
    EXPECT_FALSE(sheet.showsPrinterSection());
    sheet.setTabIndex(1);
    EXPECT_FALSE(sheet.showsPrinterSection());
    sheet.setTabIndex(2);
    EXPECT_TRUE(sheet.showsPrinterSection());
    // No tab has index 7, so the selection stays where it was.
    sheet.setTabIndex(7);
    EXPECT_EQ(sheet.tab(), ActionTab::actions);
}

TEST_F(EventActionSheetTest, PreviewHandsOverOnceAndTheLaunchFlowsStartHidesItBeforeHandingOverTheStoredRecord) {
    EventStore store;
    const BoothEvent event = addLocal(store, QStringLiteral("Launch"));
    EventActionSheetViewModel sheet(&store, event.id, nullptr);
    QList<BoothEvent> handed;
    // Sampled inside the handler, because after the call returns it could no longer be told
    // whether the flow was hidden before or after the signal.
    QList<bool> flowShownAtHandOver;
    QObject::connect(&sheet, &EventActionSheetViewModel::launchRequested, &sheet, [&](const BoothEvent& e) {
        handed.append(e);
        flowShownAtHandOver.append(sheet.isShowingLaunchFlow());
    });

    sheet.preview();
    ASSERT_EQ(handed.size(), 1);
    EXPECT_EQ(handed.at(0), event);
    EXPECT_FALSE(sheet.isShowingLaunchFlow());

    // Opens the flow and hands nothing over yet; in contrast to preview, the signal waits for
    // startFromLaunchFlow.
    sheet.launchEvent();
    EXPECT_TRUE(sheet.isShowingLaunchFlow());
    EXPECT_EQ(handed.size(), 1);
    // An edit while the flow is open: the launch gets the record as stored now.
    sheet.setStartTitle(QStringLiteral("Late edit"));
    sheet.startFromLaunchFlow();
    ASSERT_EQ(handed.size(), 2);
    EXPECT_EQ(handed.at(1).startTitle, QStringLiteral("Late edit"));
    EXPECT_FALSE(flowShownAtHandOver.at(1));
    EXPECT_FALSE(sheet.isShowingLaunchFlow());

    // Closing the flow without starting leaves the sheet as it was.
    sheet.launchEvent();
    sheet.setIsShowingLaunchFlow(false);
    EXPECT_EQ(handed.size(), 2);
    QSignalSpy dismissed(&sheet, &EventActionSheetViewModel::dismissRequested);
    sheet.close();
    EXPECT_EQ(dismissed.count(), 1);
}

// --- the printer block -------------------------------------------------------

TEST_F(EventActionSheetTest, ScaleAndOffsetsAreStoredPerRoleAndMoveThePreviewMarker) {
    PrinterStore& printers = PrinterStore::shared();
    EventPrinterSectionModel section(&printers);
    // The marker is computed from this box. At 100% and without offsets it fills the box exactly.
    section.setPreviewSize(QSizeF(300, 120));
    EXPECT_EQ(section.role(), PrinterRole::main);
    EXPECT_FALSE(section.showsSecondaryNote());
    EXPECT_EQ(section.marker(), QRectF(0, 0, 300, 120));
    EXPECT_EQ(section.roleTitles(),
              (QStringList{QStringLiteral("Main Printer"), QStringLiteral("Secondary Printer")}));

    section.setScale(120);
    EXPECT_EQ(printers.calibration(PrinterRole::main).scale, 120);
    EXPECT_EQ(section.scaleLabel(), QStringLiteral("120%"));
    // 1.2 times the box, centred, past its edges.
    EXPECT_EQ(section.marker(), QRectF(-30, -12, 360, 144));
    {
        // A second store reads the defaults, which shows that the slider's value was written and
        // not just held by the shared store.
        PrinterStore restarted;
        EXPECT_EQ(restarted.calibration(PrinterRole::main).scale, 120);
    }

    section.setScale(100);
    section.setHorizontalOffset(10);
    section.setVerticalOffset(-10);
    // Offsets are percentages of the box: 10% of 300 is 30, and -10% of 120 is -12. A negative
    // vertical offset moves the marker up.
    EXPECT_EQ(section.marker(), QRectF(30, -12, 300, 120)) << "right by a tenth of W, up by a tenth of H";
    EXPECT_EQ(section.horizontalLabel(), QStringLiteral("10"));
    EXPECT_EQ(section.verticalLabel(), QStringLiteral("-10"));

    // The secondary role is its own.
    section.setRole(PrinterRole::secondary);
    EXPECT_TRUE(section.showsSecondaryNote());
    EXPECT_EQ(section.marker(), QRectF(0, 0, 300, 120));
    section.setScale(60);
    EXPECT_EQ(printers.calibration(PrinterRole::secondary).scale, 60);
    EXPECT_EQ(printers.calibration(PrinterRole::main).scale, 100);
    EXPECT_EQ(printers.calibration(PrinterRole::main).horizontalOffset, 10);
    // Going back to the main role brings back its own values, untouched by the edit of the
    // secondary one.
    section.setRoleIndex(0);
    EXPECT_EQ(section.role(), PrinterRole::main);
    EXPECT_EQ(section.horizontalLabel(), QStringLiteral("10"));
}

TEST_F(EventActionSheetTest, ResetClearsTheWholeCalibrationOfTheSelectedRoleOnly) {
    PrinterStore& printers = PrinterStore::shared();
    // Includes fields that have no slider, so the comparisons with the identity and with this
    // record cover more than the section shows.
    PrinterCalibration tuned;
    tuned.scale = 80;
    tuned.horizontalOffset = 5;
    tuned.verticalOffset = -5;
    tuned.warmth = 20;
    tuned.brightness = 10;
    tuned.sharpness = 30;
    tuned.autoCorrect = true;
    printers.setCalibration(tuned, PrinterRole::main);
    printers.setCalibration(tuned, PrinterRole::secondary);
    EventPrinterSectionModel section(&printers);

    // A slider step keeps the fields no slider shows.
    section.setScale(81);
    EXPECT_EQ(printers.calibration(PrinterRole::main).warmth, 20);
    EXPECT_TRUE(printers.calibration(PrinterRole::main).autoCorrect);

    section.resetCalibration();
    EXPECT_EQ(printers.calibration(PrinterRole::main), PrinterCalibration::identity());
    // Both roles started with the same values, so a reset that reached beyond the selected role
    // would show here.
    EXPECT_EQ(printers.calibration(PrinterRole::secondary), tuned);
    EXPECT_EQ(section.scaleLabel(), QStringLiteral("100%"));
    PrinterStore restarted;
    EXPECT_EQ(restarted.calibration(PrinterRole::main), PrinterCalibration::identity());
    EXPECT_EQ(restarted.calibration(PrinterRole::secondary), tuned);
}

TEST_F(EventActionSheetTest, WildCalibrationsShowAsHeldAndStillDrawAMarker) {
    // The printer store reads a stored value no control can set as it is;
    // keys left out take the identity's value.
    const QString key = PrinterStore::key(PrinterRole::main, QStringLiteral("calibration"));
    // Scale 1000 gives 200 × 10 = 2000 wide, starting at (200 - 2000) / 2 = -900. For -1e9 the
    // same sum would give a negative width and a start near 1e9; the marker expected instead is 1
    // by 1 at 1e6.
    const struct {
        const char* json;
        const char* scaleLabel;
        QRectF marker;  // on a 200 × 100 box
    } stored[] = {
        {R"({"scale":1000})", "1000%", QRectF(-900, -450, 2000, 1000)},
        {R"({"scale":-1e9,"horizontalOffset":12.9})", "-1000000000%", QRectF(1e6, 1e6, 1, 1)},
        {R"({})", "100%", QRectF(0, 0, 200, 100)},
    };
    for (const auto& c : stored) {
        // The JSON goes straight into the defaults before the store is built, so the store meets
        // it as it would at a start.
        UserDefaults::standard().setData(key, QByteArray(c.json));
        PrinterStore printers;
        EventPrinterSectionModel section(&printers);
        section.setPreviewSize(QSizeF(200, 100));
        EXPECT_EQ(section.scaleLabel(), QLatin1String(c.scaleLabel)) << c.json;
        EXPECT_EQ(section.marker(), c.marker) << c.json;
        EXPECT_EQ(UserDefaults::standard().data(key), QByteArray(c.json)) << "drawing stores nothing";
    }
    // Moving the Scale slider over the held 1000 writes a value from its range.
    UserDefaults::standard().setData(key, QByteArray(R"({"scale":1000})"));
    {
        PrinterStore printers;
        EventPrinterSectionModel section(&printers);
        section.setScale(1000);
        // The slider's upper end is 150, so passing the held 1000 back through setScale stores
        // 150.
        EXPECT_EQ(printers.calibration(PrinterRole::main).scale, 150);
        EXPECT_EQ(section.scaleLabel(), QStringLiteral("150%"));
    }
    UserDefaults::standard().setData(key, QByteArray(R"({"scale":120.7,"verticalOffset":-3.9})"));
    {
        PrinterStore printers;
        EventPrinterSectionModel section(&printers);
        // Labels drop the fraction towards zero: 120.7 shows as 120, and -3.9 as -3, where
        // rounding down would give -4. The missing horizontal offset shows as 0.
        EXPECT_EQ(section.scaleLabel(), QStringLiteral("120%"));
        EXPECT_EQ(section.verticalLabel(), QStringLiteral("-3"));
        EXPECT_EQ(section.horizontalLabel(), QStringLiteral("0"));
    }

    // Held values outside the sliders' ranges show as they are; values that
    // are not finite show as 0 and draw as the identity's.
    struct Case {
        double scale;
        double horizontal;
        const char* scaleLabel;
        const char* horizontalLabel;
        QRectF marker;   // on a 200 × 100 box
    };
    // JSON has no way to write NaN or infinity, so these cases are handed to the store through
    // setCalibration and not as stored text.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    for (const Case& c : {Case{1000, 0, "1000%", "0", QRectF(-900, -450, 2000, 1000)},
                          Case{-1e9, 12.9, "-1000000000%", "12", QRectF(1e6, 1e6, 1, 1)},
                          Case{nan, infinity, "0%", "0", QRectF(0, 0, 200, 100)},
                          Case{100, -infinity, "100%", "0", QRectF(0, 0, 200, 100)}}) {
        PrinterStore printers;
        PrinterCalibration held;
        held.scale = c.scale;
        held.horizontalOffset = c.horizontal;
        printers.setCalibration(held, PrinterRole::main);
        EventPrinterSectionModel section(&printers);
        section.setPreviewSize(QSizeF(200, 100));
        EXPECT_EQ(section.scaleLabel(), QLatin1String(c.scaleLabel)) << c.scale;
        EXPECT_EQ(section.horizontalLabel(), QLatin1String(c.horizontalLabel)) << c.scale;
        EXPECT_EQ(section.marker(), c.marker) << c.scale;
        section.setScale(nan);
        const double after = printers.calibration(PrinterRole::main).scale;
        // NaN never equals itself, so the case that already held NaN needs the second test; in the
        // other cases the scale must be unchanged.
        EXPECT_TRUE(after == held.scale || (std::isnan(after) && std::isnan(held.scale))) << "NaN is never written";
    }
}

TEST_F(EventActionSheetTest, TheTestPageNeedsAPrinterAndTheSpinnerEndsItsSecondAfterEachPress) {
    PrinterStore& printers = PrinterStore::shared();
    EventPrinterSectionModel section(&printers);
    QList<PrinterRole> printed;
    // Replaces the real printing with a recorder, so the test sees which role each press asked
    // for.
    section.setTestPagePrinter([&](PrinterRole role) { printed.append(role); });
    EXPECT_EQ(section.busyDuration(), 1000);
    // Shortens the spinner from its default of 1000 milliseconds to keep the test quick.
    section.setBusyDuration(150);

    EXPECT_FALSE(section.canPrintTestPage());
    // No printer is saved after the set-up, so the press neither calls the printer function nor
    // starts the spinner.
    section.printTestPage();
    EXPECT_TRUE(printed.isEmpty());
    EXPECT_FALSE(section.isPrintingTestPage());

    QSignalSpy printerMoved(&section, &EventPrinterSectionModel::printerChanged);
    // Saving through the shared store reaches the existing section by signal, so the button
    // becomes usable without building a new section.
    printers.save(QStringLiteral("Studio"), std::nullopt, PrinterRole::main);
    EXPECT_GE(printerMoved.count(), 1);
    ASSERT_TRUE(section.canPrintTestPage());
    section.printTestPage();
    EXPECT_TRUE(section.isPrintingTestPage());
    section.printTestPage();   // a second press prints a second page
    EXPECT_EQ(printed, (QList<PrinterRole>{PrinterRole::main, PrinterRole::main}));
    // The spinner ends by itself through the event loop; the 3000 is a generous upper limit for a
    // duration of 150.
    EXPECT_TRUE(waitUntil([&] { return !section.isPrintingTestPage(); }, 3000));

    // The role at the moment of the press; a role without a printer has none.
    section.setRole(PrinterRole::secondary);
    // The main role still has its printer, so this shows that the check follows the selected role.
    EXPECT_FALSE(section.canPrintTestPage());
    printers.save(QStringLiteral("Dye_Sub"), std::nullopt, PrinterRole::secondary);
    section.printTestPage();
    EXPECT_EQ(printed.last(), PrinterRole::secondary);
}
