// The in-event settings overlay over a real session controller and its live
// settings: locked first, then the three tabs and what each row writes.

#include "Booth/BoothViewModel.h"
#include "Booth/DSLRCameraControlling.h"
#include "Booth/CameraController.h"
#include "Model/BoothSettings.h"
#include "Operator/InEventSettingsOverlayModel.h"
#include "Platform/CameraDeviceMonitor.h"
#include "ItemTree.h"
#include "QmlViewLoader.h"
#include "TestEnvironment.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

// Types `text` into the window's focused item, one key at a time.
static void typeOverlayText(QWindow* window, const QString& text) {
    // toLatin1 gives 0 for a character outside Latin-1, so the text has to stay within that set.
    for (const QChar c : text) QTest::keyClick(window, c.toLatin1());
}

namespace {

using InEventTabCase = InEventSettingsOverlayModel::InEventTab;

// Holds everything one overlay test needs. The order of the members matters: the session is built
// from pointers to the settings and the camera, and the loader comes last so that the view is
// destroyed while the objects it was given still exist.
struct InEventOverlayScreen {
    BoothSettings settings;
    CameraController camera{std::make_shared<FixedCameraDeviceMonitor>()};
    BoothViewModel session{&settings, &camera};
    QmlViewLoader loader;

    // The passcode is set before the view loads, so the overlay starts locked, and it must match
    // what unlock() types. A failed load is both recorded here and returned, so that the test can
    // stop with ASSERT_TRUE. isBoothOpen goes in as a plain value: a later change in the session
    // reaches the overlay only when the test sets the property again.
    bool open() {
        settings.setSettingsPasscode(QStringLiteral("2468"));
        QString error;
        const bool loaded = loader.load(QStringLiteral("InEventSettingsOverlay"),
                                        {{"settings", QVariant::fromValue(&settings)},
                                         {"camera", QVariant::fromValue<QObject*>(&camera)},
                                         {"isBoothOpen", session.isBoothOpen()}},
                                        1000, 900, &error);
        EXPECT_TRUE(loaded) << error.toStdString();
        return loaded;
    }
    QQuickItem* item(const char* name) const { return loader.item(QString::fromLatin1(name)); }
    InEventSettingsOverlayModel* model() const {
        return loader.object()->property("model").value<InEventSettingsOverlayModel*>();
    }
    // Grabs first so that the position is current, then clicks the item's centre in window
    // coordinates. The assertions end only this method: after a missing or hidden item the calling
    // test records the failure and continues.
    void tap(const char* name) {
        loader.grab();
        QQuickItem* target = item(name);
        ASSERT_TRUE(target) << name;
        ASSERT_TRUE(target->isVisible()) << name;
        const QPointF centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
        QTest::mouseClick(loader.window(), Qt::LeftButton, {}, centre.toPoint());
    }
    // Goes in through the keyboard: focus the field, type the digits, submit with Return. The
    // final grab lets the view settle on its unlocked content before the caller looks for rows.
    void unlock() {
        QQuickItem* field = item("passcodeField");
        ASSERT_TRUE(field);
        field->forceActiveFocus();
        typeOverlayText(loader.window(), QStringLiteral("2468"));
        QTest::keyClick(loader.window(), Qt::Key_Return);
        loader.grab();
    }
};

}  // namespace

TEST(InEventSettingsOverlay, ItAsksForThePasscodeFirstAndCancelOnlyDismisses) {
    InEventOverlayScreen screen;
    ASSERT_TRUE(screen.open());
    // The loader hands out a plain QObject, so its signals are looked up by name and not by member
    // pointer.
    QSignalSpy dismissals(screen.loader.object(), SIGNAL(dismiss()));
    QSignalSpy exits(screen.loader.object(), SIGNAL(exitEvent()));
    screen.loader.grab();
    QQuickItem* prompt = screen.item("passcodePromptView");
    ASSERT_TRUE(prompt);
    EXPECT_EQ(prompt->property("title").toString(), QStringLiteral("Event Settings"));
    // The tabs can be found while locked, but they are hidden.
    EXPECT_FALSE(screen.item("inEventTabs")->isVisible());
    // Cancel only emits the signal. The overlay stays loaded and locked, which is why the same
    // screen can still be unlocked below.
    screen.tap("passcodeCancel");
    EXPECT_EQ(dismissals.count(), 1);
    EXPECT_EQ(exits.count(), 0);
    EXPECT_FALSE(screen.model()->isUnlocked());

    // The right passcode: Booth Status, "None" chosen, and it stays unlocked.
    screen.unlock();
    EXPECT_TRUE(screen.model()->isUnlocked());
    // The lookup finds nothing here: unlocking removes the prompt and does not just hide it.
    EXPECT_FALSE(screen.item("passcodePromptView"));
    EXPECT_TRUE(screen.item("boothStatusRows")->isVisible());
    EXPECT_EQ(screen.model()->selectedFilter(), QStringLiteral("None"));
    screen.tap("inEventClose");
    // The spy still holds the dismissal from Cancel, so Close brings the count to two.
    EXPECT_EQ(dismissals.count(), 2);
    EXPECT_TRUE(TestEnvironment::takeWarnings().isEmpty());
}

TEST(InEventSettingsOverlay, TheBoothRowWritesTheSessionsOpenStateByHandAndExitCallsOnce) {
    InEventOverlayScreen screen;
    ASSERT_TRUE(screen.open());
    QObject* overlay = screen.loader.object();
    QSignalSpy requests(overlay, SIGNAL(boothOpenChangeRequested(bool)));
    QSignalSpy exits(overlay, SIGNAL(exitEvent()));
    screen.unlock();

    // The order of the rows matters. The booth starts open and each tap asks for the opposite of
    // the value shown, so the first tap must ask for closed and the second for open.
    const struct {
        bool open;
        const char* title;
        const char* image;
        const char* explanation;
    } states[] = {
        {false, "Booth Closed", "xmark.circle.fill", "The attract screen is disabled and guests can't start new captures."},
        {true, "Booth Open", "checkmark.circle.fill", "Guests can start a new capture from the attract screen."},
    };
    for (const auto& state : states) {
        SCOPED_TRACE(state.title);
        screen.tap("boothOpenRow");
        // takeFirst below needs an entry and also empties the spy, so each round expects exactly
        // one request again.
        ASSERT_EQ(requests.count(), 1);
        // The owner writes the session controller, then hands the value back.
        screen.session.setBoothOpenManually(requests.takeFirst().at(0).toBool());
        overlay->setProperty("isBoothOpen", screen.session.isBoothOpen());
        EXPECT_EQ(screen.session.isBoothOpen(), state.open);
        // Opening by hand counts as an override just as closing does, so the flag is still set
        // after the second round.
        EXPECT_TRUE(screen.session.hasManualBoothOverride());
        QQuickItem* row = screen.item("boothOpenRow");
        EXPECT_EQ(row->property("title").toString(), QString::fromUtf8(state.title));
        EXPECT_EQ(row->property("systemImage").toString(), QString::fromUtf8(state.image));
        EXPECT_EQ(screen.item("boothExplanation")->property("text").toString(), QString::fromUtf8(state.explanation));
    }

    screen.tap("inEventExitButton");
    EXPECT_EQ(exits.count(), 1);
    // Both requests were taken in the loop, so an empty spy shows that leaving the event asks for
    // no change of the booth's state.
    EXPECT_TRUE(requests.isEmpty());
    EXPECT_TRUE(TestEnvironment::takeWarnings().isEmpty());
}

TEST(InEventSettingsOverlay, ViewGalleryShowsOnlyWhenTheEventsMenuOffersAGallery) {
    // Two conditions have to hold together: the menu buttons are on and the mode is something
    // other than "none". Either one failing hides the button, as with false and "device".
    const struct {
        bool menuButtons;
        const char* mode;
        bool shown;
    } cases[] = {{true, "none", false}, {false, "device", false}, {true, "device", true},
                 {true, "cloud", true}, {true, "qr", true},       {false, "none", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.menuButtons << " " << c.mode);
        BoothSettings settings;
        settings.setInEventMenuGalleryButtons(c.menuButtons);
        settings.setGalleryButtonMode(QString::fromUtf8(c.mode));
        InEventSettingsOverlayModel model;
        model.setSettings(&settings);
        EXPECT_EQ(model.showsGalleryButton(), c.shown);
    }
    // It follows the live settings.
    BoothSettings settings;
    InEventSettingsOverlayModel model;
    model.setSettings(&settings);
    QSignalSpy changes(&model, &InEventSettingsOverlayModel::settingsValuesChanged);
    // Only the mode changes here, so the button can appear just because fresh settings already
    // have the menu buttons on. The signal comes once for the one change.
    settings.setGalleryButtonMode(QStringLiteral("cloud"));
    EXPECT_EQ(changes.count(), 1);
    EXPECT_TRUE(model.showsGalleryButton());
}

TEST(InEventSettingsOverlay, TheCameraTabChecksExactlyOneFilterAndFlashIgnoresTaps) {
    InEventOverlayScreen screen;
    ASSERT_TRUE(screen.open());
    screen.unlock();
    // Set through the model, so this test does not depend on the tab buttons.
    screen.model()->setTab(InEventTabCase::camera);
    screen.loader.grab();
    EXPECT_TRUE(screen.item("cameraRows")->isVisible());
    EXPECT_FALSE(screen.item("boothStatusRows")->isVisible());
    EXPECT_EQ(screen.item("cameraName")->property("text").toString(), QStringLiteral("Front camera"));
    EXPECT_EQ(screen.item("cameraState")->property("text").toString(), QStringLiteral("Inactive"));

    // Items in different filter rows share one object name, so a single lookup would not do. This
    // counts the visible ones, each adding 1.
    auto visibleNamed = [&](const QString& name) {
        int count = 0;
        for (QQuickItem* item : itemsNamed(qobject_cast<QQuickItem*>(screen.loader.object()), name))
            count += item->isVisible();
        return count;
    };
    EXPECT_EQ(visibleNamed(QStringLiteral("filterDivider")), 4);
    EXPECT_EQ(visibleNamed(QStringLiteral("filterCheck")), 1);
    screen.tap("filterRow_Black & White");
    EXPECT_EQ(screen.model()->selectedFilter(), QStringLiteral("Black & White"));
    // Still one after the tap: the check mark moves to the new filter and the old row loses it.
    EXPECT_EQ(visibleNamed(QStringLiteral("filterCheck")), 1);
    // Looked up inside the tapped row, because the count alone would not tell which row has the
    // mark.
    EXPECT_TRUE(itemNamed(screen.item("filterRow_Black & White"), "filterCheck")->isVisible());

    // Flash shows the controller's torch and a tap changes nothing.
    QQuickItem* flash = screen.item("flashRow");
    EXPECT_FALSE(flash->property("isOn").toBool());
    screen.tap("flashRow");
    EXPECT_FALSE(flash->property("isOn").toBool());
    EXPECT_FALSE(screen.camera.isTorchOn());
    // The tap is tried with the torch off and again with it on. One that forced either value would
    // pass in one state but fail in the other.
    screen.camera.setIsTorchOn(true);
    EXPECT_TRUE(flash->property("isOn").toBool());
    screen.tap("flashRow");
    EXPECT_TRUE(screen.camera.isTorchOn());

    // The screen-flash caption follows the controller; so do name and state.
    EXPECT_FALSE(screen.item("screenFlashCaption")->isVisible());
    // The flags are set straight on the controller, so the labels are tested without a running
    // camera.
    screen.camera.setIsScreenFlashActive(true);
    screen.camera.setIsUsingExternalCamera(true);
    screen.camera.setIsRunning(true);
    screen.loader.grab();
    EXPECT_TRUE(screen.item("screenFlashCaption")->isVisible());
    EXPECT_EQ(screen.item("cameraName")->property("text").toString(), QStringLiteral("External camera"));
    EXPECT_EQ(screen.item("cameraState")->property("text").toString(), QStringLiteral("Active"));
    EXPECT_TRUE(TestEnvironment::takeWarnings().isEmpty());
}

TEST(InEventSettingsOverlay, AutomaticPrintChangesTheLiveSettingsOnly) {
    InEventOverlayScreen screen;
    ASSERT_TRUE(screen.open());
    screen.unlock();
    // The number in the name counts from zero, so this is the third tab, Printers.
    screen.tap("inEventTab2");
    EXPECT_EQ(screen.model()->tab(), InEventTabCase::printers);
    EXPECT_TRUE(screen.item("printerRows")->isVisible());
    EXPECT_TRUE(screen.item("printerPickerButton"));
    // Read and not assumed, so the test holds whichever way the setting starts.
    const bool before = screen.settings.printAutomatically();
    screen.tap("inEventAutomaticPrint");
    EXPECT_EQ(screen.settings.printAutomatically(), !before);
    // The row has to show the new value too, which proves that it reads back the setting it has
    // just written.
    EXPECT_EQ(screen.item("inEventAutomaticPrint")->property("isOn").toBool(), !before);
    // A new overlay starts locked again.
    EXPECT_EQ(InEventSettingsOverlayModel().isUnlocked(), false);
    // The chosen tab belongs to the model and not to the settings, so a new model begins at the
    // first tab although this screen moved to Printers.
    EXPECT_EQ(InEventSettingsOverlayModel().tab(), InEventTabCase::boothStatus);
    EXPECT_EQ(InEventSettingsOverlayModel::tabTitles(), (QStringList{"Booth Status", "Camera", "Printers"}));
    EXPECT_TRUE(TestEnvironment::takeWarnings().isEmpty());
}
