// The device-side event screens drawn offscreen: the action sheet's switch
// (only its track flips it; the knob sits 9 points off the track's centre),
// the sheet's managed state and its printer block's marker, and the capture
// settings screen's conditional sections.

#include "Core/UserDefaults.h"
#include "Operator/CaptureSettingsViewModel.h"
#include "Operator/EventActionSheetViewModel.h"
#include "Operator/EventPrinterSectionModel.h"
#include "Printing/PrinterStore.h"
#include "QmlViewLoader.h"
#include "Service/EventStore.h"
#include "TestEnvironment.h"
#include "UI/DeviceIdiom.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// An item's own position is relative to its parent. Mapping its rectangle to the scene makes items
// from different parents comparable and gives the coordinates that the mouse clicks need.
QRectF sceneRectOf(const QQuickItem* item) { return item->mapRectToScene(QRectF(0, 0, item->width(), item->height())); }

// The events key, the printer store and the palette outlive a single test, so they are put back
// afterwards even when an ASSERT ends the test early. Taking the warnings in SetUp discards
// earlier ones, so the check at the end of each test covers its own.
class DeviceEventScreensView : public ::testing::Test {
protected:
    void SetUp() override {
        UserDefaults::standard().remove(QStringLiteral("com.vorquillane.events"));
        PrinterStore::shared().resetCalibration(PrinterRole::main);
        TestEnvironment::takeWarnings();
    }
    void TearDown() override {
        DeviceIdiom::setMacLightPalette(false);
        PrinterStore::shared().resetCalibration(PrinterRole::main);
        UserDefaults::standard().remove(QStringLiteral("com.vorquillane.events"));
    }
};

}  // namespace

TEST_F(DeviceEventScreensView, OnlyTheTrackFlipsTheSwitchAndTheKnobSitsNinePointsOffCentre) {
    DeviceIdiom::setMacLightPalette(true);
    // A new loader for each state keeps the click in the first round from affecting the second.
    for (bool on : {true, false}) {
        QmlViewLoader loader;
        QString error;
        ASSERT_TRUE(loader.load(QStringLiteral("VorquilToggleStyle"),
                                {{"text", QStringLiteral("Survey")}, {"isOn", on}, {"width", 300}}, 320, 60, &error))
            << error.toStdString();
        loader.grab();
        QQuickItem* track = loader.item(QStringLiteral("toggleTrack"));
        QQuickItem* knob = loader.item(QStringLiteral("toggleKnob"));
        ASSERT_TRUE(track && knob);
        const QRectF trackRect = sceneRectOf(track);
        EXPECT_EQ(trackRect.size(), QSizeF(44, 26));
        EXPECT_EQ(sceneRectOf(knob).size(), QSizeF(22, 22));
        // The track is 44 wide, so its centre is at 22. The 22-wide knob is centred at 31 when on
        // and 13 when off, which leaves a gap of 2 at the near end either way.
        EXPECT_DOUBLE_EQ(sceneRectOf(knob).center().x() - trackRect.center().x(), on ? 9 : -9);
        // The off track has no fill at all: the fourth argument is an alpha of 0.
        EXPECT_EQ(track->property("color").value<QColor>(),
                  on ? QColor(0x1D, 0x1D, 0x1F) : QColor::fromRgbF(0, 0, 0, 0));

        // The signal is looked up by its text signature because the loaded root is handled as a
        // plain QObject, with no C++ member to point at.
        QSignalSpy toggled(loader.object(), SIGNAL(toggled(bool)));
        QTest::mouseClick(loader.window(), Qt::LeftButton, {},
                          sceneRectOf(loader.item(QStringLiteral("toggleLabel"))).center().toPoint());
        EXPECT_EQ(toggled.count(), 0) << "the label does not flip it";
        QTest::mouseClick(loader.window(), Qt::LeftButton, {}, trackRect.center().toPoint());
        // An ASSERT, because the next line reads the first recorded emission, which must exist.
        // The spy is the one used for the label click, so the count of 1 belongs to the track
        // alone.
        ASSERT_EQ(toggled.count(), 1);
        // The signal carries the wanted new state, the opposite of the one the switch was loaded
        // with.
        EXPECT_EQ(toggled.at(0).at(0).toBool(), !on);
    }
    EXPECT_TRUE(TestEnvironment::takeWarnings().isEmpty());
}

TEST_F(DeviceEventScreensView, TheSheetOfAManagedEventLocksItsTabsButNotItsPrinterBlock) {
    EventStore store;
    BoothEvent event = store.addEvent(QStringLiteral("Gala"));
    event.serverID = QStringLiteral("evt_1");
    store.update(event);
    PrinterCalibration calibration;
    calibration.scale = 120;
    // The calibration lives in the shared PrinterStore by printer role and not in the event, so it
    // can be set and edited while the event is managed.
    PrinterStore::shared().setCalibration(calibration, PrinterRole::main);
    EventActionSheetViewModel model(&store, event.id, nullptr);
    model.setTab(ActionTab::actions);

    QmlViewLoader loader;
    QString error;
    // The model is declared before the loader and so is destroyed after it; the view holds a bare
    // pointer to it and must go first.
    ASSERT_TRUE(loader.load(QStringLiteral("EventActionSheetView"),
                            {{"model", QVariant::fromValue<QObject*>(&model)}}, 520, 1600, &error))
        << error.toStdString();
    loader.grab();
    EXPECT_TRUE(loader.item(QStringLiteral("managedBanner"))->isVisible());
    // In Qt Quick a disabled item also disables its children. The printer block and the launch
    // button reading as enabled therefore means they sit outside tabContent, and moving them into
    // it would break the checks below.
    EXPECT_FALSE(loader.item(QStringLiteral("tabContent"))->isEnabled());
    EXPECT_TRUE(loader.item(QStringLiteral("printerSection"))->isEnabled());
    EXPECT_TRUE(loader.item(QStringLiteral("launchEventButton"))->isEnabled());
    EXPECT_TRUE(loader.item(QStringLiteral("tabPicker"))->isEnabled());

    // 1.2 times the box, centred on it.
    const QRectF box = sceneRectOf(loader.item(QStringLiteral("calibrationPreview")));
    const QRectF marker = sceneRectOf(loader.item(QStringLiteral("calibrationMarker")));
    EXPECT_EQ(box.height(), 120);
    EXPECT_NEAR(marker.width(), box.width() * 1.2, 1e-6);
    // The scale of 120 percent applied to the box height of 120 gives 144. The tolerance absorbs
    // floating-point rounding in the mapped coordinates.
    EXPECT_NEAR(marker.height(), 144, 1e-6);
    EXPECT_NEAR(marker.center().x(), box.center().x(), 1e-6);
    EXPECT_NEAR(marker.center().y(), box.center().y(), 1e-6);
    EXPECT_FALSE(loader.item(QStringLiteral("secondaryPrinterNote"))->isVisible());
    // The role is changed on the model after loading, so the note has to appear through its
    // binding, without a reload.
    model.printer()->setRole(PrinterRole::secondary);
    EXPECT_TRUE(loader.item(QStringLiteral("secondaryPrinterNote"))->isVisible());

    // The Start and Capture tabs never show the printer block.
    model.setTab(ActionTab::capture);
    EXPECT_FALSE(loader.item(QStringLiteral("printerSection"))->isVisible());
    EXPECT_TRUE(TestEnvironment::takeWarnings().isEmpty());
}

TEST_F(DeviceEventScreensView, CaptureSettingsShowTheGifAndVideoSectionsOnlyWithTheirModes) {
    EventStore store;
    const BoothEvent event = store.addEvent(QStringLiteral("Modes"));
    QmlViewLoader loader;
    QString error;
    // This view is given the store and the id as text, not a finished model, so the test also
    // covers the view finding its event from an id written without braces.
    ASSERT_TRUE(loader.load(QStringLiteral("CaptureSettingsView"),
                            {{"store", QVariant::fromValue<QObject*>(&store)},
                             {"eventID", event.id.toString(QUuid::WithoutBraces)}},
                            900, 900, &error))
        << error.toStdString();
    loader.grab();
    // The new event has photo only, so both conditional sections start hidden, and having no
    // server id keeps the banner hidden too.
    EXPECT_FALSE(loader.item(QStringLiteral("gifFrameCountSection"))->isVisible());
    EXPECT_FALSE(loader.item(QStringLiteral("videoLengthSection"))->isVisible());
    EXPECT_FALSE(loader.item(QStringLiteral("managedByDashboardBanner"))->isVisible());
    QQuickItem* gifTile = loader.item(QStringLiteral("modeTile1"));
    ASSERT_TRUE(gifTile);
    EXPECT_EQ(gifTile->width(), 68);
    // A real click at the tile's centre takes the whole path: tile, model, store, then back to the
    // section's visibility. The video section staying hidden shows that the two conditions are
    // separate.
    QTest::mouseClick(loader.window(), Qt::LeftButton, {}, sceneRectOf(gifTile).center().toPoint());
    loader.grab();
    EXPECT_TRUE(store.event(event.id)->captureModes.contains(CaptureMode::gif));
    EXPECT_TRUE(loader.item(QStringLiteral("gifFrameCountSection"))->isVisible());
    EXPECT_FALSE(loader.item(QStringLiteral("videoLengthSection"))->isVisible());
    EXPECT_TRUE(TestEnvironment::takeWarnings().isEmpty());
}
