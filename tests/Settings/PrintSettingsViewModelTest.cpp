// The device's print setup: the preview's print area, the slider labels,
// calibration per role in the real defaults file (read again by a new
// store, as after a restart), the automatic-print switch over a real event
// store, the test page's busy flag, and the view's geometry offscreen.

#include "Core/UserDefaults.h"
#include "ItemTree.h"
#include "Printing/PrinterStore.h"
#include "QmlViewLoader.h"
#include "Service/EventStore.h"
#include "Settings/PrintSettingsViewModel.h"
#include "TestEnvironment.h"
#include "WaitUntil.h"

#include <QElapsedTimer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Removed from the defaults before and after each fixture test, so events added by one test are
// not found by the next.
const QString printEventsKey = QStringLiteral("com.vorquillane.events");

// Warmth keeps the default of the type; a test that needs another value sets it afterwards.
PrinterCalibration calibrationOf(double scale, double h, double v) {
    PrinterCalibration c;
    c.scale = scale;
    c.horizontalOffset = h;
    c.verticalOffset = v;
    return c;
}

// These tests write to the real defaults and to the shared printer store, and both outlive a
// single test. Clearing before a test covers leftovers of a run that was cut short, and clearing
// after it leaves nothing for the next one.
class PrintSettingsTest : public ::testing::Test {
protected:
    void SetUp() override { clearStores(); }
    void TearDown() override { clearStores(); }
    static void clearStores() {
        UserDefaults::standard().remove(printEventsKey);
        // Removing the key is not enough: the shared store lives as long as the process and holds
        // its own printer and calibration per role, so it is reset as well.
        for (PrinterRole role : allCases<PrinterRole>()) {
            UserDefaults::standard().remove(PrinterStore::key(role, QStringLiteral("calibration")));
            PrinterStore::shared().clear(role);
            PrinterStore::shared().resetCalibration(role);
        }
    }
};

// The screen for `event` of `store`, 900 × 1100.
void loadPrintSettings(QmlViewLoader& loader, EventStore& store, const BoothEvent& event) {
    QString error;
    // A failed ASSERT leaves just this helper, not the test that called it. Callers therefore wrap
    // the call in ASSERT_NO_FATAL_FAILURE, or they would go on with a view that did not load.
    ASSERT_TRUE(loader.load(QStringLiteral("PrintSettingsView"),
                            {{"store", QVariant::fromValue<QObject*>(&store)},
                             {"eventID", event.id.toString(QUuid::WithoutBraces)}},
                            900, 1100, &error))
        << error.toStdString();
}

// Scene coordinates make items with different parents comparable, and they also serve as window
// positions for simulated clicks.
QRectF printSceneRect(const QQuickItem* item) { return item->mapRectToScene(QRectF(0, 0, item->width(), item->height())); }

}  // namespace

// The expected size is page × scale / 100. The origin is (page − size) / 2 plus page × offset /
// 100: scale 50 gives a width of 200 and x = (400 − 200) / 2 = 100, while horizontal 50 adds 200.
// The 1 point minimum applies to the size alone: at scale −5 the raw width is −20, so x is (400 +
// 20) / 2 = 210 although the drawn width is 1.
TEST(PrintSettingsPreview, ThePrintAreaFollowsTheFormulaUnclipped) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        const char* what;
        PrinterCalibration c;
        QRectF area;  // on a 400 × 140 page
    } cases[] = {
        {"identity covers the page", calibrationOf(100, 0, 0), QRectF(0, 0, 400, 140)},
        {"scale 50 centred", calibrationOf(50, 0, 0), QRectF(100, 35, 200, 70)},
        {"horizontal 50 from the middle, beyond the edge", calibrationOf(100, 50, 0), QRectF(200, 0, 400, 140)},
        {"vertical 10 moves down a tenth", calibrationOf(100, 0, 10), QRectF(0, 14, 400, 140)},
        {"scale 150 overflows on every side", calibrationOf(150, 0, 0), QRectF(-100, -35, 600, 210)},
        {"negative offsets", calibrationOf(100, -50, -50), QRectF(-200, -70, 400, 140)},
        {"a scale of -5 is at least 1 point", calibrationOf(-5, 0, 0), QRectF(210, 73.5, 1, 1)},
        {"a scale of 0 is at least 1 point", calibrationOf(0, 0, 0), QRectF(200, 70, 1, 1)},
        {"NaN reads as the identity", calibrationOf(nan, nan, nan), QRectF(0, 0, 400, 140)},
        {"infinity reads as the identity", calibrationOf(inf, -inf, 0), QRectF(0, 0, 400, 140)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QRectF area = PrintSettingsViewModel::printArea(400, 140, c.c);
        EXPECT_DOUBLE_EQ(area.x(), c.area.x());
        EXPECT_DOUBLE_EQ(area.y(), c.area.y());
        EXPECT_DOUBLE_EQ(area.width(), c.area.width());
        EXPECT_DOUBLE_EQ(area.height(), c.area.height());
    }
    // A scale of 1e9 still gives finite, drawable numbers.
    const QRectF huge = PrintSettingsViewModel::printArea(400, 140, calibrationOf(1e9, 0, 0));
    // The raw numbers here are a width of 4e9 and an x of about −2e9, so the area still spans the
    // page on both sides.
    EXPECT_TRUE(std::isfinite(huge.x()) && std::isfinite(huge.width()));
    EXPECT_LT(huge.x(), 0);
    EXPECT_GT(huge.right(), 400);
    // A preview without a width yet.
    EXPECT_EQ(PrintSettingsViewModel::printArea(0, 0, calibrationOf(100, 0, 0)), QRectF(0, 0, 1, 1));
}

TEST(PrintSettingsPreview, SliderLabelsCutTheFractionTowardZero) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The cases separate cutting from rounding and from flooring: 150.99 gives 150, not 151, and
    // −12.7 gives −12, not −13. −0.4 must not become "-0", NaN reads as 0, and 1e300, far beyond
    // any integer type, is written in exponent form.
    const struct {
        double value;
        const char* suffix;
        const char* label;
    } cases[] = {{99.5, "%", "99%"},  {100, "%", "100%"}, {50, "%", "50%"},     {150.99, "%", "150%"},
                 {0, "", "0"},        {12.7, "", "12"},   {-12.7, "", "-12"},   {-0.4, "", "0"},
                 {1e9, "%", "1000000000%"}, {-5, "%", "-5%"}, {nan, "%", "0%"}, {1e300, "", "1e+300"}};
    for (const auto& c : cases)
        EXPECT_EQ(PrintSettingsViewModel::valueLabel(c.value, QString::fromLatin1(c.suffix)),
                  QString::fromLatin1(c.label))
            << c.value;
}

TEST_F(PrintSettingsTest, EachSliderStepIsStoredForItsRoleAndIsBackAfterARestart) {
    PrinterStore printers;
    PrintSettingsViewModel model(&printers);
    // Warmth is not the screen's: it keeps its value through every step.
    PrinterCalibration stored = calibrationOf(100, 0, 0);
    stored.warmth = 12;
    printers.setCalibration(stored, PrinterRole::main);

    // Each setter replaces one field of the selected role's calibration and stores the result, so
    // the three steps add up and the warmth set above survives them.
    model.setScale(80);
    model.setHorizontalOffset(-7);
    model.setVerticalOffset(10);
    EXPECT_EQ(model.scaleLabel(), QStringLiteral("80%"));
    EXPECT_EQ(model.horizontalLabel(), QStringLiteral("-7"));
    EXPECT_EQ(model.verticalLabel(), QStringLiteral("10"));

    // The secondary role has its own values.
    model.setSelectedRole(PrinterRole::secondary);
    EXPECT_TRUE(model.showsSecondaryCaption());
    // Choosing the role switches the values shown as well: the secondary one is still at the
    // default 100, not at the 80 just set for main.
    EXPECT_EQ(model.scale(), 100);
    model.setScale(120);

    // A new store reads the defaults file again, as the next launch does.
    UserDefaults::standard().sync();
    // A separate store is needed here, because the first one would answer from what it already
    // holds and hide a value that never reached the defaults.
    PrinterStore restarted;
    const PrinterCalibration main = restarted.calibration(PrinterRole::main);
    EXPECT_EQ(main.scale, 80);
    EXPECT_EQ(main.horizontalOffset, -7);
    EXPECT_EQ(main.verticalOffset, 10);
    EXPECT_EQ(main.warmth, 12);
    EXPECT_EQ(restarted.calibration(PrinterRole::secondary).scale, 120);

    // Reset on the secondary tab leaves the main role alone, and the other way round.
    model.resetCalibration();
    EXPECT_EQ(printers.calibration(PrinterRole::secondary), PrinterCalibration::identity());
    EXPECT_EQ(printers.calibration(PrinterRole::main).scale, 80);
    // This gives the secondary role something to lose, so the reset of main below can be shown to
    // leave it alone.
    model.setScale(60);
    model.setSelectedRole(PrinterRole::main);
    EXPECT_FALSE(model.showsSecondaryCaption());
    model.resetCalibration();
    EXPECT_EQ(printers.calibration(PrinterRole::main), PrinterCalibration::identity());
    EXPECT_EQ(printers.calibration(PrinterRole::secondary).scale, 60);
}

TEST_F(PrintSettingsTest, UnreadableOrWildStoredCalibrationsStillGiveADrawnPreviewAndALabel) {
    const QString key = PrinterStore::key(PrinterRole::main, QStringLiteral("calibration"));
    // Text that cannot be read, or a field of the wrong type, falls back to the identity, which
    // covers the whole page. Numbers that do parse are kept however odd they are, so their areas
    // differ from the page.
    const struct {
        const char* what;
        QByteArray stored;
        const char* label;
        bool areaCoversPage;
    } cases[] = {
        {"garbage", "{\"scale\": tru", "100%", true},
        {"not an object", "[1, 2]", "100%", true},
        {"a text scale", "{\"scale\": \"big\"}", "100%", true},
        {"NaN in the text", "{\"scale\": NaN}", "100%", true},
        // Beyond what the slider can set: shown as stored.
        {"a scale of 1e9", "{\"scale\": 1e9}", "1000000000%", false},
        {"a scale of -5", "{\"scale\": -5}", "-5%", false},
        {"a fractional scale", "{\"scale\": 99.5}", "99%", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The bytes are written before the store is built, so they are met the way a launch would
        // meet them.
        UserDefaults::standard().setData(key, c.stored);
        PrinterStore printers;
        PrintSettingsViewModel model(&printers);
        // Without a view nobody sets the preview size, and an empty page would give the 1 × 1 area
        // in every case.
        model.setPreviewWidth(400);
        model.setPreviewHeight(140);
        EXPECT_EQ(model.scaleLabel(), QString::fromLatin1(c.label));
        const QRectF area = model.printArea();
        EXPECT_TRUE(std::isfinite(area.x()) && std::isfinite(area.y()));
        EXPECT_GE(area.width(), 1);
        EXPECT_GE(area.height(), 1);
        // Checked in both directions. At 99.5 the label is cut to 99% but the area uses the full
        // value: 398 wide, starting at x = 1, so it does not cover the page.
        EXPECT_EQ(area == QRectF(0, 0, 400, 140), c.areaCoversPage);
    }
}

TEST_F(PrintSettingsTest, AStoredScaleBeyondTheSliderShowsAsStoredUntilThatSliderMoves) {
    const QString secondaryKey = PrinterStore::key(PrinterRole::secondary, QStringLiteral("calibration"));
    // Reads the stored bytes directly instead of asking a store, so the checks below see what was
    // written, not what a model or store makes of it.
    const auto storedSecondary = [&] {
        return PrinterCalibration::decode(UserDefaults::standard().data(secondaryKey).value_or(QByteArray()));
    };
    // The vertical offset is left out on purpose; a record with missing fields still has to
    // decode.
    UserDefaults::standard().setData(secondaryKey, R"({"scale":1000,"horizontalOffset":-80,"warmth":4})");
    UserDefaults::standard().sync();
    {
        // The launch reads it as it is.
        PrinterStore printers;
        PrintSettingsViewModel model(&printers);
        model.setSelectedRole(PrinterRole::secondary);
        EXPECT_EQ(model.scaleLabel(), QStringLiteral("1000%"));
        EXPECT_EQ(model.horizontalLabel(), QStringLiteral("-80"));
        // An edit of the main role leaves it stored.
        model.setSelectedRole(PrinterRole::main);
        // Storing the main role must not rewrite the secondary one, or its 1000 could be lost by
        // an edit on another tab.
        model.setScale(80);
        model.setVerticalOffset(4);
    }
    UserDefaults::standard().sync();
    PrinterStore printers;
    PrintSettingsViewModel model(&printers);
    EXPECT_EQ(printers.calibration(PrinterRole::main), calibrationOf(80, 0, 4));
    ASSERT_TRUE(storedSecondary());
    EXPECT_EQ(storedSecondary()->scale, 1000);
    model.setSelectedRole(PrinterRole::secondary);
    EXPECT_EQ(model.scaleLabel(), QStringLiteral("1000%")) << "after a restart";

    // Another slider of the role replaces only its own field, clamped.
    model.setHorizontalOffset(-80);
    // The limit is applied in the setter, not on reading. Even asking for the −80 that is already
    // stored writes the clamped −50, while scale and warmth keep their stored values.
    EXPECT_EQ(storedSecondary()->horizontalOffset, -50);
    EXPECT_EQ(storedSecondary()->scale, 1000);
    EXPECT_EQ(storedSecondary()->warmth, 4);
    // The Scale slider itself writes a value from its range.
    model.setScale(1000);
    // The slider's range is 50 to 150, so 1000 ends at 150 and 12 ends at 50.
    EXPECT_EQ(storedSecondary()->scale, 150);
    EXPECT_EQ(model.scaleLabel(), QStringLiteral("150%"));
    model.setScale(12);
    EXPECT_EQ(storedSecondary()->scale, 50);
}

TEST_F(PrintSettingsTest, TheViewShowsAStoredOutOfRangeScaleWithoutWritingIt) {
    EventStore store;
    const BoothEvent event = store.addEvent(QStringLiteral("Gala"));
    PrinterCalibration wide = calibrationOf(1000, 0, 0);
    // The view works on the shared store, so the value goes there and not into a store of the
    // test's own.
    PrinterStore::shared().setCalibration(wide, PrinterRole::secondary);

    QmlViewLoader loader;
    ASSERT_NO_FATAL_FAILURE(loadPrintSettings(loader, store, event));
    // Rendering a frame settles the layout, so the tab's position is final before it is used for
    // the click.
    loader.grab();
    QQuickItem* secondTab = loader.item(QStringLiteral("roleTab1"));
    ASSERT_TRUE(secondTab);
    QTest::mouseClick(loader.window(), Qt::LeftButton, {}, printSceneRect(secondTab).center().toPoint());
    loader.grab();
    QQuickItem* scaleRow = loader.item(QStringLiteral("scaleSlider"));
    ASSERT_TRUE(scaleRow);
    QQuickItem* label = itemNamed(scaleRow, QStringLiteral("calibrationValue"));
    QQuickItem* slider = itemNamed(scaleRow, QStringLiteral("calibrationSlider"));
    ASSERT_TRUE(label && slider);
    EXPECT_EQ(label->property("text").toString(), QStringLiteral("1000%"));
    EXPECT_DOUBLE_EQ(slider->property("position").toDouble(), 1.0) << "the handle sits at the end of the range";
    // A slider that limits its own value could send the limited 150 back to the model merely by
    // being shown; the stored 1000 has to come through unchanged.
    EXPECT_EQ(PrinterStore::shared().calibration(PrinterRole::secondary), wide) << "drawing it writes nothing";
    // Errors in QML bindings show up as warnings, not as failed calls, so an empty list is part of
    // the result.
    EXPECT_TRUE(TestEnvironment::takeWarnings().isEmpty());
}

TEST_F(PrintSettingsTest, AutomaticPrintWritesTheStoredRecordUnlessTheDashboardRunsIt) {
    EventStore store;
    BoothEvent local = store.addEvent(QStringLiteral("Local"));
    BoothEvent linked = store.addEvent(QStringLiteral("Linked"));
    linked.serverID = QStringLiteral("evt_1");
    // addEvent handed back a copy, so the server ID has no effect on the store until the changed
    // event is passed to update. That ID is what makes the event count as run by the dashboard.
    store.update(linked);
    PrinterStore printers;
    PrintSettingsViewModel model(&printers);
    model.setStore(&store);

    model.setEventID(local.id);
    EXPECT_FALSE(model.showsBanner());
    EXPECT_TRUE(model.automaticPrintEnabled());
    EXPECT_FALSE(model.printAutomatically());
    model.setPrintAutomatically(true);
    EXPECT_TRUE(model.printAutomatically());
    UserDefaults::standard().sync();
    {
        // A new store reads the record again, which shows that the switch changed the stored event
        // and not just the model.
        EventStore reread;
        EXPECT_TRUE(reread.event(local.id)->printAutomatically);
    }

    model.setEventID(linked.id);
    EXPECT_TRUE(model.showsBanner());
    EXPECT_FALSE(model.automaticPrintEnabled());
    // The setter itself refuses, so the rule does not depend on the view disabling the switch.
    model.setPrintAutomatically(true);
    EXPECT_FALSE(store.event(linked.id)->printAutomatically);
    // The device's own settings stay usable.
    model.setScale(70);
    EXPECT_EQ(printers.calibration(PrinterRole::main).scale, 70);

    // An unknown event: the defaults, and the switch stores nothing.
    const QList<BoothEvent> before = store.events();
    model.setEventID(QUuid::createUuid());
    EXPECT_FALSE(model.showsBanner());
    EXPECT_FALSE(model.printAutomatically());
    model.setPrintAutomatically(true);
    EXPECT_EQ(store.events(), before);
}

TEST_F(PrintSettingsTest, EachTestPageTapPrintsAndTheSpinnerGoesASecondAfterTheFirst) {
    PrinterStore printers;
    PrintSettingsViewModel model(&printers);
    QList<PrinterRole> printed;
    // Replaces the real printing with a list of roles, so the test can count the taps that got
    // through and see which printer they were meant for.
    model.setTestPagePrinter([&](PrinterRole role) { printed.append(role); });

    // No printer for the role: nothing prints.
    EXPECT_FALSE(model.canPrintTestPage());
    model.printTestPage();
    EXPECT_TRUE(printed.isEmpty());
    // A refused tap must not raise the busy flag, or the view would show a spinner for a page that
    // is not printing.
    EXPECT_FALSE(model.isPrintingTestPage());

    printers.save(QStringLiteral("Studio"), std::nullopt, PrinterRole::main);
    ASSERT_TRUE(model.canPrintTestPage());
    QElapsedTimer clock;
    // Started before the first tap, so the time measured cannot come out shorter than the flag's
    // real duration.
    clock.start();
    model.printTestPage();
    EXPECT_TRUE(model.isPrintingTestPage());
    runEventLoopFor(500);
    // A tap while the flag is up still prints; the flag drives the spinner and does not block the
    // button's action.
    model.printTestPage();
    EXPECT_EQ(printed, (QList<PrinterRole>{PrinterRole::main, PrinterRole::main}));
    ASSERT_TRUE(waitUntil([&] { return !model.isPrintingTestPage(); }, 3000));
    // The first tap's reset is due at about 1000 ms and the second's at about 500 + 1000 = 1500
    // ms, so 1450 tells them apart. The lower bound below leaves 10 ms of slack under the full
    // second.
    EXPECT_LT(clock.elapsed(), 1450);  // the first tap's reset, not the second's
    EXPECT_GE(clock.elapsed(), 990);

    // The secondary tab prints on the secondary printer only.
    printers.save(QStringLiteral("Dye_Sub"), std::nullopt, PrinterRole::secondary);
    model.setSelectedRole(PrinterRole::secondary);
    model.printTestPage();
    EXPECT_EQ(printed.last(), PrinterRole::secondary);
}

TEST_F(PrintSettingsTest, TheViewDrawsThePreviewAndSwitchesEverythingWithTheTab) {
    EventStore store;
    BoothEvent event = store.addEvent(QStringLiteral("Gala"));
    event.serverID = QStringLiteral("evt_1");
    store.update(event);
    PrinterStore::shared().save(QStringLiteral("Studio"), std::nullopt, PrinterRole::main);
    PrinterStore::shared().setCalibration(calibrationOf(50, 0, 0), PrinterRole::main);

    QmlViewLoader loader;
    ASSERT_NO_FATAL_FAILURE(loadPrintSettings(loader, store, event));
    loader.grab();
    QQuickItem* page = loader.item(QStringLiteral("previewPage"));
    QQuickItem* area = loader.item(QStringLiteral("previewPrintArea"));
    ASSERT_TRUE(page && area);
    // The height is fixed at 140 but the width follows the layout, so the horizontal checks below
    // are relative to this rectangle instead of using fixed numbers.
    const QRectF pageRect = printSceneRect(page);
    EXPECT_EQ(pageRect.height(), 140);
    EXPECT_GT(pageRect.width(), 400);
    const QRectF areaRect = printSceneRect(area);
    EXPECT_DOUBLE_EQ(areaRect.width(), pageRect.width() / 2);
    // Half of the 140 page height, from the stored scale of 50.
    EXPECT_DOUBLE_EQ(areaRect.height(), 70);
    EXPECT_DOUBLE_EQ(areaRect.center().x(), pageRect.center().x());
    EXPECT_DOUBLE_EQ(areaRect.center().y(), pageRect.center().y());

    // Linked: the banner, the switch off; the rest on.
    EXPECT_TRUE(loader.item(QStringLiteral("managedByDashboardBanner"))->isVisible());
    EXPECT_FALSE(loader.item(QStringLiteral("automaticPrintRow"))->isEnabled());
    EXPECT_TRUE(loader.item(QStringLiteral("printTestPageButton"))->isEnabled());
    EXPECT_FALSE(loader.item(QStringLiteral("secondaryCaption"))->isVisible());
    QQuickItem* bar = loader.item(QStringLiteral("roleSelectionBar"));
    EXPECT_EQ(bar->x(), 0);

    // Horizontal 50 on the main role: the area starts mid-page and runs past its edge.
    auto* model = loader.object()->property("model").value<PrintSettingsViewModel*>();
    // Back to full size first: at scale 50 the centred area would begin a quarter page further
    // right. At 100 the offset alone moves it by half the page, so its left edge is at the centre
    // and its right edge half a page beyond the border.
    model->setScale(100);
    model->setHorizontalOffset(50);
    loader.grab();
    EXPECT_DOUBLE_EQ(printSceneRect(area).left(), pageRect.center().x());
    EXPECT_DOUBLE_EQ(printSceneRect(area).right(), pageRect.right() + pageRect.width() / 2);

    // The secondary tab: its own (identity) area, the caption, the bar under it,
    // no printer so no test page.
    QQuickItem* secondTab = loader.item(QStringLiteral("roleTab1"));
    const QPointF tabCentre = printSceneRect(secondTab).center();
    QTest::mouseClick(loader.window(), Qt::LeftButton, {}, tabCentre.toPoint());
    loader.grab();
    EXPECT_EQ(model->selectedRole(), PrinterRole::secondary);
    // The offset just given to main does not carry over: the secondary role has no calibration of
    // its own, so the area matches the page exactly.
    EXPECT_EQ(printSceneRect(area), printSceneRect(page));
    EXPECT_TRUE(loader.item(QStringLiteral("secondaryCaption"))->isVisible());
    // The bar moves by its own width, from 0 under the first tab to one bar width under the
    // second.
    EXPECT_DOUBLE_EQ(bar->x(), bar->width());
    // The printer saved for main does not count here; the button follows the selected role, which
    // has none.
    EXPECT_FALSE(loader.item(QStringLiteral("printTestPageButton"))->isEnabled());
    EXPECT_TRUE(TestEnvironment::takeWarnings().isEmpty());
}
